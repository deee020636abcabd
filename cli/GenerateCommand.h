#pragma once

#include <string>

#include "Cli.h"
#include "NumberedDesigns.h"
#include "generators/SoundGenerator.h"

namespace kestrune_cli {

// "generate": writes N new designs of one category, CATEGORY-01.gralmix ..., into a folder (see
// gmxio::SoundGenerator), and with --render their sounds too.
class GenerateCommand {
 public:
  static Subcommand Definition();
  // Checks every argument, touching nothing on disk: the category and the designs' options.
  // False with a one-line reason.
  static bool Check(const CommandLine& args, gmxio::SoundCategory& category,
                    NumberedDesigns& designs, std::string& usageError);
  static int Run(const CommandLine& args, std::string& usageError);
};

}  // namespace kestrune_cli
