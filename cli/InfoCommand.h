#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "info": the design as the document reads it, as JSON on stdout.
class InfoCommand {
 public:
  static Subcommand Definition();
  static int Run(const CommandLine& args, std::string& usageError);
  static std::string ToJson(const std::string& file, const gmxio::GralmixSound& sound);
};

}  // namespace kestrune_cli
