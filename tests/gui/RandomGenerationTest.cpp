// Random generation into the real main window: the generator itself, how many
// steps each combination of option boxes and layer switches takes, where the
// values land (with the fields' limits and rounding), and what the idle pass
// makes of them.

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "app/MainFrameDetail.h"
#include "controls/EnvelopeMonitor.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "generators/DesignVariation.h"
#include "generators/SoundGenerator.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MainWindowControls.h"
#include "tests/playback/RecordingAudioDevice.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

namespace {

using namespace guitest::mainwindow;

using mainframe_detail::NextRandom;
using mainframe_detail::NextUnitRandom;
using State = std::array<std::uint32_t, 4>;

// A fixed state, so every run draws the same numbers.
constexpr State kFixedState = {123456789u, 362436069u, 521288629u, 88675123u};

// What a field set from code shows: the value limited to the range and rounded to its digits.
double Shown(double value, double minimum, double maximum, int digits) {
  value = std::min(std::max(value, minimum), maximum);
  double shown = 0;
  wxString::Format("%.*f", digits, value).ToCDouble(&shown);
  return shown;
}

// Everything the generator may write, read back from the controls.
struct Fields {
  std::vector<wxString> waves;
  std::vector<bool> reverses;
  std::vector<double> volumes, offsets, frequencies, times;
  std::vector<int> levels, pans;
  bool operator==(const Fields& o) const {
    return waves == o.waves && reverses == o.reverses && volumes == o.volumes &&
           offsets == o.offsets && frequencies == o.frequencies && times == o.times &&
           levels == o.levels && pans == o.pans;
  }
};

class RandomGenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new MainFrame("Kestrune");
    wxTheApp->ProcessIdle();  // the first pass builds the untitled design
    log.calls.clear();
    frame->SetRandomState(kFixedState);
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    guitest::ProcessPendingEvents();
  }

  void Setup(std::array<bool, 4> layers, std::array<bool, RandomFrame::kOptionCount> options) {
    for (int layer = 0; layer < 4; ++layer) UserSets(LayerEnableCheck(frame, layer), layers[layer]);
    for (int i = 0; i < RandomFrame::kOptionCount; ++i)
      frame->RandomWindow()->SetOptionTicked(i, options[i]);
  }
  // A click on the random window's "Random" button, travelling up to the main window.
  void ClickRandom() {
    wxWindow* button =
        frame->RandomWindow()->GetChildren().front()->FindWindow(ctlid::kRandomGenerate);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, ctlid::kRandomGenerate);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // A click on one of the random window's other buttons.
  void ClickButton(int id) {
    wxWindow* button = frame->RandomWindow()->GetChildren().front()->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  int Plays() const {
    int plays = 0;
    for (const auto& call : log.calls) plays += call.kind == gmxio::AudioDeviceLog::Kind::Write;
    return plays;
  }
  gmxio::GralmixSound ShownDesign() const {
    gmxio::GralmixSound shown;
    frame->ReadDesignFromControls(shown);
    return shown;
  }
  Fields Read() const {
    Fields f;
    for (int k = 0; k < MainFrame::kOscillators; ++k) {
      f.waves.push_back(WaveTypeSelector(frame, k)->GetValue());
      f.reverses.push_back(ReverseCheck(frame, k)->GetValue());
      f.volumes.push_back(VolumeField(frame, k)->GetValue());
      f.offsets.push_back(OffsetField(frame, k)->GetValue());
      f.frequencies.push_back(FrequencyField(frame, k)->GetValue());
    }
    for (int e = 0; e < MainFrame::kEnvelopeFields; ++e) {
      f.times.push_back(EnvelopeTimeField(frame, e)->GetValue());
      f.levels.push_back(EnvelopeLevelField(frame, e)->GetValue());
    }
    for (int layer = 0; layer < MainFrame::kLayers; ++layer)
      f.pans.push_back(PanField(frame, layer)->GetValue());
    return f;
  }

  guitest::ScopedRecordingAudio audio;
  gmxio::AudioDeviceLog& log = audio.log;
  wxWeakRef<MainFrame> frame;
};

TEST(RandomGeneratorTest, XorShift128StepsAndUnitNumbers) {
  State state = kFixedState;
  EXPECT_EQ(NextRandom(state), 3701687786u);
  EXPECT_EQ(NextRandom(state), 458299110u);
  EXPECT_EQ(NextRandom(state), 2500872618u);
  EXPECT_EQ(state[3], 2500872618u);  // the result is the new w
  EXPECT_EQ(state[0], 88675123u);    // the words move down one place per step

  // The whole 32-bit range maps onto 0.0..1.0, both ends included. With x = 0 a step gives
  // w ^ (w >> 19), so these states draw 0 and 0xffffffff.
  State lowest = {0, 0, 0, 0};
  EXPECT_EQ(NextUnitRandom(lowest), 0.0);
  State highest = {0, 0, 0, 0xffffffffu ^ (0xffffffffu >> 19)};
  EXPECT_EQ(NextUnitRandom(highest), 1.0);
}

