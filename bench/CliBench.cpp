// kestrune-cli as a user runs it, against what it cannot do better than. Each benchmark measures
// both sides in the same run and reports their ratio as the counter `ratio`:
//   - the per-file wall time of `kestrune-cli render` on a batch of 20 worst-case designs (one
//     job) against the engine's own render of that design in this process (and the same for
//     CPU time as `cpu_ratio`: the wall time also holds the waits for the disk's syncs);
//   - the wall time of `kestrune-cli --help` against a minimal C++ program that prints a line;
//   - the wall time of that batch with `--jobs 2` against `--jobs 1` (goal on two processors:
//     at most 0.6);
//   - the CPU time of `kestrune-cli analyze` on that batch against its render into WAV files on
//     one job (goal: at most 3).
// Run: build/bench/kestrune_bench --benchmark_filter=Cli --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildNoise.h"
#include "NoiseBuilder.h"
#include "bench/WorstCaseDesign.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBatchSize = 20;

// Runs a program with its output thrown away; its exit status, or -1. Adds the CPU time it
// used (user and system) to cpuSeconds when given.
int Run(const std::vector<std::string>& args, double* cpuSeconds = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  if (cpuSeconds != nullptr) {
    *cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A folder of 20 copies of the worst-case design and a folder for their WAV files.
class Batch {
 public:
  Batch() : dir_(fs::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "in");
    const std::vector<std::uint8_t> design = benchdesign::WorstCase();
    for (int i = 0; i < kBatchSize; ++i) {
      const fs::path file = dir_ / "in" / ("worst" + std::to_string(i) + ".gralmix");
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(design.data()),
                 static_cast<std::streamsize>(design.size()));
      files_.push_back(file.string());
    }
  }
  ~Batch() { fs::remove_all(dir_); }

  std::vector<std::string> AnalyzeCommand() const {
    std::vector<std::string> args = {KESTRUNE_CLI, "analyze"};
    args.insert(args.end(), files_.begin(), files_.end());
    return args;
  }

  std::vector<std::string> RenderCommand(const char* jobs = "1") const {
    std::vector<std::string> args = {KESTRUNE_CLI, "render", "-q", "--jobs", jobs};
    args.insert(args.end(), files_.begin(), files_.end());
    args.push_back("--outdir");
    args.push_back((dir_ / "out").string());
    return args;
  }

 private:
  fs::path dir_;
  std::vector<std::string> files_;
};

// Whether this kestrune-cli knows the option (older builds render on one thread without it).
bool KnowsJobs() {
  return Run({KESTRUNE_CLI, "render", "--jobs", "1", "--outdir", "/nonexistent/x", "/dev/null"}) !=
         1;
}

void BM_CliRenderPerFileVsEngine(benchmark::State& state) {
  const Batch batch;
  std::vector<std::string> command = batch.RenderCommand();
  if (!KnowsJobs()) command.erase(command.begin() + 3, command.begin() + 5);
  noise::NoiseBuilder builder;
  if (!builder.Init()) {
    state.SkipWithError("tables could not be built");
    return;
  }
  const std::vector<std::uint8_t> design = benchdesign::WorstCase();
  double cli = 0, cliCpu = 0, engine = 0, engineCpu = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (Run(command, &cliCpu) != 0) {
      state.SkipWithError("kestrune-cli render failed");
      return;
    }
    const auto between = Clock::now();
    const std::clock_t cpuStart = std::clock();
    {
      // A fresh buffer, as every file of the batch gets a fresh document.
      noise::DesignSource source(design.data(), design.size());
      std::vector<std::uint8_t> pcm;
      if (!noise::BuildNoise(&builder, noise::RenderQuality{}, source, pcm)) {
        state.SkipWithError("render failed");
        return;
      }
      benchmark::DoNotOptimize(pcm.data());
    }
    const auto end = Clock::now();
    engineCpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    cli += Seconds(between - start) / kBatchSize;
    engine += Seconds(end - between);
  }
  // Wall time includes waiting for the disk (every WAV is synced before its rename); CPU time
  // is the work the program does.
  const double n = static_cast<double>(state.iterations());
  state.counters["cli_ms_per_file"] = cli / n * 1e3;
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["ratio"] = cli / engine;
  state.counters["cli_cpu_ms_per_file"] = cliCpu / kBatchSize / n * 1e3;
  state.counters["engine_cpu_ms"] = engineCpu / n * 1e3;
  state.counters["cpu_ratio"] = cliCpu / kBatchSize / engineCpu;
}

void BM_CliHelpStartupVsMinimalProgram(benchmark::State& state) {
  double cli = 0, minimal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (Run({KESTRUNE_CLI, "--help"}) != 0) {
      state.SkipWithError("kestrune-cli --help failed");
      return;
    }
    const auto between = Clock::now();
    if (Run({KESTRUNE_MINIMAL_PROGRAM}) != 0) {
      state.SkipWithError("the minimal program failed");
      return;
    }
    const auto end = Clock::now();
    cli += Seconds(between - start);
    minimal += Seconds(end - between);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cli_ms"] = cli / n * 1e3;
  state.counters["minimal_ms"] = minimal / n * 1e3;
  state.counters["ratio"] = cli / minimal;
}

void BM_CliRenderTwoJobsVsOne(benchmark::State& state) {
  const Batch batch;
  if (!KnowsJobs()) {
    state.SkipWithError("this kestrune-cli has no --jobs");
    return;
  }
  double one = 0, two = 0, oneCpu = 0, twoCpu = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (Run(batch.RenderCommand("1"), &oneCpu) != 0) {
      state.SkipWithError("kestrune-cli render --jobs 1 failed");
      return;
    }
    const auto between = Clock::now();
    if (Run(batch.RenderCommand("2"), &twoCpu) != 0) {
      state.SkipWithError("kestrune-cli render --jobs 2 failed");
      return;
    }
    const auto end = Clock::now();
    one += Seconds(between - start);
    two += Seconds(end - between);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["one_job_ms"] = one / n * 1e3;
  state.counters["two_jobs_ms"] = two / n * 1e3;
  state.counters["ratio"] = two / one;
  state.counters["cpu_ratio"] = twoCpu / oneCpu;
}

}  // namespace

void BM_CliAnalyzeVsRender(benchmark::State& state) {
  const Batch batch;
  double analyzeCpu = 0, renderCpu = 0;
  for (auto _ : state) {
    if (Run(batch.AnalyzeCommand(), &analyzeCpu) != 0 ||
        Run(batch.RenderCommand(), &renderCpu) != 0) {
      state.SkipWithError("kestrune-cli failed");
      return;
    }
  }
  state.counters["cpu_ratio"] = analyzeCpu / renderCpu;
}

BENCHMARK(BM_CliAnalyzeVsRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CliRenderTwoJobsVsOne)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CliRenderPerFileVsEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CliHelpStartupVsMinimalProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
