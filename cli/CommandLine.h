#pragma once

#include <map>
#include <string>
#include <vector>

namespace kestrune_cli {

// One option a subcommand accepts: "-o" / "--output", with or without a value.
struct OptionRule {
  const char* shortName;  // nullptr when there is none
  const char* longName;
  bool takesValue;
};

// The arguments of one subcommand: options by long name (flags map to ""), then input files.
// Accepts "--name value", "--name=value", "-o value", and "--" to end the options.
class CommandLine {
 public:
  // False with a one-line reason for an unknown option or a missing value.
  bool Parse(const std::vector<std::string>& args, const std::vector<OptionRule>& rules,
             std::string& error);

  bool Has(const std::string& longName) const { return options_.count(longName) != 0; }
  const std::string& Value(const std::string& longName) const { return options_.at(longName); }
  const std::vector<std::string>& Inputs() const { return inputs_; }

 private:
  std::map<std::string, std::string> options_;
  std::vector<std::string> inputs_;
};

}  // namespace kestrune_cli
