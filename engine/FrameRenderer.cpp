#include "FrameRenderer.h"

#include "NoiseBuilder.h"

namespace noise {

// The frames are rendered in blocks. Within a block each layer is run on its own: its
// oscillators are walked frame by frame (the only serial part), then its contribution is added
// to the channel sums. The layers of a frame never influence each other and the sums still
// take the layers in their order, so every sample is computed with the same operations, in
// the same order, as a frame-by-frame loop over channels and layers.

namespace {

constexpr int kBlock = 512;  // even: the sums are computed two frames at a time

// Two doubles handled by one instruction (SSE2 on x86-64). Each lane is rounded exactly like
// a scalar operation, so results are the same bit for bit.
typedef double Double2 __attribute__((vector_size(16)));

inline Double2 Load2(const double* p) {
  Double2 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
inline void Store2(double* p, Double2 v) {
  __builtin_memcpy(p, &v, sizeof v);
}

struct BlockBuffers {
  double main[kBlock];      // main value times volume, per frame
  double volume[kBlock];    // volume-oscillator value times volume, per frame
  double envelope[kBlock];  // envelope level, per frame
  double sum[2][kBlock];    // channel sums
};

// Random-table oscillator value before reverse and volume.
template <int Kind>
inline int RandomValue(double phase, int start, int delta) {
  if (Kind == 1) return static_cast<int>(phase) * delta / 441 + start;
  return start;
}

// Advances a phase by inc and wraps it; a random oscillator takes its random step on a wrap.
template <int Kind>
inline bool Advance(double& phase, double inc, int& start, int& delta, int& index,
                    const std::int16_t* randomTable) {
  double p = phase + inc;
  const bool wrapped = p >= 441;
  p = wrapped ? p - 441 : p;
  p = p >= 441 ? 0.0 : p;
  phase = p;
  if (Kind != 0 && wrapped) {
    start = randomTable[index];
    ++index;
    if (index == kRandomTableLength) index = 0;
    delta = randomTable[index] - start;
  }
  return wrapped;
}

// Pitch factor times main step for a random-table FM oscillator.
template <int FmKind>
inline double RandomIncrement(const OscillatorState& f, double mainStep,
                              const float* frequencyTable) {
  const int value = RandomValue<FmKind>(f.phase, f.randomStart, f.randomDelta);
  const double fmValue = (f.reverse ? -value : value) * f.volume;
  const float factor = frequencyTable[PitchIndex(fmValue)];
  return factor * mainStep;
}

constexpr int kConstantVolume = 3;  // a volume oscillator whose value never changes

// Walks the oscillators of a layer over n frames, storing per frame the main value and the
// volume value, or, with a constant volume and a wave-table main oscillator, the finished
// amplitude v * (w + 32767) / 65534.
template <int MainKind, int FmKind, int VolumeKind>
void Walk(LayerState& layer, int n, BlockBuffers& buffers, const std::int16_t* randomTable,
          const float* frequencyTable) {
  OscillatorState m = layer.main;
  OscillatorState f = layer.fm;
  OscillatorState v = layer.volume;
  const double* mainValues = VolumeKind == kConstantVolume ? layer.baseValues : layer.mainValues;
  const double* volumeValues = layer.volumeValues;
  const double* mainIncrements = layer.mainIncrements;
  double* mainOut = buffers.main;
  double* volumeOut = buffers.volume;
  if (VolumeKind == kConstantVolume && MainKind != 0) {
    for (int j = 0; j < n; ++j) volumeOut[j] = layer.volumeConstantValue;
  }
  // A held random FM value only changes when its cycle wraps.
  double heldIncrement = FmKind == 2 ? RandomIncrement<2>(f, m.step, frequencyTable) : 0.0;
  for (int j = 0; j < n; ++j) {
    if (MainKind == 0) {
      mainOut[j] = mainValues[static_cast<int>(m.phase)];
    } else {
      const int value = RandomValue<MainKind>(m.phase, m.randomStart, m.randomDelta);
      mainOut[j] = (m.reverse ? -value : value) * m.volume;
    }
    if (VolumeKind == 0) {
      volumeOut[j] = volumeValues[static_cast<int>(v.phase)];
    } else if (VolumeKind != kConstantVolume) {
      const int value = RandomValue<VolumeKind>(v.phase, v.randomStart, v.randomDelta);
      volumeOut[j] = (v.reverse ? -value : value) * v.volume;
    }

    double inc;
    if (FmKind == 0) {
      inc = mainIncrements[static_cast<int>(f.phase)];
    } else if (FmKind == 1) {
      inc = RandomIncrement<1>(f, m.step, frequencyTable);
    } else {
      inc = heldIncrement;
    }
    Advance<MainKind>(m.phase, inc, m.randomStart, m.randomDelta, m.randomIndex, randomTable);
    if (Advance<FmKind>(f.phase, f.step, f.randomStart, f.randomDelta, f.randomIndex,
                        randomTable) &&
        FmKind == 2) {
      heldIncrement = RandomIncrement<2>(f, m.step, frequencyTable);
    }
    if (VolumeKind != kConstantVolume) {
      Advance<VolumeKind>(v.phase, v.step, v.randomStart, v.randomDelta, v.randomIndex,
                          randomTable);
    }
  }
  layer.main = m;
  layer.fm = f;
  layer.volume = v;
}

using WalkFunction = void (*)(LayerState&, int, BlockBuffers&, const std::int16_t*, const float*);

template <int MainKind, int FmKind>
constexpr WalkFunction kWalkByVolume[4] = {&Walk<MainKind, FmKind, 0>, &Walk<MainKind, FmKind, 1>,
                                           &Walk<MainKind, FmKind, 2>,
                                           &Walk<MainKind, FmKind, kConstantVolume>};

WalkFunction SelectWalk(const LayerState& layer) {
  static const WalkFunction* const table[3][3] = {
      {kWalkByVolume<0, 0>, kWalkByVolume<0, 1>, kWalkByVolume<0, 2>},
      {kWalkByVolume<1, 0>, kWalkByVolume<1, 1>, kWalkByVolume<1, 2>},
      {kWalkByVolume<2, 0>, kWalkByVolume<2, 1>, kWalkByVolume<2, 2>},
  };
  const int volumeKind = layer.volumeConstant ? kConstantVolume : layer.volume.kind;
  return table[layer.main.kind][layer.fm.kind][volumeKind];
}

// True when the walk stores finished amplitudes instead of main and volume values.
bool WalkStoresAmplitude(const LayerState& layer) {
  return layer.volumeConstant && layer.main.kind == 0;
}

// Envelope levels of the next n frames; moves the envelope on by n frames.
void WalkEnvelope(LayerState& layer, int n, double* out) {
  int j = 0;
  while (j < n) {
    if (layer.envelopeIndex >= layer.pointCount) {
      const double level = layer.envelopeStart;
      for (; j < n; ++j) out[j] = level;
      break;
    }
    const int length = layer.points[layer.envelopeIndex].length;
    const int elapsed = layer.envelopeElapsed;
    int run = length - elapsed;
    if (run > n - j) run = n - j;
    const double start = layer.envelopeStart;
    const double delta = layer.envelopeDelta;
    const double len = length;
    int k = 0;
    if (delta == 0) {
      // start + k * 0 / length is start.
      for (; k < run; ++k) out[j + k] = start;
    } else if (run >= 2) {
      const Double2 starts = {start, start};
      const Double2 deltas = {delta, delta};
      const Double2 lengths = {len, len};
      const Double2 two = {2.0, 2.0};
      Double2 counts = {static_cast<double>(elapsed), static_cast<double>(elapsed + 1)};
      for (; k + 1 < run; k += 2) {
        Store2(out + j + k, starts + counts * deltas / lengths);
        counts += two;
      }
    }
    for (; k < run; ++k) out[j + k] = start + (elapsed + k) * delta / length;
    j += run;
    layer.envelopeElapsed = elapsed + run;
    if (layer.envelopeElapsed == length) {
      layer.envelopeElapsed = 0;
      layer.envelopeStart = layer.points[layer.envelopeIndex].level;
      ++layer.envelopeIndex;
      layer.envelopeDelta = 0;
      layer.SkipEmptySegments();
    }
  }
}

// sum += v * (w + 32767) / 65534 * gain * e, per channel.
template <int Channels, bool Amplitude>
void AddLayer(const LayerState& layer, int n, BlockBuffers& b) {
  const Double2 gain0 = {layer.gain[0], layer.gain[0]};
  const Double2 gain1 = {layer.gain[1], layer.gain[1]};
  const Double2 offset = {32767.0, 32767.0};
  const Double2 range = {65534.0, 65534.0};
  // An odd last frame is computed with a stale neighbour that is never stored.
  for (int j = 0; j < n; j += 2) {
    const Double2 base =
        Amplitude ? Load2(b.main + j) : Load2(b.main + j) * (Load2(b.volume + j) + offset) / range;
    const Double2 e = Load2(b.envelope + j);
    Store2(b.sum[0] + j, Load2(b.sum[0] + j) + base * gain0 * e);
    if (Channels == 2) Store2(b.sum[1] + j, Load2(b.sum[1] + j) + base * gain1 * e);
  }
}

inline int Clip(double sum) {
  int x = static_cast<int>(sum);
  if (x > 32767) x = 32767;
  if (x < -32767) x = -32767;
  return x;
}

template <int Channels>
void StoreBlock(const BlockBuffers& b, int n, int bitsPerSample, std::uint8_t* out) {
  if (bitsPerSample == 16) {
    for (int j = 0; j < n; ++j) {
      for (int c = 0; c < Channels; ++c) {
        const std::uint16_t u = static_cast<std::uint16_t>(Clip(b.sum[c][j]));
        *out++ = static_cast<std::uint8_t>(u & 0xFF);
        *out++ = static_cast<std::uint8_t>(u >> 8);
      }
    }
  } else {
    for (int j = 0; j < n; ++j) {
      for (int c = 0; c < Channels; ++c) {
        *out++ = static_cast<std::uint8_t>((Clip(b.sum[c][j]) >> 8) + 128);
      }
    }
  }
}

template <int Channels>
void RenderBlocks(LayerState* const* layers, const WalkFunction* walks, int layerCount,
                  int bitsPerSample, int frameCount, const std::int16_t* randomTable,
                  const float* frequencyTable, std::uint8_t* out) {
  BlockBuffers buffers{};
  const int frameBytes = Channels * bitsPerSample / 8;
  for (int first = 0; first < frameCount; first += kBlock) {
    const int n = frameCount - first < kBlock ? frameCount - first : kBlock;
    for (int c = 0; c < Channels; ++c) {
      for (int j = 0; j < n; ++j) buffers.sum[c][j] = 0;
    }
    for (int i = 0; i < layerCount; ++i) {
      LayerState& layer = *layers[i];
      // A silent layer adds exact zeros from here on: its state no longer matters.
      if (layer.Silent()) continue;
      walks[i](layer, n, buffers, randomTable, frequencyTable);
      WalkEnvelope(layer, n, buffers.envelope);
      if (WalkStoresAmplitude(layer)) {
        AddLayer<Channels, true>(layer, n, buffers);
      } else {
        AddLayer<Channels, false>(layer, n, buffers);
      }
    }
    StoreBlock<Channels>(buffers, n, bitsPerSample,
                         out + static_cast<std::size_t>(first) * frameBytes);
  }
}

}  // namespace

void FrameRenderer::Render(std::vector<LayerState>& layers, int channels, int bitsPerSample,
                           int frameCount, std::uint8_t* out) const {
  std::vector<LayerState*> enabled;
  std::vector<WalkFunction> walks;
  for (LayerState& layer : layers) {
    if (layer.enabled) {
      enabled.push_back(&layer);
      walks.push_back(SelectWalk(layer));
    }
  }
  const int count = static_cast<int>(enabled.size());
  if (channels == 2) {
    RenderBlocks<2>(enabled.data(), walks.data(), count, bitsPerSample, frameCount, randomTable_,
                    frequencyTable_, out);
  } else {
    RenderBlocks<1>(enabled.data(), walks.data(), count, bitsPerSample, frameCount, randomTable_,
                    frequencyTable_, out);
  }
}

}  // namespace noise
