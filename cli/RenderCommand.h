#pragma once

#include <string>

#include "Cli.h"
#include "RenderOutput.h"

namespace kestrune_cli {

// What a render is asked to do, read from its arguments alone.
struct RenderPlan {
  QualityChoice quality;
  RenderOutput output;
  AudioFormat format = AudioFormat::kWav;
  bool toFolder = false;
  std::string target;  // the -o file or the --outdir folder
  long long jobs = 1;
  bool quiet = false;
};

// "render": loads each design into a fresh document, builds it at the chosen quality and writes
// the WAV image (through a temporary file, so a failure never leaves a truncated WAV). A batch is
// rendered on --jobs threads (default: one per processor), with the same files and the same
// messages, in input order, as on one.
class RenderCommand {
 public:
  static Subcommand Definition();
  // Checks every argument, touching nothing on disk. False with a one-line reason.
  static bool Check(const CommandLine& args, RenderPlan& plan, std::string& usageError);
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
