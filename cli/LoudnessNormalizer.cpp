/*
 * Scales a built sound's PCM in place toward a loudness or sample-peak target. Parse turns the
 * options into mode_, target_ and allowClipping_. Apply then measures the sound with SoundMeasures
 * and sets the gain to the target minus the measured level. Unless clipping is allowed, it caps
 * that gain under the true-peak ceiling and rewrites each sample in sound.image. Parse must run
 * before Apply, and Apply does nothing when no target was given.
 */
#include "LoudnessNormalizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "NumberOption.h"
#include "SoundMeasures.h"

namespace kestrune_cli {

namespace {

// One decimal for notes, so -1 gives "-1.0 dBTP".
std::string Db(double value, const char* unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f %s", value, unit);
  return text;
}

}  // namespace

std::vector<OptionRule> LoudnessNormalizer::Options() {
  return {{nullptr, "--normalize-lufs", true},
          {nullptr, "--normalize-peak", true},
          {nullptr, "--allow-clipping", false}};
}

bool LoudnessNormalizer::Parse(const CommandLine& args, std::string& usageError) {
  // Reset first so a Parse that fails leaves the normalizer inactive.
  mode_ = Mode::kNone;
  allowClipping_ = args.Has("--allow-clipping");
  if (args.Has("--normalize-lufs") && args.Has("--normalize-peak")) {
    usageError = "give either --normalize-lufs or --normalize-peak, not both";
    return false;
  }
  if (args.Has("--normalize-lufs")) {
    // Read sets target_ only on success; loudness targets range from -70 to 0 and peak targets
    // from -96 to 0.
    if (!NumberOption::Read(args, "--normalize-lufs", -70, 0, target_, usageError)) return false;
    mode_ = Mode::kLoudness;
  } else if (args.Has("--normalize-peak")) {
    if (!NumberOption::Read(args, "--normalize-peak", -96, 0, target_, usageError)) return false;
    mode_ = Mode::kPeak;
  } else if (allowClipping_) {
    usageError = "--allow-clipping goes with --normalize-lufs or --normalize-peak";
    return false;
  }
  return true;
}

bool LoudnessNormalizer::Apply(gmxio::GralmixSound& sound, double& gainDb, std::string& note,
                               std::string& reason) const {
  gainDb = 0;
  note.clear();
  if (mode_ == Mode::kNone) return true;
  SoundMeasures before;
  if (!before.Measure(sound, reason)) return false;
  const double level = mode_ == Mode::kLoudness ? before.loudnessLufs : before.samplePeakDbfs;
  // Silence measures as a level that is not finite, so no gain can be derived; gainDb stays 0.
  if (!std::isfinite(level)) {
    note = "silent: left as built";
    return true;
  }
  gainDb = target_ - level;
  // Example: a true peak of -3 dBTP allows 2 dB. A -20 LUFS sound aimed at -14 LUFS wants 6 dB, so
  // it is held at 2 dB and the note says it reaches -18.0 LUFS instead of -14.0.
  const double ceilingGain = kTruePeakCeilingDbtp - before.truePeakDbtp;
  if (!allowClipping_ && gainDb > ceilingGain) {
    gainDb = ceilingGain;
    note = "held at a true peak of " + Db(kTruePeakCeilingDbtp, "dBTP") + ": reaches " +
           Db(level + gainDb, mode_ == Mode::kLoudness ? "LUFS" : "dBFS") + " instead of " +
           Db(target_, mode_ == Mode::kLoudness ? "LUFS" : "dBFS") +
           " (--allow-clipping goes further)";
  }

  // Decibels become a linear factor: 6 dB gives about 1.995.
  const double gain = std::pow(10.0, gainDb / 20.0);
  const int fullScale = SoundMeasures::FullScale(sound);
  std::uint8_t* pcm = sound.image.data() + sound.pcmOffset;
  const std::vector<int> samples = SoundMeasures::Samples(sound);
  // Clipped like the renderer clips: symmetrically, at 32767 (127) either way.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double scaled = std::round(samples[i] * gain);
    // The clamp is symmetric at fullScale-1, so 16-bit output never holds -32768.
    const int v = static_cast<int>(
        std::clamp(scaled, static_cast<double>(1 - fullScale), static_cast<double>(fullScale - 1)));
    if (fullScale == 128) {
      // 8-bit samples are stored offset by 128: -127 becomes 1 and 0 becomes 128.
      pcm[i] = static_cast<std::uint8_t>(v + 128);
    } else {
      // The value goes through int16 to its two's-complement bits, written low byte first.
      const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
      pcm[2 * i] = static_cast<std::uint8_t>(bits & 0xFF);
      pcm[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
  }
  return true;
}

}  // namespace kestrune_cli
