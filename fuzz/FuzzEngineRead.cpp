// Feeds arbitrary bytes to the engine's design reader and renders what it accepts.
// The first byte picks the build quality; the rest is the design.

#include "BuildNoise.h"
#include "NoiseBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Long designs are cut to keep every run fast; the frame loop does not change with length.
constexpr std::int32_t kMaxFuzzSamples = 8820;

const noise::NoiseBuilder& Builder() {
  static noise::NoiseBuilder builder;
  if (!builder.IsReady() && !builder.Init()) std::abort();
  return builder;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  const int channels = 1 + (pick & 1);
  const int rates[3] = {11025, 22050, 44100};
  const int rate = rates[((pick >> 1) & 3) % 3];
  const int bits = (pick & 8) ? 16 : 8;
  const std::uint8_t* design = data + 1;
  const std::size_t designSize = size - 1;

  noise::DesignSource source(design, designSize);
  noise::NoiseDesign first;
  const int code = first.Read(source);
  Check(source.Position() <= designSize);
  if (code != noise::ResultOk) {
    Check(first.LayerCount() == 0);
    return 0;
  }
  Check(first.LayerCount() <= 4);

  // Reading is repeatable.
  noise::DesignSource again(design, designSize);
  noise::NoiseDesign second;
  Check(second.Read(again) == noise::ResultOk);
  Check(second.LayerCount() == first.LayerCount());

  if (first.sampleCount > kMaxFuzzSamples) first.sampleCount = kMaxFuzzSamples;
  if (second.sampleCount > kMaxFuzzSamples) second.sampleCount = kMaxFuzzSamples;
  auto pcm = Builder().Render(first, channels, rate, bits);
  if (first.sampleCount < 0) {
    Check(!pcm);
    return 0;
  }
  Check(pcm != nullptr);
  const std::size_t frames = static_cast<std::size_t>(first.sampleCount / (44100 / rate));
  Check(static_cast<std::size_t>(pcm->sampleCount) == frames);
  Check(pcm->data.size() == frames * channels * bits / 8);

  // Rendering is deterministic and clamping is idempotent.
  auto repeat = Builder().Render(second, channels, rate, bits);
  Check(repeat != nullptr && repeat->data == pcm->data);

  // Short designs also go through the single entry point, whole.
  if (designSize < 64) {
    noise::DesignSource whole(design, designSize);
    std::vector<std::uint8_t> bytes;
    noise::NoiseDesign probe;
    noise::DesignSource peek(design, designSize);
    probe.Read(peek);
    if (probe.sampleCount >= 0 && probe.sampleCount <= kMaxFuzzSamples) {
      Check(noise::BuildNoise(&Builder(), {channels, rate, bits}, whole, bytes).ok());
      Check(bytes == pcm->data);
    }
  }
  return 0;
}
