#include "generators/SeededRandom.h"

namespace gmxio {

std::uint64_t SeededRandom::NextBits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int SeededRandom::Between(int lowest, int highest) {
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(highest) - lowest) + 1;
  // The top 32 bits scaled to the span: (bits * span) / 2^32, no division and no bias worth
  // hearing for the small spans a design uses.
  const std::uint64_t scaled = ((NextBits() >> 32) * span) >> 32;
  return static_cast<int>(lowest + static_cast<std::int64_t>(scaled));
}

bool SeededRandom::Chance(int percent) {
  return Between(0, 99) < percent;
}

double SeededRandom::NextSigned() {
  return static_cast<double>(NextBits() >> 11) * (1.0 / 4503599627370496.0) - 1.0;  // 2^52
}

}  // namespace gmxio
