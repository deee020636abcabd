// The editing logic of the real main window: controls set as a user sets them
// (the value, then the control's change event), then an idle pass; checked are the edited design,
// the result, the previews, the flags, the pending actions, the title, the history entries and what
// reached the (recording) output device.

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/EnvelopeMonitorEvent.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/WaveformController.h"
#include "controls/WaveformControllerEvent.h"
#include "controls/WaveformMonitorEvent.h"
#include "tests/gui/BuildQualityAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MainWindowControls.h"
#include "tests/playback/RecordingAudioDevice.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

namespace {

using namespace guitest::mainwindow;

using gmxio::AudioDeviceLog;
using gmxio::GralmixSound;

constexpr int kSine = 1;
constexpr int kSaw = 2;

class MainFrameEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new MainFrame("Kestrune");
    Idle();  // the first pass builds the untitled design silently
    log.calls.clear();
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
  }

  // One idle pass, as the event loop gives it.
  static void Idle() { wxTheApp->ProcessIdle(); }

  static void Send(wxWindow* source, wxEventType type, int integer = 0) {
    guitest::SendCommand(source, type, integer);
  }
  void Menu(int id) { guitest::ChooseMenu(frame, id); }
  void ChooseWave(int k, int type) {
    WaveTypeSelector(frame, k)->SetSelection(type);
    Send(WaveTypeSelector(frame, k), wxEVT_COMBOBOX, type);
  }
  void ToggleLayer(int layer, bool on) {
    LayerEnableCheck(frame, layer)->SetValue(on);
    Send(LayerEnableCheck(frame, layer), wxEVT_CHECKBOX, on);
  }
  void Press(int base, int k) { Send(frame->FindWindow(base + k), wxEVT_BUTTON); }
  void BuildPlay() { Send(frame->FindWindow(ctlid::kBuildPlay), wxEVT_BUTTON); }
  void SetAutoBuild(bool on) { AutoBuildCheck(frame)->SetValue(on); }

  int Plays() const {
    int plays = 0;
    for (const auto& call : log.calls) plays += call.kind == AudioDeviceLog::Kind::Write;
    return plays;
  }
  // The bytes handed to the device by the last play.
  std::size_t LastPlayedLength() const {
    const auto* prepare = log.Last(AudioDeviceLog::Kind::Prepare);
    return prepare != nullptr ? prepare->length : 0;
  }
  std::size_t HistorySize() const { return frame->HistoryWindow()->entries.size(); }
  int TabImage(int layer) const { return Notebook(frame)->GetPageImage(layer); }

  guitest::ScopedRecordingAudio audio;
  gmxio::AudioDeviceLog& log = audio.log;
  wxWeakRef<MainFrame> frame;
};

TEST_F(MainFrameEditingTest, FirstPassBuildsTheUntitledDesignSilently) {
  EXPECT_EQ(frame->DocumentName(), "<untitled1>");
  EXPECT_EQ(frame->GetTitle(), "<untitled1> - Kestrune");
  EXPECT_TRUE(frame->IsSaved());
  EXPECT_FALSE(frame->HasUnbuiltChanges());
  EXPECT_EQ(frame->PendingActions(), 0u);
  EXPECT_EQ(frame->Result().pcmSize, 176400);  // 1 s of stereo 16-bit silence
  EXPECT_EQ(HistorySize(), 0u);
  EXPECT_EQ(Plays(), 0);
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), GralmixSound()));

  // The reset design in the controls.
  for (int e = 0; e < 12; ++e) {
    EXPECT_EQ(EnvelopeLevelField(frame, e)->GetValue(), 100);
    EXPECT_DOUBLE_EQ(EnvelopeTimeField(frame, e)->GetValue(), e % 3 == 0 ? 0.0 : 0.1);
  }
  EXPECT_DOUBLE_EQ(LengthField(frame)->GetValue(), 1.0);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(WaveTypeSelector(frame, k)->GetValue(), "None");
    EXPECT_EQ(WaveformView(frame, k)->sound->pcmSize, 0);
  }
  for (int layer = 0; layer < 4; ++layer) {
    EXPECT_EQ(EnvelopeView(frame, layer)->levels[1], 100);
    EXPECT_DOUBLE_EQ(EnvelopeView(frame, layer)->times[1], 0.1);
    EXPECT_EQ(EnvelopeView(frame, layer)->sound->pcmSize, 0);
  }
}

// The unsaved mark follows the design, so the pass that takes an edit over and builds it already
// shows the mark: the handler asks for no further pass, and the loop does not spin.
TEST_F(MainFrameEditingTest, IdleHandlerShowsTheMarkInTheSamePassAndAsksForNoMore) {
  wxIdleEvent idle;
  frame->ProcessWindowEvent(idle);
  EXPECT_FALSE(idle.MoreRequested());
  ChooseWave(0, kSine);
  SetAutoBuild(true);
  wxIdleEvent busy;
  frame->ProcessWindowEvent(busy);
  EXPECT_FALSE(busy.MoreRequested());
  EXPECT_EQ(frame->GetTitle(), "<untitled1>(unsaved) - Kestrune");
  EXPECT_EQ(Plays(), 1);  // the handler ran the whole pass
  wxIdleEvent after;
  frame->ProcessWindowEvent(after);
  EXPECT_FALSE(after.MoreRequested());
  EXPECT_EQ(frame->GetTitle(), "<untitled1>(unsaved) - Kestrune");
  EXPECT_EQ(Plays(), 1);
}

