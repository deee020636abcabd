// The compact spin fields: FitToRange's sample text and size, and the two
// behaviours of the toolkit's spin controls that the editing logic relies
// on: a value set from code sends no change event, and a floating field's
// value is the number it shows (rounded to its decimals, clamped to its range).

#include <algorithm>
#include <memory>

#include <wx/frame.h>

#include <gtest/gtest.h>

#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

class MiniSpinTest : public ::testing::Test {
 protected:
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "spin"); }
  void TearDown() override {
    frame->Destroy();
    guitest::ProcessPendingEvents();
  }

  MiniSpinCtrlDouble* MakeDouble(double minimum, double maximum, double increment,
                                 unsigned decimals, long style = wxSP_ARROW_KEYS | wxALIGN_RIGHT) {
    auto* field = new MiniSpinCtrlDouble(frame, wxID_ANY, "0.0", style, minimum, maximum, minimum,
                                         increment, "MiniSpinCtrlDouble");
    field->SetDigits(decimals);
    field->FitToRange();
    return field;
  }

  // Counts change events that reach the frame from its fields.
  void CountChangeEvents() {
    frame->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { ++changeEvents; });
    frame->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ++changeEvents; });
    frame->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++changeEvents; });
  }

  wxFrame* frame = nullptr;
  int changeEvents = 0;
};

TEST_F(MiniSpinTest, ConstructionDefaults) {
  auto* level = new MiniSpinCtrl(frame, 6220, "0", 0, "MiniSpinCtrl");
  EXPECT_EQ(level->GetMin(), 0);
  EXPECT_EQ(level->GetMax(), 100);  // the maximum is always 100
  EXPECT_EQ(level->GetValue(), 0);  // the value text wins over the initial value 1
  EXPECT_EQ(level->GetName(), "MiniSpinCtrl");
  EXPECT_TRUE(level->HasFlag(wxSP_ARROW_KEYS));
  EXPECT_TRUE(level->HasFlag(wxALIGN_RIGHT));

  auto* pan = new MiniSpinCtrl(frame, 6300, "0", -100, "MiniSpinCtrl");
  EXPECT_EQ(pan->GetMin(), -100);
  EXPECT_EQ(pan->GetMax(), 100);

  auto* frequency = new MiniSpinCtrlDouble(frame, 6120, "440.0", wxSP_ARROW_KEYS | wxALIGN_RIGHT,
                                           0.0, 44100.0, 440.0, 0.1, "MiniSpinCtrlDouble");
  EXPECT_DOUBLE_EQ(frequency->GetValue(), 440.0);
  EXPECT_DOUBLE_EQ(frequency->GetIncrement(), 0.1);
  frequency->SetDigits(1);
  EXPECT_EQ(frequency->GetTextValue(), "440.0");
}

