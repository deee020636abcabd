/*
 * Turns the normalization options into settings on an encoding::LoudnessNormalizer and reads
 * --resample. The accepted ranges come from the normalizer's and the Resampler's own constants.
 * Parse clears the normalizer first, so its result depends only on the current options.
 */
#include "NormalizeOptions.h"

#include "NumberOption.h"
#include "encoding/Resampler.h"

namespace kestrune_cli {

std::vector<OptionRule> NormalizeOptions::Options() {
  return {{nullptr, "--normalize-lufs", true},
          {nullptr, "--normalize-peak", true},
          {nullptr, "--allow-clipping", false}};
}

bool NormalizeOptions::Parse(const CommandLine& args, encoding::LoudnessNormalizer& normalizer,
                             std::string& usageError) {
  // Cleared so that a target from an earlier parse does not survive when these options name none.
  normalizer.ClearTarget();
  const bool allowClipping = args.Has("--allow-clipping");
  normalizer.SetAllowClipping(allowClipping);
  if (args.Has("--normalize-lufs") && args.Has("--normalize-peak")) {
    usageError = "give either --normalize-lufs or --normalize-peak, not both";
    return false;
  }
  double target = 0;
  if (args.Has("--normalize-lufs")) {
    if (!NumberOption::Read(args, "--normalize-lufs",
                            encoding::LoudnessNormalizer::kMinLoudnessLufs,
                            encoding::LoudnessNormalizer::kMaxLoudnessLufs, target, usageError)) {
      return false;
    }
    // The target is set only after Read succeeds; on failure the normalizer stays cleared.
    normalizer.SetLoudnessTarget(target);
  } else if (args.Has("--normalize-peak")) {
    if (!NumberOption::Read(args, "--normalize-peak", encoding::LoudnessNormalizer::kMinPeakDbfs,
                            encoding::LoudnessNormalizer::kMaxPeakDbfs, target, usageError)) {
      return false;
    }
    normalizer.SetPeakTarget(target);
  } else if (allowClipping) {
    usageError = "--allow-clipping goes with --normalize-lufs or --normalize-peak";
    return false;
  }
  return true;
}

bool NormalizeOptions::ReadResample(const CommandLine& args, int& rate, std::string& usageError) {
  // Set before the check, so an absent option always gives 0, meaning no resampling.
  rate = 0;
  if (!args.Has("--resample")) return true;
  long long value = 0;
  if (!NumberOption::ReadInt(args, "--resample", encoding::Resampler::kMinRate,
                             encoding::Resampler::kMaxRate, value, usageError)) {
    return false;
  }
  // The value already lies in the Resampler's range when it is narrowed to int.
  rate = static_cast<int>(value);
  return true;
}

}  // namespace kestrune_cli
