/*
 * Parses one design from a DesignSource and forces a design's values into range before rendering.
 * The stream holds an 8-byte magic, a 4-byte little-endian version, a varint sample count and a
 * layer-count byte, then each layer, whose flag bits say which optional parts follow. Read runs
 * the parse inside a lambda so that every early return and any std::bad_alloc end in one place,
 * where a failure empties the design and zeroes sampleCount. Clamp is a separate step: it takes
 * each bound from the field specs and also mends values the reader never produces.
 */
#include "NoiseDesign.h"

#include "DesignSource.h"
#include "FieldSpec.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace noise {

namespace {

// Layer flag bits: 0x04 envelope, 0x08 pan, 0x10 main, 0x20 fm, 0x40 volume oscillator; a layer
// with any other bit set is rejected.
constexpr std::uint32_t kKnownFlags = 0x04 | 0x08 | 0x10 | 0x20 | 0x40;

// A scaled value (tenths) becomes a float with one decimal place.
float Tenths(std::uint32_t value) {
  // A stored 4415 becomes 441.5f.
  return static_cast<float>(static_cast<double>(value) / 10.0);
}

int ReadOscillator(DesignSource& source, Oscillator& osc) {
  std::uint32_t value = 0;
  if (!source.ReadVarint(value)) return ResultDataEnded;
  // The type is checked before it is stored; a later read failure can leave osc partly filled,
  // which Read discards by emptying the design.
  if (value >= static_cast<std::uint32_t>(kWaveTypeCount)) return ResultOutOfRange;
  osc.type = static_cast<std::int32_t>(value);
  if (!source.ReadVarint(value)) return ResultDataEnded;
  osc.reverse = value != 0;
  if (!source.ReadVarint(value)) return ResultDataEnded;
  osc.frequency = Tenths(value);
  if (!source.ReadVarint(value)) return ResultDataEnded;
  osc.volume = Tenths(value);
  if (!source.ReadVarint(value)) return ResultDataEnded;
  osc.offset = Tenths(value);
  return ResultOk;
}

int ReadLayer(DesignSource& source, NoiseLayer& layer) {
  // Set even when the flags are zero: such a layer keeps its default pan, oscillators and
  // envelope.
  layer.enabled = true;
  std::uint32_t flags = 0;
  if (!source.ReadVarint(flags)) return ResultDataEnded;
  if ((flags & ~kKnownFlags) != 0) return ResultOutOfRange;

  if (flags & 0x04) {
    std::uint32_t count = 0;
    if (!source.ReadVarint(count)) return ResultDataEnded;
    // Checked before resize, so a large count from the file never reaches the allocator; at most 3
    // points.
    if (count > static_cast<std::uint32_t>(kMaxEnvelopePoints)) return ResultOutOfRange;
    layer.envelope.resize(count);
    for (EnvelopePoint& point : layer.envelope) {
      std::uint32_t x = 0;
      std::uint32_t level = 0;
      if (!source.ReadVarint(x)) return ResultDataEnded;
      if (!source.ReadVarint(level)) return ResultDataEnded;
      // Values above 2^31 wrap to negative and are clamped to 0 before rendering.
      point.x = static_cast<std::int32_t>(x);
      point.level = static_cast<std::int32_t>(level);
    }
  }
  if (flags & 0x08) {
    std::uint8_t pan = 0;
    if (!source.ReadBytes(&pan, 1)) return ResultDataEnded;
    // The byte is taken as signed: 156 (0x9C) becomes -100.
    layer.pan = static_cast<std::int8_t>(pan);
  }
  if (flags & 0x10) {
    if (int code = ReadOscillator(source, layer.main)) return code;
  }
  if (flags & 0x20) {
    if (int code = ReadOscillator(source, layer.fm)) return code;
  }
  if (flags & 0x40) {
    if (int code = ReadOscillator(source, layer.volume)) return code;
  }
  return ResultOk;
}

void ClampOscillator(Oscillator& osc) {
  // Negative types and NaNs never come from the reader; they are mended here as well so
  // that a design built in memory cannot index outside the tables.
  if (osc.type >= kWaveTypeCount || osc.type < 0) osc.type = WaveNone;
  // Each value within its field's range; NaN takes the minimum.
  const auto limit = [](float& value, FieldId id) {
    const auto lowest = static_cast<float>(Spec(id).minimum);
    const auto highest = static_cast<float>(Spec(id).maximum);
    if (value > highest) value = highest;
    // The negated test also catches NaN, for which both comparisons are false, so NaN takes the
    // minimum.
    if (!(value > lowest)) value = lowest;
  };
  limit(osc.frequency, FieldId::Frequency);
  limit(osc.volume, FieldId::Volume);
  limit(osc.offset, FieldId::Offset);
}

}  // namespace