// A new user: "Sine" on layer 1, Build+Play, hear it; then Auto Build+Play with sharp.
TEST_F(MainFrameEditingTest, SineThenBuildPlayThenAutoBuildOnEverySharp) {
  ChooseWave(0, kSine);
  EXPECT_TRUE(LayerEnableCheck(frame, 0)->GetValue());
  EXPECT_EQ(TabImage(0), MainFrame::kSpeakerOn);

  Idle();
  EXPECT_TRUE(frame->HasUnbuiltChanges());
  // Not built yet, but no longer the design the window started with: unsaved at once.
  EXPECT_FALSE(frame->IsSaved());
  EXPECT_EQ(frame->GetTitle(), "<untitled1>(unsaved) - Kestrune");
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(frame->EditedDesign().layers[0].main.type, kSine);
  EXPECT_TRUE(frame->EditedDesign().layerEnabled[0]);

  BuildPlay();
  EXPECT_EQ(frame->PendingActions(), unsigned(MainFrame::Play | MainFrame::BuildIfChanged));
  Idle();
  EXPECT_FALSE(frame->HasUnbuiltChanges());
  EXPECT_FALSE(frame->IsSaved());
  Idle();  // the title is composed before the pass builds, so it shows the build a pass later
  EXPECT_EQ(frame->GetTitle(), "<untitled1>(unsaved) - Kestrune");
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(LastPlayedLength(), 176400u);
  EXPECT_EQ(log.Last(AudioDeviceLog::Kind::Open)->format.samplesPerSecond, 44100);
  ASSERT_EQ(HistorySize(), 1u);
  EXPECT_EQ(frame->HistoryWindow()->entries[0].name, "<untitled1>");
  EXPECT_FALSE(frame->HistoryWindow()->entries[0].saved);
  EXPECT_TRUE(
      GralmixSound::SameDesign(frame->HistoryWindow()->entries[0].sound, frame->EditedDesign()));
  // A sine is heard: the built data is not silence.
  const auto* pcm = frame->Result().Pcm();
  ASSERT_NE(pcm, nullptr);
  bool sound = false;
  for (int i = 0; i < frame->Result().pcmSize && !sound; ++i) sound = pcm[i] != 0;
  EXPECT_TRUE(sound);

  SetAutoBuild(true);
  Idle();  // nothing changed: nothing built, nothing played
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(HistorySize(), 1u);

  const double expected[] = {466.2, 493.9, 523.3};
  for (double frequency : expected) {
    Press(ctlid::kSharpBase, 0);
    Idle();
    EXPECT_DOUBLE_EQ(frame->EditedDesign().layers[0].main.frequency, frequency);
    Idle();  // a second pass without an edit adds nothing
  }
  EXPECT_EQ(Plays(), 4);
  EXPECT_EQ(HistorySize(), 4u);
  EXPECT_EQ(frame->PendingActions(), 0u);
}

// In the running event loop the repaint that a build asks for brings the next idle pass, which
// puts the unsaved mark into the title without further input.
TEST_F(MainFrameEditingTest, RunningLoopShowsTheUnsavedMarkAfterABuild) {
  frame->Show();
  ChooseWave(0, kSine);
  BuildPlay();
  int passes = 0;
  wxString title;
  int passesAtTitle = 0;
  wxTimer look, stop, limit;
  wxEventLoop loop;
  // The clock starts at the build, however long a loaded machine takes to get there.
  frame->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
    ++passes;
    event.Skip();
    if (Plays() == 1 && !look.IsRunning() && !stop.IsRunning() && title.empty()) {
      look.StartOnce(400);
      stop.StartOnce(800);
    }
  });
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    title = frame->GetTitle();
    passesAtTitle = passes;
  });
  stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  limit.StartOnce(20000);
  loop.Run();
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(title, "<untitled1>(unsaved) - Kestrune");
  // Left alone, the passes stop: between the two timers only the first timer's own event
  // brings one. Other test programs sharing the virtual display may send a few events of their
  // own (focus, expose); a handler asking for more idle time would bring thousands.
  EXPECT_LT(passes - passesAtTitle, 10);
}

TEST_F(MainFrameEditingTest, OnlyAMainWaveOtherThanNoneSwitchesTheLayerOn) {
  ChooseWave(4, kSine);  // FM oscillator of layer 2
  EXPECT_FALSE(LayerEnableCheck(frame, 1)->GetValue());
  ChooseWave(8, kSaw);  // volume oscillator of layer 3
  EXPECT_FALSE(LayerEnableCheck(frame, 2)->GetValue());
  ChooseWave(3, 0);  // "None" for a main oscillator
  EXPECT_FALSE(LayerEnableCheck(frame, 1)->GetValue());
  EXPECT_EQ(TabImage(1), MainFrame::kSpeakerOff);
  ChooseWave(9, kSaw);  // main oscillator of layer 4
  EXPECT_TRUE(LayerEnableCheck(frame, 3)->GetValue());
  EXPECT_EQ(TabImage(3), MainFrame::kSpeakerOn);

  // The user's own switch sets the tab too.
  ToggleLayer(3, false);
  EXPECT_EQ(TabImage(3), MainFrame::kSpeakerOff);
  ToggleLayer(2, true);
  EXPECT_EQ(TabImage(2), MainFrame::kSpeakerOn);
}

