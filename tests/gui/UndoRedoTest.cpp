// Undo and redo on the real main window: each gesture is one step, whatever brought it; undo and
// redo show the design exactly as it was, as one edit; the saved state follows the design.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include "tests/gui/BuildQualityAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MainWindowControls.h"

#include "app/MainFrame.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/EnvelopeMonitorEvent.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/WaveformController.h"
#include "controls/WaveformControllerEvent.h"
#include "tests/playback/RecordingAudioDevice.h"
#include "ui/ControlIds.h"
#include "windows/RandomFrame.h"

namespace {

using namespace guitest::mainwindow;

using gmxio::AudioDeviceLog;
using gmxio::GralmixSound;

class UndoRedoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new MainFrame("Kestrune");
    // The view checks below need the frame on screen; Show queues events, and the line after
    // processes them before the design file is opened.
    frame->Show();  // a view captures the pointer only on screen
    guitest::ProcessPendingEvents();
    // A layer to work on: a file with Sine on layer 1, opened.
    GralmixSound design;
    design.layerEnabled[0] = true;
    // Index 0 is layer 1. The second test expects 440.0 to come back as layers[0].main.frequency
    // after an undo.
    design.layers[0].main = {1, false, 440.0, 50.0, 0.0};
    // The design is saved and then opened, so the title carries the file name and the opened
    // design is the state that undo returns to without the unsaved mark.
    ASSERT_TRUE(design.Save(folder.path() + "/bell.gralmix"));
    ASSERT_TRUE(frame->OpenDesignFile(folder.path() + "/bell.gralmix"));
    // Idle passes run the frame's idle handling, so nothing from opening is still pending when a
    // test reads the undo steps.
    Idle();
    Idle();
  }
  void TearDown() override {
    // frame is a weak reference, so it is null here if the window is already gone. Destroy only
    // schedules the deletion, which the event processing after it carries out.
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
  }
  static void Idle() { wxTheApp->ProcessIdle(); }
  static void Send(wxWindow* source, wxEventType type, int integer = 0) {
    guitest::SendCommand(source, type, integer);
  }
  void Menu(int id) { guitest::ChooseMenu(frame, id); }
  // FindItem searches every menu of the bar, so the Edit menu's Undo and Redo are found by id
  // alone.
  bool MenuEnabled(int id) const { return frame->GetMenuBar()->FindItem(id)->IsEnabled(); }
  // Every field as it stands.
  GralmixSound Fields() const {
    GralmixSound fields;
    frame->ReadAllFieldsFromControls(fields);
    return fields;
  }
  int Plays() const {
    int plays = 0;
    // Each Write call in the device log counts as one play, so one build-and-play adds 1.
    for (const auto& call : log.calls) plays += call.kind == AudioDeviceLog::Kind::Write;
    return plays;
  }

  guitest::ScopedTempCurrentFolder folder;
  guitest::ScopedRecordingAudio audio;
  // audio is declared before this member, so the log exists when the reference binds.
  gmxio::AudioDeviceLog& log = audio.log;
  wxWeakRef<MainFrame> frame;
};

