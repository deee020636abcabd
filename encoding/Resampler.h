#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "encoding/OutputSound.h"

namespace encoding {

// Changes a sound's rate through libsoxr. The result keeps the sound's length in time: a sound
// of n frames at rate a becomes round(n * b / a) frames at rate b.
class Resampler {
 public:
  static constexpr int kMinRate = 8000;
  static constexpr int kMaxRate = 192000;
  // The rates offered by name (the window's list; the command line takes any in the range).
  static constexpr std::array<int, 13> kOfferedRates = {
      8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

  // The frames a sound of `frames` frames has at toRate: round(frames * toRate / fromRate).
  static std::size_t ResampledFrames(std::size_t frames, int fromRate, int toRate);

  // Resamples interleaved samples (full scale 1) at libsoxr's very high quality, every output
  // frame made by libsoxr. False with a reason when libsoxr fails or makes fewer frames. The
  // filters are kept for the next sound of the same rates and channels.
  static bool Resample(const std::vector<double>& in, int channels, int fromRate, int toRate,
                       std::vector<double>& out, std::string& reason);
  // The same for the meters, which must see everything the sound holds but need less precision:
  // a band flat to 99.9 % of the lower rate's Nyquist frequency and stopped from 100.1 %,
  // 16-bit precision, and a sound of a few hundred frames interpolated exactly.
  static bool ResampleForMeter(const std::vector<float>& in, int channels, int fromRate, int toRate,
                               std::vector<float>& out, std::string& reason);
  // The same, handing the result to sink a stretch of frames at a time as one array per
  // channel, so that a long sound oversampled many times over never needs a buffer of its own.
  // A rate at least four times the sound's is reached in two steps: libsoxr to half of it, then
  // a short filter that doubles that.
  using PlaneSink = std::function<void(const float* const* planes, std::size_t count)>;
  static bool StreamForMeter(const std::int16_t* in, std::size_t frames, int channels, int fromRate,
                             int toRate, const PlaneSink& sink, std::string& reason);

  // The sound at another rate, rounded to its bits and clipped as the renderer clips
  // (symmetrically, one step inside full scale).
  static bool Convert(OutputSound& sound, int toRate, std::string& reason);

  // The samples of a sound relative to full scale, interleaved.
  static std::vector<double> Normalized(const OutputSound& sound);
};

}  // namespace encoding
