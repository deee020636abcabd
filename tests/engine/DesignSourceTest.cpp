/*
 * Tests the two reads of DesignSource. ReadVarint takes seven bits per byte, low group first, and
 * stops at the first byte whose high bit is clear. ReadBytes either reads all it is asked for or
 * fails without moving.
 */
#include "DesignSource.h"

#include <gtest/gtest.h>

#include <vector>

using noise::DesignSource;

namespace {

struct VarintCase {
  std::vector<std::uint8_t> bytes;
  bool ok;
  std::uint32_t value;
  std::size_t position;  // after a successful read
};

TEST(DesignSourceTest, ReadsVarintsOfAtMostFiveBytes) {
  // For example, 0x80 0x01 gives 0 + (1 << 7) = 128. A fifth byte adds only its low four bits, at
  // bit 28, so 0x7F there gives 0xF0000000.
  const VarintCase cases[] = {
      {{0x00}, true, 0, 1},
      {{0x7F}, true, 127, 1},
      {{0x80, 0x01}, true, 128, 2},
      {{0xC4, 0xD8, 0x02}, true, 44100, 3},
      {{0xA8, 0xF5, 0x1A}, true, 441000, 3},
      {{0xA8, 0xF5, 0x1A, 0x55}, true, 441000, 3},  // stops at the first clear high bit
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, true, 0xFFFFFFFFu, 5},
      {{0x80, 0x80, 0x80, 0x80, 0x7F}, true, 0xF0000000u, 5},  // fifth byte: low four bits only
      {{0x80, 0x80, 0x80, 0x80, 0x00}, true, 0, 5},
      {{0x80, 0x80, 0x80, 0x80, 0x80}, false, 0, 0},  // longer than five bytes
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0, 0},
      {{0x80}, false, 0, 0},  // data ends inside the value
      {{}, false, 0, 0},
  };
  for (const VarintCase& c : cases) {
    DesignSource source(c.bytes.data(), c.bytes.size());
    // 12345 differs from every expected value, so a successful read that left the value untouched
    // would be caught.
    std::uint32_t value = 12345;
    EXPECT_EQ(source.ReadVarint(value), c.ok) << ::testing::PrintToString(c.bytes);
    if (c.ok) {
      EXPECT_EQ(value, c.value) << ::testing::PrintToString(c.bytes);
      EXPECT_EQ(source.Position(), c.position);
    }
  }
}

TEST(DesignSourceTest, ReadBytesFailsWithoutMovingWhenShort) {
  const std::uint8_t data[] = {1, 2, 3};
  DesignSource source(data, sizeof data);
  std::uint8_t out[4] = {};
  EXPECT_TRUE(source.ReadBytes(out, 2));
  EXPECT_EQ(out[1], 2);
  // Only one byte is left, so asking for two fails and the position stays at 2.
  EXPECT_FALSE(source.ReadBytes(out, 2));
  EXPECT_EQ(source.Position(), 2u);
  EXPECT_TRUE(source.ReadBytes(out, 1));
  EXPECT_EQ(out[0], 3);
  EXPECT_TRUE(source.ReadBytes(out, 0));
  EXPECT_FALSE(source.ReadBytes(out, 1));

  DesignSource empty(nullptr, 10);  // a null block has no bytes
  EXPECT_FALSE(empty.ReadBytes(out, 1));
}

}  // namespace
