#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "render": loads each design into a fresh document, builds it at the chosen quality and writes
// the WAV image (through a temporary file, so a failure never leaves a truncated WAV). A batch is
// rendered on --jobs threads (default: one per processor), with the same files and the same
// messages, in input order, as on one.
class RenderCommand {
 public:
  static Subcommand Definition();
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
