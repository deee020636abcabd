#pragma once

#include <string>

#include "Cli.h"

namespace kestrune_cli {

// "info": the design as the document reads it, as JSON on stdout: with the limits the document
// applies before every build and save (a longer sample count is 10 s, an oscillator's values
// are held to the editor's ranges), so it shows what render, play and the editor make of it.
class InfoCommand {
 public:
  static Subcommand Definition();
  // Checks every argument, touching nothing on disk. False with a one-line reason.
  static bool Check(const CommandLine& args, std::string& usageError);
  static int Run(const CommandLine& args, std::string& usageError);
  // The version is the file's four bytes as an unsigned number.
  static std::string ToJson(const std::string& file, const gmxio::GralmixSound& sound);
};

}  // namespace kestrune_cli
