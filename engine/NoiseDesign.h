#pragma once

#include <cstdint>
#include <vector>

#include "DesignLimits.h"

namespace noise {

class DesignSource;

// The 17 waveforms; the values are stored in design files.
enum WaveType : int {
  WaveNone = 0,
  WaveSine = 1,
  WaveSaw = 2,
  WaveRectangle = 3,
  WaveRandom = 4,
  WaveSaw2 = 5,
  WaveRectan2 = 6,
  WaveTriangle = 7,
  WaveRandom2 = 8,
  WaveRect3 = 9,
  WaveRect4 = 10,
  WaveRect8 = 11,
  WaveRect16 = 12,
  WaveSaw3 = 13,
  WaveSaw4 = 14,
  WaveSaw6 = 15,
  WaveSaw8 = 16,
};

constexpr int kWaveTypeCount = 17;

// The names shown to the user, in wave type order (the same in every language): the one table
// the window's selectors and the command line's output take them from.
inline constexpr const char* kWaveTypeNames[kWaveTypeCount] = {
    "None",   "Sine",   "Saw",    "Rectangle", "Random", "Saw2",  "Rectan2", "Triangle", "Random2",
    "Rect_3", "Rect_4", "Rect_8", "Rect_16",   "Saw_3",  "Saw_4", "Saw_6",   "Saw_8",
};

// The name shown to the user for a wave type; nullptr outside 0..16.
const char* WaveTypeName(int type);

// Result codes of the engine; 0 is success.
enum ResultCode : int {
  ResultOk = 0,
  ResultDataEnded = 7,
  ResultVersionTooNew = 9,
  ResultOutOfRange = 10,
  ResultBadMagic = 11,
  ResultBadLayerCount = 12,
  ResultOutOfMemory = 13,
  ResultUnsupportedBits = 19,
  // Renderer refusals outside the file codes: no ready tables, or a channel count other
  // than 1 or 2 or a rate below 1.
  ResultNotReady = -1,
  ResultUnsupportedFormat = -2,
};

constexpr char kDesignMagic[8] = {'G', 'R', 'A', 'L', 'M', 'I', 'X', '-'};
constexpr std::uint32_t kDesignVersion = DesignLimits::kVersion;
constexpr int kMaxLayers = 4;
constexpr int kMaxEnvelopePoints = 3;

struct EnvelopePoint {
  std::int32_t x = 0;      // milliseconds from the previous point (0..10000)
  std::int32_t level = 0;  // percent (0..100)
};

struct Oscillator {
  std::int32_t type = WaveNone;  // a WaveType
  float frequency = 0.0f;        // hertz, 0..44100
  float volume = 0.0f;           // percent, 0..200
  float offset = 0.0f;           // percent, 0..100
  bool reverse = false;
};

struct NoiseLayer {
  bool enabled = false;
  std::vector<EnvelopePoint> envelope;  // 0..3 points
  std::int32_t pan = 0;                 // -100 (left) .. 100 (right)
  Oscillator main;
  Oscillator fm;
  Oscillator volume;
};

// A design as the renderer sees it. Sample counts are at 44100 Hz.
class NoiseDesign {
 public:
  std::int32_t sampleCount = 0;
  std::vector<NoiseLayer> layers;  // 0..4 layers

  int LayerCount() const { return static_cast<int>(layers.size()); }

  // Empties the design and parses one design from the source. Returns a ResultCode;
  // on failure the design is left empty.
  int Read(DesignSource& source);

  // Frees the layers and their envelopes.
  void Release();

  // Forces every value of the enabled layers (and the length) into range.
  void Clamp();
};

}  // namespace noise