// State after `steps` generator steps from `start`.
State Advanced(State start, int steps) {
  for (int i = 0; i < steps; ++i) NextRandom(start);
  return start;
}

TEST_F(RandomGenerationTest, StepsTakenPerLayerSwitchAndOptionBox) {
  struct Case {
    std::array<bool, 4> layers;
    std::array<bool, RandomFrame::kOptionCount> options;  // Main, FM, Volume, Envelope, Pan
    int steps;
  };
  const Case cases[] = {
      {{false, false, false, false}, {true, true, true, true, true}, 0},
      {{true, true, true, true}, {false, false, false, false, false}, 0},
      {{true, false, true, false}, {false, false, false, false, true}, 2},
      {{false, false, false, true}, {false, true, false, false, false}, 5},
      {{false, true, false, false}, {false, false, false, true, false}, 6},
      {{false, true, false, false}, {true, true, true, true, true}, 22},
      {{true, true, true, true}, {true, true, true, true, true}, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    frame->LoadDesignToControls(gmxio::GralmixSound());
    Setup(c.layers, c.options);
    const Fields before = Read();
    frame->SetRandomState(kFixedState);
    ClickRandom();
    EXPECT_EQ(frame->RandomState(), Advanced(kFixedState, c.steps));
    // A switched-off layer keeps every field; a layer that drew nothing too.
    const Fields after = Read();
    for (int layer = 0; layer < 4; ++layer) {
      const bool drawn = c.layers[layer];
      for (int j = 0; j < 3; ++j) {
        const int k = ctlid::OscillatorSlot(layer, j);
        if (!drawn || !c.options[j]) {
          EXPECT_EQ(after.waves[k], before.waves[k]) << k;
          EXPECT_EQ(after.frequencies[k], before.frequencies[k]) << k;
        }
      }
      if (!drawn || !c.options[RandomFrame::kEnvelope]) {
        for (int p = 0; p < 3; ++p) {
          EXPECT_EQ(after.times[ctlid::PointSlot(layer, p)],
                    before.times[ctlid::PointSlot(layer, p)]);
        }
      }
      if (!drawn || !c.options[RandomFrame::kPan]) {
        EXPECT_EQ(after.pans[layer], before.pans[layer]);
      }
      EXPECT_EQ(LayerEnableCheck(frame, layer)->GetValue(), c.layers[layer]);  // never touched
    }
  }
}

TEST_F(RandomGenerationTest, PansAreDrawnInLayerOrderAndCutTowardZero) {
  Setup({true, false, true, false}, {false, false, false, false, true});
  ClickRandom();
  State expected = kFixedState;
  const int first = static_cast<int>(NextUnitRandom(expected) * 200 - 100);
  const int second = static_cast<int>(NextUnitRandom(expected) * 200 - 100);
  EXPECT_EQ(Read().pans, (std::vector<int>{first, 0, second, 0}));
}

TEST_F(RandomGenerationTest, ValuesLandInTheFieldsWithTheirLimitsAndRounding) {
  const double length = LengthField(frame)->GetValue();
  const wxString name = frame->DocumentName();
  Setup({false, true, false, false}, {true, true, true, true, true});
  ClickRandom();

  State s = kFixedState;
  const Fields got = Read();
  for (int k = 3; k < 6; ++k) {
    SCOPED_TRACE(k);
    const std::uint32_t type = (NextRandom(s) & 0x7fffffff) % 17;
    EXPECT_EQ(got.waves[k], wxString(texts::kWaveTypeNames[type]));
    EXPECT_EQ(WaveTypeSelector(frame, k)->GetSelection(), static_cast<int>(type));
    EXPECT_EQ(got.reverses[k], (NextRandom(s) & 1) == 1);
    EXPECT_EQ(got.volumes[k], Shown(NextUnitRandom(s) * 200, 0, 200, 1));
    EXPECT_EQ(got.offsets[k], Shown(NextUnitRandom(s) * 100, 0, 100, 1));
    EXPECT_EQ(got.frequencies[k], Shown(NextUnitRandom(s) * 44100, 0, 44100, 1));
  }
  for (int e = 3; e < 6; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(got.levels[e], static_cast<int>(NextUnitRandom(s) * 100));
    EXPECT_EQ(got.times[e], Shown(NextUnitRandom(s) * 10, 0, 10, 3));
    // The layer's envelope view shows the new points at once.
    EXPECT_EQ(EnvelopeView(frame, 1)->levels[e - 3], got.levels[e]);
    EXPECT_EQ(EnvelopeView(frame, 1)->times[e - 3], got.times[e]);
  }
  EXPECT_EQ(got.pans[1], static_cast<int>(NextUnitRandom(s) * 200 - 100));
  EXPECT_EQ(frame->RandomState(), s);
  EXPECT_EQ(LengthField(frame)->GetValue(), length);
  EXPECT_EQ(frame->DocumentName(), name);

  // Without Auto Build+Play the next pass takes the design over and waits.
  AutoBuildCheck(frame)->SetValue(false);
  wxTheApp->ProcessIdle();
  EXPECT_TRUE(frame->HasUnbuiltChanges());
  EXPECT_EQ(frame->EditedDesign().layers[1].pan, got.pans[1]);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(RandomGenerationTest, NoneAsMainWaveKeepsTheLayerSwitchedOn) {
  // A state whose first draw picks "None".
  State start = kFixedState;
  for (std::uint32_t seed = 1;; ++seed) {
    start = {seed, 362436069u, 521288629u, 88675123u};
    State probe = start;
    if ((NextRandom(probe) & 0x7fffffff) % 17 == 0) break;
  }
  Setup({true, false, false, false}, {true, false, false, false, false});
  frame->SetRandomState(start);
  ClickRandom();
  wxTheApp->ProcessIdle();
  EXPECT_EQ(WaveTypeSelector(frame, 0)->GetValue(), "None");
  EXPECT_TRUE(LayerEnableCheck(frame, 0)->GetValue());
  EXPECT_TRUE(frame->EditedDesign().layerEnabled[0]);
  EXPECT_EQ(frame->EditedDesign().layers[0].main.type, 0);  // read as absent
}

TEST_F(RandomGenerationTest, SameStateGivesTheSameValues) {
  Setup({true, true, true, true}, {true, true, true, true, true});
  ClickRandom();
  const Fields first = Read();
  ClickRandom();  // the state moved on: other values
  EXPECT_FALSE(Read() == first);
  frame->SetRandomState(kFixedState);
  ClickRandom();
  EXPECT_TRUE(Read() == first);
}

TEST_F(RandomGenerationTest, WithAutoBuildEveryClickPlaysANewUnsavedEntry) {
  AutoBuildCheck(frame)->SetValue(true);
  Setup({true, false, false, false}, {true, false, false, true, false});
  const std::size_t entries = frame->HistoryWindow()->entries.size();
  for (int click = 1; click <= 2; ++click) {
    ClickRandom();
    wxTheApp->ProcessIdle();
    int plays = 0;
    for (const auto& call : log.calls) plays += call.kind == gmxio::AudioDeviceLog::Kind::Write;
    EXPECT_EQ(plays, click);
    ASSERT_EQ(frame->HistoryWindow()->entries.size(), entries + click);
    EXPECT_FALSE(frame->HistoryWindow()->entries.back().saved);
    EXPECT_EQ(wxString::FromUTF8(frame->HistoryWindow()->entries.back().name),
              frame->DocumentName());
  }
}

TEST_F(RandomGenerationTest, TheTopOfEachRangeAndUntickedOscillatorsKeepTheirReverse) {
  // This state's fifth draw is 4294967156, a unit number of 0.9999999676: the frequency lands
  // on the top of its range. Only "Main" is ticked: FM and volume keep their Reverse boxes.
  frame->SetRandomState({10101689u, 362436069u, 521288629u, 88675123u});
  Setup({true, false, false, false}, {true, false, false, false, false});
  for (const int k : {1, 2, 3}) UserSets(ReverseCheck(frame, k), true);
  ClickRandom();
  const Fields got = Read();
  EXPECT_EQ(got.waves[0], "None");  // draw 3558834120
  EXPECT_TRUE(got.reverses[0]);     // draw 334310867
  EXPECT_EQ(got.volumes[0], 123.2);
  EXPECT_EQ(got.offsets[0], 81.3);
  EXPECT_EQ(got.frequencies[0], 44100.0);
  for (const int k : {1, 2, 3}) EXPECT_TRUE(got.reverses[k]) << k;
}

TEST_F(RandomGenerationTest, EachCategoryButtonShowsAWholeNewDesignThatPlaysAtOnce) {
  AutoBuildCheck(frame)->SetValue(true);
  frame->SetStarterRandom(gmxio::SeededRandom(7));
  const std::size_t entries = frame->HistoryWindow()->entries.size();
  for (int c = 0; c < gmxio::SoundGenerator::kCategoryCount; ++c) {
    SCOPED_TRACE(c);
    ClickButton(ctlid::kRandomCategoryBase + c);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(Plays(), c + 1);
    ASSERT_EQ(frame->HistoryWindow()->entries.size(), entries + c + 1);
    EXPECT_FALSE(frame->HistoryWindow()->entries.back().saved);
  }
  EXPECT_EQ(frame->RandomState(), kFixedState);  // the Random button's generator never moves
}

TEST_F(RandomGenerationTest, CategoryDesignsArriveInTheFieldsUnchanged) {
  frame->SetStarterRandom(gmxio::SeededRandom(11));
  gmxio::SeededRandom seeds(11);
  for (int c = 0; c < gmxio::SoundGenerator::kCategoryCount; ++c) {
    SCOPED_TRACE(c);
    ClickButton(ctlid::kRandomCategoryBase + c);
    gmxio::GralmixSound expected;
    gmxio::SoundGenerator(seeds.NextBits())
        .Generate(static_cast<gmxio::SoundCategory>(c), expected);
    EXPECT_TRUE(gmxio::GralmixSound::SameDesign(ShownDesign(), expected));
  }
}

TEST_F(RandomGenerationTest, MutateChangesTheShownDesignByTheAmountInOneStep) {
  AutoBuildCheck(frame)->SetValue(true);
  frame->SetStarterRandom(gmxio::SeededRandom(3));
  ClickButton(ctlid::kRandomCategoryBase + static_cast<int>(gmxio::SoundCategory::Laser));
  wxTheApp->ProcessIdle();
  const gmxio::GralmixSound before = ShownDesign();
  const std::size_t entries = frame->HistoryWindow()->entries.size();
  EXPECT_EQ(frame->RandomWindow()->MutateAmount(), 0.1);  // the default

  frame->RandomWindow()->mutateAmount->SetValue(0.5);
  gmxio::SeededRandom seeds(3);
  seeds.NextBits();  // the laser's
  gmxio::GralmixSound expected = before;
  gmxio::DesignVariation(0.5, seeds.NextBits()).Apply(expected);
  ClickButton(ctlid::kRandomMutate);
  EXPECT_TRUE(gmxio::GralmixSound::SameDesign(ShownDesign(), expected));
  EXPECT_FALSE(gmxio::GralmixSound::SameDesign(ShownDesign(), before));
  wxTheApp->ProcessIdle();
  EXPECT_EQ(Plays(), 2);
  EXPECT_EQ(frame->HistoryWindow()->entries.size(), entries + 1);

  // Amount 0 leaves the design as it is: nothing new to build or play.
  frame->RandomWindow()->mutateAmount->SetValue(0.0);
  ClickButton(ctlid::kRandomMutate);
  EXPECT_TRUE(gmxio::GralmixSound::SameDesign(ShownDesign(), expected));
  wxTheApp->ProcessIdle();
  EXPECT_EQ(Plays(), 2);
}

// Each button of the random window carries out the idle pass's work before it returns, so the
// sound is queued before the window repaints: the undo step, the history entry and the play are
// there with no idle event. A design that comes back unchanged sets no field and reads none.
TEST_F(RandomGenerationTest, APressBuildsPlaysAndRecordsBeforeItReturns) {
  AutoBuildCheck(frame)->SetValue(true);
  frame->SetStarterRandom(gmxio::SeededRandom(5));
  Setup({true, false, false, false}, {true, false, false, true, false});
  wxTheApp->ProcessIdle();
  struct Press {
    const char* name;
    int button;
    double mutateAmount;
    bool changes;
  };
  const Press presses[] = {
      {"category", ctlid::kRandomCategoryBase + static_cast<int>(gmxio::SoundCategory::Laser), 0.1,
       true},
      {"mutate", ctlid::kRandomMutate, 0.5, true},
      {"random", ctlid::kRandomGenerate, 0.1, true},
      {"mutate by nothing", ctlid::kRandomMutate, 0.0, false},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    frame->RandomWindow()->mutateAmount->SetValue(p.mutateAmount);
    const int plays = Plays();
    const std::size_t entries = frame->HistoryWindow()->entries.size();
    const std::size_t states = frame->UndoSteps().StateCount();
    const unsigned readings = frame->FieldReadings();
    if (p.button == ctlid::kRandomGenerate)
      ClickRandom();
    else
      ClickButton(p.button);
    const int step = p.changes ? 1 : 0;
    EXPECT_EQ(Plays(), plays + step);
    EXPECT_EQ(frame->HistoryWindow()->entries.size(), entries + step);
    EXPECT_EQ(frame->UndoSteps().StateCount(), states + step);
    EXPECT_EQ(frame->FieldReadings(), readings + step);
    EXPECT_FALSE(frame->HasUnbuiltChanges());
    EXPECT_EQ(frame->PendingActions(), 0u);
    wxTheApp->ProcessIdle();  // the idle pass after it finds nothing left to do
    EXPECT_EQ(Plays(), plays + step);
    EXPECT_EQ(frame->HistoryWindow()->entries.size(), entries + step);
  }
}

}  // namespace
