// The waveform, envelope and result views and the keyboard on their own, in a
// shown frame on the virtual display, with documents made by hand: mouse events
// are sent to the views as the toolkit delivers them, and the events the views
// send are recorded where the main window would receive them. A few checks
// read the pixels the views draw.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "controls/EnvelopeMonitor.h"
#include "controls/EnvelopeMonitorEvent.h"
#include "controls/ResultMonitor.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "controls/WaveformControllerEvent.h"
#include "controls/WaveformMonitorEvent.h"
#include "design/GralmixSound.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/playback/RecordingAudioDevice.h"

namespace {

using gmxio::AudioDeviceLog;
using gmxio::GralmixSound;

// A document holding `frames` frames of PCM made by hand: every sample of the
// left (or only) channel is `left`, of the right channel `right`.
GralmixSound MakeSound(int frames, int channels, int rate, int bits, int left, int right) {
  GralmixSound sound;
  sound.channels = static_cast<gmxio::GMXCHANNEL>(channels);
  sound.samplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(rate);
  sound.bitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(bits);
  sound.sampleCount = static_cast<int>(static_cast<std::int64_t>(frames) * 44100 / rate);
  sound.image.assign(GralmixSound::kWavHeaderSize, 0);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      const int value = c == 0 ? left : right;
      if (bits == 8) {
        sound.image.push_back(static_cast<std::uint8_t>(value));
      } else {
        sound.image.push_back(static_cast<std::uint8_t>(value & 0xff));
        sound.image.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
      }
    }
  sound.pcmOffset = GralmixSound::kWavHeaderSize;
  sound.pcmSize = static_cast<int>(sound.image.size()) - GralmixSound::kWavHeaderSize;
  return sound;
}

class WaveformViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "views", wxPoint(0, 0), wxSize(1200, 400));
    frame->Bind(EVT_WAVEFORM_CONTROLLER, [this](WaveformControllerEvent& event) {
      controllerEvents.push_back({event.dx, event.value});
    });
    frame->Bind(EVT_WAVEFORM_MONITOR, [this](WaveformMonitorEvent& event) {
      positionEvents.push_back({event.zoom, event.offset});
    });
    frame->Bind(EVT_ENVELOPE_MONITOR,
                [this](EnvelopeMonitorEvent& event) { envelopeEvents.push_back(event); });
    frame->Bind(EVT_ENVELOPE_PAN,
                [this](wxCommandEvent& event) { pans.push_back(event.GetInt()); });
    frame->Show();
  }
  void TearDown() override {
    // The documents the views show are locals of the test body and gone by now: hidden, the
    // frame paints nothing (and reads none of them) while it waits for its destruction.
    if (frame) {
      frame->Hide();
      frame->Destroy();
    }
    guitest::ProcessPendingEvents();
  }

  // A view of the given client size showing `document`.
  template <typename View>
  View* MakeView(const wxSize& size, GralmixSound* document) {
    auto* view = new View(frame, 6280, "[Main]");
    view->SetSize(wxRect(wxPoint(0, 0), size));
    view->sound = document;
    guitest::ProcessPendingEvents();
    return view;
  }

  // A mouse event as the toolkit delivers it to the view.
  static void Mouse(wxWindow* view, wxEventType type, int x, int y, int rotation = 0) {
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetId(view->GetId());
    event.SetPosition(wxPoint(x, y));
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    view->GetEventHandler()->ProcessEvent(event);
  }
  static void LoseCapture(wxWindow* view) {
    if (view->HasCapture()) view->ReleaseMouse();
    wxMouseCaptureLostEvent event(view->GetId());
    event.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(event);
  }

  // The view drawn into a bitmap by its own drawing steps.
  static wxImage Render(WaveformMonitor* view) {
    const wxSize size = view->GetClientSize();
    wxBitmap bitmap(size);
    {
      wxMemoryDC dc(bitmap);
      view->DrawWaveformView(dc);
    }
    return bitmap.ConvertToImage();
  }
  static wxColour Pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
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

  struct Drag {
    std::int32_t dx;
    double value;
  };
  struct Position {
    std::int32_t zoom, offset;
  };
  guitest::ScopedRecordingAudio audio;
  gmxio::AudioDeviceLog& log = audio.log;
  wxWeakRef<wxFrame> frame;
  std::vector<Drag> controllerEvents;
  std::vector<Position> positionEvents;
  std::vector<EnvelopeMonitorEvent> envelopeEvents;
  std::vector<int> pans;
};

