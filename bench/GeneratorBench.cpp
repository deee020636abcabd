// A category button's whole cost before the sound can play: generate one design of the longest
// category (explosion: up to 1.8 s of up to four noise layers) and build it. The goal is one
// frame of the window, 16 ms.
#include <benchmark/benchmark.h>

#include "design/GralmixSound.h"
#include "generators/SoundGenerator.h"

namespace {

void BM_GenerateAndBuildExplosion(benchmark::State& state) {
  gmxio::SoundGenerator generator(1);
  gmxio::GralmixSound design;
  for (auto _ : state) {
    generator.Generate(gmxio::SoundCategory::Explosion, design);
    const std::error_code failed = design.Build();
    if (failed) state.SkipWithError(failed.message().c_str());
    benchmark::DoNotOptimize(design.image.data());
  }
}
BENCHMARK(BM_GenerateAndBuildExplosion)->Unit(benchmark::kMillisecond);

}  // namespace
