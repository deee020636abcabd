#pragma once

#include "DesignSource.h"
#include "NoiseBuilder.h"

#include <cstdint>
#include <vector>

namespace noise {

// Channels, rate and bits a design is rendered at.
struct RenderQuality {
  int channels = 2;
  int samplesPerSecond = 44100;
  int bitsPerSample = 16;
};

// Reads a design from the source and renders it with the given builder at the given quality.
// false (and pcm left empty) when the builder is null/not ready, the reader returns non-zero,
// or the render fails. On success pcm holds exactly sampleCount*bits*channels/8 bytes.
bool BuildNoise(const NoiseBuilder* builder, const RenderQuality& quality, DesignSource& source,
                std::vector<std::uint8_t>& pcm);

}  // namespace noise
