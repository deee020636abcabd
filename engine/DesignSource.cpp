/*
 * A bounds-checked cursor over bytes it does not own. A null block counts as empty, so every read
 * from it fails.
 */
#include "DesignSource.h"

#include <cstring>

namespace noise {

DesignSource::DesignSource(const std::uint8_t* data, std::size_t size)
    : data_(data), size_(data ? size : 0) {}

bool DesignSource::ReadBytes(void* out, std::size_t n) {
  // Comparing against size_ - position_ cannot overflow, since position_ never passes size_.
  if (n > size_ - position_) return false;
  if (n != 0) std::memcpy(out, data_ + position_, n);
  position_ += n;
  return true;
}

bool DesignSource::ReadVarint(std::uint32_t& value) {
  std::uint8_t bytes[5];
  int count = 0;
  for (;;) {
    if (count == 5) return false;  // a fifth byte with its high bit set
    if (!ReadBytes(&bytes[count], 1)) return false;
    ++count;
    if ((bytes[count - 1] & 0x80) == 0) break;
  }
  std::uint32_t result = 0;
  // Seven bits per byte, low group first: bytes 0x96 0x01 give 0x16 | 1 << 7 = 150.
  for (int i = 0; i < count && i < 4; ++i) {
    result |= static_cast<std::uint32_t>(bytes[i] & 0x7F) << (7 * i);
  }
  // Only 4 bits fit above the 28 already filled.
  if (count == 5) result |= static_cast<std::uint32_t>(bytes[4] & 0x0F) << 28;
  value = result;
  return true;
}

}  // namespace noise
