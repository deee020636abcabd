#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/NoiseDesign.h"

namespace kestrune_runtime {

// A design as the engine reads it, read once from the bytes the document's writer makes, and
// rendered from then on into a caller's buffer with tables of its own that are built once and
// only read afterwards. At a build rate the same bytes as a document's build at 8 and 16 bits;
// at any other rate from 8000 to 192000 Hz a build at 44100 Hz resampled as the command line's
// --resample does. 32 bits is float, the 16-bit samples divided by 32768.
class DesignRenderer {
 public:
  enum class Outcome {
    Ok,
    UnsupportedFormat,
    BufferTooSmall,
    VersionTooNew,
    NotDesign,
    NoMemory,
    ResamplerFailed,
    Failed
  };

  static bool IsSupportedFormat(int channels, int rate, int bits);

  // Reads design bytes; what it returns, every later Size and Render returns too unless Ok.
  Outcome Read(const std::uint8_t* bytes, std::size_t size);

  // The bytes a render of the design takes at the format.
  Outcome Size(int channels, int rate, int bits, std::size_t& bytes) const;
  // Renders into buffer (size bytes); nothing else is written or kept, and nothing at all when
  // the buffer is too small. Several threads may render one renderer at once.
  Outcome Render(int channels, int rate, int bits, void* buffer, std::size_t size) const;

 private:
  Outcome Resampled(int channels, int rate, int bits, std::uint8_t* out, std::size_t size) const;

  noise::NoiseDesign design_;
  Outcome read_ = Outcome::NotDesign;
};

}  // namespace kestrune_runtime
