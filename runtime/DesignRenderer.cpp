#include "runtime/DesignRenderer.h"

#include <cstring>
#include <new>
#include <string>

#include "design/BuildQuality.h"
#include "design/GralmixSound.h"
#include "design/WavHeader.h"
#include "encoding/MemoryHeadroom.h"
#include "encoding/OutputSound.h"
#include "encoding/Resampler.h"
#include "engine/DesignSource.h"
#include "engine/NoiseBuilder.h"

namespace kestrune_runtime {

namespace {

using gmxio::BuildQuality;

constexpr int kFloatBits = 32;
// A rate that is no build rate is rendered at the highest build rate and resampled from there,
// as `render --rate 44100 --resample RATE` does.
constexpr int kResampledFrom = BuildQuality::kRates.back();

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

bool IsBuildRate(int rate) {
  return BuildQuality::Has(BuildQuality::kRates, rate);
}

int EngineBits(int bits) {
  return bits == kFloatBits ? 16 : bits;
}

// Renders the design and hands the engine a placement: `place` gets the engine's byte count and
// returns where to write (nullptr stops the render). The engine limits the values of what it
// renders in place, so it renders a copy: the design itself is only read.
template <class Place>
DesignRenderer::Outcome RenderWith(const noise::NoiseDesign& design, int channels, int rate,
                                   int engineBits, const Place& place) {
  const noise::NoiseBuilder* tables = Tables();
  if (tables == nullptr) return DesignRenderer::Outcome::NoMemory;
  noise::NoiseDesign copy(design);
  return FromResult(tables->RenderTo(copy, channels, rate, engineBits, place));
}

// The engine's byte count for the design at a format, which it tells before it renders; the
// render stops there.
DesignRenderer::Outcome EngineBytes(const noise::NoiseDesign& design, int channels, int rate,
                                    int engineBits, std::size_t& bytes) {
  bool asked = false;
  const auto measure = [&](std::size_t n) -> std::uint8_t* {
    bytes = n;
    asked = true;
    return nullptr;
  };
  const DesignRenderer::Outcome outcome = RenderWith(design, channels, rate, engineBits, measure);
  return asked ? DesignRenderer::Outcome::Ok : outcome;
}

// 16-bit little-endian samples as floats (the sample divided by 32768). Sample i is read before
// its four bytes at out + 4i are written, so the samples may lie in out's second half.
void Widen(const std::uint8_t* pcm, std::size_t samples, std::uint8_t* out) {
  for (std::size_t i = 0; i < samples; ++i) {
    const auto sample = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(pcm[2 * i] | (static_cast<unsigned>(pcm[2 * i + 1]) << 8)));
    const float value = static_cast<float>(sample) / 32768.0f;
    std::memcpy(out + 4 * i, &value, sizeof value);
  }
}

}  // namespace

bool DesignRenderer::IsSupportedFormat(int channels, int rate, int bits) {
  return BuildQuality::Has(BuildQuality::kChannels, channels) &&
         rate >= encoding::Resampler::kMinRate && rate <= encoding::Resampler::kMaxRate &&
         (BuildQuality::Has(BuildQuality::kBits, bits) || bits == kFloatBits);
}

DesignRenderer::Outcome DesignRenderer::Read(const std::uint8_t* bytes, std::size_t size) {
  noise::DesignSource source(bytes, size);
  read_ = FromResult(design_.Read(source));
  return read_;
}

DesignRenderer::Outcome DesignRenderer::Size(int channels, int rate, int bits,
                                             std::size_t& bytes) const {
  if (!IsSupportedFormat(channels, rate, bits)) return Outcome::UnsupportedFormat;
  if (read_ != Outcome::Ok) return read_;
  const int engineRate = IsBuildRate(rate) ? rate : kResampledFrom;
  const int engineBits = EngineBits(bits);
  std::size_t engineBytes = 0;
  const Outcome outcome = EngineBytes(design_, channels, engineRate, engineBits, engineBytes);
  if (outcome != Outcome::Ok) return outcome;
  const std::size_t frameBytes = static_cast<std::size_t>(channels * engineBits / 8);
  const std::size_t frames =
      encoding::Resampler::ResampledFrames(engineBytes / frameBytes, engineRate, rate);
  bytes = frames * static_cast<std::size_t>(channels * bits / 8);
  return Outcome::Ok;
}

DesignRenderer::Outcome DesignRenderer::Render(int channels, int rate, int bits, void* buffer,
                                               std::size_t size) const {
  if (!IsSupportedFormat(channels, rate, bits)) return Outcome::UnsupportedFormat;
  if (read_ != Outcome::Ok) return read_;
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (!IsBuildRate(rate)) return Resampled(channels, rate, bits, out, size);
  if (bits != kFloatBits) {
    bool tooSmall = false;
    const auto place = [&](std::size_t n) -> std::uint8_t* {
      if (n > size) {
        tooSmall = true;
        return nullptr;
      }
      return out;
    };
    const Outcome outcome = RenderWith(design_, channels, rate, bits, place);
    return tooSmall ? Outcome::BufferTooSmall : outcome;
  }

  // Float: the 16-bit samples go into the buffer's second half and are widened in place.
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
  const Outcome outcome = RenderWith(design_, channels, rate, 16, place);
  if (tooSmall) return Outcome::BufferTooSmall;
  if (outcome != Outcome::Ok) return outcome;
  Widen(out + samples * 2, samples, out);
  return Outcome::Ok;
}

DesignRenderer::Outcome DesignRenderer::Resampled(int channels, int rate, int bits,
                                                  std::uint8_t* out, std::size_t size) const {
  std::size_t needed = 0;
  Outcome outcome = Size(channels, rate, bits, needed);
  if (outcome != Outcome::Ok) return outcome;
  if (needed > size) return Outcome::BufferTooSmall;

  // The build at 44100 Hz, behind room for the WAV header the resampler's sound carries.
  const int engineBits = EngineBits(bits);
  gmxio::GralmixSound built;
  built.channels = static_cast<gmxio::GMXCHANNEL>(channels);
  built.samplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(kResampledFrom);
  built.bitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(engineBits);
  constexpr std::size_t kHeader = gmxio::WavHeader::kSize;
  const auto place = [&](std::size_t n) -> std::uint8_t* {
    built.image.resize(kHeader + n);
    return built.image.data() + kHeader;
  };
  outcome = RenderWith(design_, channels, kResampledFrom, engineBits, place);
  if (outcome != Outcome::Ok) return outcome;

  encoding::OutputSound sound;
  sound.TakeFrom(built);
  std::string reason;
  if (!encoding::Resampler::Convert(sound, rate, reason)) {
    return reason == encoding::MemoryHeadroom::kReason ? Outcome::NoMemory
                                                       : Outcome::ResamplerFailed;
  }
  const std::uint8_t* pcm = sound.Image().data() + kHeader;
  const std::size_t pcmBytes = sound.Image().size() - kHeader;
  if (pcmBytes * static_cast<std::size_t>(bits / engineBits) != needed) return Outcome::Failed;
  if (bits == kFloatBits) {
    Widen(pcm, pcmBytes / 2, out);
  } else if (pcmBytes > 0) {
    std::memcpy(out, pcm, pcmBytes);
  }
  return Outcome::Ok;
}

}  // namespace kestrune_runtime
