#include "encoding/LoudnessNormalizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "encoding/SoundMeasures.h"

namespace encoding {

namespace {

std::string Level(double value, const char* unit, int places = 1) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f %s", places, value + 0.0, unit);
  return text;
}

std::string Gain(double db) {
  char text[40];
  std::snprintf(text, sizeof text, "%+.2f dB", db);
  return text;
}

}  // namespace

void LoudnessNormalizer::SetLoudnessTarget(double lufs) {
  mode_ = Mode::kLoudness;
  target_ = lufs;
}

void LoudnessNormalizer::SetPeakTarget(double dbfs) {
  mode_ = Mode::kPeak;
  target_ = dbfs;
}

void LoudnessNormalizer::ClearTarget() {
  mode_ = Mode::kNone;
  target_ = 0;
}

std::string LoudnessNormalizer::Outcome::Note() const {
  if (silent) return remark;
  return "gain " + Gain(gainDb) + (remark.empty() ? "" : ", " + remark);
}

bool LoudnessNormalizer::Apply(OutputSound& sound, Outcome& outcome, SoundMeasures& after,
                               std::string& reason) const {
  outcome = Outcome{};
  double& gainDb = outcome.gainDb;
  std::string& note = outcome.remark;
  if (mode_ == Mode::kNone) return true;
  if (!after.Measure(sound, reason)) return false;
  const bool loudness = mode_ == Mode::kLoudness;
  const char* unit = loudness ? "LUFS" : "dBFS";
  const auto levelOf = [&](const SoundMeasures& m) {
    return loudness ? m.loudnessLufs : m.samplePeakDbfs;
  };
  const SoundMeasures before = after;
  const double level = levelOf(before);
  if (!std::isfinite(level)) {
    note = "silent: left as built";
    outcome.silent = true;
    return true;
  }
  gainDb = target_ - level;
  // The gain aims a little under the ceiling, by more than the true-peak meter can be off.
  const double aim = kTruePeakCeilingDbtp - kMeterMarginDb;
  const double ceilingGain = aim - before.truePeakDbtp;
  bool held = !allowClipping_ && gainDb > ceilingGain;
  if (held) gainDb = ceilingGain;

  const int fullScale = sound.FullScale();
  std::vector<int> samples(sound.Samples());
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = sound.Value(i);
  long long clippedBefore = 0;
  for (const SoundMeasures::Channel& ch : before.perChannel) clippedBefore += ch.clipped;
  // The samples scaled by a gain, clipped like the renderer clips: symmetrically, at 32767 (127)
  // either way.
  const auto scale = [&](double db) {
    const double gain = std::pow(10.0, db / 20.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double scaled = std::round(samples[i] * gain);
      sound.SetValue(i, static_cast<int>(std::clamp(scaled, static_cast<double>(1 - fullScale),
                                                    static_cast<double>(fullScale - 1))));
    }
  };
  // Rounding to the sound's bits moves the true peak a little: while it passes the ceiling, the
  // gain steps down by the excess (and a hundredth of a dB more) and the sound is scaled again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    scale(gainDb);
    if (!after.Measure(sound, reason)) return false;
    const double excess = after.truePeakDbtp - aim;
    if (allowClipping_ || !(excess > 0)) break;
    gainDb -= excess + 0.01;
    held = true;
  }
  // It moves the level too, most at 8 bits, in steps: while the rounded sound misses the target
  // by more than kLanding, the gain is corrected by the miss, then bisected between a gain that
  // lands under the target and one over it, keeping the closest result under the ceiling.
  const auto miss = [&](const SoundMeasures& m) { return std::abs(levelOf(m) - target_); };
  if (!held && !allowClipping_ && std::isfinite(levelOf(after)) && miss(after) > kLanding) {
    double under = std::nan(""), over = std::nan("");
    (levelOf(after) < target_ ? under : over) = gainDb;
    SoundMeasures trial;
    for (int attempt = 0; attempt < 8 && miss(after) > kLanding; ++attempt) {
      const double db = !std::isnan(under) && !std::isnan(over)
                            ? (under + over) / 2
                            : gainDb + (target_ - levelOf(after)) * (attempt + 1);
      scale(db);
      if (!trial.Measure(sound, reason)) return false;
      if (!std::isfinite(levelOf(trial))) break;
      (levelOf(trial) < target_ ? under : over) = db;
      if (trial.truePeakDbtp > aim) {
        over = db;  // louder only passes the ceiling further
        continue;
      }
      if (miss(trial) < miss(after)) {
        gainDb = db;
        after = trial;
      }
    }
    scale(gainDb);
  }

  const double reached = levelOf(after);
  long long clippedAfter = 0;
  for (const SoundMeasures::Channel& ch : after.perChannel) clippedAfter += ch.clipped;
  const std::string bits = std::to_string(sound.Bits()) + " bits";
  if (!std::isfinite(reached)) {
    reason = "cannot normalize to " + Level(target_, unit) + " at " + bits + ": gain " +
             Gain(gainDb) + " leaves only silence";
    return false;
  }
  if (held) {
    // Two places are enough to tell the levels apart unless they are that close.
    const int places = Level(reached, unit, 2) == Level(target_, unit, 2) ? 3 : 2;
    outcome.held = "held at a true peak of " + Level(kTruePeakCeilingDbtp, "dBTP") + ": reaches " +
                   Level(reached, unit, places) + " instead of " + Level(target_, unit, places);
    note = outcome.held + " (--allow-clipping goes further)";
  } else if (allowClipping_ && clippedAfter > clippedBefore) {
    note = "clipped: reaches " + Level(reached, unit, 2) + " instead of " + Level(target_, unit, 2);
  } else if (std::abs(reached - target_) > kTolerance) {
    reason = "cannot normalize to " + Level(target_, unit) + " at " + bits + ": gain " +
             Gain(gainDb) + " reaches " + Level(reached, unit, 2);
    return false;
  } else if (std::abs(reached - target_) > kLanding) {
    outcome.held = "held by rounding to " + bits + ": reaches " + Level(reached, unit, 2) +
                   " instead of " + Level(target_, unit, 2);
    note = outcome.held;
  }
  return true;
}

}  // namespace encoding
