/*
 * Recomputes the engine's PCM bytes from an already clamped NoiseDesign with a direct per-frame
 * loop. Each layer becomes a RefLayer holding pan gains, envelope segments and three RefOsc states
 * (main, FM and volume). For each frame, every channel is mixed from the enabled layers and
 * clipped. Only after all channels are written do the oscillators and envelopes advance.
 */
#include "ReferenceRenderer.h"

namespace enginetest {

namespace {

// Phase is a position in the 441-entry cycle. Kind 0 reads the wave table, kind 1 ramps from
// rstart by rdelta over one cycle, and kind 2 holds rstart. rindex is the next position in the
// 44100-entry random table.
struct RefOsc {
  double step, phase, volume;
  const std::int16_t* table;
  bool reverse;
  int kind, rstart, rdelta, rindex;
};

// length and level hold at most three points, so the design must already be clamped.
struct RefLayer {
  bool enabled;
  double gain[2];
  int index;
  double start, delta;
  int elapsed;
  int count;
  int length[3];
  double level[3];
  RefOsc main, fm, vol;
};

RefOsc MakeOsc(const noise::NoiseBuilder& b, const noise::Oscillator& o, int rate) {
  RefOsc s{};
  s.kind = o.type == 4 ? 1 : o.type == 8 ? 2 : 0;
  // Step is table positions per output frame; for example, frequency 100 at rate 22050 gives 1 * 2
  // = 2.
  s.step = ((double)o.frequency / 100) * (44100.0 / rate);
  // Offset is a percentage of the cycle: 50 gives phase 220.5, and 100 reaches 441, which is reset
  // to 0. Random kinds instead start at that share of the random table, with phase 0, so their
  // first cycle ramps from 0 or holds 0.
  s.phase = s.kind == 0 ? (double)o.offset / 100 * 441 : 0;
  if (s.phase >= 441) s.phase = 0;
  s.volume = (double)o.volume / 100;
  s.table = b.Table(o.type);
  s.reverse = o.reverse;
  s.rstart = 0;
  s.rindex = (int)((double)o.offset / 100 * 44100);
  if (s.rindex == 44100) s.rindex = 0;
  s.rdelta = b.RandomTable()[s.rindex];
  return s;
}

int Value(const RefOsc& o) {
  if (o.kind == 0) return o.table[(int)o.phase];
  // The multiplication and division are in integers and truncate toward zero, so phase 220.9 with
  // rdelta 100 gives 220 * 100 / 441 = 49 above rstart.
  if (o.kind == 1) return (int)o.phase * o.rdelta / 441 + o.rstart;
  return o.rstart;
}

void Wrap(RefOsc& o, const std::int16_t* rt) {
  // Only one 441 is subtracted, and a phase still at or above 441 drops to 0. A step of 1764 from
  // 220.5 therefore lands on 0. Random kinds advance one table entry per wrap, and the old end
  // becomes the new start.
  if (o.phase >= 441) {
    o.phase -= 441;
    if (o.phase >= 441) o.phase = 0;
    if (o.kind == 1 || o.kind == 2) {
      o.rstart = rt[o.rindex];
      o.rindex += 1;
      if (o.rindex == 44100) o.rindex = 0;
      o.rdelta = rt[o.rindex] - o.rstart;
    }
  }
}

// Jumps start over zero-length points to their level, then sets delta for the first point that has
// a length. When every point is used up, index equals count and the level holds.
void Skip(RefLayer& l) {
  while (l.index < l.count) {
    l.delta = l.level[l.index] - l.start;
    if (l.length[l.index] != 0) break;
    l.start = l.level[l.index];
    l.index += 1;
  }
}

}  // namespace

std::vector<std::uint8_t> ReferenceRender(const noise::NoiseBuilder& b,
                                          const noise::NoiseDesign& design, int channels, int rate,
                                          int bits) {
  if (bits != 8 && bits != 16) return {};
  std::vector<RefLayer> layers;
  for (const noise::NoiseLayer& nl : design.layers) {
    RefLayer l{};
    l.enabled = nl.enabled;
    // Pan lowers only the opposite side: pan -50 gives right 0.5, and pan 25 gives left 0.75.
    const int p = nl.pan;
    if (p == 0) {
      l.gain[0] = 1;
      l.gain[1] = 1;
    } else if (p < 0) {
      l.gain[0] = 1;
      l.gain[1] = (100 + p) / 100.0;
    } else {
      l.gain[1] = 1;
      l.gain[0] = (100 - p) / 100.0;
    }
    l.count = (int)nl.envelope.size();
    for (int i = 0; i < l.count; ++i) {
      // Milliseconds to frames in integers: 100 ms at 44100 Hz is 4410 frames, and 1 ms at 11025
      // Hz is 11.
      l.length[i] = nl.envelope[i].x * rate / 1000;
      l.level[i] = nl.envelope[i].level / 100.0;
    }
    l.index = 0;
    l.start = 0;
    l.delta = 0;
    l.elapsed = 0;
    Skip(l);
    l.main = MakeOsc(b, nl.main, rate);
    l.fm = MakeOsc(b, nl.fm, rate);
    l.vol = MakeOsc(b, nl.volume, rate);
    layers.push_back(l);
  }
  const int n = (int)(design.sampleCount / (44100.0 / rate));
  std::vector<std::uint8_t> out;
  out.reserve((std::size_t)n * channels * bits / 8);
  const std::int16_t* rt = b.RandomTable();
  const float* ft = b.FrequencyTable();
  for (int frame = 0; frame < n; ++frame) {
    for (int c = 0; c < channels; ++c) {
      double S = 0;
      for (const RefLayer& l : layers) {
        if (!l.enabled) continue;
        const double v = (l.main.reverse ? -Value(l.main) : Value(l.main)) * l.main.volume;
        const double w = (l.vol.reverse ? -Value(l.vol) : Value(l.vol)) * l.vol.volume;
        // w in -32767..32767 maps to a factor from 0 to 1, so w = 0 halves v. With channels 1 only
        // gain[0] is used.
        const double a = v * (w + 32767) / 65534 * l.gain[c];
        const double e =
            l.index < l.count ? l.start + l.elapsed * l.delta / l.length[l.index] : l.start;
        S = S + a * e;
      }
      int x = (int)S;
      if (x > 32767) x = 32767;
      if (x < -32767) x = -32767;
      if (bits == 16) {
        out.push_back((std::uint8_t)(x & 0xFF));
        out.push_back((std::uint8_t)((x >> 8) & 0xFF));
      } else {
        // 16383 >> 8 = 63 becomes 191, and -16383 >> 8 = -64 becomes 64.
        out.push_back((std::uint8_t)((x >> 8) + 128));
      }
    }
    for (RefLayer& l : layers) {
      if (!l.enabled) continue;
      // Table kinds are scaled to at most ±12800 before volume, while random kinds feed their raw
      // value. t = 0 picks entry 1536, and t = 12800 picks 2336.
      int fv = l.fm.kind == 0 ? l.fm.table[(int)l.fm.phase] * 12800 / 32767 : Value(l.fm);
      if (l.fm.reverse) fv = -fv;
      const double f = fv * l.fm.volume;
      const int t = (int)f;
      int index = (t + 24576) / 16;
      if (index < 0) index = 0;
      if (index > 3071) index = 3071;
      const double factor = ft[index];
      l.main.phase += factor * l.main.step;
      Wrap(l.main, rt);
      l.fm.phase += l.fm.step;
      Wrap(l.fm, rt);
      l.vol.phase += l.vol.step;
      Wrap(l.vol, rt);
      if (l.index < l.count) {
        l.elapsed += 1;
        if (l.elapsed == l.length[l.index]) {
          l.elapsed = 0;
          l.start = l.level[l.index];
          l.index += 1;
          l.delta = 0;
          Skip(l);
        }
      }
    }
  }
  return out;
}

}  // namespace enginetest
