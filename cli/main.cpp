// kestrune-cli: renders and inspects design files without the editor.
#include <malloc.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "AnalyzeCommand.h"
#include "Cli.h"
#include "CommandLine.h"
#include "GenerateCommand.h"
#include "InfoCommand.h"
#include "PlayCommand.h"
#include "RenderCommand.h"
#include "VaryCommand.h"

using namespace kestrune_cli;

namespace {

// Every subcommand the tool knows.
std::vector<Subcommand> Subcommands() {
  return {RenderCommand::Definition(),  PlayCommand::Definition(), InfoCommand::Definition(),
          AnalyzeCommand::Definition(), VaryCommand::Definition(), GenerateCommand::Definition()};
}

int UsageError(const std::string& reason) {
  std::cerr << kProgramName << ": " << OneLine(reason) << "\n\n" << UsageText();
  return kExitUsage;
}

bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

// Runs the command line; standard output is checked by the caller.
int Run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command given");
  if (IsHelp(args[0])) {
    PrintToStandardOutput(UsageText());
    return kExitOk;
  }

  for (Subcommand& command : Subcommands()) {
    if (args[0] != command.name) continue;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const std::string& arg : rest) {
      if (arg == "--") break;
      if (IsHelp(arg)) {
        PrintToStandardOutput(UsageText());
        return kExitOk;
      }
    }
    CommandLine parsed;
    std::string error;
    if (!parsed.Parse(rest, command.options, error)) return UsageError(error);

    const int status = command.run(parsed, error);
    if (status == kExitUsage) return UsageError(error);
    return status;
  }
  return UsageError("unknown command \"" + args[0] + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on standard output is reported like any other write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  // So is a file larger than the file size limit (ulimit -f): "File too large" for that file,
  // and a batch goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  // A batch builds, resamples and measures sounds of megabytes one after another. By default the
  // allocator maps each large block afresh and returns it on free, so every file pays again for
  // the system to fault its pages in (about a quarter of analyze's time). Large blocks come from
  // the heap instead and stay there for the next file.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return FinishStandardOutput(Run(argc, argv));
}
