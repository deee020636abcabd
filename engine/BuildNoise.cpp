#include "BuildNoise.h"

namespace noise {

bool BuildNoise(const NoiseBuilder* builder, const RenderQuality& quality, DesignSource& source,
                std::vector<std::uint8_t>& pcm) {
  pcm.clear();
  if (builder == nullptr || !builder->IsReady()) return false;
  NoiseDesign design;
  if (design.Read(source) != ResultOk) return false;
  std::unique_ptr<PcmBuffer> buffer =
      builder->Render(design, quality.channels, quality.samplesPerSecond, quality.bitsPerSample);
  if (!buffer) return false;
  pcm.swap(buffer->data);
  return true;
}

}  // namespace noise
