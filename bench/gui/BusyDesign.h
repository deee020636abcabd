#pragma once
// The worst-case design of the window benchmarks.

#include "design/GralmixSound.h"

namespace bench {

// 10 s, four layers, each with all three oscillators at work.
inline gmxio::GralmixSound BusyDesign() {
  gmxio::GralmixSound sound;
  sound.sampleCount = 441000;
  const int mains[4] = {2, 5, 4, 6};
  const int fms[4] = {4, 1, 8, 16};
  const int volumes[4] = {1, 8, 7, 4};
  const int pans[4] = {-100, 50, 0, -32};
  for (int layer = 0; layer < 4; ++layer) {
    sound.layerEnabled[layer] = true;
    gmxio::SoundLayer& l = sound.layers[layer];
    l.points[0] = {true, 0.01, 100};
    l.points[1] = {true, 5.0, 70};
    l.points[2] = {true, 4.99, 0};
    l.pan = pans[layer];
    l.main = {mains[layer], false, 440.0 * (layer + 1), 100.0, 0.0};
    l.fm = {fms[layer], layer == 1, 35.0 + layer, 200.0, 25.0};
    l.volume = {volumes[layer], false, 3.0 + layer, 150.0, 0.0};
  }
  return sound;
}

}  // namespace bench
