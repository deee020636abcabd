#pragma once

#include <cstddef>

namespace encoding {

// Room for a C library's own allocations. libsoxr, libsndfile and the codecs under it do not all
// survive an allocation that fails (some go on with the null pointer), so before a call into one
// of them the room it will need is taken once and given back: when it cannot be had, the sound
// fails with kReason instead of the process.
class MemoryHeadroom {
 public:
  // The reason a sound fails for want of memory.
  static constexpr const char* kReason = "not enough memory";
  // What the libraries take besides the sound's own buffers: filters, codec state, tables.
  // Measured under address-space limits from 12 to 84 MiB: with 3 or 6 MiB the Vorbis encoder
  // still met a failed allocation in its set-up now and then; with 12 none did.
  static constexpr std::size_t kLibraryBytes = 12u << 20;

  // Whether bytes could be allocated now.
  static bool Available(std::size_t bytes);
};

}  // namespace encoding
