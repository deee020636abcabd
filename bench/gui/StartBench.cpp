// Kestrune's window start against a bare toolkit frame of the same size, side by side:
//   BM_StartSideBySide - each iteration starts kestrune_start_probe twice, once as Kestrune
//                        (application object and main window) and once as a bare frame of the
//                        main window's size, in alternating order, each until its window's first
//                        paint event has been handled. The iteration's time is Kestrune's.
// Counters (means over the iterations):
//   main_ms, bare_ms      - wall time from the process's start to the first paint handled;
//   ratio, cpu_ratio      - Kestrune over the bare frame, wall and CPU time (goal: ratio <= 1.3);
//   window_ratio,         - the same from the window's construction to its first paint, without
//   window_cpu_ratio        the libraries' loading and the toolkit's start, which both share.
// Run (one line): SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24"
//   build/bench/gui/kestrune_start_bench --benchmark_repetitions=5
// Each probe runs in an empty temporary folder, so no settings file or crash recovery of the
// current folder takes part.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Start {
  bool ok = false;
  double processWallMs = 0;  // from before the process was started to the line read
  double windowWallMs = 0;   // from the window's construction to its first paint handled
  double windowCpuMs = 0;
  double processCpuMs = 0;
  int width = 0;
  int height = 0;
};

// Starts the probe with the arguments in `folder` and reads its report line.
Start RunProbe(const std::vector<std::string>& args, const std::string& folder) {
  Start start;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return start;
  std::vector<char*> argv;
  std::string program = KESTRUNE_START_PROBE;
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const auto before = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return start;
  }
  char line[256] = {};
  std::size_t used = 0;
  while (used + 1 < sizeof line) {
    const ssize_t got = read(pipeEnds[0], line + used, sizeof line - 1 - used);
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
    if (line[used - 1] == '\n') break;
  }
  const auto after = std::chrono::steady_clock::now();
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  start.processWallMs = std::chrono::duration<double, std::milli>(after - before).count();
  start.ok = std::sscanf(line, "painted %lf %lf %lf %d %d", &start.windowWallMs, &start.windowCpuMs,
                         &start.processCpuMs, &start.width, &start.height) == 5 &&
             WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return start;
}

void BM_StartSideBySide(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestrune-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The main window's size, for the bare frame (the first start also warms the file cache).
  const Start first = RunProbe({"main"}, folder.string());
  if (!first.ok) {
    state.SkipWithError("the probe did not report a paint (no display?)");
    return;
  }
  const std::vector<std::string> bareArgs = {"bare", std::to_string(first.width),
                                             std::to_string(first.height)};
  RunProbe(bareArgs, folder.string());

  Start mainSum;
  Start bareSum;
  bool mainFirst = true;
  for (auto _ : state) {
    Start main;
    Start bare;
    if (mainFirst) {
      main = RunProbe({"main"}, folder.string());
      bare = RunProbe(bareArgs, folder.string());
    } else {
      bare = RunProbe(bareArgs, folder.string());
      main = RunProbe({"main"}, folder.string());
    }
    mainFirst = !mainFirst;
    if (!main.ok || !bare.ok) {
      state.SkipWithError("a probe did not report a paint");
      break;
    }
    if (bare.width != main.width || bare.height != main.height) {
      state.SkipWithError("the bare frame's size differs from the main window's");
      break;
    }
    state.SetIterationTime(main.processWallMs / 1000.0);
    for (auto [sum, one] : {std::pair{&mainSum, &main}, std::pair{&bareSum, &bare}}) {
      sum->processWallMs += one->processWallMs;
      sum->processCpuMs += one->processCpuMs;
      sum->windowWallMs += one->windowWallMs;
      sum->windowCpuMs += one->windowCpuMs;
    }
  }
  std::filesystem::remove_all(folder);
  if (bareSum.processWallMs <= 0) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["main_ms"] = mainSum.processWallMs / n;
  state.counters["bare_ms"] = bareSum.processWallMs / n;
  state.counters["ratio"] = mainSum.processWallMs / bareSum.processWallMs;
  state.counters["cpu_ratio"] = mainSum.processCpuMs / bareSum.processCpuMs;
  state.counters["window_ratio"] = mainSum.windowWallMs / bareSum.windowWallMs;
  state.counters["window_cpu_ratio"] = mainSum.windowCpuMs / bareSum.windowCpuMs;
}
BENCHMARK(BM_StartSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
