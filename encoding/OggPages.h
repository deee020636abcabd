#pragma once

#include <cstdint>
#include <vector>

namespace encoding {

// The pages of an Ogg stream held in memory (Ogg Vorbis and Ogg Opus files of one logical
// stream). libsndfile numbers each new stream from a clock-seeded random value, so the same
// sound would give other bytes on every run; the serial number is set here from the stream's
// own content instead, so the same sound always gives the same file.
class OggPages {
 public:
  // Gives every page the serial number derived from the pages' content (every byte but the
  // serial numbers and checksums) and recomputes each page's checksum. False, the bytes
  // unchanged, when they are not a whole sequence of Ogg pages of one stream.
  static bool SetSerialFromContent(std::vector<std::uint8_t>& bytes);

  // The checksum of an Ogg page (CRC-32, polynomial 0x04C11DB7, not reflected, initial value
  // 0), taken over the page with its checksum field zero.
  static std::uint32_t Checksum(const std::uint8_t* page, std::size_t size);
};

}  // namespace encoding
