/*
 * Rewrites an in-memory Ogg stream so that its serial number comes from its own content.
 * SetSerialFromContent walks the pages twice through PageSize: the first pass checks them and
 * hashes them, and the second stamps the hash in as each page's serial and recomputes its CRC
 * through Checksum. Checksum reads a 256-entry table built once on first use.
 */
#include "encoding/OggPages.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace encoding {

namespace {

// A page header: "OggS", version, type, granule position (8), serial number (4), page
// sequence number (4), checksum (4), segment count, then the segment table.
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kChecksumAt = 22;
constexpr std::size_t kSegmentCountAt = 26;
constexpr std::size_t kFixedHeader = 27;

const std::array<std::uint32_t, 256>& Table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      // Each entry is its index byte run through eight MSB-first shifts, XORing in the polynomial
      // whenever the top bit falls out, so that one lookup later does a whole byte of the
      // division.
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

// Little-endian, like the other multi-byte header fields: 0x01020304 is stored as 04 03 02 01.
void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The size of the page starting at offset, or 0 when no whole page starts there.
std::size_t PageSize(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  // Callers only pass an offset below bytes.size(), so the subtraction cannot wrap; the later
  // checks also compare the bytes that remain instead of adding to offset.
  if (bytes.size() - offset < kFixedHeader || std::memcmp(&bytes[offset], "OggS", 4) != 0) {
    return 0;
  }
  const std::size_t segments = bytes[offset + kSegmentCountAt];
  const std::size_t header = kFixedHeader + segments;
  if (bytes.size() - offset < header) return 0;
  std::size_t body = 0;
  // Each segment-table byte is one lacing length: segments of 255 and 10 give a 265-byte body.
  for (std::size_t i = 0; i < segments; ++i) body += bytes[offset + kFixedHeader + i];
  if (bytes.size() - offset - header < body) return 0;
  return header + body;
}

}  // namespace

std::uint32_t OggPages::Checksum(const std::uint8_t* page, std::size_t size) {
  const std::array<std::uint32_t, 256>& table = Table();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The checksum field's bytes count as zero, so the value it holds now never changes the
    // result.
    const std::uint8_t byte = i >= kChecksumAt && i < kChecksumAt + 4 ? 0 : page[i];
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

bool OggPages::SetSerialFromContent(std::vector<std::uint8_t>& bytes) {
  // First pass: every page whole and of one stream; the content hashed (FNV-1a) meanwhile.
  std::uint32_t hash = 2166136261u;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::size_t size = PageSize(bytes, offset);
    if (size == 0) return false;
    // Each page's serial is compared with the first page's serial.
    if (std::memcmp(&bytes[offset + kSerialAt], &bytes[kSerialAt], 4) != 0) return false;
    for (std::size_t i = 0; i < size; ++i) {
      const bool skipped =
          (i >= kSerialAt && i < kSerialAt + 4) || (i >= kChecksumAt && i < kChecksumAt + 4);
      if (skipped) continue;
      hash = (hash ^ bytes[offset + i]) * 16777619u;
    }
    offset += size;
  }
  // Empty input passes the loop untouched, so it is refused here instead of counting as a stream.
  if (bytes.empty()) return false;
  // Every page was checked above, so PageSize never gives 0 here. The serial must go in before the
  // checksum, because the checksum covers the serial bytes.
  for (offset = 0; offset < bytes.size();) {
    const std::size_t size = PageSize(bytes, offset);
    Put32(&bytes[offset + kSerialAt], hash);
    Put32(&bytes[offset + kChecksumAt], Checksum(&bytes[offset], size));
    offset += size;
  }
  return true;
}

}  // namespace encoding
