#pragma once

#include "LayerState.h"

#include <cstdint>
#include <vector>

namespace noise {

// The per-frame loop of a render: sums the layers, clips and stores the samples.
class FrameRenderer {
 public:
  FrameRenderer(const std::int16_t* randomTable, const float* frequencyTable)
      : randomTable_(randomTable), frequencyTable_(frequencyTable) {}

  // Renders frameCount frames into out (channels * bits / 8 bytes per frame), advancing
  // the layer states.
  void Render(std::vector<LayerState>& layers, int channels, int bitsPerSample, int frameCount,
              std::uint8_t* out) const;

 private:
  const std::int16_t* randomTable_;
  const float* frequencyTable_;
};

}  // namespace noise
