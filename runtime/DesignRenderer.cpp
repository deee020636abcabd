#include "runtime/DesignRenderer.h"

#include <cstring>
#include <new>

#include "design/BuildQuality.h"
#include "engine/DesignSource.h"
#include "engine/NoiseBuilder.h"
#include "engine/NoiseDesign.h"

namespace kestrune_runtime {

namespace {

constexpr int kFloatBits = 32;

// The engine's tables, built at the first render and never changed afterwards: renders on
// several threads only read them. Null when they could not be built.
const noise::NoiseBuilder* Tables() {
  static const noise::NoiseBuilder* const tables = []() -> const noise::NoiseBuilder* {
    static noise::NoiseBuilder builder;
    try {
      if (builder.Init()) return &builder;
    } catch (const std::bad_alloc&) {
    }
    builder.Release();
    return nullptr;
  }();
  return tables;
}

DesignRenderer::Outcome FromResult(int code) {
  switch (code) {
    case noise::ResultOk:
      return DesignRenderer::Outcome::Ok;
    case noise::ResultVersionTooNew:
      return DesignRenderer::Outcome::VersionTooNew;
    case noise::ResultOutOfMemory:
      return DesignRenderer::Outcome::NoMemory;
    case noise::ResultUnsupportedBits:
    case noise::ResultUnsupportedFormat:
      return DesignRenderer::Outcome::UnsupportedFormat;
    case noise::ResultNotReady:
      return DesignRenderer::Outcome::Failed;
    default:
      return DesignRenderer::Outcome::NotDesign;
  }
}

// Reads the design and hands the engine a placement: `place` gets the engine's byte count and
// returns where to write (nullptr stops the render).
template <class Place>
DesignRenderer::Outcome RenderWith(const std::uint8_t* bytes, std::size_t size, int channels,
                                   int rate, int engineBits, const Place& place) {
  const noise::NoiseBuilder* tables = Tables();
  if (tables == nullptr) return DesignRenderer::Outcome::NoMemory;
  noise::DesignSource source(bytes, size);
  noise::NoiseDesign design;
  const int read = design.Read(source);
  if (read != noise::ResultOk) return FromResult(read);
  return FromResult(tables->RenderTo(design, channels, rate, engineBits, place));
}

}  // namespace

bool DesignRenderer::IsSupportedFormat(int channels, int rate, int bits) {
  using gmxio::BuildQuality;
  return BuildQuality::Has(BuildQuality::kChannels, channels) &&
         BuildQuality::Has(BuildQuality::kRates, rate) &&
         (BuildQuality::Has(BuildQuality::kBits, bits) || bits == kFloatBits);
}

DesignRenderer::Outcome DesignRenderer::Size(const std::uint8_t* design, std::size_t designSize,
                                             int channels, int rate, int bits, std::size_t& bytes) {
  if (!IsSupportedFormat(channels, rate, bits)) return Outcome::UnsupportedFormat;
  const int engineBits = bits == kFloatBits ? 16 : bits;
  std::size_t engineBytes = 0;
  bool asked = false;
  // The engine tells the size before it renders; the render stops there.
  const auto measure = [&](std::size_t n) -> std::uint8_t* {
    engineBytes = n;
    asked = true;
    return nullptr;
  };
  const Outcome outcome = RenderWith(design, designSize, channels, rate, engineBits, measure);
  if (!asked) return outcome;
  bytes = bits == kFloatBits ? engineBytes * 2 : engineBytes;
  return Outcome::Ok;
}

DesignRenderer::Outcome DesignRenderer::Render(const std::uint8_t* design, std::size_t designSize,
                                               int channels, int rate, int bits, void* buffer,
                                               std::size_t size) {
  if (!IsSupportedFormat(channels, rate, bits)) return Outcome::UnsupportedFormat;
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (bits != kFloatBits) {
    bool tooSmall = false;
    const auto place = [&](std::size_t n) -> std::uint8_t* {
      if (n > size) {
        tooSmall = true;
        return nullptr;
      }
      return out;
    };
    const Outcome outcome = RenderWith(design, designSize, channels, rate, bits, place);
    return tooSmall ? Outcome::BufferTooSmall : outcome;
  }

  // Float: the 16-bit samples go into the buffer's second half and are widened in place from the
  // front; sample i is read (at half + 2i) before its four bytes (at 4i) cover it.
  bool tooSmall = false;
  std::size_t samples = 0;
  const auto place = [&](std::size_t n) -> std::uint8_t* {
    if (n > size / 2) {
      tooSmall = true;
      return nullptr;
    }
    samples = n / 2;
    return out + samples * 2;
  };
  const Outcome outcome = RenderWith(design, designSize, channels, rate, 16, place);
  if (tooSmall) return Outcome::BufferTooSmall;
  if (outcome != Outcome::Ok) return outcome;
  const std::uint8_t* pcm = out + samples * 2;
  for (std::size_t i = 0; i < samples; ++i) {
    const auto sample = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(pcm[2 * i] | (static_cast<unsigned>(pcm[2 * i + 1]) << 8)));
    const float value = static_cast<float>(sample) / 32768.0f;
    std::memcpy(out + 4 * i, &value, sizeof value);
  }
  return Outcome::Ok;
}

}  // namespace kestrune_runtime
