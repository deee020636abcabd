#pragma once

#include <string>
#include <vector>

#include "Cli.h"
#include "CommandLine.h"
#include "encoding/LoudnessNormalizer.h"

namespace kestrune_cli {

// The options that choose a loudness normalization, and --resample.
class NormalizeOptions {
 public:
  // --normalize-lufs, --normalize-peak, --allow-clipping.
  static std::vector<OptionRule> Options();
  // Sets the normalizer's target from the options. False with a one-line reason for a bad value
  // or both targets at once.
  static bool Parse(const CommandLine& args, encoding::LoudnessNormalizer& normalizer,
                    std::string& usageError);
  // --resample RATE: rate stays 0 when the option is absent. False with a one-line reason for a
  // rate out of range.
  static bool ReadResample(const CommandLine& args, int& rate, std::string& usageError);
};

}  // namespace kestrune_cli
