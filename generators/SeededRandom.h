#pragma once

#include <cstdint>

namespace gmxio {

// A small random sequence that is the same on every machine and with every standard library:
// SplitMix64 steps, and ranges drawn from them with integer arithmetic only.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  // The next 64 random bits.
  std::uint64_t NextBits();
  // A whole number from lowest to highest, both included (lowest <= highest).
  int Between(int lowest, int highest);
  // True in `percent` of 100 draws.
  bool Chance(int percent);
  // Uniform in [-1, 1) on a grid of 2^-52; exact on any IEEE-754 machine.
  double NextSigned();

 private:
  std::uint64_t state_;
};

}  // namespace gmxio
