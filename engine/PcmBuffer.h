#pragma once

#include "PcmBytes.h"

namespace noise {

// Result of a render: interleaved frames, left channel first; 16-bit samples are signed
// little-endian, 8-bit samples unsigned with 128 as silence.
struct PcmBuffer {
  int channels = 0;
  int samplesPerSecond = 0;
  int bitsPerSample = 0;
  int sampleCount = 0;  // frames
  PcmBytes data;
};

}  // namespace noise