// For each gesture: the design changes, exactly one state is added, Undo is enabled and Redo is
// not. Undo then restores both the fields and the edited design, and Redo restores the changed
// fields.
TEST_F(UndoRedoTest, EachGestureIsOneStepThatUndoAndRedoShowExactly) {
  auto wave = [this] {
    WaveTypeSelector(frame, 1)->SetSelection(3);
    // SetSelection sends no event, so the combobox event is sent by hand with the same index 3.
    Send(WaveTypeSelector(frame, 1), wxEVT_COMBOBOX, 3);
  };
  auto controller = [this](int dx, double value) {
    // This stands for a click on the view: it moves 5 pixels and sets the value to -80.0.
    WaveformControllerEvent event(WaveformView(frame, 0), dx, value);
    WaveformView(frame, 0)->GetEventHandler()->ProcessEvent(event);
  };
  auto envelope = [this](int level) {
    // Only the first point's level varies. The other two points keep fixed levels and times, so
    // every motion changes the same value.
    const int levels[3] = {level, 50, 0};
    const double times[3] = {0.0, 0.25, 0.5};
    EnvelopeMonitorEvent event(EnvelopeView(frame, 0), levels, times);
    EnvelopeView(frame, 0)->GetEventHandler()->ProcessEvent(event);
  };
  auto pan = [this](int value) { Send(EnvelopeView(frame, 0), EVT_ENVELOPE_PAN, value); };
  // A drag: the view holds the mouse from press to release, with idle passes between motions.
  auto drag = [&](std::function<void(int)> motion) {
    // The drag holds the capture over four motions with idle passes between them. It must still
    // count as one step, checked as states + 1 after the gesture.
    WaveformView(frame, 0)->CaptureMouse();
    for (int i = 1; i <= 4; ++i) {
      motion(i);
      Idle();
    }
    WaveformView(frame, 0)->ReleaseMouse();
  };
  const struct {
    const char* gesture;
    std::function<void()> act;
  } gestures[] = {
      {"typed value", [&] { UserSets(FrequencyField(frame, 0), 123.4); }},
      {"wave type", wave},
      {"Reverse", [&] { UserSets(ReverseCheck(frame, 0), true); }},
      {"Layer Enable",
       [&] {
         LayerEnableCheck(frame, 2)->SetValue(true);
         // SetValue sends no event either, so the checkbox event for page index 2 is sent with the
         // value 1.
         Send(LayerEnableCheck(frame, 2), wxEVT_CHECKBOX, 1);
       }},
      {"frequency button", [&] { Send(frame->FindWindow(ctlid::kSharpBase), wxEVT_BUTTON); }},
      {"click on a view", [&] { controller(5, -80.0); }},
      {"drag on a view", [&] { drag([&](int i) { controller(i * 10, 20.0 * i); }); }},
      {"envelope handle drag", [&] { drag([&](int i) { envelope(10 * i); }); }},
      {"pan drag", [&] { drag([&](int i) { pan(-20 * i); }); }},
      {"layer paste",
       [&] {
         Notebook(frame)->SetSelection(0);
         // Copy takes page 0 and paste puts it into page 2; page 0 is selected again afterwards.
         Menu(ctlid::kLayerCopy);
         Notebook(frame)->SetSelection(2);
         Menu(ctlid::kLayerPaste);
         Notebook(frame)->SetSelection(0);
       }},
      {"Random",
       [&] {
         frame->RandomWindow()->SetOptionTicked(RandomFrame::kMain, true);
         wxWindow* button =
             frame->RandomWindow()->GetChildren().front()->FindWindow(ctlid::kRandomGenerate);
         Send(button, wxEVT_BUTTON);
       }},
      {"length", [&] { UserSets(LengthField(frame), 2.5); }},
  };
  for (const auto& g : gestures) {
    SCOPED_TRACE(g.gesture);
    // This idle pass lets any work left from the previous gesture's redo finish before the
    // baseline is read.
    Idle();
    const GralmixSound before = Fields();
    const GralmixSound designBefore = frame->EditedDesign();
    const std::size_t states = frame->UndoSteps().StateCount();
    g.act();
    Idle();
    const GralmixSound after = Fields();
    // This is an ASSERT, so a gesture that changes nothing stops the loop. The undo checks would
    // prove nothing for it.
    ASSERT_FALSE(GralmixSound::SameDesign(after, before));
    EXPECT_EQ(frame->UndoSteps().StateCount(), states + 1);
    EXPECT_TRUE(MenuEnabled(wxID_UNDO));
    EXPECT_FALSE(MenuEnabled(wxID_REDO));

    Menu(wxID_UNDO);
    EXPECT_TRUE(GralmixSound::SameDesign(Fields(), before));
    EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), designBefore));
    EXPECT_TRUE(MenuEnabled(wxID_REDO));
    // An idle pass after the undo shows that displaying the restored design does not record it as
    // a new state.
    Idle();
    EXPECT_EQ(frame->UndoSteps().StateCount(), states + 1);  // showing a step is no new step
    Menu(wxID_REDO);
    EXPECT_TRUE(GralmixSound::SameDesign(Fields(), after));
    EXPECT_FALSE(MenuEnabled(wxID_REDO));
  }
  // Changing the build quality is no step.
  const std::size_t states = frame->UndoSteps().StateCount();
  QualityAnswer shown{};
  // The dialog is answered OK with {1, 1, 1}. The next line shows that this answer sets the build
  // rate to 22050, and yet the state count stays the same.
  wxTEST_DIALOG(Menu(ctlid::kBuildQuality),
                wxExpectModal<BuildQualityDialog>(wxID_OK, {1, 1, 1}, &shown));
  ASSERT_EQ(frame->BuildSamplesPerSecond(), gmxio::GMXSAMPLESPERSEC_22050);
  Idle();
  EXPECT_EQ(frame->UndoSteps().StateCount(), states);
}

TEST_F(UndoRedoTest, TheSavedStateFollowsTheDesignAndANewEditClearsTheRedoSteps) {
  // The checkbox is set directly, with no event. The idle pass lets the frame see it before the
  // edit.
  AutoBuildCheck(frame)->SetValue(true);
  Idle();
  // The log is cleared so that Plays counts only what the edits below cause.
  log.calls.clear();
  UserSets(FrequencyField(frame, 0), 300.0);
  Idle();
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix(unsaved) - Kestrune");
  // Undo back to the design as it was opened: built and played as one edit, and no mark.
  frame->UndoEdit();
  Idle();
  // The undo is built and played once: the count goes from 1 to 2.
  EXPECT_EQ(Plays(), 2);
  EXPECT_EQ(frame->Result().layers[0].main.frequency, 440.0);
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix - Kestrune");
  // Back at the design as it was opened, the unsaved flag is cleared as well as the title mark.
  EXPECT_FALSE(frame->IsDesignUnsaved());
  frame->RedoEdit();
  Idle();
  EXPECT_EQ(Plays(), 3);
  EXPECT_EQ(frame->GetTitle(), "bell.gralmix(unsaved) - Kestrune");
  // A new edit after an undo: nothing left to redo.
  frame->UndoEdit();
  Idle();
  // This edit comes after an undo, so it discards the undone frequency change. That is why the
  // frequency below stays at 440.0 even after RedoEdit.
  UserSets(VolumeField(frame, 0), 70.0);
  Idle();
  EXPECT_FALSE(frame->UndoSteps().CanRedo());
  EXPECT_FALSE(MenuEnabled(wxID_REDO));
  frame->RedoEdit();  // does nothing
  EXPECT_DOUBLE_EQ(VolumeField(frame, 0)->GetValue(), 70.0);
  EXPECT_DOUBLE_EQ(FrequencyField(frame, 0)->GetValue(), 440.0);
  // New begins a new design: nothing to undo.
  wxTEST_DIALOG(Menu(wxID_NEW), wxExpectModal<wxMessageDialog>(wxID_NO));
  Idle();
  EXPECT_FALSE(frame->UndoSteps().CanUndo());
  EXPECT_FALSE(MenuEnabled(wxID_UNDO));
}

}  // namespace
