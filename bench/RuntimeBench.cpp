// The runtime library's render against the engine's own, of the worst-case design at the highest
// quality, both in each iteration and timed in the thread's CPU time, so that a loaded
// machine slows both alike (counter `ratio`: library over engine).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <vector>

#include "bench/WorstCaseDesign.h"
#include "engine/BuildNoise.h"
#include "engine/NoiseBuilder.h"
#include "kestrune.h"

namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_RuntimeVsEngineWorstCase(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = benchdesign::WorstCase();
  noise::NoiseBuilder builder;
  kst_design* design = nullptr;
  const kst_format format = {2, 44100, 16};
  std::size_t size = 0;
  if (!builder.Init() || kst_design_read(bytes.data(), bytes.size(), &design) != KST_OK ||
      kst_render_size(design, &format, &size) != KST_OK) {
    state.SkipWithError("set-up failed");
    kst_design_free(design);
    return;
  }
  std::vector<std::uint8_t> engine;
  std::vector<std::uint8_t> library(size);
  double engineSeconds = 0, librarySeconds = 0;
  // Each goes first every other iteration, so neither gains from the caches the other warmed.
  bool engineFirst = true;
  const auto renderEngine = [&]() {
    const double start = ThreadSeconds();
    noise::DesignSource source(bytes.data(), bytes.size());
    const bool ok = static_cast<bool>(noise::BuildNoise(&builder, {2, 44100, 16}, source, engine));
    benchmark::DoNotOptimize(engine.data());
    engineSeconds += ThreadSeconds() - start;
    return ok;
  };
  const auto renderLibrary = [&]() {
    const double start = ThreadSeconds();
    const bool ok = kst_render(design, &format, library.data(), library.size()) == KST_OK;
    benchmark::DoNotOptimize(library.data());
    librarySeconds += ThreadSeconds() - start;
    return ok;
  };
  for (auto _ : state) {
    const bool ok =
        engineFirst ? renderEngine() && renderLibrary() : renderLibrary() && renderEngine();
    engineFirst = !engineFirst;
    if (!ok) {
      state.SkipWithError("a render failed");
      break;
    }
  }
  if (engine != library) state.SkipWithError("the library rendered other bytes");
  kst_design_free(design);
  if (engineSeconds > 0) {
    state.counters["engine_ms"] = engineSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["library_ms"] = librarySeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = librarySeconds / engineSeconds;
  }
}

}  // namespace

BENCHMARK(BM_RuntimeVsEngineWorstCase)->Unit(benchmark::kMillisecond);
