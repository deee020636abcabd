#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "Cli.h"
#include "encoding/LoudnessNormalizer.h"
#include "encoding/SoundMeasures.h"

namespace kestrune_cli {

// "analyze": builds each design (optionally normalized as render would) and prints its levels,
// loudness and silences as a JSON array on stdout, one object per design.
class AnalyzeCommand {
 public:
  static Subcommand Definition();
  // Checks every argument, touching nothing on disk. False with a one-line reason.
  static bool Check(const CommandLine& args, QualityChoice& quality,
                    encoding::LoudnessNormalizer& normalizer, int& resample,
                    std::string& usageError);
  static int Run(const CommandLine& args, std::string& usageError);
  // One design's figures as a JSON object; gainDb is written when normalized is set.
  static nlohmann::ordered_json ToJson(const std::string& file,
                                       const encoding::SoundMeasures& measures, bool normalized,
                                       double gainDb);
};

}  // namespace kestrune_cli
