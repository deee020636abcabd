#pragma once

#include "BuildResult.h"
#include "DesignSource.h"
#include "NoiseBuilder.h"
#include "PcmBytes.h"

#include <cstddef>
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
// Fails (and leaves pcm empty) when the builder is null/not ready, the reader returns non-zero,
// or the render fails; the result says which. On success pcm holds exactly
// sampleCount*bits*channels/8 bytes.
BuildResult BuildNoise(const NoiseBuilder* builder, const RenderQuality& quality,
                       DesignSource& source, std::vector<std::uint8_t>& pcm);

// The same, rendering straight into out behind its first `offset` bytes, which are kept as they
// are (out grows or shrinks to offset + the PCM size and keeps its capacity). On failure out is
// cut back to `offset` bytes.
BuildResult BuildNoise(const NoiseBuilder* builder, const RenderQuality& quality,
                       DesignSource& source, PcmBytes& out, std::size_t offset);

}  // namespace noise
