// Rendering speed of the engine: the longest and busiest design at the highest quality, and a
// typical short design. For stable figures run with --benchmark_repetitions=10.

#include "BuildNoise.h"
#include "NoiseBuilder.h"
#include "bench/WorstCaseDesign.h"
#include "tests/engine/DesignBytes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = enginetest::DesignBytes;

// 10 s, four layers whose oscillators are all random kinds, FM at 200 %.
std::vector<std::uint8_t> AllRandom() {
  Bytes b;
  // 441000 samples at 44100 Hz gives the ten seconds; the second argument matches the four layers
  // the loop adds.
  b.Header(441000, 4);
  // Per layer, the raw byte after the envelope runs -45, -15, 15, 45, and the last oscillator's
  // kind alternates between 8 on even layers and 4 on odd ones.
  for (int i = 0; i < 4; ++i) {
    b.Raw({0x7C})
        .Envelope({{10, 100}, {5000, 70}, {4990, 0}})
        .Raw({i * 30 - 45})
        .Osc(4, 4400 + 1000 * i, 2000)
        .Osc(4, 350 + 100 * i, 2000, 250)
        .Osc(8 - 4 * (i & 1), 30, 1500);
  }
  return b.bytes;
}

// 1 s, two layers.
std::vector<std::uint8_t> Typical() {
  Bytes b;
  b.Header(44100, 2);
  b.Raw({0x34}).Envelope({{10, 100}, {300, 40}, {690, 0}}).Osc(2, 8800, 600).Osc(1, 60, 300);
  b.Raw({0x5C}).Envelope({{0, 100}, {200, 0}}).Raw({0xEC}).Osc(4, 44000, 500).Osc(3, 1000, 1000);
  return b.bytes;
}

void RenderDesign(benchmark::State& state, const std::vector<std::uint8_t>& bytes, int channels,
                  int rate, int bits) {
  noise::NoiseBuilder builder;
  // Building the tables happens once, outside the timed loop, so the loop times rendering alone;
  // BM_BuildTables times Init by itself.
  if (!builder.Init()) {
    state.SkipWithError("tables could not be built");
    return;
  }
  std::vector<std::uint8_t> pcm;
  std::int64_t frames = 0;
  for (auto _ : state) {
    noise::DesignSource source(bytes.data(), bytes.size());
    if (!noise::BuildNoise(&builder, {channels, rate, bits}, source, pcm)) {
      state.SkipWithError("render failed");
      return;
    }
    // Turns PCM bytes into frames: stereo 16-bit is 32 bits per frame, so 1764000 bytes × 8 / 32 =
    // 441000 frames.
    frames += static_cast<std::int64_t>(pcm.size()) * 8 / (channels * bits);
    benchmark::DoNotOptimize(pcm.data());
  }
  // kIsRate divides the summed frames by the elapsed time, giving frames rendered per second.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_RenderWorstCase(benchmark::State& state) {
  RenderDesign(state, benchdesign::WorstCase(), 2, 44100, 16);
}
void BM_RenderAllRandom(benchmark::State& state) {
  RenderDesign(state, AllRandom(), 2, 44100, 16);
}
void BM_RenderTypical(benchmark::State& state) {
  RenderDesign(state, Typical(), 2, 44100, 16);
}
// Same design at mono, 11025 Hz, 8 bits, to compare against the stereo 44100 Hz 16-bit run.
void BM_RenderWorstCaseMono8(benchmark::State& state) {
  RenderDesign(state, benchdesign::WorstCase(), 1, 11025, 8);
}
void BM_BuildTables(benchmark::State& state) {
  for (auto _ : state) {
    // A new builder each iteration, so every iteration pays for building the tables in full.
    noise::NoiseBuilder builder;
    benchmark::DoNotOptimize(builder.Init());
  }
}

}  // namespace

BENCHMARK(BM_RenderWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAllRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWorstCaseMono8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMillisecond);
