/*
 * Fills a 46-byte WAV header in place: PutTag copies a four-character tag and PutLE stores a value
 * low byte first, each returning the advanced cursor, so Write chains them in file order.
 */
#include "design/WavHeader.h"

#include <cassert>
#include <cstring>

namespace gmxio {

namespace {

// Stores value little-endian at `at` and returns the byte after it.
std::uint8_t* PutLE(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<std::uint8_t>(value >> (8 * i));
  return at;
}

std::uint8_t* PutTag(std::uint8_t* at, const char (&tag)[5]) {
  std::memcpy(at, tag, 4);
  return at + 4;
}

}  // namespace

void WavHeader::Write(std::uint8_t* at, int channels, int samplesPerSecond, int bitsPerSample,
                      std::uint32_t dataBytes) {
  std::uint8_t* const start = at;
  // For 16-bit stereo, 16 / 8 * 2 gives 4 bytes per frame, so 176400 bytes per second at 44100 Hz.
  const auto bytesPerFrame = static_cast<std::uint32_t>(bitsPerSample / 8 * channels);
  at = PutTag(at, "RIFF");
  // The RIFF size counts everything after this field, so 1000 data bytes give 1000 + 46 - 8 =
  // 1038.
  at = PutLE(at, dataBytes + static_cast<std::uint32_t>(kSize) - 8, 4);
  at = PutTag(at, "WAVE");
  at = PutTag(at, "fmt ");
  at = PutLE(at, 18, 4);  // format chunk with a (zero) extension size field
  at = PutLE(at, 1, 2);   // PCM
  at = PutLE(at, static_cast<std::uint32_t>(channels), 2);
  at = PutLE(at, static_cast<std::uint32_t>(samplesPerSecond), 4);
  at = PutLE(at, bytesPerFrame * static_cast<std::uint32_t>(samplesPerSecond), 4);
  at = PutLE(at, bytesPerFrame, 2);
  at = PutLE(at, static_cast<std::uint32_t>(bitsPerSample), 2);
  at = PutLE(at, 0, 2);
  at = PutTag(at, "data");
  at = PutLE(at, dataBytes, 4);
  assert(at == start + kSize);
  (void)start;
}

}  // namespace gmxio
