// Memory and time of the history window's entries, on a real (hidden) window
// under a (virtual) display:
//   BM_AddEntry/N - adding one entry of a built 10 s four-layer stereo design to
//                   a history that already holds N entries (goal: the same time
//                   for N = 0 and N = 10000, i.e. constant time per entry);
//                   the counter rss_mb_per_10000 is the resident memory that
//                   10,000 such entries take (goal: under 50 MB).
// Run: SDL_AUDIODRIVER=dummy xvfb-run -a build/bench/gui/kestrune_history_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include "bench/gui/ToolkitBenchMain.h"
#include "windows/HistoryFrame.h"

namespace {

// Resident memory of the process in kB.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// 10 s, four layers, every oscillator at work, built: the image is 1.7 MB.
gmxio::GralmixSound BuiltLongDesign() {
  gmxio::GralmixSound sound;
  sound.sampleCount = 441000;
  for (int layer = 0; layer < 4; ++layer) {
    sound.layerEnabled[layer] = true;
    gmxio::SoundLayer& l = sound.layers[layer];
    l.points[0] = {true, 0.01, 100};
    l.points[1] = {true, 5.0, 70};
    l.points[2] = {true, 4.99, 0};
    l.main = {2 + layer, false, 440.0 * (layer + 1), 100.0, 0.0};
    l.fm = {4, false, 35.0 + layer, 200.0, 25.0};
    l.volume = {1, false, 3.0 + layer, 150.0, 0.0};
  }
  sound.Build();
  return sound;
}

void BM_AddEntry(benchmark::State& state) {
  const gmxio::GralmixSound design = BuiltLongDesign();
  auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
  auto* history = new HistoryFrame(parent, wxDefaultPosition, wxSize(300, 400));
  history->SetColumns({});
  const long before = ResidentKilobytes();
  for (long i = 0; i < state.range(0); ++i) history->AddEntry("bell.gralmix", i % 2 == 0, design);
  const long filled = ResidentKilobytes();
  for (auto _ : state) {
    history->AddEntry("bell.gralmix", true, design);
  }
  if (state.range(0) > 0)
    state.counters["rss_mb_per_10000"] =
        (filled - before) / 1024.0 * 10000.0 / static_cast<double>(state.range(0));
  parent->Destroy();
  wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_AddEntry)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

int main(int argc, char** argv) {
  return benchgui::RunToolkitBenchmarks(argc, argv);
}