TEST_F(MainFrameEditingTest, EditsThatCannotBeHeardChangeNothing) {
  ChooseWave(0, kSine);  // layer 1 on, FM and volume oscillators "None"
  SetAutoBuild(true);
  Idle();
  ASSERT_EQ(Plays(), 1);
  const std::size_t entries = HistorySize();

  // Layer 2 is off: none of its fields counts.
  UserSets(FrequencyField(frame, 3), 1000.0);
  UserChooses(WaveTypeSelector(frame, 4), kSaw);
  UserSets(PanField(frame, 1), -40);
  UserSets(EnvelopeLevelField(frame, 4), 10);
  UserSets(EnvelopeTimeField(frame, 5), 2.5);
  // Layer 1's FM oscillator is "None": its frequency, volume, offset and reverse do not count.
  UserSets(FrequencyField(frame, 1), 123.4);
  UserSets(VolumeField(frame, 1), 150.0);
  UserSets(OffsetField(frame, 1), 20.0);
  UserSets(ReverseCheck(frame, 1), true);
  Idle();
  EXPECT_FALSE(frame->HasUnbuiltChanges());
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(HistorySize(), entries);
  // Their previews still follow the controls.
  EXPECT_EQ(WaveformView(frame, 4)->sound->layers[0].main.type, kSaw);
  EXPECT_GT(WaveformView(frame, 4)->sound->pcmSize, 0);
  EXPECT_DOUBLE_EQ(WaveformView(frame, 1)->sound->layers[0].main.frequency, 123.4);
  EXPECT_EQ(WaveformView(frame, 1)->sound->pcmSize, 0);

  // Reverting an edit after it was taken over still counts as a change.
  SetAutoBuild(false);
  UserSets(FrequencyField(frame, 0), 441.0);
  Idle();
  UserSets(FrequencyField(frame, 0), 440.0);
  Idle();
  EXPECT_TRUE(frame->HasUnbuiltChanges());
}

