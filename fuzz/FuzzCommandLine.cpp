// Feeds argument vectors to the command line's parser: the bytes are the arguments, separated by
// NUL bytes, the first naming the subcommand. What parses is checked as render checks it before
// it touches a disk; nothing is written, built or played.

#include "cli/AnalyzeCommand.h"
#include "cli/CommandLine.h"
#include "cli/InfoCommand.h"
#include "cli/PlayCommand.h"
#include "cli/RenderCommand.h"
#include "cli/VaryCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string> args = Arguments(data, size);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  using namespace kestrune_cli;
  for (const Subcommand& command :
       {RenderCommand::Definition(), PlayCommand::Definition(), InfoCommand::Definition(),
        AnalyzeCommand::Definition(), VaryCommand::Definition()}) {
    if (args[0] != command.name) continue;
    CommandLine parsed;
    std::string error;
    const bool ok = parsed.Parse(rest, command.options, error);
    Check(ok == error.empty());
    if (!ok) return 0;
    Check(parsed.Inputs().size() <= rest.size());
    for (const OptionRule& rule : command.options) {
      if (parsed.Has(rule.longName) && !rule.takesValue) Check(parsed.Value(rule.longName).empty());
    }
    QualityChoice quality;
    std::string qualityError;
    Check(ParseQuality(parsed, quality, qualityError) == qualityError.empty());
    if (args[0] == "render") {
      RenderPlan plan;
      std::string usageError;
      const bool checked = RenderCommand::Check(parsed, plan, usageError);
      Check(checked == usageError.empty());
      if (checked) {
        Check(!plan.target.empty());
        Check(plan.jobs >= 1 && plan.jobs <= 1024);
        Check(!parsed.Inputs().empty());
        Check(plan.toFolder || parsed.Inputs().size() == 1);
      }
    }
  }
  return 0;
}
