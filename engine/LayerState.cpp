/*
 * Turns one clamped layer of a design into the per-render state that the frame loop reads: pan
 * gains, envelope segments measured in frames, three oscillator states, and per-entry tables
 * computed once so the loop only has to index them. Prepare must run before FrameRenderer::Render
 * touches the layer. It also sets the silent and constant-volume flags that the renderer uses to
 * choose its paths.
 */
#include "LayerState.h"

#include "NoiseBuilder.h"

namespace noise {

namespace {

void PrepareOscillator(OscillatorState& state, const Oscillator& osc, int samplesPerSecond,
                       const std::int16_t* const* tables, const std::int16_t* randomTable) {
  // Kind 0 reads a wave table. WaveRandom becomes 1 and WaveRandom2 becomes 2, and both of these
  // step through the random table instead.
  state.kind = osc.type == WaveRandom ? 1 : (osc.type == WaveRandom2 ? 2 : 0);
  // The float fields become doubles before any arithmetic.
  const double frequency = osc.frequency;
  const double offset = osc.offset;
  const double volume = osc.volume;
  // Phase entries per frame: frequency / 100 at 44100 Hz, scaled up for lower rates. For example,
  // 440 Hz at 22050 Hz gives 4.4 * 2 = 8.8.
  state.step = (frequency / 100) * (44100.0 / samplesPerSecond);
  if (state.kind == 0) {
    // The offset is a percentage of one 441-entry cycle, so 50 % starts at 220.5.
    state.phase = offset / 100 * 441;
    if (state.phase >= 441) state.phase = 0;  // 100 % is the start of the next cycle
  } else {
    state.phase = 0;
  }
  state.volume = volume / 100;
  state.table = tables[osc.type];
  state.reverse = osc.reverse;
  state.randomStart = 0;
  // The random index starts offset / 100 of 44100 entries in. An index that reaches the table's
  // length falls back to 0.
  state.randomIndex = static_cast<int>(offset / 100 * 44100);
  if (state.randomIndex >= kRandomTableLength) state.randomIndex = 0;
  state.randomDelta = randomTable[state.randomIndex];
}

}  // namespace

void LayerState::Prepare(const NoiseLayer& layer, int samplesPerSecond,
                         const std::int16_t* const* tables, const std::int16_t* randomTable,
                         const float* frequencyTable) {
  enabled = layer.enabled;

  const int pan = layer.pan;
  // Panning only attenuates the far channel. Pan -40 keeps the left gain at 1 and sets the right
  // to 0.6; pan 40 sets the left to 0.6.
  if (pan == 0) {
    gain[0] = 1;
    gain[1] = 1;
  } else if (pan < 0) {
    gain[0] = 1;
    gain[1] = (100 + pan) / 100.0;
  } else {
    gain[1] = 1;
    gain[0] = (100 - pan) / 100.0;
  }

  pointCount = static_cast<int>(layer.envelope.size());
  // Points beyond kMaxEnvelopePoints are ignored, because points has that fixed size.
  if (pointCount > kMaxEnvelopePoints) pointCount = kMaxEnvelopePoints;
  for (int i = 0; i < pointCount; ++i) {
    // Integer arithmetic: at most 10000 ms * rate.
    points[i].length =
        static_cast<int>(static_cast<std::int64_t>(layer.envelope[i].x) * samplesPerSecond / 1000);
    points[i].level = layer.envelope[i].level / 100.0;
  }

  envelopeIndex = 0;
  envelopeStart = 0;
  envelopeDelta = 0;
  envelopeElapsed = 0;
  // The envelope starts at level 0, so any leading zero-length points take effect at once.
  SkipEmptySegments();

  PrepareOscillator(main, layer.main, samplesPerSecond, tables, randomTable);
  PrepareOscillator(fm, layer.fm, samplesPerSecond, tables, randomTable);
  PrepareOscillator(volume, layer.volume, samplesPerSecond, tables, randomTable);

  for (int i = 0; i < kWaveTableLength; ++i) {
    if (main.kind == 0) {
      const int value = main.table[i];
      mainValues[i] = (main.reverse ? -value : value) * main.volume;
    }
    if (volume.kind == 0) {
      const int value = volume.table[i];
      volumeValues[i] = (volume.reverse ? -value : value) * volume.volume;
    }
    if (fm.kind == 0) {
      // A full-scale wave becomes +-12800 in integer arithmetic.
      const int value = fm.table[i] * 12800 / 32767;
      const double f = (fm.reverse ? -value : value) * fm.volume;
      const float factor = frequencyTable[PitchIndex(f)];
      mainIncrements[i] = factor * main.step;
    }
  }

  // A zero main value makes the layer's contribution exactly zero whatever the rest does.
  mainSilent = main.volume == 0;
  if (main.kind == 0 && !mainSilent) {
    mainSilent = true;
    for (int i = 0; i < kWaveTableLength; ++i) mainSilent = mainSilent && main.table[i] == 0;
  }

  volumeConstant = false;
  if (volume.kind == 0) {
    bool flat = volume.step == 0 || volume.volume == 0;
    if (!flat) {
      flat = true;
      for (int i = 0; i < kWaveTableLength; ++i) flat = flat && volume.table[i] == 0;
    }
    volumeConstant = flat;
    // The value at the starting phase stands for every frame, since this volume never changes.
    volumeConstantValue = volumeValues[static_cast<int>(volume.phase)];
  }
  if (volumeConstant && main.kind == 0) {
    for (int i = 0; i < kWaveTableLength; ++i) {
      // Folds the constant volume into the main values, so the renderer only multiplies by gain
      // and envelope.
      baseValues[i] = mainValues[i] * (volumeConstantValue + 32767) / 65534;
    }
  }
}

}  // namespace noise
