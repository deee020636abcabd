#pragma once

#include <string>

#include "CommandLine.h"

namespace kestrune_cli {

// Reads numeric option values strictly: the whole text must be a finite number in range.
class NumberOption {
 public:
  // Leaves value as it is when the option is absent. False with a one-line reason for text that
  // is not a number from minimum to maximum.
  static bool Read(const CommandLine& args, const std::string& name, double minimum, double maximum,
                   double& value, std::string& usageError);
  // The same for a whole number.
  static bool ReadInt(const CommandLine& args, const std::string& name, long long minimum,
                      long long maximum, long long& value, std::string& usageError);
};

}  // namespace kestrune_cli
