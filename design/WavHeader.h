#pragma once

#include <cstddef>
#include <cstdint>

namespace gmxio {

// The header every WAV image we write starts with: RIFF, a format chunk of 18 bytes (PCM, with
// a zero extension size field), then the data chunk's tag and size. A built document's image
// and a resampled or scaled sound on its way to a file both carry it.
class WavHeader {
 public:
  static constexpr std::size_t kSize = 46;

  // Writes the header for dataBytes of interleaved PCM into at[0..kSize).
  static void Write(std::uint8_t* at, int channels, int samplesPerSecond, int bitsPerSample,
                    std::uint32_t dataBytes);
};

}  // namespace gmxio