// The window reads its fields for the session once per change, whatever made it (a field, a
// button, a view, a paste, undo), and not at all in passes where nothing changed.
TEST_F(MainFrameEditingTest, FieldsAreReadOncePerChangeAndNeverWithoutOne) {
  ChooseWave(0, kSine);
  Idle();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool(const GralmixSound&)> shown;  // the session's fields show the change
  };
  const auto layer = [](const GralmixSound& fields, int l) { return fields.layers[l]; };
  const Case cases[] = {
      {"frequency", [&] { UserSets(FrequencyField(frame, 0), 300.0); },
       [&](const GralmixSound& f) { return layer(f, 0).main.frequency == 300.0; }},
      {"volume", [&] { UserSets(VolumeField(frame, 0), 70.0); },
       [&](const GralmixSound& f) { return layer(f, 0).main.volume == 70.0; }},
      {"offset", [&] { UserSets(OffsetField(frame, 0), 12.5); },
       [&](const GralmixSound& f) { return layer(f, 0).main.offset == 12.5; }},
      {"reverse", [&] { UserSets(ReverseCheck(frame, 0), true); },
       [&](const GralmixSound& f) { return layer(f, 0).main.reverse; }},
      {"wave type of a modulator", [&] { ChooseWave(1, kSaw); },
       [&](const GralmixSound& f) { return layer(f, 0).fm.type == kSaw; }},
      {"envelope level", [&] { UserSets(EnvelopeLevelField(frame, 1), 40); },
       [&](const GralmixSound& f) { return layer(f, 0).points[1].level == 40; }},
      {"envelope time", [&] { UserSets(EnvelopeTimeField(frame, 2), 0.75); },
       [&](const GralmixSound& f) { return layer(f, 0).points[2].time == 0.75; }},
      {"pan", [&] { UserSets(PanField(frame, 0), -20); },
       [&](const GralmixSound& f) { return layer(f, 0).pan == -20; }},
      {"length", [&] { UserSets(LengthField(frame), 0.5); },
       [&](const GralmixSound& f) { return f.sampleCount == 22050; }},
      {"layer switch", [&] { ToggleLayer(2, true); },
       [&](const GralmixSound& f) { return f.layerEnabled[2]; }},
      {"frequency button", [&] { Press(ctlid::kMul2Base, 0); },
       [&](const GralmixSound& f) { return layer(f, 0).main.frequency == 600.0; }},
      {"drag on a wave view",
       [&] {
         WaveformControllerEvent drag(WaveformView(frame, 0), 10, -90.0);
         WaveformView(frame, 0)->GetEventHandler()->ProcessEvent(drag);
       },
       [&](const GralmixSound& f) { return layer(f, 0).main.volume == 90.0; }},
      {"envelope view",
       [&] {
         EnvelopeMonitorEvent envelope(EnvelopeView(frame, 0), {90, 60, 10}, {0.0, 0.5, 1.0});
         EnvelopeView(frame, 0)->GetEventHandler()->ProcessEvent(envelope);
       },
       [&](const GralmixSound& f) { return layer(f, 0).points[2].level == 10; }},
      {"pan from the envelope view",
       [&] {
         wxCommandEvent event = MakeEnvelopePanEvent(EnvelopeView(frame, 0), 55);
         EnvelopeView(frame, 0)->GetEventHandler()->ProcessEvent(event);
       },
       [&](const GralmixSound& f) { return layer(f, 0).pan == 55; }},
      {"paste of layer 1 on layer 4",
       [&] {
         Notebook(frame)->SetSelection(0);
         Menu(ctlid::kLayerCopy);
         Notebook(frame)->SetSelection(3);
         Menu(ctlid::kLayerPaste);
       },
       [&](const GralmixSound& f) { return layer(f, 3).main.type == kSine; }},
      {"undo", [&] { Menu(wxID_UNDO); },
       [&](const GralmixSound& f) { return layer(f, 3).main.type == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned before = frame->FieldReadings();
    c.change();
    Idle();
    Idle();
    EXPECT_TRUE(c.shown(frame->Session().Fields()));
    EXPECT_LE(frame->FieldReadings() - before, 1u);
    EXPECT_GE(frame->FieldReadings() - before, 1u);
  }
  const unsigned settled = frame->FieldReadings();
  for (int pass = 0; pass < 3; ++pass) Idle();
  EXPECT_EQ(frame->FieldReadings(), settled);
}

TEST_F(MainFrameEditingTest, FrequencyButtonsRoundToTheFieldsDecimal) {
  struct Case {
    int base;
    double from, to;
  };
  const Case cases[] = {
      {ctlid::kSharpBase, 440.0, 466.2},    {ctlid::kFlatBase, 466.2, 440.0},
      {ctlid::kMul2Base, 440.0, 880.0},     {ctlid::kDiv2Base, 440.0, 220.0},
      {ctlid::kMul2Base, 44100.0, 44100.0}, {ctlid::kMul2Base, 30000.0, 44100.0},
      {ctlid::kDiv2Base, 0.1, 0.1},         {ctlid::kDiv2Base, 0.0, 0.0},
      {ctlid::kFlatBase, 0.1, 0.1},         {ctlid::kSharpBase, 44100.0, 44100.0},
  };
  for (const Case& c : cases) {
    for (int k : {0, 7, 11}) {
      SCOPED_TRACE(testing::Message()
                   << "button base " << c.base << " k " << k << " from " << c.from);
      UserSets(FrequencyField(frame, k), c.from);
      Press(c.base, k);
      EXPECT_DOUBLE_EQ(FrequencyField(frame, k)->GetValue(), c.to);
    }
  }
  // Round trip, and the value that reaches the design is the one shown.
  UserSets(FrequencyField(frame, 0), 440.0);
  ChooseWave(0, kSine);
  Press(ctlid::kSharpBase, 0);
  Idle();
  EXPECT_DOUBLE_EQ(frame->EditedDesign().layers[0].main.frequency, 466.2);
  Press(ctlid::kFlatBase, 0);
  Idle();
  EXPECT_DOUBLE_EQ(frame->EditedDesign().layers[0].main.frequency, 440.0);
}

TEST_F(MainFrameEditingTest, BuildPlayWithoutAChangePlaysTheResultWithoutAnEntry) {
  ChooseWave(0, kSine);
  BuildPlay();
  Idle();
  ASSERT_EQ(Plays(), 1);
  ASSERT_EQ(HistorySize(), 1u);
  const std::vector<std::uint8_t> image(frame->Result().image.begin(), frame->Result().image.end());

  BuildPlay();
  Idle();
  EXPECT_EQ(Plays(), 2);
  EXPECT_EQ(HistorySize(), 1u);
  EXPECT_EQ(frame->Result().image, image);
  EXPECT_EQ(LastPlayedLength(), image.size() - 46);

  // Build+Play replaces other pending bits: a pending forced build is dropped.
  frame->RequestActions(MainFrame::ForceBuild | MainFrame::MarkSaved);
  BuildPlay();
  Idle();
  EXPECT_EQ(HistorySize(), 1u);
  EXPECT_FALSE(frame->IsSaved());
}

TEST_F(MainFrameEditingTest, EditsOnlyMarkTheDesignChangedUntilBuildPlay) {
  ChooseWave(0, kSine);
  Idle();
  UserSets(VolumeField(frame, 0), 80.0);
  Idle();
  UserSets(PanField(frame, 0), 30);
  Idle();
  EXPECT_TRUE(frame->HasUnbuiltChanges());
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(HistorySize(), 0u);
  EXPECT_EQ(frame->Result().pcmSize, 176400);  // still the silent first build
  BuildPlay();
  Idle();
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(HistorySize(), 1u);
  EXPECT_EQ(frame->Result().layers[0].pan, 30);
}

TEST_F(MainFrameEditingTest, PendingActionsCombine) {
  ChooseWave(0, kSine);
  Idle();  // changed, not built
  struct Case {
    unsigned actions;
    bool change;
    bool built, played, entry;
  };
  // Whether the design is saved follows the design alone, built or not: it is unsaved exactly
  // when the case changed it.
  const Case cases[] = {
      {MainFrame::BuildIfChanged, false, false, false, false},
      {MainFrame::BuildIfChanged, true, true, false, true},
      {MainFrame::ForceBuild, false, true, false, true},
      {MainFrame::ForceBuild | MainFrame::NoHistory | MainFrame::MarkSaved, false, true, false,
       false},
      {MainFrame::ForceBuild | MainFrame::MarkSaved, false, true, false, true},
      {MainFrame::ForceBuild | MainFrame::PlayIfBuilt | MainFrame::NoHistory, false, true, true,
       false},
      {MainFrame::PlayIfBuilt, true, false, false, false},
      {MainFrame::Play | MainFrame::NoHistory, false, false, true, false},
  };
  double volume = 60.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "actions 0x" << std::hex << c.actions);
    // Start each case from a saved, built state.
    frame->RequestActions(MainFrame::ForceBuild | MainFrame::NoHistory | MainFrame::MarkSaved);
    Idle();
    ASSERT_TRUE(frame->IsSaved());
    const int plays = Plays();
    const std::size_t entries = HistorySize();
    if (c.change) UserSets(VolumeField(frame, 0), volume += 1.0);
    frame->SyncDesign();
    // The result view shows the window's result: a build replaces it, and with it this mark.
    ResultView(frame)->sound->version = 1;
    frame->RequestActions(c.actions);
    frame->ProcessPendingActions();
    EXPECT_EQ(frame->Result().version != 1, c.built);
    EXPECT_EQ(Plays() - plays, c.played ? 1 : 0);
    EXPECT_EQ(HistorySize() - entries, c.entry ? 1u : 0u);
    if (c.entry) {
      EXPECT_EQ(frame->HistoryWindow()->entries.back().saved,
                (c.actions & MainFrame::MarkSaved) != 0);
    }
    EXPECT_EQ(frame->IsSaved(), !c.change);
    EXPECT_EQ(frame->PendingActions(), 0u);
  }
}

