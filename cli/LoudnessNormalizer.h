#pragma once

#include <string>
#include <vector>

#include "Cli.h"
#include "document/GralmixSound.h"

namespace kestrune_cli {

// Scales a built sound to a loudness (LUFS) or sample-peak (dBFS) target. Unless clipping is
// allowed the gain stops where the true peak would pass -1 dBTP; the scaled samples are rounded
// back to the build's sample width, so a WAV or FLAC holds exactly what was measured.
class LoudnessNormalizer {
 public:
  static constexpr double kTruePeakCeilingDbtp = -1.0;

  // The options it reads: --normalize-lufs, --normalize-peak, --allow-clipping.
  static std::vector<OptionRule> Options();
  // False with a one-line reason for a bad value or both targets at once.
  bool Parse(const CommandLine& args, std::string& usageError);
  bool Active() const { return mode_ != Mode::kNone; }

  // Scales the sound's samples in place. note tells when the gain was limited by the ceiling or
  // a silent sound was left as it is (empty otherwise); gainDb is the gain applied. False with a
  // reason when the sound cannot be measured.
  bool Apply(gmxio::GralmixSound& sound, double& gainDb, std::string& note,
             std::string& reason) const;

 private:
  enum class Mode { kNone, kLoudness, kPeak };
  Mode mode_ = Mode::kNone;
  double target_ = 0;
  bool allowClipping_ = false;
};

}  // namespace kestrune_cli
