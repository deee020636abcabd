// The design the speed goals are set for, shared by the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/engine/DesignBytes.h"

namespace benchdesign {

// 10 s, four layers each with all three oscillators, FM at 200 % with random kinds among them.
inline std::vector<std::uint8_t> WorstCase() {
  enginetest::DesignBytes b;
  b.Header(441000, 4);
  b.Raw({0x7C})
      .Envelope({{10, 100}, {5000, 70}, {4990, 0}})
      .Raw({0x9C})
      .Osc(2, 4400, 1000)
      .Osc(4, 350, 2000, 250)
      .Osc(1, 30, 1500);
  b.Raw({0x7C})
      .Envelope({{0, 100}, {9000, 50}, {1000, 0}})
      .Raw({0x32})
      .Osc(5, 2200, 1200)
      .Osc(1, 5000, 2000, 0, 1)
      .Osc(8, 70, 1000);
  b.Raw({0x7C})
      .Envelope({{100, 80}, {8000, 80}, {1900, 0}})
      .Raw({0x00})
      .Osc(4, 9000, 800)
      .Osc(8, 1230, 2000)
      .Osc(7, 20, 2000, 500);
  b.Raw({0x7C})
      .Envelope({{0, 60}, {5000, 100}, {5000, 0}})
      .Raw({0xE0})
      .Osc(6, 1100, 1800, 333)
      .Osc(16, 660, 2000)
      .Osc(4, 3, 1200, 1000);
  return b.bytes;
}

}  // namespace benchdesign
