#pragma once

#include <string>
#include <vector>

#include "encoding/OutputSound.h"

namespace encoding {

// Level, loudness and silence figures of a built sound. Sample values are signed: an 8-bit
// sample counts from -128 to 127, a 16-bit one from -32768 to 32767; dBFS is relative to 128 or
// 32768, so silence is minus infinity.
class SoundMeasures {
 public:
  struct Channel {
    int peak = 0;             // the sample value farthest from 0 (the first one found)
    double peakDbfs = 0;      // -inf for a silent channel
    long long clipped = 0;    // samples at full scale: 32767 (127) or more away from 0
    double dcOffset = 0;      // mean sample value relative to full scale
    double rmsDbfs = 0;       // -inf for a silent channel
    double truePeakDbtp = 0;  // peak of the band-limited signal between the samples
  };

  // The loudness meter's rate for sounds under 44100 Hz: they are resampled to it first, so that
  // the loudness is the same whatever the rate the sound was built or written at.
  static constexpr int kMeterRate = 48000;
  // The true peak is read on the sound resampled to this rate (or four times its own, if higher).
  static constexpr int kTruePeakRate = 176400;

  // Measures the sound. False with a reason when it has none or a meter fails.
  bool Measure(const OutputSound& sound, std::string& reason);

  int channels = 0;
  int samplesPerSecond = 0;
  int bitsPerSample = 0;
  long long frames = 0;
  double seconds = 0;
  std::vector<Channel> perChannel;
  double samplePeakDbfs = 0;  // highest of the channels
  double truePeakDbtp = 0;    // highest of the channels
  // Integrated loudness with gating; a sound shorter than one 400 ms gating block is measured
  // over its whole length, every frame of it, without gating (wholeLength). -inf for silence.
  double loudnessLufs = 0;
  bool wholeLength = false;
  double leadingSilenceSeconds = 0;   // frames where every channel is exactly 0, from the start
  double trailingSilenceSeconds = 0;  // and to the end
};

}  // namespace encoding
