#pragma once

#include <cstdint>

namespace noise {

// The limits of a design, in one table: the engine's reader and clamp, the document, the
// editor's fields and the views all take their numbers from here. Sample counts are at 44100
// samples per second whatever a sound is built at.
struct DesignLimits {
  // Length. The engine renders at most kEngineMaxSampleCount (a longer count in a file is clamped
  // when rendered); the document, and so the editor, keeps a design at most kDocumentMaxSampleCount
  // (10 s) and clamps to it before writing.
  static constexpr int kSampleCountRate = 44100;
  static constexpr std::int32_t kEngineMaxSampleCount = 480000;
  static constexpr std::int32_t kDocumentMaxSampleCount = 441000;
  static constexpr double kDocumentMaxSeconds = 10.0;
  // The decimals the editor's length field keeps of the seconds.
  static constexpr int kLengthSecondsDecimals = 2;

  // Oscillators: hertz and percent, each from 0.
  static constexpr double kMaxFrequency = 44100.0;
  static constexpr double kMaxVolume = 200.0;
  static constexpr double kMaxOffset = 100.0;
  // The decimals the editor's fields keep of each (the file keeps the same one decimal).
  static constexpr int kOscillatorDecimals = 1;

  // Envelope points: a segment's length (milliseconds in the file, seconds in the document)
  // and a level in percent.
  static constexpr std::int32_t kMaxEnvelopeMilliseconds = 10000;
  static constexpr double kMaxEnvelopeSeconds = 10.0;
  static constexpr std::int32_t kMaxEnvelopeLevel = 100;
  static constexpr int kEnvelopeSecondsDecimals = 3;  // whole milliseconds

  // Pan in percent, left to right.
  static constexpr std::int32_t kMinPan = -100;
  static constexpr std::int32_t kMaxPan = 100;

  // The format version every design is written with; a newer one is not read.
  static constexpr std::uint32_t kVersion = 20120418;
};

static_assert(DesignLimits::kDocumentMaxSampleCount ==
                  DesignLimits::kDocumentMaxSeconds * DesignLimits::kSampleCountRate,
              "the document's longest design is 10 s");
static_assert(DesignLimits::kMaxEnvelopeMilliseconds == DesignLimits::kMaxEnvelopeSeconds * 1000,
              "one envelope time limit in two units");

}  // namespace noise