TEST_F(MainFrameEditingTest, ChangedPreviewsAreRebuiltAndOnlyThose) {
  ChooseWave(0, kSine);
  ChooseWave(1, kSaw);
  Idle();
  EXPECT_EQ(WaveformView(frame, 0)->sound->pcmSize, 88200);  // mono, 16 bits, 1 s
  EXPECT_EQ(WaveformView(frame, 0)->sound->channels, gmxio::GMXCHANNEL_MONO);
  EXPECT_TRUE(WaveformView(frame, 0)->sound->layerEnabled[0]);
  EXPECT_EQ(WaveformView(frame, 0)->sound->layers[0].points[1].time, 10.0);
  EXPECT_EQ(WaveformView(frame, 1)->sound->layers[0].main.type, kSaw);  // the FM wave, heard alone
  EXPECT_EQ(EnvelopeView(frame, 0)->sound->pcmSize, 176400);            // the layer, stereo
  EXPECT_EQ(EnvelopeView(frame, 1)->sound->pcmSize, 0);                 // switched off

  // A field the comparison ignores marks which stored previews, as the views show them, are
  // replaced.
  for (int k = 0; k < MainFrame::kOscillators; ++k) WaveformView(frame, k)->sound->pcmOffset = -7;
  for (int layer = 0; layer < MainFrame::kLayers; ++layer)
    EnvelopeView(frame, layer)->sound->pcmOffset = -7;
  UserSets(OffsetField(frame, 1), 25.0);
  Idle();
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(WaveformView(frame, k)->sound->pcmOffset == -7, k != 1) << k;
  for (int layer = 0; layer < 4; ++layer)
    EXPECT_EQ(EnvelopeView(frame, layer)->sound->pcmOffset == -7, layer != 0) << layer;
  EXPECT_DOUBLE_EQ(WaveformView(frame, 1)->sound->layers[0].main.offset, 25.0);

  // The length reaches every preview.
  UserSets(LengthField(frame), 0.5);
  Idle();
  EXPECT_EQ(WaveformView(frame, 0)->sound->sampleCount, 22050);
  EXPECT_EQ(WaveformView(frame, 0)->sound->pcmSize, 44100);
  EXPECT_EQ(EnvelopeView(frame, 3)->sound->sampleCount, 22050);

  // A zero length has nothing to render: no preview data, nothing played.
  SetAutoBuild(true);
  UserSets(LengthField(frame), 0.0);
  Idle();
  EXPECT_EQ(frame->EditedDesign().sampleCount, 0);
  EXPECT_EQ(WaveformView(frame, 0)->sound->pcmSize, 0);
  EXPECT_EQ(frame->Result().pcmSize, 0);
  EXPECT_EQ(Plays(), 0);
}

// A preview is built when its view is drawn: the views on the page in view build theirs as the
// shown window repaints; a view on a page not shown holds its new design unbuilt until its page
// is chosen. The views are taken straight from the window here, without drawing them first.
TEST_F(MainFrameEditingTest, APreviewIsBuiltWhenItsViewIsDrawn) {
  auto* shown = guitest::Control<WaveformController>(frame, ctlid::kWaveformViewBase + 0);
  auto* hidden = guitest::Control<WaveformController>(frame, ctlid::kWaveformViewBase + 4);
  // Waits for the display without assuming its speed: a generous bound, never reached normally.
  auto waitUntil = [this](const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
      guitest::ProcessPendingEvents();
      frame->Update();
      wxMilliSleep(5);
    }
  };
  frame->SetPosition(wxPoint(0, 0));
  frame->Show();
  ChooseWave(0, kSine);  // layer 1's main oscillator, on the first page
  ChooseWave(4, kSaw);   // layer 2's FM oscillator, on the second page
  Idle();
  EXPECT_EQ(hidden->sound->layers[0].main.type, kSaw);  // the design is taken over at once
  waitUntil([&] { return shown->sound->pcmSize != 0; });
  EXPECT_EQ(shown->sound->pcmSize, 88200);
  EXPECT_EQ(hidden->sound->pcmSize, 0);

  Notebook(frame)->SetSelection(1);
  waitUntil([&] { return hidden->sound->pcmSize != 0; });
  EXPECT_EQ(hidden->sound->pcmSize, 88200);
  EXPECT_EQ(hidden->sound->layers[0].main.type, kSaw);
}

TEST_F(MainFrameEditingTest, DragOnAWaveformSetsOffsetWithWrapAroundVolumeAndReverse) {
  struct Case {
    double offset;
    int dx;
    double value;
    double offsetAfter;
    double volumeAfter;
    bool reverseAfter;
  };
  const Case cases[] = {
      {2.0, 25, 120.0, 97.0, 120.0, false},  {99.0, -10, -80.0, 1.0, 80.0, true},
      {50.0, 10, 0.0, 48.0, 0.0, false},     {0.0, 0, -200.0, 0.0, 200.0, true},
      {10.0, -3, 250.0, 10.6, 200.0, false},  // beyond the view: the volume field limits it
  };
  for (int k : {0, 5, 11}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "k " << k << " offset " << c.offset << " dx " << c.dx);
      UserSets(OffsetField(frame, k), c.offset);
      WaveformControllerEvent drag(WaveformView(frame, k), c.dx, c.value);
      WaveformView(frame, k)->GetEventHandler()->ProcessEvent(drag);
      EXPECT_DOUBLE_EQ(OffsetField(frame, k)->GetValue(), c.offsetAfter);
      EXPECT_DOUBLE_EQ(VolumeField(frame, k)->GetValue(), c.volumeAfter);
      EXPECT_EQ(ReverseCheck(frame, k)->GetValue(), c.reverseAfter);
    }
  }
}

