#include "FrameRenderer.h"

#include "NoiseBuilder.h"

namespace noise {

namespace {

// Oscillator value before reverse and volume.
inline int Value(const OscillatorState& osc) {
    switch (osc.kind) {
        case 0:
            return osc.table[static_cast<int>(osc.phase)];
        case 1:
            return static_cast<int>(osc.phase) * osc.randomDelta / 441 + osc.randomStart;
        default:
            return osc.randomStart;
    }
}

inline void Wrap(OscillatorState& osc, const std::int16_t* randomTable) {
    if (osc.phase >= 441) {
        osc.phase -= 441;
        if (osc.phase >= 441) osc.phase = 0;
        if (osc.kind != 0) {
            osc.randomStart = randomTable[osc.randomIndex];
            ++osc.randomIndex;
            if (osc.randomIndex == kRandomTableLength) osc.randomIndex = 0;
            osc.randomDelta = randomTable[osc.randomIndex] - osc.randomStart;
        }
    }
}

}  // namespace

void FrameRenderer::Render(std::vector<LayerState>& layers, int channels, int bitsPerSample,
                           int frameCount, std::uint8_t* out) const {
    for (int frame = 0; frame < frameCount; ++frame) {
        for (int c = 0; c < channels; ++c) {
            double sum = 0;
            for (const LayerState& layer : layers) {
                if (!layer.enabled) continue;
                int mv = Value(layer.main);
                if (layer.main.reverse) mv = -mv;
                const double v = mv * layer.main.volume;
                int vv = Value(layer.volume);
                if (layer.volume.reverse) vv = -vv;
                const double w = vv * layer.volume.volume;
                const double a = v * (w + 32767) / 65534 * layer.gain[c];
                const double e = layer.Envelope();
                sum = sum + a * e;
            }
            int x = static_cast<int>(sum);
            if (x > 32767) x = 32767;
            if (x < -32767) x = -32767;
            if (bitsPerSample == 16) {
                const std::uint16_t u = static_cast<std::uint16_t>(x);
                *out++ = static_cast<std::uint8_t>(u & 0xFF);
                *out++ = static_cast<std::uint8_t>(u >> 8);
            } else {
                *out++ = static_cast<std::uint8_t>((x >> 8) + 128);
            }
        }
        for (LayerState& layer : layers) {
            if (!layer.enabled) continue;
            int fv;
            if (layer.fm.kind == 0) {
                fv = layer.fm.table[static_cast<int>(layer.fm.phase)] * 12800 / 32767;
            } else {
                fv = Value(layer.fm);
            }
            if (layer.fm.reverse) fv = -fv;
            const double f = fv * layer.fm.volume;
            const int t = static_cast<int>(f);
            int index = (t + 24576) / 16;
            if (index < 0) index = 0;
            if (index > kFrequencyTableLength - 1) index = kFrequencyTableLength - 1;
            const float factor = frequencyTable_[index];
            layer.main.phase += factor * layer.main.step;
            Wrap(layer.main, randomTable_);
            layer.fm.phase += layer.fm.step;
            Wrap(layer.fm, randomTable_);
            layer.volume.phase += layer.volume.step;
            Wrap(layer.volume, randomTable_);
            layer.AdvanceEnvelope();
        }
    }
}

}  // namespace noise
