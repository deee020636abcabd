// The views inside the real main window, driven by the pointer and keyboard of
// the virtual display (wxUIActionSimulator): what a drag, a click or a key press
// does to the fields, the result and the output device, and where Tab goes.
// These tests need the display's pointer and focus to themselves, so they form
// their own program that runs alone.

#include <chrono>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/SeparatorPanel.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/InputEventWaiter.h"
#include "tests/gui/MainWindowControls.h"
#include "tests/playback/RecordingAudioDevice.h"

namespace {

using namespace guitest::mainwindow;

using gmxio::AudioDeviceLog;

class MainFrameViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new MainFrame("Kestrune");
    frame->SetPosition(wxPoint(0, 0));
    frame->Show();
    Settle();
    ParkPointer();
    log.calls.clear();
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
  }

  // One pass of the event loop and one idle pass.
  static void Settle() {
    wxMilliSleep(20);
    guitest::ProcessPendingEvents();
  }
  // Puts the pointer outside the frame, so the first move into a view is a motion the view sees.
  void ParkPointer() {
    const wxPoint park(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
    sim.MouseMove(park);
    for (int i = 0; i < 500 && wxGetMousePosition() != park; ++i) wxMilliSleep(10);
    Settle();
    pointer = park;
  }
  // Moves the pointer to a point of a window's client area and waits until the window has
  // handled the motion.
  void MoveTo(wxWindow* window, int x, int y) {
    const wxPoint target = window->ClientToScreen(wxPoint(x, y));
    if (target == pointer) return Settle();  // no motion to wait for
    EXPECT_TRUE(waiter.Await([&] { sim.MouseMove(target); },
                             guitest::InputEventWaiter::Motion(window, wxPoint(x, y))))
        << "the display delivered no motion to " << x << "," << y;
    pointer = target;
  }
  // Presses or releases a button and waits until the press or release has been handled.
  void Button(bool down, int button = wxMOUSE_BTN_LEFT) {
    EXPECT_TRUE(waiter.Await([&] { down ? sim.MouseDown(button) : sim.MouseUp(button); },
                             guitest::InputEventWaiter::Button(button, down)))
        << "the display delivered no button " << (down ? "press" : "release");
  }
  // Types one key and waits until its press has been handled.
  void Key(int keyCode) {
    EXPECT_TRUE(
        waiter.Await([&] { sim.Char(keyCode); }, guitest::InputEventWaiter::KeyDown(keyCode)));
  }

  int Plays() const {
    int plays = 0;
    for (const auto& call : log.calls) plays += call.kind == AudioDeviceLog::Kind::Write;
    return plays;
  }
  int LastOpenedRate() const {
    const auto* open = log.Last(AudioDeviceLog::Kind::Open);
    return open != nullptr ? open->format.samplesPerSecond : 0;
  }

  guitest::ScopedRecordingAudio audio;
  gmxio::AudioDeviceLog& log = audio.log;
  wxUIActionSimulator sim;
  guitest::InputEventWaiter waiter;
  wxPoint pointer;  // where the last move left the pointer, in screen coordinates
  wxWeakRef<MainFrame> frame;
};

TEST_F(MainFrameViewsTest, ControllerDragSetsOffsetVolumeAndReverse) {
  WaveformController* view = WaveformView(frame, 0);
  const int h = view->GetClientSize().y;
  MoveTo(view, 100, 0);
  EXPECT_EQ(wxWindow::FindFocus(), view);  // entering takes the focus, for the wheel
  EXPECT_TRUE(view->mouseInside);
  Button(true);  // top row: volume 200, offset unchanged
  EXPECT_DOUBLE_EQ(VolumeField(frame, 0)->GetValue(), 200.0);
  EXPECT_DOUBLE_EQ(OffsetField(frame, 0)->GetValue(), 0.0);
  EXPECT_FALSE(ReverseCheck(frame, 0)->GetValue());
  // 25 pixels right in five steps: 0 - 5 wraps around to 95; ending on the bottom row.
  for (int step = 1; step <= 5; ++step) MoveTo(view, 100 + 5 * step, step == 5 ? h - 1 : h / 4);
  EXPECT_DOUBLE_EQ(OffsetField(frame, 0)->GetValue(), 95.0);
  EXPECT_DOUBLE_EQ(VolumeField(frame, 0)->GetValue(), 200.0);
  EXPECT_TRUE(ReverseCheck(frame, 0)->GetValue());
  Button(false);
  EXPECT_FALSE(view->leftDragging);
  // After the release the pointer edits nothing.
  MoveTo(view, 10, h / 2);
  EXPECT_DOUBLE_EQ(OffsetField(frame, 0)->GetValue(), 95.0);
  EXPECT_DOUBLE_EQ(VolumeField(frame, 0)->GetValue(), 200.0);
}