TEST_F(MainFrameEditingTest, ViewMessagesReachTheirFields) {
  // One view position for every view, whichever view asked.
  for (wxWindow* sender : {static_cast<wxWindow*>(WaveformView(frame, 4)),
                           static_cast<wxWindow*>(EnvelopeView(frame, 2)),
                           static_cast<wxWindow*>(ResultView(frame))}) {
    const int zoom = sender == ResultView(frame) ? 40 : 5;
    WaveformMonitorEvent position(sender, 0, zoom);
    sender->GetEventHandler()->ProcessEvent(position);
    for (int k = 0; k < MainFrame::kOscillators; ++k) EXPECT_EQ(WaveformView(frame, k)->zoom, zoom);
    for (int layer = 0; layer < MainFrame::kLayers; ++layer)
      EXPECT_EQ(EnvelopeView(frame, layer)->zoom, zoom);
    EXPECT_EQ(ResultView(frame)->zoom, zoom);
  }

  // The envelope of layer 3 from its view.
  EnvelopeMonitorEvent envelope(EnvelopeView(frame, 2), {80, 50, 0}, {0.012, 1.5, 3.25});
  EnvelopeView(frame, 2)->GetEventHandler()->ProcessEvent(envelope);
  const int levels[] = {80, 50, 0};
  const double times[] = {0.012, 1.5, 3.25};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(EnvelopeLevelField(frame, 6 + p)->GetValue(), levels[p]);
    EXPECT_DOUBLE_EQ(EnvelopeTimeField(frame, 6 + p)->GetValue(), times[p]);
    EXPECT_EQ(EnvelopeLevelField(frame, p)->GetValue(), 100);  // other layers untouched
  }

  // The pan of layer 2 from its view; the field limits values beyond the edges.
  const int pans[][2] = {{-35, -35}, {100, 100}, {150, 100}, {-130, -100}};
  for (const auto& pan : pans) {
    wxCommandEvent event = MakeEnvelopePanEvent(EnvelopeView(frame, 1), pan[0]);
    EnvelopeView(frame, 1)->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(PanField(frame, 1)->GetValue(), pan[1]);
  }
  EXPECT_EQ(PanField(frame, 0)->GetValue(), 0);
}

TEST_F(MainFrameEditingTest, EnvelopeFieldChangesRedrawTheirLayersView) {
  EnvelopeLevelField(frame, 4)->SetValue(42);
  EnvelopeTimeField(frame, 5)->SetValue(0.25);
  EXPECT_EQ(EnvelopeView(frame, 1)->levels[1], 100);  // set from code: no event yet
  wxSpinEvent level(wxEVT_SPINCTRL, ctlid::kEnvelopeLevelBase + 4);
  level.SetEventObject(EnvelopeLevelField(frame, 4));
  EnvelopeLevelField(frame, 4)->GetEventHandler()->ProcessEvent(level);
  EXPECT_EQ(EnvelopeView(frame, 1)->levels[1], 42);
  EXPECT_DOUBLE_EQ(EnvelopeView(frame, 1)->times[2], 0.25);

  EnvelopeTimeField(frame, 9)->SetValue(1.234);
  wxSpinDoubleEvent time(wxEVT_SPINCTRLDOUBLE, ctlid::kEnvelopeTimeBase + 9);
  time.SetEventObject(EnvelopeTimeField(frame, 9));
  EnvelopeTimeField(frame, 9)->GetEventHandler()->ProcessEvent(time);
  EXPECT_DOUBLE_EQ(EnvelopeView(frame, 3)->times[0], 1.234);
}

