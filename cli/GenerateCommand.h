#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "generate": writes N new designs of one category, CATEGORY-01.gralmix ..., into a folder (see
// gmxio::SoundGenerator), and with --render their sounds too.
class GenerateCommand {
 public:
  static Subcommand Definition();
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
