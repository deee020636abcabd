// Speed of the command-line tool's pipeline work, in wall time: analyze of the worst-case design
// against its render to WAV (both build it), and the example designs rendered to FLAC against
// the same batch rendered to WAV.
// For stable figures run with --benchmark_repetitions=10 --benchmark_filter=Pipeline.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/WorstCaseDesign.h"
#include "design/GralmixSound.h"
#include "encoding/AudioEncoder.h"
#include "encoding/OutputSound.h"
#include "encoding/SoundMeasures.h"
#include "files/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

gmxio::GralmixSound WorstCaseDocument() {
  gmxio::GralmixSound sound;
  sound.Read(benchdesign::WorstCase());
  return sound;
}

// render: build, then write the WAV image.
void BM_PipelineRenderWorstCase(benchmark::State& state) {
  gmxio::GralmixSound sound = WorstCaseDocument();
  const std::string out = (fs::temp_directory_path() / "kestrune-pipeline-bench.wav").string();
  for (auto _ : state) {
    sound.Build();
    if (!sound.WriteWav(out)) {
      state.SkipWithError("write failed");
      break;
    }
  }
  fs::remove(out);
}

// analyze: build, then measure (the true peak runs on one thread per channel).
void BM_PipelineAnalyzeWorstCase(benchmark::State& state) {
  gmxio::GralmixSound sound = WorstCaseDocument();
  std::string reason;
  for (auto _ : state) {
    sound.Build();
    encoding::OutputSound out;
    out.TakeFrom(sound);
    encoding::SoundMeasures measures;
    const bool measured = measures.Measure(out, reason);
    out.GiveBack(sound);
    if (!measured) {
      state.SkipWithError(reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(measures.loudnessLufs);
  }
}

// The example designs, built and written into a scratch folder as WAV or FLAC.
void RenderBatch(benchmark::State& state, encoding::AudioFormat format) {
  std::vector<gmxio::GralmixSound> designs;
  for (const auto& entry : fs::directory_iterator(KESTRUNE_EXAMPLES)) {
    if (entry.path().extension() != ".gralmix") continue;
    designs.emplace_back();
    designs.back().Load(entry.path().string());
  }
  const fs::path folder = fs::temp_directory_path() / "kestrune-pipeline-bench";
  fs::create_directories(folder);
  std::vector<std::uint8_t> bytes;
  std::string reason;
  for (auto _ : state) {
    for (std::size_t i = 0; i < designs.size(); ++i) {
      gmxio::GralmixSound& sound = designs[i];
      sound.Build();
      const std::string out = (folder / ("sound" + std::to_string(i))).string();
      bool ok = false;
      if (format == encoding::AudioFormat::kWav) {
        ok = static_cast<bool>(sound.WriteWav(out + ".wav"));
      } else {
        encoding::OutputSound built;
        built.TakeFrom(sound);
        ok = encoding::AudioEncoder::Encode(built, format, -1, bytes, reason) &&
             static_cast<bool>(gmxio::AtomicFile::Write(out + ".flac", bytes.data(), bytes.size()));
        built.GiveBack(sound);
      }
      if (!ok) {
        state.SkipWithError("write failed");
        break;
      }
    }
  }
  fs::remove_all(folder);
}

void BM_PipelineBatchWav(benchmark::State& state) {
  RenderBatch(state, encoding::AudioFormat::kWav);
}
void BM_PipelineBatchFlac(benchmark::State& state) {
  RenderBatch(state, encoding::AudioFormat::kFlac);
}

// The command itself, run as a process on the worst case saved as a design file; the counter
// cpu_ms is the CPU time of the process (user and system) per run.
void RunCommand(benchmark::State& state, const std::string& arguments) {
  const fs::path folder = fs::temp_directory_path() / "kestrune-pipeline-command";
  fs::create_directories(folder);
  const std::vector<std::uint8_t> design = benchdesign::WorstCase();
  std::ofstream(folder / "worst.gralmix", std::ios::binary)
      .write(reinterpret_cast<const char*>(design.data()),
             static_cast<std::streamsize>(design.size()));
  const std::string command =
      "cd '" + folder.string() + "' && '" KESTRUNE_CLI "' " + arguments + " >/dev/null";
  auto childCpu = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  };
  const double before = childCpu();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the command failed");
      break;
    }
  }
  state.counters["cpu_ms"] =
      (childCpu() - before) * 1000.0 / static_cast<double>(state.iterations());
  fs::remove_all(folder);
}

void BM_PipelineCommandRender(benchmark::State& state) {
  RunCommand(state, "render -q worst.gralmix -o worst.wav");
}
void BM_PipelineCommandAnalyze(benchmark::State& state) {
  RunCommand(state, "analyze worst.gralmix");
}

}  // namespace

BENCHMARK(BM_PipelineRenderWorstCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PipelineAnalyzeWorstCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PipelineBatchWav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PipelineBatchFlac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PipelineCommandRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PipelineCommandAnalyze)->Unit(benchmark::kMillisecond)->UseRealTime();
