#pragma once

#include <cstdint>

namespace noise {

// Facts of the design format and the engine that are no field's: the rate sample counts are
// counted at, the longest count the engine renders, and the format version. The fields' own
// limits are the field table's (FieldSpec.h).
struct DesignLimits {
  // Sample counts are at 44100 samples per second whatever a sound is built at.
  static constexpr int kSampleCountRate = 44100;
  // The engine renders at most this many samples (a longer count in a file is clamped when
  // rendered); the document, and so the editor, keeps a design at most as long as its length
  // field's maximum (10 s) and clamps to it before writing.
  static constexpr std::int32_t kEngineMaxSampleCount = 480000;

  // The format version every design is written with; a newer one is not read.
  static constexpr std::uint32_t kVersion = 20120418;
};

}  // namespace noise
