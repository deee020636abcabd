#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace encoding {

// Doubles the rate of a signal that holds nothing above a quarter of its rate (one already
// resampled to twice its own rate, say): every frame is kept, and a frame halfway to the next is
// put after it. A signal that narrow needs only a short filter, so this costs far less than
// asking the resampler for the higher rate itself.
//
// The signal is planar, one array per channel. Output frame 2n is input frame n; frame 2n+1 is
// the signal halfway between frames n and n+1, which needs kTaps / 2 frames past n, so the output
// runs that many input frames behind the input until Flush.
class HalfBandUpsampler {
 public:
  // Frames on each side of a halfway point that it is computed from.
  static constexpr std::size_t kSide = 8;

  explicit HalfBandUpsampler(int channels);

  // Takes count frames of each channel and returns how many output frames are ready; they are
  // in Plane(c) until the next call.
  std::size_t Process(const float* const* planes, std::size_t count);
  // The last output frames, as if silence followed the signal.
  std::size_t Flush();

  const float* Plane(int channel) const { return out_[static_cast<std::size_t>(channel)].data(); }

  // The ideal band-limited interpolation at half a frame, windowed to kSide frames each side
  // (Kaiser); it is flat to 1e-5 up to a quarter of the rate.
  static const std::array<float, kSide>& Taps();

 private:
  std::size_t Run();

  std::vector<std::vector<float>> in_;   // per channel: kept frames, then the new ones
  std::vector<std::vector<float>> out_;  // per channel
  std::vector<float> halfway_;
};

}  // namespace encoding
