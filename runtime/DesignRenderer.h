#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune_runtime {

// Renders design bytes (as the document's writer makes them) into a caller's buffer, through the
// engine, with tables of its own that are built once and only read afterwards. The same bytes as
// a document's build at 8 and 16 bits; 32 bits is float, the 16-bit samples divided by 32768.
class DesignRenderer {
 public:
  enum class Outcome {
    Ok,
    UnsupportedFormat,
    BufferTooSmall,
    VersionTooNew,
    NotDesign,
    NoMemory,
    Failed
  };

  static bool IsSupportedFormat(int channels, int rate, int bits);

  // The bytes a render of the design takes at the format.
  static Outcome Size(const std::uint8_t* design, std::size_t designSize, int channels, int rate,
                      int bits, std::size_t& bytes);
  // Renders into buffer (size bytes); nothing else is written or kept.
  static Outcome Render(const std::uint8_t* design, std::size_t designSize, int channels, int rate,
                        int bits, void* buffer, std::size_t size);
};

}  // namespace kestrune_runtime
