#pragma once

// Test oracle: a plain, unoptimised transcription of the renderer's rules, frame by frame and
// channel by channel, kept apart from the engine's own render state so that a change to the
// engine's frame loop is checked against an independent copy of the arithmetic.

#include "NoiseBuilder.h"

#include <cstdint>
#include <vector>

namespace enginetest {

// Renders an already clamped design; returns the PCM bytes (empty on an unsupported format).
std::vector<std::uint8_t> ReferenceRender(const noise::NoiseBuilder& builder,
                                          const noise::NoiseDesign& design, int channels, int rate,
                                          int bits);

}  // namespace enginetest
