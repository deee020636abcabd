/*
 * Splits a subcommand's arguments into options, stored under their long names, and input files,
 * checking each option against the subcommand's rules.
 */
#include "CommandLine.h"

namespace kestrune_cli {

namespace {

const OptionRule* Find(const std::vector<OptionRule>& rules, const std::string& name) {
  for (const OptionRule& rule : rules) {
    if ((rule.shortName && name == rule.shortName) || name == rule.longName) return &rule;
  }
  return nullptr;
}

}  // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, const std::vector<OptionRule>& rules,
                        std::string& error) {
  // Cleared first so that a reused CommandLine keeps nothing from an earlier parse.
  options_.clear();
  inputs_.clear();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is a file name like any other.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      inputs_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    const std::size_t eq = arg.find('=');
    // Only long options split at '=': "-o=x" is looked up whole and reported as unknown.
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionRule* rule = Find(rules, name);
    if (!rule) {
      error = "unknown option " + name;
      return false;
    }
    if (rule->takesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken as the value even when it starts with '-'.
      value = args[++i];
    } else if (!rule->takesValue && inlineValue) {
      error = "option " + name + " takes no value";
      return false;
    }
    // Keyed by long name, so "-o a --output b" is caught as given twice.
    if (options_.count(rule->longName)) {
      error = "option " + std::string(rule->longName) + " given twice";
      return false;
    }
    options_[rule->longName] = value;
  }
  return true;
}

}  // namespace kestrune_cli