TEST_F(MiniSpinTest, FitToRangeMeasuresTheWidestNumberOfTheRange) {
  struct Case {
    const char* field;
    double maximum;
    unsigned decimals;
    const char* sample;
  };
  const Case cases[] = {
      {"frequency", 44100.0, 1, "99999.9"}, {"volume", 200.0, 1, "999.9"},
      {"offset", 100.0, 1, "999.9"},        {"envelope time", 10.0, 3, "99.999"},
      {"length", 10.0, 2, "99.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    MiniSpinCtrlDouble* field = MakeDouble(0.0, c.maximum, 0.1, c.decimals);
    EXPECT_EQ(field->RangeSampleText(), c.sample);
    const wxSize text = field->GetTextExtent(c.sample);
    EXPECT_EQ(field->GetMinSize(), field->GetSizeFromTextSize(text.x, text.y));
    EXPECT_EQ(field->GetSize(), field->GetMinSize());
  }
  // Integer fields: 100 has three digits; the pan's minus sign is not
  // measured, though GTK's own minimum for the range may widen the field.
  for (int minimum : {0, -100}) {
    SCOPED_TRACE(minimum);
    auto* field = new MiniSpinCtrl(frame, wxID_ANY, "0", minimum, "MiniSpinCtrl");
    field->FitToRange();
    EXPECT_EQ(field->RangeSampleText(), "999");
    const wxSize text = field->GetTextExtent("999");
    const wxSize fromText = field->GetSizeFromTextSize(text.x, text.y);
    if (minimum == 0) {
      EXPECT_EQ(field->GetMinSize(), fromText);
    }
    EXPECT_GE(field->GetMinSize().x, fromText.x);
    EXPECT_EQ(field->GetSize(), field->GetMinSize());
  }
}

TEST_F(MiniSpinTest, FloatingValueIsTheNumberShownAndSetsSilently) {
  CountChangeEvents();
  struct Case {
    double maximum;
    unsigned decimals;
    double set;
    double expected;
    const char* shown;
  };
  const Case cases[] = {
      {44100.0, 1, 466.16376, 466.2, "466.2"},    // a semitone above 440, rounded
      {44100.0, 1, 0.05, 0.1, "0.1"},             // half of 0.1 rounds up
      {44100.0, 1, 88200.0, 44100.0, "44100.0"},  // clamped to the maximum
      {200.0, 1, -3.0, 0.0, "0.0"},               // clamped to the minimum
      {10.0, 3, 0.12349, 0.123, "0.123"},
      {10.0, 3, 12.5, 10.0, "10.000"},
      {10.0, 2, 0.7256, 0.73, "0.73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    MiniSpinCtrlDouble* field = MakeDouble(0.0, c.maximum, 0.1, c.decimals);
    guitest::ProcessPendingEvents();
    changeEvents = 0;
    field->SetValue(c.set);
    guitest::ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(field->GetValue(), c.expected);
    EXPECT_EQ(field->GetTextValue(), c.shown);
    EXPECT_EQ(changeEvents, 0);
  }
}

TEST_F(MiniSpinTest, IntegerValueIsClampedAndSetsSilently) {
  CountChangeEvents();
  auto* pan = new MiniSpinCtrl(frame, wxID_ANY, "0", -100, "MiniSpinCtrl");
  guitest::ProcessPendingEvents();
  changeEvents = 0;
  const int cases[][2] = {{37, 37}, {150, 100}, {-150, -100}, {-100, -100}};
  for (const auto& c : cases) {
    pan->SetValue(c[0]);
    guitest::ProcessPendingEvents();
    EXPECT_EQ(pan->GetValue(), c[1]) << c[0];
  }
  EXPECT_EQ(changeEvents, 0);
}

// ShowValue ends where SetValue would, and reports a change only when the field's value moved:
// a value that limits or rounds to the one held counts as unchanged.
TEST_F(MiniSpinTest, ShowValueEndsAsSetValueAndReportsWhetherTheFieldMoved) {
  CountChangeEvents();
  struct Case {
    double maximum;
    unsigned decimals;
    double held;
    double shown;
    bool changes;
  };
  const Case cases[] = {
      {44100.0, 1, 466.2, 466.2, false},      // the very value
      {44100.0, 1, 466.2, 466.16376, false},  // rounds to the value held
      {44100.0, 1, 466.2, 466.26, true},      // rounds to the next step
      {44100.0, 1, 44100.0, 88200.0, false},  // limited to the maximum held
      {200.0, 1, 0.0, -3.0, false},           // limited to the minimum held
      {200.0, 1, 0.1, 0.05, false},           // halfway: the toolkit's rounding decides
      {200.0, 1, 0.0, 0.05, true},           {10.0, 3, 0.123, 0.12349, false},
      {10.0, 3, 0.123, 0.1236, true},        {10.0, 2, 5.0, 4.996, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " showing " << c.shown);
    MiniSpinCtrlDouble* field = MakeDouble(0.0, c.maximum, 0.1, c.decimals);
    MiniSpinCtrlDouble* reference = MakeDouble(0.0, c.maximum, 0.1, c.decimals);
    field->SetValue(c.held);
    reference->SetValue(c.held);
    ASSERT_DOUBLE_EQ(field->GetValue(), c.held);
    reference->SetValue(c.shown);
    EXPECT_EQ(field->ShowValue(c.shown), c.changes);
    EXPECT_EQ(field->GetValue(), reference->GetValue());
    EXPECT_EQ(field->GetTextValue(), reference->GetTextValue());
  }
  auto* pan = new MiniSpinCtrl(frame, wxID_ANY, "0", -100, "MiniSpinCtrl");
  const int integerCases[][3] = {
      {37, 37, 0}, {37, 38, 1}, {100, 150, 0}, {-100, -150, 0}, {-100, 100, 1}};
  for (const auto& c : integerCases) {
    SCOPED_TRACE(testing::Message() << c[0] << " showing " << c[1]);
    pan->SetValue(c[0]);
    EXPECT_EQ(pan->ShowValue(c[1]), c[2] == 1);
    EXPECT_EQ(pan->GetValue(), std::min(std::max(c[1], -100), 100));
  }
  guitest::ProcessPendingEvents();
  EXPECT_EQ(changeEvents, 0);
}

}  // namespace
