#pragma once

#include <cstddef>
#include <cstdint>

namespace noise {

// Read-only view of a byte block with a read position. The block is not owned.
class DesignSource {
 public:
  DesignSource(const std::uint8_t* data, std::size_t size);

  // Copies n bytes and advances; false (position unchanged) when fewer than n remain.
  bool ReadBytes(void* out, std::size_t n);

  // Unsigned LEB128 of at most five bytes; of the fifth byte only the low four bits count.
  // False when the data ends inside the value or the fifth byte still asks for more.
  bool ReadVarint(std::uint32_t& value);

  std::size_t Position() const { return position_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace noise