const char* WaveTypeName(int type) {
  if (type < 0 || type >= kWaveTypeCount) return nullptr;
  return kWaveTypeNames[type];
}

int NoiseDesign::Read(DesignSource& source) {
  Release();
  sampleCount = 0;
  int code = ResultOk;
  try {
    code = [&]() -> int {
      char magic[8];
      if (!source.ReadBytes(magic, sizeof magic)) return ResultDataEnded;
      // All 8 bytes are compared; kDesignMagic holds no terminating zero.
      if (std::memcmp(magic, kDesignMagic, sizeof magic) != 0) return ResultBadMagic;

      std::uint8_t versionBytes[4];
      if (!source.ReadBytes(versionBytes, sizeof versionBytes)) return ResultDataEnded;
      // Bytes 01 00 00 00 give version 1; any version up to kDesignVersion is accepted.
      const std::uint32_t version = static_cast<std::uint32_t>(versionBytes[0]) |
                                    static_cast<std::uint32_t>(versionBytes[1]) << 8 |
                                    static_cast<std::uint32_t>(versionBytes[2]) << 16 |
                                    static_cast<std::uint32_t>(versionBytes[3]) << 24;
      if (version > kDesignVersion) return ResultVersionTooNew;

      std::uint32_t samples = 0;
      if (!source.ReadVarint(samples)) return ResultDataEnded;
      // Stored as read; Clamp later caps it at kEngineMaxSampleCount.
      sampleCount = static_cast<std::int32_t>(samples);

      std::uint8_t layerCount = 0;
      if (!source.ReadBytes(&layerCount, 1)) return ResultDataEnded;
      // A byte with the high bit (128..255) gets its own code; 5..127 give ResultOutOfRange.
      if (layerCount & 0x80) return ResultBadLayerCount;
      if (layerCount > kMaxLayers) return ResultOutOfRange;

      // Fresh default layers; ReadLayer fills only the parts its flags name.
      layers.resize(layerCount);
      for (NoiseLayer& layer : layers) {
        if (int layerCode = ReadLayer(source, layer)) return layerCode;
      }
      return ResultOk;
    }();
  } catch (const std::bad_alloc&) {
    code = ResultOutOfMemory;
  }
  // A failed read leaves no half-built layers behind.
  if (code != ResultOk) {
    Release();
    sampleCount = 0;
  }
  return code;
}

void NoiseDesign::Release() {
  // Swapping with empty vectors really frees the memory.
  std::vector<NoiseLayer>().swap(layers);
}

void NoiseDesign::Clamp() {
  constexpr auto kMinLevel = static_cast<std::int32_t>(Spec(FieldId::PointPercent).minimum);
  constexpr auto kMaxLevel = static_cast<std::int32_t>(Spec(FieldId::PointPercent).maximum);
  constexpr auto kMinPan = static_cast<std::int32_t>(Spec(FieldId::Pan).minimum);
  constexpr auto kMaxPan = static_cast<std::int32_t>(Spec(FieldId::Pan).maximum);
  // Only the upper end is capped here.
  if (sampleCount > DesignLimits::kEngineMaxSampleCount) {
    sampleCount = DesignLimits::kEngineMaxSampleCount;
  }
  for (NoiseLayer& layer : layers) {
    // Disabled layers are left exactly as they are.
    if (!layer.enabled) continue;
    for (EnvelopePoint& point : layer.envelope) {
      if (point.x > kMaxEnvelopeMilliseconds) point.x = kMaxEnvelopeMilliseconds;
      // Runs after the cap, so x ends in 0..kMaxEnvelopeMilliseconds; values that wrapped negative
      // on reading become 0.
      if (point.x < 0) point.x = 0;
      point.level = std::clamp(point.level, kMinLevel, kMaxLevel);
    }
    layer.pan = std::clamp(layer.pan, kMinPan, kMaxPan);
    ClampOscillator(layer.main);
    ClampOscillator(layer.fm);
    ClampOscillator(layer.volume);
  }
}

}  // namespace noise
