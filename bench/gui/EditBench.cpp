// Speed of the main window's idle pass, on the real window under a (virtual)
// display:
//   BM_IdlePassUnchanged  - a pass that finds nothing changed, on a 10 s
//                           four-layer stereo design (goal: at most 0.2 ms);
//   BM_EditToPlay         - from a changed frequency field to the play call with
//                           Auto Build+Play: the candidate is taken over, the
//                           oscillator's and the layer's previews and the result
//                           are rebuilt, and the result is played (goal: at
//                           most 50 ms);
//   BM_EditToScreen       - the same edit on the shown window with the edited
//                           oscillator's page chosen, until the views are
//                           repainted: the play call as above, then the
//                           oscillator's and the layer's views build their
//                           previews and repaint with the result view;
//   BM_UndoToScreen       - Edit > Undo (and Redo) of a frequency step on that
//                           design: fields, the changed previews rebuilt and every
//                           view repainted (goal: within one frame, 16 ms);
//   BM_UndoStepsMemory    - 100,000 undo steps of a four-layer design, each
//                           changing one layer, in the undo history alone; the
//                           counter MB is what the heap grew by (goal: under 50 MB).
// Run: SDL_AUDIODRIVER=dummy xvfb-run -a build/bench/gui/kestrune_edit_bench
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/notebook.h>

#include "app/MainFrame.h"
#include "bench/gui/BusyDesign.h"
#include "bench/gui/ToolkitBenchMain.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "session/UndoHistory.h"
#include "ui/ControlIds.h"
#include "windows/HistoryFrame.h"

namespace {

// A control of the main window by its identifier, as a user-level test finds it.
template <typename T>
T* Control(wxWindow* frame, int id) {
  return dynamic_cast<T*>(frame->FindWindow(id));
}

// A window showing the busy design, built, with Auto Build+Play as given.
MainFrame* MakeFrame(bool autoBuild) {
  auto* frame = new MainFrame("Kestrune");
  frame->LoadDesignToControls(bench::BusyDesign());
  frame->RequestActions(MainFrame::ForceBuild | MainFrame::NoHistory);
  frame->IdlePass();
  Control<wxCheckBox>(frame, ctlid::kAutoBuild)->SetValue(autoBuild);
  frame->IdlePass();
  return frame;
}

// Oscillator slot 3's frequency as the user changes it: the field reports the change to the window.
void SetFrequency(MainFrame* frame, double value) {
  auto* field = Control<MiniSpinCtrlDouble>(frame, ctlid::kFrequencyBase + 3);
  field->SetValue(value);
  wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, field->GetId(), field->GetValue());
  event.SetEventObject(field);
  field->ProcessWindowEvent(event);
}

void DestroyFrame(MainFrame* frame) {
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

void BM_IdlePassUnchanged(benchmark::State& state) {
  MainFrame* frame = MakeFrame(true);
  for (auto _ : state) frame->IdlePass();
  if (frame->HasUnbuiltChanges() || frame->HistoryWindow()->entries.size() > 1)
    state.SkipWithError("the pass found a change");
  DestroyFrame(frame);
}
BENCHMARK(BM_IdlePassUnchanged)->Unit(benchmark::kMicrosecond);

void BM_EditToPlay(benchmark::State& state) {
  MainFrame* frame = MakeFrame(true);
  const std::size_t entriesBefore = frame->HistoryWindow()->entries.size();
  bool up = false;
  for (auto _ : state) {
    // A frequency the user changed; the pass ends with the play call.
    up = !up;
    SetFrequency(frame, up ? 880.5 : 880.0);
    frame->IdlePass();
  }
  if (frame->HistoryWindow()->entries.size() - entriesBefore !=
      static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("not every edit was built");
  DestroyFrame(frame);
}
BENCHMARK(BM_EditToPlay)->Unit(benchmark::kMillisecond);

void BM_EditToScreen(benchmark::State& state) {
  MainFrame* frame = MakeFrame(true);
  frame->SetPosition(wxPoint(0, 0));
  frame->Show();
  // Oscillator slot 3 is layer 2's main oscillator: its page is the one in view.
  Control<wxNotebook>(frame, ctlid::kNotebook)->SetSelection(ctlid::LayerOfOscillatorSlot(3));
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
  frame->IdlePass();
  frame->Update();
  const std::size_t entriesBefore = frame->HistoryWindow()->entries.size();
  bool up = false;
  for (auto _ : state) {
    up = !up;
    Control<MiniSpinCtrlDouble>(frame, ctlid::kFrequencyBase + 3)->SetValue(up ? 880.5 : 880.0);
    frame->IdlePass();
    frame->Update();
  }
  if (frame->HistoryWindow()->entries.size() - entriesBefore !=
      static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("not every edit was built");
  DestroyFrame(frame);
}
BENCHMARK(BM_EditToScreen)->Unit(benchmark::kMillisecond);

void BM_UndoToScreen(benchmark::State& state) {
  MainFrame* frame = MakeFrame(false);
  frame->Show();
  SetFrequency(frame, 880.5);
  frame->IdlePass();  // the step to undo and redo
  if (!frame->UndoSteps().CanUndo()) state.SkipWithError("no step recorded");
  const std::size_t states = frame->UndoSteps().StateCount();
  bool back = false;
  for (auto _ : state) {
    back = !back;
    if (back)
      frame->UndoEdit();
    else
      frame->RedoEdit();
    frame->Update();  // the views repaint now, not at the next paint event
  }
  if (frame->UndoSteps().StateCount() != states) state.SkipWithError("undo made new steps");
  DestroyFrame(frame);
}
BENCHMARK(BM_UndoToScreen)->Unit(benchmark::kMillisecond);

void BM_UndoStepsMemory(benchmark::State& state) {
  constexpr int kSteps = 100000;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    gmxio::UndoHistory history;
    gmxio::GralmixSound design = bench::BusyDesign();
    history.Reset(design);
    for (int step = 1; step < kSteps; ++step) {
      gmxio::SoundLayer& layer = design.layers[step % 4];
      layer.main.frequency = 20.0 + step * 0.1;
      history.Record(design);
    }
    const double grown = static_cast<double>(mallinfo2().uordblks - before);
    state.counters["MB"] = grown / (1024.0 * 1024.0);
    state.counters["states"] = static_cast<double>(history.StateCount());
    if (grown >= 50.0 * 1024 * 1024) state.SkipWithError("100,000 steps take 50 MB or more");
  }
}
BENCHMARK(BM_UndoStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return benchgui::RunToolkitBenchmarks(argc, argv);
}
