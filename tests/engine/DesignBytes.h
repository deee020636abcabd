#pragma once

// Test helper: writes design bytes field by field.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace enginetest {

class DesignBytes {
 public:
  std::vector<std::uint8_t> bytes;

  DesignBytes& Raw(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  DesignBytes& Text(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  DesignBytes& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  DesignBytes& Varint(std::uint32_t v) {
    do {
      std::uint8_t b = v & 0x7F;
      v >>= 7;
      if (v) b |= 0x80;
      bytes.push_back(b);
    } while (v);
    return *this;
  }
  // Magic, version and sample count; the layer count byte follows.
  DesignBytes& Header(std::uint32_t sampleCount, int layerCount, std::uint32_t version = 20120418) {
    Text("GRALMIX-").U32(version).Varint(sampleCount);
    return Raw({layerCount});
  }
  // Oscillator record; frequency, volume and offset in tenths.
  DesignBytes& Osc(int type, std::uint32_t freq10, std::uint32_t vol10, std::uint32_t off10 = 0,
                   int reverse = 0) {
    return Varint(type).Varint(reverse).Varint(freq10).Varint(vol10).Varint(off10);
  }
  // Envelope record: point count and (ms, percent) pairs.
  DesignBytes& Envelope(std::initializer_list<std::pair<int, int>> points) {
    Varint(static_cast<std::uint32_t>(points.size()));
    for (auto p : points) Varint(p.first).Varint(p.second);
    return *this;
  }
};

}  // namespace enginetest
