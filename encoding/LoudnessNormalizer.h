#pragma once

#include <string>
#include <vector>

#include "encoding/OutputSound.h"
#include "encoding/SoundMeasures.h"

namespace encoding {

// Scales a built sound to a loudness (LUFS) or sample-peak (dBFS) target. Unless clipping is
// allowed the gain stops where the true peak would pass -1 dBTP; the scaled samples are rounded
// back to the build's sample width, so a WAV or FLAC holds exactly what was measured, and the
// ceiling and the target are checked on those rounded samples.
class LoudnessNormalizer {
 public:
  static constexpr double kTruePeakCeilingDbtp = -1.0;
  // How far under the ceiling the gain stops: more than the true-peak meter's error against the
  // ideal band-limited peak.
  static constexpr double kMeterMarginDb = 0.1;
  // The targets a user may ask for: a loudness from kMinLoudnessLufs to kMaxLoudnessLufs, a
  // sample peak from kMinPeakDbfs to kMaxPeakDbfs.
  static constexpr double kMinLoudnessLufs = -70;
  static constexpr double kMaxLoudnessLufs = 0;
  static constexpr double kMinPeakDbfs = -96;
  static constexpr double kMaxPeakDbfs = 0;

  // The target: a loudness in LUFS, a sample peak in dBFS, or none (the sound is left as built).
  void SetLoudnessTarget(double lufs);
  void SetPeakTarget(double dbfs);
  void ClearTarget();
  // Lets the gain pass the true-peak ceiling, clipping the sound.
  void SetAllowClipping(bool allow) { allowClipping_ = allow; }
  bool Active() const { return mode_ != Mode::kNone; }

  // What a normalization did: the gain applied, and a remark when the gain was held by the
  // ceiling, the sound clipped, or a silent sound was left as it is.
  struct Outcome {
    double gainDb = 0;
    std::string remark;
    // When the target was not reached (held by the ceiling, or by rounding to 8 bits): what held
    // it and where the sound landed; the remark begins with it.
    std::string held;
    bool silent = false;
    // The report line's text: "gain +3.52 dB", with the remark after it.
    std::string Note() const;
  };

  // Scales the sound's samples in place; after gets the figures of the scaled sound. False with
  // a reason when the sound cannot be measured, or the target cannot be reached at the sound's
  // bits (the scaled sound would be silent, or miss the target by more than kTolerance).
  bool Apply(OutputSound& sound, Outcome& outcome, SoundMeasures& after, std::string& reason) const;

  // How far (LU or dB) a rounded result may land from its target.
  static constexpr double kTolerance = 0.5;
  // Within this, a result lands on its target; past it (rounding to 8 bits can leave no gain
  // that lands closer) the remark says where it landed instead.
  static constexpr double kLanding = 0.1;

 private:
  enum class Mode { kNone, kLoudness, kPeak };
  Mode mode_ = Mode::kNone;
  double target_ = 0;
  bool allowClipping_ = false;
};

}  // namespace encoding
