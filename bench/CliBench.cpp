// kestrune-cli as a user runs it, against what it cannot do better than. Each benchmark measures
// both sides in the same run and reports their ratio as the counter `ratio`:
//   - the per-file wall time of `kestrune-cli render` on a batch of 20 worst-case designs (one
//     job) against the engine's own render of that design in this process (and the same for
//     CPU time as `cpu_ratio`: the wall time also holds the waits for the disk's syncs);
//   - the wall time of `kestrune-cli --help` against a minimal C++ program that prints a line;
//   - the wall time of that batch with `--jobs 2` against `--jobs 1` (goal on two processors:
//     at most 0.6);
//   - the CPU time of `kestrune-cli analyze` on that batch against its render into WAV files on
//     one job (goal: at most 3);
//   - the wall time of `kestrune-cli render` of 200 generated designs of every category into a
//     folder on disk against the same into memory (tmpfs, /dev/shm), on one and on two jobs (goal:
//     at most 1.3). The folder on disk is beside this program, or KESTRUNE_BENCH_DISK_DIR;
//   - the CPU time of that render into a folder that already holds 50,000 files against the
//     same into an empty folder (the folder is read for leftovers once per run, not per file).
// Run: build/bench/kestrune_bench --benchmark_filter=Cli --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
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

// Whether a folder is in memory (tmpfs or ramfs) rather than on a disk.
bool InMemory(const fs::path& folder) {
  struct statfs st {};
  return ::statfs(folder.c_str(), &st) == 0 &&
         (st.f_type == TMPFS_MAGIC || st.f_type == RAMFS_MAGIC);
}

// 200 generated designs of every category, in a folder on disk.
class GeneratedBatch {
 public:
  explicit GeneratedBatch(const fs::path& under)
      : dir_(under / ("kestrune-bench-gen-" + std::to_string(::getpid()))) {
    const struct {
      const char* category;
      const char* count;
    } parts[] = {{"pickup", "29"}, {"laser", "29"}, {"explosion", "29"}, {"powerup", "29"},
                 {"hit", "28"},    {"jump", "28"},  {"blip", "28"}};
    for (const auto& part : parts) {
      if (Run({KESTRUNE_CLI, "generate", part.category, "--count", part.count, "--seed", "7",
               "--outdir", (dir_ / "in").string(), "-q"}) != 0) {
        return;
      }
    }
    for (const auto& entry : fs::directory_iterator(dir_ / "in")) {
      files_.push_back(entry.path().string());
    }
  }
  ~GeneratedBatch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::size_t Size() const { return files_.size(); }

  std::vector<std::string> RenderCommand(const fs::path& outdir, const std::string& jobs) const {
    std::vector<std::string> args = {KESTRUNE_CLI, "render",   "-q",           "--jobs",
                                     jobs,         "--outdir", outdir.string()};
    args.insert(args.end(), files_.begin(), files_.end());
    return args;
  }

 private:
  fs::path dir_;
  std::vector<std::string> files_;
};

// The folder on disk for a batch's outputs: KESTRUNE_BENCH_DISK_DIR, else this program's folder.
fs::path DiskFolder() {
  if (const char* chosen = std::getenv("KESTRUNE_BENCH_DISK_DIR")) return chosen;
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

void BM_CliBatchOnDiskVsInMemory(benchmark::State& state) {
  const fs::path disk = DiskFolder();
  const fs::path memory = "/dev/shm";
  if (InMemory(disk) || !fs::is_directory(memory) || !InMemory(memory)) {
    state.SkipWithError("needs a folder on disk and /dev/shm in memory");
    return;
  }
  const GeneratedBatch batch(disk);
  if (batch.Size() != 200) {
    state.SkipWithError("kestrune-cli generate failed");
    return;
  }
  const std::string jobs = std::to_string(state.range(0));
  const std::string name = "kestrune-bench-out-" + std::to_string(::getpid());
  const fs::path onDisk = disk / name, inMemory = memory / name;
  double diskSeconds = 0, memorySeconds = 0;
  for (auto _ : state) {
    for (const fs::path& out : {onDisk, inMemory}) {
      // The last run's files are removed and that removal put on disk first, so that each run
      // waits for its own files only.
      fs::remove_all(out);
      if (const int fd = ::open(out.parent_path().c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
      }
      const auto start = Clock::now();
      if (Run(batch.RenderCommand(out, jobs)) != 0) {
        state.SkipWithError("kestrune-cli render failed");
        fs::remove_all(out);
        return;
      }
      (out == onDisk ? diskSeconds : memorySeconds) += Seconds(Clock::now() - start);
    }
  }
  fs::remove_all(onDisk);
  fs::remove_all(inMemory);
  const double n = static_cast<double>(state.iterations());
  state.counters["disk_ms"] = diskSeconds / n * 1e3;
  state.counters["memory_ms"] = memorySeconds / n * 1e3;
  state.counters["ratio"] = diskSeconds / memorySeconds;
}

void BM_CliBatchIntoCrowdedFolder(benchmark::State& state) {
  const fs::path disk = DiskFolder();
  const GeneratedBatch batch(disk);
  if (batch.Size() != 200) {
    state.SkipWithError("kestrune-cli generate failed");
    return;
  }
  const std::string name = "kestrune-bench-crowd-" + std::to_string(::getpid());
  const fs::path crowded = disk / name / "crowded", empty = disk / name / "empty";
  fs::create_directories(crowded);
  fs::create_directories(empty);
  for (int i = 0; i < 50000; ++i) std::ofstream(crowded / ("other" + std::to_string(i) + ".txt"));
  double crowdedCpu = 0, emptyCpu = 0;
  for (auto _ : state) {
    for (const fs::path& out : {crowded, empty}) {
      if (Run(batch.RenderCommand(out, "1"), out == crowded ? &crowdedCpu : &emptyCpu) != 0) {
        state.SkipWithError("kestrune-cli render failed");
        break;
      }
    }
  }
  fs::remove_all(disk / name);
  const double n = static_cast<double>(state.iterations());
  state.counters["crowded_cpu_ms"] = crowdedCpu / n * 1e3;
  state.counters["empty_cpu_ms"] = emptyCpu / n * 1e3;
  state.counters["cpu_ratio"] = crowdedCpu / emptyCpu;
}

}  // namespace

BENCHMARK(BM_CliBatchIntoCrowdedFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CliBatchOnDiskVsInMemory)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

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