TEST_F(MainFrameEditingTest, LayerPasteOntoASwitchedOffLayerCountsOnlyOnceItIsOn) {
  // Before any copy, the clipboard holds the default layer of start-up.
  Notebook(frame)->SetSelection(1);
  UserSets(FrequencyField(frame, 3), 999.0);
  UserSets(PanField(frame, 1), 12);
  Menu(ctlid::kLayerPaste);
  EXPECT_DOUBLE_EQ(FrequencyField(frame, 3)->GetValue(), 440.0);
  EXPECT_EQ(PanField(frame, 1)->GetValue(), 0);
  EXPECT_EQ(EnvelopeLevelField(frame, 3)->GetValue(), 100);
  EXPECT_DOUBLE_EQ(EnvelopeTimeField(frame, 4)->GetValue(), 0.1);

  // Copy a layer that sounds.
  Notebook(frame)->SetSelection(0);
  ChooseWave(0, kSaw);
  ChooseWave(2, kSine);
  UserSets(FrequencyField(frame, 0), 220.5);
  UserSets(ReverseCheck(frame, 2), true);
  UserSets(VolumeField(frame, 2), 120.0);
  UserSets(OffsetField(frame, 0), 33.3);
  UserSets(EnvelopeLevelField(frame, 1), 70);
  UserSets(EnvelopeTimeField(frame, 2), 0.5);
  UserSets(PanField(frame, 0), -60);
  Menu(ctlid::kLayerCopy);
  EXPECT_TRUE(frame->LayerClipboard().layerEnabled[0]);
  EXPECT_EQ(frame->LayerClipboard().layers[0].main.type, kSaw);

  SetAutoBuild(true);
  Idle();
  const int plays = Plays();

  Notebook(frame)->SetSelection(2);
  Menu(ctlid::kLayerPaste);
  EXPECT_EQ(WaveTypeSelector(frame, 6)->GetValue(), "Saw");
  EXPECT_EQ(WaveTypeSelector(frame, 8)->GetValue(), "Sine");
  EXPECT_DOUBLE_EQ(FrequencyField(frame, 6)->GetValue(), 220.5);
  EXPECT_TRUE(ReverseCheck(frame, 8)->GetValue());
  EXPECT_EQ(EnvelopeView(frame, 2)->levels[1], 70);  // the view follows the pasted envelope
  EXPECT_FALSE(LayerEnableCheck(frame, 2)->GetValue());
  EXPECT_EQ(TabImage(2), MainFrame::kSpeakerOff);
  Idle();
  EXPECT_FALSE(frame->HasUnbuiltChanges());
  EXPECT_EQ(Plays(), plays);

  ToggleLayer(2, true);
  Idle();
  EXPECT_EQ(Plays(), plays + 1);
  const gmxio::SoundLayer& pasted = frame->EditedDesign().layers[2];
  const gmxio::SoundLayer& source = frame->EditedDesign().layers[0];
  GralmixSound a, b;
  a.layers[0] = pasted;
  b.layers[0] = source;
  EXPECT_TRUE(GralmixSound::SameDesign(a, b));
}

TEST_F(MainFrameEditingTest, LoadDesignToControlsShowsADesignThatReadsBackTheSame) {
  GralmixSound design;
  design.sampleCount = 123456;  // 2.79945 s: comes back rounded to 0.01 s
  design.layerEnabled = {true, false, true, false};
  gmxio::SoundLayer& layer = design.layers[0];
  layer.points[0] = {true, 0.005, 90};
  layer.points[1] = {true, 1.25, 40};
  layer.points[2] = {true, 2.0, 0};
  layer.pan = -25;
  layer.main = {kSaw, true, 1234.5, 150.0, 12.3};
  layer.fm = {kSine, false, 3.0, 200.0, 0.0};
  design.layers[2].main = {16, false, 44100.0, 0.0, 100.0};
  design.layers[2].points[0] = {true, 10.0, 100};
  // A switched-off layer shows the default envelope, but its oscillators as they are.
  design.layers[1].main = {kSine, false, 880.0, 50.0, 0.0};
  design.layers[1].points[1] = {true, 5.0, 5};

  frame->LoadDesignToControls(design);
  EXPECT_TRUE(LayerEnableCheck(frame, 0)->GetValue());
  EXPECT_FALSE(LayerEnableCheck(frame, 1)->GetValue());
  EXPECT_EQ(TabImage(0), MainFrame::kSpeakerOn);
  EXPECT_EQ(TabImage(1), MainFrame::kSpeakerOff);
  EXPECT_EQ(WaveTypeSelector(frame, 3)->GetValue(), "Sine");
  EXPECT_EQ(EnvelopeLevelField(frame, 4)->GetValue(), 100);
  EXPECT_DOUBLE_EQ(EnvelopeTimeField(frame, 4)->GetValue(), 0.1);
  EXPECT_EQ(EnvelopeView(frame, 0)->levels[1], 40);
  EXPECT_DOUBLE_EQ(LengthField(frame)->GetValue(), 2.80);
  EXPECT_EQ(frame->PendingActions(), 0u);  // loading requests nothing by itself

  GralmixSound read;
  frame->ReadDesignFromControls(read);
  GralmixSound expected = design;
  expected.sampleCount = 123480;
  expected.layers[1] = gmxio::SoundLayer();  // switched off: not read
  EXPECT_TRUE(GralmixSound::SameDesign(read, expected));

  // The edited design follows at the next pass.
  Idle();
  EXPECT_TRUE(GralmixSound::SameDesign(frame->EditedDesign(), expected));
  EXPECT_TRUE(frame->HasUnbuiltChanges());
}

TEST_F(MainFrameEditingTest, StartUntitledDesignResetsAndNumbersTheNextDesign) {
  ChooseWave(0, kSine);
  UserSets(PanField(frame, 0), 50);
  UserSets(LengthField(frame), 3.0);
  UserSets(EnvelopeLevelField(frame, 0), 5);
  BuildPlay();
  Idle();
  ASSERT_FALSE(frame->IsSaved());

  frame->StartUntitledDesign();
  EXPECT_EQ(frame->DocumentName(), "<untitled2>");
  EXPECT_EQ(frame->PendingActions(), 0x52u);
  EXPECT_FALSE(LayerEnableCheck(frame, 0)->GetValue());
  EXPECT_EQ(WaveTypeSelector(frame, 0)->GetValue(), "None");
  EXPECT_EQ(EnvelopeLevelField(frame, 0)->GetValue(), 100);
  EXPECT_DOUBLE_EQ(LengthField(frame)->GetValue(), 1.0);
  const std::size_t entries = HistorySize();
  const int plays = Plays();
  Idle();
  Idle();
  EXPECT_EQ(frame->GetTitle(), "<untitled2> - Kestrune");
  EXPECT_TRUE(frame->IsSaved());
  EXPECT_EQ(HistorySize(), entries);
  EXPECT_EQ(Plays(), plays);
  EXPECT_EQ(frame->Result().pcmSize, 176400);
  frame->StartUntitledDesign();
  EXPECT_EQ(frame->DocumentName(), "<untitled3>");
}

