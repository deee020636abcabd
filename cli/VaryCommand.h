#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "vary": writes N variations of one design, NAME-01.gralmix ..., into a folder, each a small
// random change of the original (see DesignVariation), and with --render their sounds too.
class VaryCommand {
 public:
  static Subcommand Definition();
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