TEST_F(MainFrameViewsTest, ResultAndKeyboardClicksPlayTheBuiltResult) {
  // A sine on layer 1, built.
  UserChooses(WaveTypeSelector(frame, 0), 1);
  UserSets(LayerEnableCheck(frame, 0), true);
  frame->RequestActions(MainFrame::BuildIfChanged);
  Settle();
  ASSERT_NE(frame->Result().pcmSize, 0);
  log.calls.clear();

  MoveTo(ResultView(frame), 50, 20);
  Button(true);
  Button(false);
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(LastOpenedRate(), 44100);

  SoundKeyboard* keyboard = Keyboard(frame);
  const int kw = SoundKeyboard::KeyWidth(keyboard->GetClientSize().x);
  const int y = keyboard->GetClientSize().y - 3;
  MoveTo(keyboard, 60 * kw + kw / 2, y);
  Button(true);
  EXPECT_EQ(Plays(), 2);
  EXPECT_EQ(LastOpenedRate(), 88200);  // an octave up
  MoveTo(keyboard, 48 * kw + kw / 2, y);
  EXPECT_EQ(Plays(), 3);
  EXPECT_EQ(LastOpenedRate(), 44100);  // the unison key
  Button(false);
  MoveTo(keyboard, 36 * kw + kw / 2, y);  // no button: nothing
  EXPECT_EQ(Plays(), 3);
}

TEST_F(MainFrameViewsTest, EnvelopeDragAndPanReachTheFieldsAndMiddleClickSharesThePosition) {
  EnvelopeMonitor* view = EnvelopeView(frame, 0);
  view->SetView(40, 0);  // the default points at frames 0, 4410, 8820: x 0, 110, 220
  const int h = view->GetClientSize().y;
  const int c = h / 2;
  const int top = c - (100 * h) / 200;

  // Point 2's lower mark: drag 25 pixels right and half the height up, then release.
  MoveTo(view, 220, h - 1);
  ASSERT_EQ(view->grabbedMark, 5);
  Button(true);
  MoveTo(view, 245, h - 1 - c);
  EXPECT_EQ(EnvelopeLevelField(frame, 2)->GetValue(), 0);
  Button(false);
  // 25 x 40 / 44100 = 0.0227 s during the drag: 23 ms once released.
  EXPECT_DOUBLE_EQ(view->times[2], 0.1 + 0.023);
  EXPECT_DOUBLE_EQ(EnvelopeTimeField(frame, 2)->GetValue(), 0.123);

  // Point 1's upper mark, given back by a right press: the fields keep the last event.
  MoveTo(view, 110, top);
  ASSERT_EQ(view->grabbedMark, 2);
  Button(true);
  MoveTo(view, 110, top + c / 2);
  const int dragged = EnvelopeLevelField(frame, 1)->GetValue();
  EXPECT_LT(dragged, 100);
  Button(true, wxMOUSE_BTN_RIGHT);
  Button(false, wxMOUSE_BTN_RIGHT);
  Button(false);
  EXPECT_EQ(view->levels[1], 100);
  EXPECT_EQ(EnvelopeLevelField(frame, 1)->GetValue(), dragged);

  // Empty ground: the pan follows the pointer height.
  MoveTo(view, 300, c);
  Button(true);
  EXPECT_EQ(PanField(frame, 0)->GetValue(), 0);
  MoveTo(view, 300, 0);
  EXPECT_EQ(PanField(frame, 0)->GetValue(), -100);
  Button(false);

  // A middle click gives every view this view's position.
  Button(true, wxMOUSE_BTN_MIDDLE);
  Button(false, wxMOUSE_BTN_MIDDLE);
  for (int k = 0; k < MainFrame::kOscillators; ++k) EXPECT_EQ(WaveformView(frame, k)->zoom, 40);
  for (int layer = 0; layer < MainFrame::kLayers; ++layer)
    EXPECT_EQ(EnvelopeView(frame, layer)->zoom, 40);
  EXPECT_EQ(ResultView(frame)->zoom, 40);
}

