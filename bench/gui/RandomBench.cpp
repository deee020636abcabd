// The random window's presses against Build+Play of the same design, on the real main window
// shown on a (virtual) display with Auto Build+Play on:
//   BM_CategoryPressVsBuildPlay - an Explosion press (the longest category), from the click to the
//                                 play call (the sound handed to the audio device): the handler
//                                 builds and plays the design and shows it (were the play left
//                                 to the idle pass, the repaint before it would count too).
//                                 Then, on the same design, a Build+Play that builds it: the idle
//                                 pass builds and plays. Counter cpu_ratio: the press's process
//                                 CPU time to its play call over the Build+Play's to its own
//                                 (goal: at most 1.5);
//   BM_MutatePressVsBuildPlay   - the same for Mutate of an Explosion design.
// The counters press_ms and buildplay_ms are the CPU milliseconds of each to its play call per
// iteration. The press's whole work splits into handler_ms (the click's handler), paint_ms (the
// repaint that follows: changed fields and the shown views, which build their previews) and
// pass_ms (the idle pass after it). cpu_ratio_to_rest counts both until the window is at rest
// (result view repainted). Run: SDL_AUDIODRIVER=dummy xvfb-run -a
// build/bench/gui/kestrune_random_bench
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainFrame.h"
#include "bench/gui/ToolkitBenchMain.h"
#include "generators/SeededRandom.h"
#include "generators/SoundGenerator.h"
#include "playback/AudioDevice.h"
#include "playback/AudioPluginLoader.h"
#include "playback/SoundPlayer.h"
#include "ui/ControlIds.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
}

// The process CPU time of the last play call: the sound handed to the device.
double lastPlayCall = 0.0;

// The audio plug-in's device, noting when a sound is handed to it.
class NotedDevice : public gmxio::AudioDevice {
 public:
  explicit NotedDevice(std::unique_ptr<gmxio::AudioDevice> device) : device_(std::move(device)) {}
  bool Open(const gmxio::PcmFormat& format) override { return device_->Open(format); }
  bool Prepare(const std::uint8_t* data, std::size_t length) override {
    return device_->Prepare(data, length);
  }
  bool Write() override {
    const bool written = device_->Write();
    lastPlayCall = ProcessCpuSeconds();
    return written;
  }
  void Reset() override { device_->Reset(); }
  void Close() override { device_->Close(); }
  bool IsPlaying() const override { return device_->IsPlaying(); }
  bool WaitUntilPlayed(std::chrono::milliseconds limit) override {
    return device_->WaitUntilPlayed(limit);
  }

 private:
  std::unique_ptr<gmxio::AudioDevice> device_;
};

// A click on one of the random window's buttons, as the toolkit delivers it.
void Click(MainFrame* frame, int id) {
  wxWindow* button = frame->RandomWindow()->FindWindow(id);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// The shown main window with Auto Build+Play, its first pass done.
MainFrame* MakeShownFrame() {
  auto* frame = new MainFrame("Kestrune");
  frame->SetStarterRandom(gmxio::SeededRandom(54));
  frame->SetPosition(wxPoint(0, 0));
  frame->Show();
  frame->RandomWindow()->Show();
  Settle();
  frame->IdlePass();
  dynamic_cast<wxCheckBox*>(frame->FindWindow(ctlid::kAutoBuild))->SetValue(true);
  frame->IdlePass();
  frame->Update();
  return frame;
}

// One press, timed to its play call, then a Build+Play of the design it made, timed likewise
// (it builds, records a history entry and plays, as a Build+Play after an edit does). What each
// costs until the window is at rest again (the result view repainted) is counted apart.
void PressAgainstBuildPlay(benchmark::State& state, bool mutate) {
  MainFrame* frame = MakeShownFrame();
  const int explosion =
      ctlid::kRandomCategoryBase + static_cast<int>(gmxio::SoundCategory::Explosion);
  double handler = 0.0, paint = 0.0, pass = 0.0, toPlay = 0.0, pressRest = 0.0;
  double buildPlay = 0.0, buildPlayRest = 0.0;
  bool allBuilt = true;
  for (auto _ : state) {
    if (mutate) {
      state.PauseTiming();
      Click(frame, explosion);
      frame->Update();
      frame->IdlePass();
      frame->Update();
      state.ResumeTiming();
    }
    std::size_t entries = frame->HistoryWindow()->entries.size();
    lastPlayCall = 0.0;
    const double clicked = ProcessCpuSeconds();
    Click(frame, mutate ? ctlid::kRandomMutate : explosion);
    const double handled = ProcessCpuSeconds();
    const double playedInHandler = lastPlayCall;
    frame->Update();  // what the press invalidated repaints before the idle pass
    const double painted = ProcessCpuSeconds();
    frame->IdlePass();  // plays, when the press left that to the idle pass
    const double played = ProcessCpuSeconds();
    frame->Update();
    handler += handled - clicked;
    paint += painted - handled;
    pass += played - painted;
    toPlay += (playedInHandler > 0.0 ? playedInHandler : lastPlayCall) - clicked;
    pressRest += ProcessCpuSeconds() - played;
    allBuilt =
        allBuilt && frame->HistoryWindow()->entries.size() == entries + 1 && lastPlayCall > 0.0;

    entries = frame->HistoryWindow()->entries.size();
    lastPlayCall = 0.0;
    const double pressed = ProcessCpuSeconds();
    frame->RequestActions(MainFrame::Play | MainFrame::ForceBuild);
    frame->IdlePass();
    const double buildPlayed = ProcessCpuSeconds();
    frame->Update();
    buildPlay += lastPlayCall - pressed;
    buildPlayRest += ProcessCpuSeconds() - buildPlayed;
    allBuilt =
        allBuilt && frame->HistoryWindow()->entries.size() == entries + 1 && lastPlayCall > 0.0;
  }
  if (!allBuilt) state.SkipWithError("a press or a Build+Play was not built");
  const double press = handler + paint + pass;
  const double perIteration = 1000.0 / static_cast<double>(state.iterations());
  state.counters["press_ms"] = toPlay * perIteration;
  state.counters["handler_ms"] = handler * perIteration;
  state.counters["paint_ms"] = paint * perIteration;
  state.counters["pass_ms"] = pass * perIteration;
  state.counters["buildplay_ms"] = buildPlay * perIteration;
  state.counters["cpu_ratio"] = buildPlay > 0.0 ? toPlay / buildPlay : 0.0;
  state.counters["cpu_ratio_to_rest"] = (press + pressRest) / (buildPlay + buildPlayRest);
  frame->Destroy();
  Settle();
}

void BM_CategoryPressVsBuildPlay(benchmark::State& state) {
  PressAgainstBuildPlay(state, false);
}
BENCHMARK(BM_CategoryPressVsBuildPlay)->Unit(benchmark::kMillisecond);

void BM_MutatePressVsBuildPlay(benchmark::State& state) {
  PressAgainstBuildPlay(state, true);
}
BENCHMARK(BM_MutatePressVsBuildPlay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gmxio::SoundPlayer::SetAudioDeviceFactory([]() -> std::unique_ptr<gmxio::AudioDevice> {
    std::string failure;
    std::unique_ptr<gmxio::AudioDevice> device = gmxio::AudioPluginLoader::MakeDevice(failure);
    if (!device) return nullptr;
    return std::make_unique<NotedDevice>(std::move(device));
  });
  return benchgui::RunToolkitBenchmarks(argc, argv);
}
