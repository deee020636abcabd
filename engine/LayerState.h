#pragma once

#include "NoiseBuilder.h"
#include "NoiseDesign.h"

#include <cstdint>

namespace noise {

// Per-render state of one oscillator.
struct OscillatorState {
  double step = 0.0;    // phase advance per output frame, in table entries
  double phase = 0.0;   // 0 <= phase < 441
  double volume = 0.0;  // volume / 100
  const std::int16_t* table = nullptr;
  bool reverse = false;
  int kind = 0;  // 0 wave table, 1 random interpolated, 2 random held
  int randomStart = 0;
  int randomDelta = 0;
  int randomIndex = 0;
};

// Per-render state of one layer: gains, envelope progress and the three oscillators.
struct LayerState {
  struct Point {
    int length = 0;      // frames
    double level = 0.0;  // 0..1
  };

  bool enabled = false;
  double gain[2] = {0.0, 0.0};
  int envelopeIndex = 0;
  double envelopeStart = 0.0;
  double envelopeDelta = 0.0;
  int envelopeElapsed = 0;
  int pointCount = 0;
  Point points[kMaxEnvelopePoints];
  OscillatorState main;
  OscillatorState fm;
  OscillatorState volume;

  // Per-entry results of the wave-table oscillators, computed once per render with exactly
  // the operations the frame loop would apply to that entry: the main and volume values
  // (negated if reversed, times the volume) and, for a wave-table FM oscillator, the main
  // phase increment (pitch factor times main step).
  double mainValues[kWaveTableLength];
  double volumeValues[kWaveTableLength];
  double mainIncrements[kWaveTableLength];
  bool mainSilent = false;  // the main oscillator only ever gives 0
  // A volume oscillator whose value never changes (no wave, no volume or no movement) makes
  // the main amplitude factor a constant: then, for a wave-table main oscillator,
  // baseValues holds main value * (w + 32767) / 65534 per entry.
  bool volumeConstant = false;
  double volumeConstantValue = 0.0;
  double baseValues[kWaveTableLength];

  // Sets up the state of a clamped layer for a render at the given rate.
  void Prepare(const NoiseLayer& layer, int samplesPerSecond, const std::int16_t* const* tables,
               const std::int16_t* randomTable, const float* frequencyTable);

  // True when the layer adds nothing from now on: its envelope holds at 0 or its main
  // oscillator is silent (a zero wave or volume 0).
  bool Silent() const { return mainSilent || (envelopeIndex >= pointCount && envelopeStart == 0); }

  // Jumps over points of length 0, taking their level at once.
  void SkipEmptySegments() {
    while (envelopeIndex < pointCount) {
      envelopeDelta = points[envelopeIndex].level - envelopeStart;
      if (points[envelopeIndex].length != 0) break;
      envelopeStart = points[envelopeIndex].level;
      ++envelopeIndex;
    }
  }
};

// Pitch-table index of an FM value.
inline int PitchIndex(double fmValue) {
  const int t = static_cast<int>(fmValue);
  int index = (t + 24576) / 16;
  if (index < 0) index = 0;
  if (index > 3071) index = 3071;
  return index;
}

}  // namespace noise