// Tab goes through the fields of a page without stopping on the separators or the views, and
// the Layer Enable box shows where the focus is.
TEST_F(MainFrameViewsTest, TabSkipsSeparatorsAndViewsAndMarksLayerEnable) {
  wxCheckBox* enable = LayerEnableCheck(frame, 0);
  wxWindow* enableFrame = enable->GetParent();
  const wxColour unfocused = enableFrame->GetBackgroundColour();
  WaveTypeSelector(frame, 0)->SetFocus();
  guitest::ProcessPendingEvents();
  std::vector<wxWindow*> stops;
  for (int i = 0; i < 40 && wxWindow::FindFocus() != enable; ++i) {
    Key(WXK_TAB);
    stops.push_back(wxWindow::FindFocus());
  }
  ASSERT_EQ(wxWindow::FindFocus(), enable);
  for (wxWindow* stop : stops) {
    if (stop == nullptr) continue;  // inside a selector: the toolkit's own button
    EXPECT_EQ(dynamic_cast<SeparatorPanel*>(stop), nullptr);
    EXPECT_EQ(dynamic_cast<WaveformMonitor*>(stop), nullptr) << stop->GetName();
    EXPECT_NE(stop->GetClassInfo()->GetClassName(), wxString("wxPanel")) << stop->GetName();
  }
  EXPECT_EQ(enableFrame->GetBackgroundColour(),
            wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
  Key(WXK_TAB);
  EXPECT_NE(wxWindow::FindFocus(), enable);
  EXPECT_EQ(enableFrame->GetBackgroundColour(), unfocused);
}

// Ctrl+Z while a number is being typed: the number becomes a step of its own, then it is
// undone; Ctrl+Y and Ctrl+Shift+Z redo. So also right after a start, with nothing to undo yet
// (there the length is typed: layer 1 starts switched off, and its fields are no edit of the
// sound until it is switched on).
TEST_F(MainFrameViewsTest, CtrlZWhileTypingCommitsTheNumberThenUndoesIt) {
  for (const bool earlierStep : {true, false}) {
    SCOPED_TRACE(earlierStep ? "after a step" : "first edit after a start");
    if (earlierStep) {
      UserChooses(WaveTypeSelector(frame, 0), 1);
      UserSets(LayerEnableCheck(frame, 0), true);
    } else {
      frame->Destroy();
      guitest::ProcessPendingEvents();
      SetUp();
    }
    Settle();
    ASSERT_EQ(frame->UndoSteps().CanUndo(), earlierStep);
    const std::size_t states = frame->UndoSteps().StateCount();
    MiniSpinCtrlDouble* field = earlierStep ? FrequencyField(frame, 0) : LengthField(frame);
    const auto edited = [&] {
      return earlierStep ? frame->EditedDesign().layers[0].main.frequency
                         : frame->EditedDesign().LengthSeconds();
    };
    const double typed = earlierStep ? 123.0 : 2.0;
    const double before = field->GetValue();
    ASSERT_NE(before, typed);
    field->SetFocus();
    Settle();
    ASSERT_EQ(wxWindow::FindFocus(), field);
    field->SetSelection(-1, -1);  // the typing replaces the number
    const std::vector<int> keys =
        earlierStep ? std::vector<int>{'1', '2', '3'} : std::vector<int>{'2', '.', '0', '0'};
    for (int key : keys) Key(key);
    Settle();
    EXPECT_DOUBLE_EQ(edited(), typed);
    EXPECT_EQ(frame->UndoSteps().StateCount(), states);  // still being typed: no step yet
    EXPECT_TRUE(frame->GetMenuBar()->FindItem(wxID_UNDO)->IsEnabled());
    auto command = [&](int key, int modifiers, int id) {
      EXPECT_TRUE(waiter.Await([&] { sim.Char(key, modifiers); },
                               [id](const wxEvent& event) {
                                 return event.GetEventType() == wxEVT_MENU && event.GetId() == id;
                               }))
          << "no menu command " << id;
    };
    command('z', wxMOD_CONTROL, wxID_UNDO);
    EXPECT_EQ(frame->UndoSteps().StateCount(), states + 1);
    EXPECT_DOUBLE_EQ(field->GetValue(), before);
    EXPECT_DOUBLE_EQ(edited(), before);
    command('y', wxMOD_CONTROL, wxID_REDO);
    EXPECT_DOUBLE_EQ(field->GetValue(), typed);
    command('z', wxMOD_CONTROL, wxID_UNDO);
    command('z', wxMOD_CONTROL | wxMOD_SHIFT, wxID_REDO);
    EXPECT_DOUBLE_EQ(field->GetValue(), typed);
  }
}

// A drag on a view, however many motions, is one undo step.
TEST_F(MainFrameViewsTest, AWholeDragOnAViewIsOneUndoStep) {
  UserChooses(WaveTypeSelector(frame, 0), 1);
  UserSets(LayerEnableCheck(frame, 0), true);
  Settle();
  const std::size_t states = frame->UndoSteps().StateCount();
  WaveformController* view = WaveformView(frame, 0);
  const int h = view->GetClientSize().y;
  MoveTo(view, 100, h / 2);
  Button(true);
  for (int step = 1; step <= 5; ++step) MoveTo(view, 100 + 5 * step, h / 4);
  Button(false);
  Settle();
  EXPECT_EQ(frame->UndoSteps().StateCount(), states + 1);
  frame->UndoEdit();
  EXPECT_DOUBLE_EQ(OffsetField(frame, 0)->GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(VolumeField(frame, 0)->GetValue(), 50.0);
}

}  // namespace
