#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "play": loads one design, builds it at the chosen quality, plays it on the audio output
// (transposed by --ratio) and returns once the sound has ended.
class PlayCommand {
 public:
  static Subcommand Definition();
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
