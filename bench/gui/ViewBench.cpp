// Speed of the views, on real windows under a (virtual) display:
//   BM_ResultDraw/<ms>   - the result view's drawing steps, 1000 pixels wide, for
//                          a stereo 16-bit result of 100 ms and of 10 s: the cost
//                          follows the width, not the length (goal: the 10 s
//                          drawing within 1.5x of the 100 ms one, each under 2 ms);
//   BM_ResultPaint/<ms>  - the same through the paint handler and onto the
//                          display: repaint request to painted window;
//   BM_DragToRepaint     - a left-drag step on an oscillator's view of the
//                          worst-case design with Auto Build+Play: the event
//                          reaches the fields, the idle pass rebuilds the preview
//                          and the result and plays it, and the views repaint.
// Run: SDL_AUDIODRIVER=dummy xvfb-run -a build/bench/gui/kestrune_view_bench
#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainFrame.h"
#include "bench/gui/BusyDesign.h"
#include "bench/gui/ToolkitBenchMain.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/WaveformController.h"
#include "ui/ControlIds.h"
#include "windows/HistoryFrame.h"

namespace {

// A control of the main window by its identifier, as a user-level test finds it.
template <typename T>
T* Control(wxWindow* frame, int id) {
  return dynamic_cast<T*>(frame->FindWindow(id));
}

// The busy design at the given length, built in stereo 16-bit at 44100 Hz.
gmxio::GralmixSound BuiltResult(int milliseconds) {
  gmxio::GralmixSound sound = bench::BusyDesign();
  sound.sampleCount = 44100 * milliseconds / 1000;
  sound.Build();
  return sound;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
}

struct ResultWindow {
  explicit ResultWindow(gmxio::GralmixSound* sound) {
    frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1100, 300));
    view = new ResultMonitor(frame, 6365, "[Result]");
    view->SetSize(0, 0, 1000, 150);
    view->sound = sound;
    frame->Show();
    Settle();
  }
  ~ResultWindow() {
    frame->Destroy();
    Settle();
  }
  wxFrame* frame;
  ResultMonitor* view;
};

void BM_ResultDraw(benchmark::State& state) {
  gmxio::GralmixSound result = BuiltResult(static_cast<int>(state.range(0)));
  ResultWindow window(&result);
  wxBitmap bitmap(window.view->GetClientSize());
  wxMemoryDC dc(bitmap);
  for (auto _ : state) window.view->DrawWaveformView(dc);
}
BENCHMARK(BM_ResultDraw)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ResultPaint(benchmark::State& state) {
  gmxio::GralmixSound result = BuiltResult(static_cast<int>(state.range(0)));
  ResultWindow window(&result);
  int paints = 0;
  window.view->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  for (auto _ : state) {
    window.view->Refresh(false);
    window.view->Update();
  }
  // The display may merge a repaint into the next; the share that was painted is reported.
  state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResultPaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DragToRepaint(benchmark::State& state) {
  auto* frame = new MainFrame("Kestrune");
  frame->LoadDesignToControls(bench::BusyDesign());
  frame->RequestActions(MainFrame::ForceBuild | MainFrame::NoHistory);
  frame->IdlePass();
  Control<wxCheckBox>(frame, ctlid::kAutoBuild)->SetValue(true);
  frame->SetPosition(wxPoint(0, 0));
  frame->Show();
  Settle();
  frame->IdlePass();

  WaveformController* view =
      Control<WaveformController>(frame, ctlid::kWaveformViewBase);  // layer 1's main oscillator
  auto send = [view](wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetId(view->GetId());
    event.SetPosition(wxPoint(x, y));
    view->GetEventHandler()->ProcessEvent(event);
  };
  const int y = view->GetClientSize().y / 4;
  send(wxEVT_LEFT_DOWN, 100, y);
  frame->IdlePass();
  const std::size_t entriesBefore = frame->HistoryWindow()->entries.size();
  int x = 100;
  for (auto _ : state) {
    x += x < 200 ? 5 : -100;  // every step moves the offset
    send(wxEVT_MOTION, x, y);
    frame->IdlePass();
    frame->Update();  // the oscillator's, the layer's and the result view repaint now
  }
  send(wxEVT_LEFT_UP, x, y);
  if (frame->HistoryWindow()->entries.size() - entriesBefore !=
      static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("not every drag step was built");
  frame->Destroy();
  Settle();
}
BENCHMARK(BM_DragToRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchgui::RunToolkitBenchmarks(argc, argv);
}
