// The settings reader on hostile files (no display needed):
//   BM_ParseSettings/N  - reading N MiB of near-matches (every line a key whose value fails at
//                         its end) and one long value; the complexity line shows linear time
//                         (goal: O(N), per-MiB time the same at 1 and 64 MiB).
//   BM_ReadSettings/MB  - reading a settings.ini of 1 kB (a normal file) and of 50 MB; only the
//                         first MiB is read, so the 50 MB file costs about as much as 1 MiB.
//   The counter big_over_normal of BM_ReadSettings/50 is its time over the 1 kB file's.
// Run: build/bench/kestrune_bench --benchmark_filter=Settings
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/SettingsFile.h"

namespace {

// Near-matches of every kind up to `bytes`, then a key with a 100k-digit value.
std::string HostileSettings(std::size_t bytes) {
  const std::string lines =
      "historysize=123456789,123456789;\nmainpos=1,2,3\nworkdir=/home/user\n"
      "randomcheck=1,0,1,0,x\nbuildparameter=1,22050;8\nmaximize=1 \n";
  std::string text;
  text.reserve(bytes + 100010);
  while (text.size() < bytes) text += lines;
  text += "mainsize=" + std::string(100000, '9') + ",1\n";
  return text;
}

void BM_ParseSettings(benchmark::State& state) {
  const std::string text = HostileSettings(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(SettingsFile::Parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSettings)
    ->RangeMultiplier(4)
    ->Range(1, 64)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

class SettingsFolder {
 public:
  SettingsFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrune-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~SettingsFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

 private:
  std::string path_;
};

double SecondsToRead(const std::string& path, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) {
    SettingsFile settings;
    std::string reason;
    SettingsFile::Read(path, settings, reason);
    benchmark::DoNotOptimize(settings);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadSettings(benchmark::State& state) {
  SettingsFolder folder;
  const std::string normal = folder.Write(
      "normal.ini",
      "workdir=/home/user/sounds\r\nbuildparameter=2,44100,16\r\nmaximize=0\r\n"
      "mainpos=10,20\r\nmainsize=800,600\r\nrandomcheck=1,1,1,1,1\r\nrandompos=30,40\r\n"
      "random=0\r\nhistorycolumnswidth=40,200,80\r\nhistorypos=50,60\r\n"
      "historysize=300,400\r\nhistory=0\r\n");
  const std::string path =
      state.range(0) == 0
          ? normal
          : folder.Write("big.ini",
                         HostileSettings(static_cast<std::size_t>(state.range(0)) * 1000 * 1000));
  for (auto _ : state) {
    SettingsFile settings;
    std::string reason;
    SettingsFile::Read(path, settings, reason);
    benchmark::DoNotOptimize(settings);
  }
  if (state.range(0) > 0)
    state.counters["big_over_normal"] =
        (SecondsToRead(path, 5) / 5) / (SecondsToRead(normal, 50) / 50);
}
BENCHMARK(BM_ReadSettings)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