TEST_F(MainFrameEditingTest, JapaneseUntitledNameAndUnsavedMark) {
  frame->Destroy();
  guitest::ProcessPendingEvents();
  guitest::ScopedLanguage japanese(texts::kJapanese);
  frame = new MainFrame("Kestrune");
  Idle();
  EXPECT_EQ(frame->GetTitle(), wxString(L"<無題1> - Kestrune"));
  ChooseWave(0, kSine);
  BuildPlay();
  Idle();
  Idle();
  EXPECT_EQ(frame->GetTitle(), wxString(L"<無題1>(未保存) - Kestrune"));
}

TEST_F(MainFrameEditingTest, QualityOnlyChangeRebuildsWithoutAnEntryWhenAutomatic) {
  ChooseWave(0, kSine);
  SetAutoBuild(true);
  Idle();
  ASSERT_EQ(Plays(), 1);
  ASSERT_EQ(HistorySize(), 1u);

  QualityAnswer shown{};
  wxTEST_DIALOG(Menu(ctlid::kBuildQuality),
                wxExpectModal<BuildQualityDialog>(wxID_OK, {0, 0, 0}, &shown));
  EXPECT_EQ(shown.channel, 1);  // stereo
  EXPECT_EQ(shown.bits, 1);     // 16 bits
  EXPECT_EQ(shown.rate, 2);     // 44100 Hz
  EXPECT_EQ(frame->BuildChannels(), gmxio::GMXCHANNEL_MONO);
  EXPECT_EQ(frame->BuildBitsPerSample(), gmxio::GMXSAMPLEBIT_8);
  EXPECT_EQ(frame->BuildSamplesPerSecond(), gmxio::GMXSAMPLESPERSEC_11025);

  Idle();
  EXPECT_EQ(Plays(), 2);
  EXPECT_EQ(HistorySize(), 1u);  // no entry for a quality-only rebuild
  EXPECT_EQ(frame->Result().pcmSize, 11025);
  EXPECT_EQ(log.Last(AudioDeviceLog::Kind::Open)->format.samplesPerSecond, 11025);
  EXPECT_EQ(WaveformView(frame, 0)->sound->samplesPerSecond, gmxio::GMXSAMPLESPERSEC_11025);
  EXPECT_EQ(WaveformView(frame, 0)->sound->pcmSize, 11025);  // previews stay mono
  EXPECT_EQ(EnvelopeView(frame, 0)->sound->pcmSize, 11025);

  // NoHistory lasted one pass: the next edit is recorded.
  Press(ctlid::kSharpBase, 0);
  Idle();
  EXPECT_EQ(HistorySize(), 2u);

  // The dialog preselects the stored quality; Cancel stores nothing.
  wxTEST_DIALOG(Menu(ctlid::kBuildQuality),
                wxExpectModal<BuildQualityDialog>(wxID_CANCEL, {1, 1, 1}, &shown));
  EXPECT_EQ(shown.channel, 0);
  EXPECT_EQ(shown.bits, 0);
  EXPECT_EQ(shown.rate, 0);
  EXPECT_EQ(frame->BuildChannels(), gmxio::GMXCHANNEL_MONO);
  EXPECT_EQ(frame->BuildSamplesPerSecond(), gmxio::GMXSAMPLESPERSEC_11025);
  Idle();
  EXPECT_EQ(Plays(), 3);  // only the sharp above played
}

TEST_F(MainFrameEditingTest, QualityOnlyChangeWaitsForBuildPlayAndThenAddsAnEntry) {
  QualityAnswer shown{};
  wxTEST_DIALOG(Menu(ctlid::kBuildQuality),
                wxExpectModal<BuildQualityDialog>(wxID_OK, {1, 0, 1}, &shown));
  Idle();
  EXPECT_TRUE(frame->HasUnbuiltChanges());
  EXPECT_EQ(frame->EditedDesign().samplesPerSecond, gmxio::GMXSAMPLESPERSEC_22050);
  EXPECT_EQ(Plays(), 0);
  BuildPlay();
  Idle();
  EXPECT_EQ(HistorySize(), 1u);
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(frame->Result().pcmSize, 22050 * 2);  // 1 s, stereo, 8 bits
}

TEST_F(MainFrameEditingTest, WindowMenuItemsShowHideAndFollowTheWindows) {
  struct Item {
    wxMenuItem* item;
    wxWindow* window;
    int id;
  };
  const Item items[] = {
      {frame->GetMenuBar()->FindItem(ctlid::kRandom), frame->RandomWindow(), ctlid::kRandom},
      {frame->GetMenuBar()->FindItem(ctlid::kHistory), frame->HistoryWindow(), ctlid::kHistory}};
  for (const Item& it : items) {
    it.item->Check(true);
    Menu(it.id);
    EXPECT_TRUE(it.window->IsShown());
    Idle();
    EXPECT_TRUE(it.item->IsChecked());

    it.item->Check(false);
    Menu(it.id);
    EXPECT_FALSE(it.window->IsShown());

    // Closed by its close box: the next pass takes the mark off.
    it.item->Check(true);
    Menu(it.id);
    it.window->Close();
    EXPECT_FALSE(it.window->IsShown());
    EXPECT_TRUE(it.item->IsChecked());
    Idle();
    EXPECT_FALSE(it.item->IsChecked());

    // Shown some other way: the pass never sets a mark.
    it.window->Show();
    Idle();
    EXPECT_FALSE(it.item->IsChecked());
    it.window->Hide();
  }
}

}  // namespace