TEST_F(WaveformViewsTest, SetViewKeepsZoomAndOffsetWithinTheSound) {
  GralmixSound second = MakeSound(44100, 1, 44100, 16, 0, 0);  // one second
  auto* view = MakeView<ResultMonitor>(wxSize(300, 100), &second);
  struct Case {
    std::int32_t zoom, offset, zoomAfter, offsetAfter;
  };
  const Case cases[] = {
      {1, 100000, 1, 43800},  // the end of the sound stops at the right edge
      {320, 0, 320, 0},       // 44100 - 320 x 300 is negative: the sound starts at the left
      {320, 5000, 320, 0},   {5, 50000, 5, 42600}, {0, -10, 1, 0},
      {400, 20, 320, 0},     {10, 1000, 10, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetView(" << c.zoom << ", " << c.offset << ")");
    view->SetView(c.zoom, c.offset);
    EXPECT_EQ(view->zoom, c.zoomAfter);
    EXPECT_EQ(view->offset, c.offsetAfter);
  }
  // At 11025 frames per second the same second is a quarter of the frames.
  GralmixSound quarter = MakeSound(11025, 1, 11025, 8, 128, 128);
  view->sound = &quarter;
  view->SetView(1, 100000);
  EXPECT_EQ(view->offset, 11025 - 300);

  // Without a document nothing is stored.
  view->sound = nullptr;
  view->SetView(40, 10);
  EXPECT_EQ(view->zoom, 1);
  EXPECT_EQ(view->offset, 11025 - 300);
}

TEST_F(WaveformViewsTest, WheelStepsTheZoomKeepingTheFrameUnderThePointer) {
  GralmixSound tenSeconds = MakeSound(441000, 1, 44100, 16, 0, 0);
  auto* view = MakeView<WaveformController>(wxSize(300, 100), &tenSeconds);
  struct Case {
    std::int32_t zoom, offset;
    int rotation, x;
    std::int32_t zoomAfter, offsetAfter;
  };
  const Case cases[] = {
      {320, 0, 120, 10, 320, 0},                                    // no step above 320
      {160, 1000, 120, 0, 320, 1000},                               // the last step is 320
      {320, 1000, -120, 0, 160, 1000}, {1, 500, -120, 10, 1, 500},  // none below 1
      {5, 1000, -120, 100, 1, 1400},                                // frame 1500 stays at x 100
      {3, 1000, 120, 100, 5, 800},     // a zoom between steps goes to the next step
      {5, 1000, 120, 100, 10, 500},    // frame 1500 stays at x 100
      {20, 30000, 240, 0, 40, 30000},  // one step per event, whatever the rotation
      {40, 100, 120, 299, 80, 0},      // the offset stays within the sound
      {10, 1000, 0, 100, 10, 1000},    // no rotation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rotation " << c.rotation);
    view->zoom = c.zoom;
    view->offset = c.offset;
    Mouse(view, wxEVT_MOUSEWHEEL, c.x, 50, c.rotation);
    EXPECT_EQ(view->zoom, c.zoomAfter);
    EXPECT_EQ(view->offset, c.offsetAfter);
  }
}

TEST_F(WaveformViewsTest, TimeLabelsNameTheGridLinesInTenthsOfASecond) {
  GralmixSound tenSeconds = MakeSound(441000, 1, 44100, 16, 0, 0);
  GralmixSound quarterRate = MakeSound(110250, 1, 11025, 8, 128, 128);
  auto* view = MakeView<ResultMonitor>(wxSize(300, 100), &tenSeconds);
  struct Label {
    int x;
    const char* text;
  };
  struct Case {
    GralmixSound* sound;
    std::int32_t zoom, offset;
    std::vector<Label> labels;
  };
  const Case cases[] = {
      // Half seconds at zoom 320: a line every 68.9 columns.
      {&tenSeconds, 320, 0, {{0, "0.0"}, {68, "0.5"}, {137, "1.0"}, {206, "1.5"}, {275, "2.0"}}},
      // Tenths at zoom 40, from frame 22050 on: a line every 110.25 columns.
      {&tenSeconds, 40, 22050, {{0, "0.5"}, {110, "0.6"}, {220, "0.7"}}},
      {&quarterRate,
       20,
       0,
       {{0, "0.0"}, {55, "0.1"}, {110, "0.2"}, {165, "0.3"}, {220, "0.4"}, {275, "0.5"}}},
      // Whole seconds where even half seconds would crowd.
      {&quarterRate, 160, 0, {{0, "0.0"}, {68, "1.0"}, {137, "2.0"}, {206, "3.0"}, {275, "4.0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " offset " << c.offset);
    view->sound = c.sound;
    view->zoom = c.zoom;
    view->offset = c.offset;
    const auto labels = view->TimeLabels();
    ASSERT_EQ(labels.size(), c.labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i].x, c.labels[i].x);
      EXPECT_EQ(labels[i].text.utf8_string(), c.labels[i].text);
    }
  }
}

TEST_F(WaveformViewsTest, ControllerDragSendsMovementAndSignedVolume) {
  GralmixSound second = MakeSound(44100, 1, 44100, 16, 0, 0);
  auto* view = MakeView<WaveformController>(wxSize(300, 101), &second);  // c = 50
  Mouse(view, wxEVT_LEFT_DOWN, 100, 0);
  EXPECT_TRUE(view->HasCapture());
  Mouse(view, wxEVT_MOTION, 110, 50);
  Mouse(view, wxEVT_MOTION, 103, 100);
  Mouse(view, wxEVT_MOTION, 103, 75);   // -100.0
  Mouse(view, wxEVT_MOTION, 103, 33);   // 68.0
  Mouse(view, wxEVT_MOTION, 103, 26);   // 96.0
  Mouse(view, wxEVT_MOTION, 104, 200);  // captured below the view: beyond -200
  Mouse(view, wxEVT_MOTION, 103, 49);   // 4.0
  Mouse(view, wxEVT_MOTION, 103, 51);   // -4.0
  Mouse(view, wxEVT_LEFT_UP, 103, 51);
  EXPECT_FALSE(view->HasCapture());
  EXPECT_FALSE(view->leftDragging);
  Mouse(view, wxEVT_MOTION, 150, 10);  // no drag: nothing sent

  const std::vector<std::pair<int, double>> expected = {{0, 200.0},  {10, 0.0}, {-7, -200.0},
                                                        {0, -100.0}, {0, 68.0}, {0, 96.0},
                                                        {1, -600.0}, {-1, 4.0}, {0, -4.0}};
  ASSERT_EQ(controllerEvents.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(controllerEvents[i].dx, expected[i].first) << "event " << i;
    EXPECT_DOUBLE_EQ(controllerEvents[i].value, expected[i].second) << "event " << i;
  }
  // In a view of even height the middle lies between two rows; values are cut toward zero.
  Mouse(view, wxEVT_LEFT_DOWN, 0, 0);
  EXPECT_DOUBLE_EQ(controllerEvents.back().value, 200.0);
  view->SetSize(300, 100);
  Mouse(view, wxEVT_MOTION, 0, 49);  // 2.02
  Mouse(view, wxEVT_MOTION, 0, 50);  // -2.02
  Mouse(view, wxEVT_MOTION, 0, 99);  // -200
  EXPECT_DOUBLE_EQ(controllerEvents[controllerEvents.size() - 3].value, 2.0);
  EXPECT_DOUBLE_EQ(controllerEvents[controllerEvents.size() - 2].value, -2.0);
  EXPECT_DOUBLE_EQ(controllerEvents.back().value, -200.0);
  Mouse(view, wxEVT_LEFT_UP, 0, 99);
}

// The other button only ends a drag; release and capture loss end it too.
TEST_F(WaveformViewsTest, ControllerDragsEndOnTheOtherButtonAndOnCaptureLoss) {
  GralmixSound tenSeconds = MakeSound(441000, 1, 44100, 16, 0, 0);
  auto* view = MakeView<WaveformController>(wxSize(300, 101), &tenSeconds);
  view->zoom = 20;
  view->offset = 10000;

  // Right drag scrolls; a left press only ends it.
  Mouse(view, wxEVT_RIGHT_DOWN, 100, 50);
  EXPECT_TRUE(view->rightDragging);
  EXPECT_TRUE(view->HasCapture());
  Mouse(view, wxEVT_MOTION, 90, 50);
  EXPECT_EQ(view->offset, 10200);  // 10 pixels left at zoom 20: 200 frames later
  Mouse(view, wxEVT_LEFT_DOWN, 90, 50);
  EXPECT_FALSE(view->rightDragging);
  EXPECT_FALSE(view->HasCapture());
  EXPECT_TRUE(controllerEvents.empty());
  // The next left press starts a drag with dx 0; a right press only ends it.
  Mouse(view, wxEVT_LEFT_DOWN, 60, 0);
  ASSERT_EQ(controllerEvents.size(), 1u);
  EXPECT_EQ(controllerEvents[0].dx, 0);
  EXPECT_DOUBLE_EQ(controllerEvents[0].value, 200.0);
  Mouse(view, wxEVT_RIGHT_DOWN, 60, 0);
  EXPECT_FALSE(view->leftDragging);
  EXPECT_FALSE(view->rightDragging);
  EXPECT_FALSE(view->HasCapture());
  Mouse(view, wxEVT_MOTION, 80, 0);
  EXPECT_EQ(controllerEvents.size(), 1u);
  EXPECT_EQ(view->offset, 10200);

  // Losing the capture ends either drag.
  Mouse(view, wxEVT_LEFT_DOWN, 60, 0);
  LoseCapture(view);
  EXPECT_FALSE(view->leftDragging);
  Mouse(view, wxEVT_RIGHT_DOWN, 60, 0);
  LoseCapture(view);
  EXPECT_FALSE(view->rightDragging);

  // A right double-click (down, up, double-click, up) goes back to the start and scrolls
  // until the button is released.
  Mouse(view, wxEVT_RIGHT_DOWN, 60, 0);
  Mouse(view, wxEVT_RIGHT_UP, 60, 0);
  Mouse(view, wxEVT_RIGHT_DCLICK, 60, 0);
  EXPECT_EQ(view->offset, 0);
  EXPECT_TRUE(view->rightDragging);
  Mouse(view, wxEVT_MOTION, 40, 0);
  EXPECT_EQ(view->offset, 400);
  Mouse(view, wxEVT_RIGHT_UP, 40, 0);
  EXPECT_FALSE(view->rightDragging);
  EXPECT_FALSE(view->HasCapture());
}

TEST_F(WaveformViewsTest, MiddleClickAsksForTheSendersPositionAndEnteringHidesTheTitle) {
  GralmixSound second = MakeSound(44100, 1, 44100, 16, 0, 0);
  auto* view = MakeView<EnvelopeMonitor>(wxSize(300, 100), &second);
  view->SetView(40, 1234);
  Mouse(view, wxEVT_MIDDLE_DOWN, 10, 10);
  ASSERT_EQ(positionEvents.size(), 1u);
  EXPECT_EQ(positionEvents[0].zoom, 40);
  EXPECT_EQ(positionEvents[0].offset, 1234);

  Mouse(view, wxEVT_ENTER_WINDOW, 10, 10);
  EXPECT_TRUE(view->mouseInside);  // the focus it takes is checked where the pointer is real
  Mouse(view, wxEVT_LEAVE_WINDOW, 400, 10);
  EXPECT_FALSE(view->mouseInside);
}

TEST_F(WaveformViewsTest, ResultClickPlaysAndRightDragScrolls) {
  GralmixSound result = MakeSound(44100, 2, 22050, 16, 100, 100);
  auto* view = MakeView<ResultMonitor>(wxSize(300, 100), &result);
  Mouse(view, wxEVT_LEFT_DOWN, 10, 10);
  Mouse(view, wxEVT_LEFT_UP, 10, 10);
  Mouse(view, wxEVT_LEFT_DOWN, 10, 10);  // again: from the beginning
  EXPECT_EQ(Plays(), 2);
  EXPECT_EQ(LastOpenedRate(), 22050);
  EXPECT_EQ(log.Last(AudioDeviceLog::Kind::Prepare)->length, 176400u);
  EXPECT_FALSE(view->HasCapture());  // a click starts no drag

  // An unbuilt result plays nothing and does not stop what plays.
  GralmixSound unbuilt;
  view->sound = &unbuilt;
  const std::size_t calls = log.calls.size();
  Mouse(view, wxEVT_LEFT_DOWN, 10, 10);
  EXPECT_EQ(log.calls.size(), calls);

  view->sound = &result;
  view->SetView(20, 1000);
  Mouse(view, wxEVT_RIGHT_DOWN, 100, 50);
  Mouse(view, wxEVT_MOTION, 90, 50);
  EXPECT_EQ(view->offset, 1200);
  Mouse(view, wxEVT_MOTION, 200, 50);
  EXPECT_EQ(view->offset, 0);
  Mouse(view, wxEVT_RIGHT_UP, 200, 50);
  EXPECT_FALSE(view->HasCapture());
}

// The three points sit at running sums of their whole-millisecond times.
TEST_F(WaveformViewsTest, EnvelopePointsSitAtRunningSumsAndHoverPicksTheLastMark) {
  GralmixSound preview = MakeSound(44100, 2, 44100, 16, 0, 0);
  auto* view = MakeView<EnvelopeMonitor>(wxSize(600, 120), &preview);
  view->SetEnvelope({100, 100, 100}, {0.0, 0.1, 0.1});
  EXPECT_EQ(view->PointFrame(0, 44100), 0);
  EXPECT_EQ(view->PointFrame(1, 44100), 4410);
  EXPECT_EQ(view->PointFrame(2, 44100), 8820);
  view->SetEnvelope({100, 100, 100}, {0.0004, 0.0015, 0.1});  // 0 ms, 2 ms, 100 ms
  EXPECT_EQ(view->PointFrame(1, 11025), 22);
  EXPECT_EQ(view->PointFrame(2, 11025), 22 + 1103);

  // A new view: all points at frame 0, level 100; the last matching mark wins.
  view->SetEnvelope({100, 100, 100}, {0.0, 0.0, 0.0});
  const struct {
    int x, y, mark;
  } hovers[] = {{0, 0, 4}, {3, 119, 5}, {0, 60, -1}, {20, 0, -1}, {10, 10, 4}};
  for (const auto& hover : hovers) {
    Mouse(view, wxEVT_MOTION, hover.x, hover.y);
    EXPECT_EQ(view->grabbedMark, hover.mark) << "at " << hover.x << "," << hover.y;
  }
  EXPECT_EQ(EnvelopeMonitor::HandleReach(12), 6);  // a view 12 pixels high: side 13
  EXPECT_EQ(EnvelopeMonitor::HandleReach(120), 10);
}

TEST_F(WaveformViewsTest, EnvelopeHandleDragChangesLevelAndTimeRoundedOnRelease) {
  GralmixSound preview = MakeSound(44100, 2, 44100, 16, 0, 0);
  auto* view = MakeView<EnvelopeMonitor>(wxSize(600, 120), &preview);  // half = 60
  view->SetView(10, 0);                                                // point 1 at x 441

  struct Case {
    int level;  // of every point before the grab
    bool upper;
    int dx, dy;
    int levelAfter;
    double timeDuring, timeAfter;
  };
  const Case cases[] = {
      {100, true, 50, 0, 100, 0.1 + 500.0 / 44100, 0.111},
      {50, true, 0, -60, 100, 0.1, 0.1},  // up by half the height: +100, stops at 100
      {50, true, 0, 60, 0, 0.1, 0.1},     // down: -100, stops at 0
      {50, false, 0, 30, 100, 0.1, 0.1},  // a lower mark rises when dragged down
      {50, false, 0, -12, 30, 0.1, 0.1},
      {50, true, -1000, 0, 50, 0.0, 0.0},  // a time below 0 stays at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " dx " << c.dx << " dy " << c.dy);
    view->SetEnvelope({c.level, c.level, c.level}, {0.0, 0.1, 0.1});
    envelopeEvents.clear();
    const int e = (c.level * 120) / 200;
    const wxPoint mark(441, c.upper ? 60 - e : 60 + e);
    Mouse(view, wxEVT_MOTION, mark.x, mark.y);
    ASSERT_EQ(view->grabbedMark, c.upper ? 2 : 3);
    Mouse(view, wxEVT_LEFT_DOWN, mark.x, mark.y);
    EXPECT_TRUE(pans.empty());
    Mouse(view, wxEVT_MOTION, mark.x + c.dx, mark.y + c.dy);
    ASSERT_EQ(envelopeEvents.size(), 1u);
    EXPECT_EQ(envelopeEvents[0].levels[1], c.levelAfter);
    EXPECT_NEAR(envelopeEvents[0].times[1], c.timeDuring, 1e-12);
    EXPECT_EQ(envelopeEvents[0].levels[0], c.level);  // the other points stay
    Mouse(view, wxEVT_LEFT_UP, mark.x + c.dx, mark.y + c.dy);
    EXPECT_EQ(envelopeEvents.size(), 1u);  // no event on release
    EXPECT_EQ(view->levels[1], c.levelAfter);
    EXPECT_DOUBLE_EQ(view->times[1], c.timeAfter);
    EXPECT_FALSE(view->HasCapture());
  }
  // A time above 10 s stays at 10: point 1 grabbed near the 10 s mark.
  view->SetEnvelope({100, 100, 100}, {0.0, 9.99, 0.0});
  view->SetView(10, 44000 * 10 - 300 * 10);
  const int x = static_cast<int>((view->PointFrame(1, 44100) - view->offset) / 10);
  Mouse(view, wxEVT_MOTION, x, 0);
  ASSERT_EQ(view->grabbedMark, 4);  // point 2 sits on point 1 and wins
  Mouse(view, wxEVT_LEFT_DOWN, x, 0);
  Mouse(view, wxEVT_MOTION, x + 500, 0);
  EXPECT_DOUBLE_EQ(view->times[2], 0.0 + 500 * 10 / 44100.0);
  Mouse(view, wxEVT_LEFT_UP, x + 500, 0);
  view->SetEnvelope({100, 100, 100}, {0.0, 0.0, 9.99});
  Mouse(view, wxEVT_MOTION, x, 0);
  Mouse(view, wxEVT_LEFT_DOWN, x, 0);
  Mouse(view, wxEVT_MOTION, x + 500, 0);
  EXPECT_DOUBLE_EQ(view->times[2], 10.0);
  Mouse(view, wxEVT_LEFT_UP, x + 500, 0);
}

TEST_F(WaveformViewsTest, EnvelopeRightPressRestoresTheGrabbedPoint) {
  GralmixSound preview = MakeSound(44100, 2, 44100, 16, 0, 0);
  auto* view = MakeView<EnvelopeMonitor>(wxSize(600, 120), &preview);
  view->SetView(10, 0);
  view->SetEnvelope({80, 80, 80}, {0.0, 0.1, 0.1});
  Mouse(view, wxEVT_MOTION, 441, 12);  // upper mark of point 1: 60 - 48
  Mouse(view, wxEVT_LEFT_DOWN, 441, 12);
  Mouse(view, wxEVT_MOTION, 491, 42);
  ASSERT_EQ(envelopeEvents.size(), 1u);
  EXPECT_EQ(envelopeEvents[0].levels[1], 30);
  Mouse(view, wxEVT_RIGHT_DOWN, 491, 42);
  EXPECT_FALSE(view->leftDragging);
  EXPECT_FALSE(view->rightDragging);
  EXPECT_FALSE(view->HasCapture());
  EXPECT_EQ(view->levels[1], 80);
  EXPECT_DOUBLE_EQ(view->times[1], 0.1);
  EXPECT_EQ(envelopeEvents.size(), 1u);  // nothing sent: the receiver keeps the last values
}

TEST_F(WaveformViewsTest, EnvelopePanFollowsThePointerHeight) {
  GralmixSound preview = MakeSound(44100, 2, 44100, 16, 0, 0);
  auto* view = MakeView<EnvelopeMonitor>(wxSize(600, 120), &preview);
  view->SetEnvelope({0, 0, 0}, {0.0, 0.0, 0.0});  // handles on the centre line at x 0
  Mouse(view, wxEVT_MOTION, 300, 60);
  ASSERT_EQ(view->grabbedMark, -1);
  Mouse(view, wxEVT_LEFT_DOWN, 300, 60);  // middle: 0
  for (int y : {0, 119, 30, -60, 300}) Mouse(view, wxEVT_MOTION, 300, y);
  Mouse(view, wxEVT_LEFT_UP, 300, 300);
  EXPECT_EQ(pans, (std::vector<int>{0, -100, 98, -50, -200, 400}));
  EXPECT_TRUE(envelopeEvents.empty());
  EXPECT_FALSE(view->HasCapture());
}

TEST_F(WaveformViewsTest, KeyboardPlaysTheResultTransposedByTheKeyUnderThePointer) {
  const struct {
    int key;
    double ratio;
  } ratios[] = {
      {48, 1.0},
      {60, 2.0},
      {36, 0.5},
      {0, 0.0625},
      {108, 32.0},
      {49, 1.0594630943592953},  // a semitone up
      {1, 0.06621644339745596},
      {10, 0.11136233976754241},
      {47, 0.94387431268169353},
      {107, 30.203978005814180},
  };
  for (const auto& r : ratios) {
    SCOPED_TRACE(testing::Message() << "key " << r.key);
    EXPECT_DOUBLE_EQ(SoundKeyboard::KeyRatio(r.key), r.ratio);
  }
  EXPECT_EQ(SoundKeyboard::KeyWidth(1090), 11);
  EXPECT_EQ(SoundKeyboard::KeyWidth(217), 2);

  GralmixSound result = MakeSound(22050, 1, 22050, 16, 1000, 0);
  auto* keyboard = new SoundKeyboard(frame, wxSize(1090, 48));
  keyboard->SetSize(0, 0, 1090, 48);
  keyboard->sound = &result;
  guitest::ProcessPendingEvents();

  // Moving without a button plays nothing; the first press plays the key under the pointer.
  Mouse(keyboard, wxEVT_MOTION, 5 * 11 + 3, 30);
  EXPECT_EQ(Plays(), 0);
  Mouse(keyboard, wxEVT_LEFT_DOWN, 60 * 11 + 3, 30);  // key 60 on a 22050 Hz result: 44100
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(LastOpenedRate(), 44100);
  EXPECT_TRUE(keyboard->HasCapture());
  Mouse(keyboard, wxEVT_LEFT_UP, 60 * 11 + 3, 30);
  EXPECT_FALSE(keyboard->HasCapture());

  // Pressing the same key again replays it; a slide plays each key it enters, also back.
  const struct {
    wxEventType type;
    int x;
    int rate;  // of the play it causes, 0 for none
  } steps[] = {
      {wxEVT_LEFT_DOWN, 60 * 11 + 3, 44100},
      {wxEVT_LEFT_UP, 60 * 11 + 3, 0},
      {wxEVT_LEFT_DOWN, 10 * 11 + 3, 2455},  // 22050 x 2^(10/12) / 16
      {wxEVT_MOTION, 10 * 11 + 9, 0},
      {wxEVT_MOTION, 11 * 11 + 1, 2601},
      {wxEVT_MOTION, 10 * 11 + 5, 2455},
      {wxEVT_MOTION, 1200, 0},  // beside the keys: nothing
      {wxEVT_MOTION, 48 * 11, 22050},
      {wxEVT_LEFT_UP, 48 * 11, 0},
      {wxEVT_LEFT_DOWN, 0, 0},  // the leftmost column is no key
      {wxEVT_LEFT_UP, 0, 0},
  };
  for (const auto& step : steps) {
    const int before = Plays();
    Mouse(keyboard, step.type, step.x, 30);
    SCOPED_TRACE(testing::Message() << "x " << step.x);
    if (step.rate == 0) {
      EXPECT_EQ(Plays(), before);
    } else {
      EXPECT_EQ(Plays(), before + 1);
      EXPECT_NEAR(LastOpenedRate(), step.rate, 1);
    }
  }

  // Without built PCM nothing plays; the highlight still follows the pointer.
  GralmixSound unbuilt;
  keyboard->sound = &unbuilt;
  const int before = Plays();
  Mouse(keyboard, wxEVT_LEFT_DOWN, 20 * 11 + 3, 30);
  EXPECT_EQ(keyboard->currentKey, 20);
  EXPECT_TRUE(keyboard->pressed);
  LoseCapture(keyboard);
  EXPECT_FALSE(keyboard->pressed);
  EXPECT_EQ(Plays(), before);
}

TEST_F(WaveformViewsTest, DrawnPixelsShowPlaceholderCurvesAndEqualChannels) {
  const wxColour background(50, 50, 50), placeholder(100, 100, 100), diagonal(128, 0, 0);
  const wxColour mono(0, 230, 0), left(13, 240, 117), right(135, 240, 0), grid(64, 64, 64);

  // An oscillator set to "None": grey box with a dark red diagonal.
  GralmixSound none;
  none.pcmSize = 0;
  auto* view = MakeView<WaveformController>(wxSize(200, 100), &none);
  wxImage image = Render(view);
  EXPECT_EQ(Pixel(image, 150, 30), placeholder);
  EXPECT_EQ(Pixel(image, 100, 50), diagonal);
  EXPECT_EQ(Pixel(image, 0, 50), diagonal);  // the box's outline

  // A full-scale 16-bit mono curve lies one pixel below the top edge; silence on the centre.
  GralmixSound full = MakeSound(4410, 1, 44100, 16, 32767, 0);
  view->sound = &full;
  image = Render(view);
  EXPECT_EQ(Pixel(image, 120, 1), mono);  // 50 - (32767 x 100) / 65536 = 1
  EXPECT_EQ(Pixel(image, 120, 0), background);
  EXPECT_EQ(Pixel(image, 120, 50), grid);  // the centre line

  // Stereo: different channels in their colours, equal ones in the mono colour.
  GralmixSound apart = MakeSound(4410, 2, 44100, 8, 192, 64);  // y 25 and 75
  view->sound = &apart;
  image = Render(view);
  EXPECT_EQ(Pixel(image, 120, 25), left);
  EXPECT_EQ(Pixel(image, 120, 75), right);
  GralmixSound equal = MakeSound(4410, 2, 44100, 8, 192, 192);
  view->sound = &equal;
  image = Render(view);
  EXPECT_EQ(Pixel(image, 120, 25), mono);

  // The sound ends inside the view: nothing is drawn after its last frame.
  GralmixSound shortSound = MakeSound(50, 1, 44100, 8, 192, 0);
  view->sound = &shortSound;
  image = Render(view);
  EXPECT_EQ(Pixel(image, 40, 25), mono);
  EXPECT_EQ(Pixel(image, 120, 25), background);
}

}  // namespace
