#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "play": loads one design, builds it at the chosen quality, plays it on the audio output
// (transposed by --ratio) and returns once the sound has ended.
class PlayCommand {
 public:
  static Subcommand Definition();
  // Checks every argument, touching nothing on disk and no device. False with a one-line reason.
  static bool Check(const CommandLine& args, QualityChoice& quality, double& ratio,
                    std::string& usageError);
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
