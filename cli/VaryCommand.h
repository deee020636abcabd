#pragma once

#include <string>

#include "Cli.h"
#include "NumberedDesigns.h"

namespace kestrune_cli {

// "vary": writes N variations of one design, NAME-01.gralmix ..., into a folder, each a small
// random change of the original (see DesignVariation), and with --render their sounds too.
class VaryCommand {
 public:
  static Subcommand Definition();
  // Checks every argument, touching nothing on disk. False with a one-line reason.
  static bool Check(const CommandLine& args, double& amount, NumberedDesigns& designs,
                    std::string& usageError);
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
