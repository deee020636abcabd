// The history and random windows: titles and labels in both languages,
// styles, hidden at creation, hidden (not destroyed) by their close box, and
// the random window's button reaching the parent window.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"
#include "windows/HistoryListCtrl.h"
#include "windows/RandomFrame.h"

namespace {

// Each test gets a fresh top-level parent frame, and the history and random frames it builds with
// new are never deleted by the test but left to go with that parent in TearDown. The tests read
// flags, names, labels and child windows straight after construction, then drive the frames by
// sending button clicks and close requests through their event handlers and processing pending
// events. A wxWeakRef holds the frame wherever a test must tell a hidden window from a destroyed
// one after Close.
class AuxiliaryWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { parent = new wxFrame(nullptr, wxID_ANY, "parent"); }
  void TearDown() override {
    // Destroying a top-level frame may be deferred by the toolkit; processing pending events right
    // after lets that queued work finish before the next test creates its own windows.
    parent->Destroy();
    guitest::ProcessPendingEvents();
  }
  wxFrame* parent = nullptr;
};

TEST_F(AuxiliaryWindowsTest, HistoryWindowIsAHiddenToolWindowThatOnlyHides) {
  // The weak reference turns null if the frame is destroyed, so the check after Close tells hiding
  // apart from destruction.
  wxWeakRef<HistoryFrame> history(new HistoryFrame(parent, wxDefaultPosition, wxSize(300, 200)));
  EXPECT_EQ(history->GetTitle(), "History");
  EXPECT_EQ(history->GetName(), "frame");
  EXPECT_FALSE(history->IsShown());
  EXPECT_TRUE(history->HasFlag(wxFRAME_TOOL_WINDOW));
  EXPECT_TRUE(history->HasFlag(wxFRAME_FLOAT_ON_PARENT));
  EXPECT_TRUE(history->HasFlag(wxRESIZE_BORDER));

  ASSERT_NE(history->list, nullptr);
  EXPECT_EQ(history->list->GetId(), ctlid::kHistoryList);
  EXPECT_EQ(history->list->GetName(), "listCtrl");
  EXPECT_TRUE(history->list->HasFlag(wxLC_REPORT));
  EXPECT_TRUE(history->list->HasFlag(wxLC_SINGLE_SEL));

  // The window is shown first so that a hide caused by Close can be observed, and events are
  // processed after each step so queued handling has run.
  history->Show();
  guitest::ProcessPendingEvents();
  history->Close();
  guitest::ProcessPendingEvents();
  ASSERT_TRUE(history);  // still alive
  EXPECT_FALSE(history->IsShown());
}

TEST_F(AuxiliaryWindowsTest, HistoryColumnsTakeDefaultOrStoredWidths) {
  auto* history = new HistoryFrame(parent, wxDefaultPosition, wxSize(300, 200));
  // An empty list asks for default widths, each taken from the text extent of a sample string in
  // the frame's font, as the three checks below compare.
  history->SetColumns({});
  ASSERT_EQ(history->list->GetColumnCount(), 3);
  const std::vector<int> widths = history->GetColumnWidths();
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_EQ(widths[0], history->GetTextExtent("9999999").x);
  EXPECT_EQ(widths[1], history->GetTextExtent("kestrune.gralmix").x);
  EXPECT_EQ(widths[2], history->GetTextExtent("99:99:99:00").x);
  wxListItem column;
  column.SetMask(wxLIST_MASK_TEXT);
  history->list->GetColumn(2, column);
  EXPECT_EQ(column.GetText(), "Time");

  auto* stored = new HistoryFrame(parent, wxDefaultPosition, wxSize(300, 200));
  // Stored widths are taken as given, in column order.
  stored->SetColumns({40, 200, 80});
  EXPECT_EQ(stored->GetColumnWidths(), (std::vector<int>{40, 200, 80}));
}

TEST_F(AuxiliaryWindowsTest, HistoryListFillsTheWindow) {
  auto* history = new HistoryFrame(parent, wxDefaultPosition, wxSize(300, 200));
  // The new size is processed as events before comparing, so the layout has moved the list to the
  // whole client area.
  history->SetSize(420, 333);
  guitest::ProcessPendingEvents();
  EXPECT_EQ(history->list->GetSize(), history->GetClientSize());
}

TEST_F(AuxiliaryWindowsTest, RandomWindowLabelsInBothLanguages) {
  struct Case {
    int language;
    const wchar_t* title;
    const wchar_t* options[5];
    const wchar_t* generate;
    const wchar_t* close;
    const wchar_t* categories[7];
    const wchar_t* mutate;
  };
  // Each row lists texts by index: option i is checked against options[i], and category button i,
  // found by its id, against categories[i].
  const Case cases[] = {
      {texts::kEnglish,
       L"Random",
       {L"Main", L"FM", L"Volume", L"Envelope", L"Pan"},
       L"Random",
       L"Close",
       {L"Pickup", L"Laser", L"Explosion", L"Powerup", L"Hit", L"Jump", L"Blip"},
       L"Mutate"},
      {texts::kJapanese,
       L"ランダム",
       {L"メイン波形", L"周波数変調", L"音量", L"エンベロープ", L"パン"},
       L"ランダム",
       L"閉じる",
       {L"ピックアップ", L"レーザー", L"爆発", L"パワーアップ", L"ヒット", L"ジャンプ",
        L"ブリップ"},
       L"変異"},
  };
  for (const Case& c : cases) {
    // The language is switched before the frame is built, so every label below is read as created
    // in that language; the scope restores it for the next case.
    guitest::ScopedLanguage language(c.language);
    auto* random = new RandomFrame(parent);
    EXPECT_EQ(random->GetTitle(), wxString(c.title));
    // The frame shares its identifier with the generate button, which is why the buttons are
    // searched from the panel below.
    EXPECT_EQ(random->GetId(), ctlid::kRandomGenerate);
    EXPECT_FALSE(random->IsShown());
    EXPECT_FALSE(random->HasFlag(wxRESIZE_BORDER));
    for (int i = 0; i < RandomFrame::kOptionCount; ++i) {
      EXPECT_EQ(random->options[i]->GetLabel(), wxString(c.options[i]));
      EXPECT_FALSE(random->IsOptionTicked(i));
      EXPECT_EQ(random->options[i]->GetName(), "check");
    }
    // Searched from the panel: the frame itself carries the button's identifier.
    wxWindow* panel = random->GetChildren().front();
    auto* generate = dynamic_cast<wxButton*>(panel->FindWindow(ctlid::kRandomGenerate));
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->GetLabel(), wxString(c.generate));
    auto* close = dynamic_cast<wxButton*>(random->FindWindow(wxID_CANCEL));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), wxString(c.close));
    // The starting points beside them.
    for (int i = 0; i < RandomFrame::kCategoryCount; ++i) {
      // Category buttons take consecutive identifiers starting at the base, one per category.
      auto* category = dynamic_cast<wxButton*>(panel->FindWindow(ctlid::kRandomCategoryBase + i));
      ASSERT_NE(category, nullptr) << i;
      EXPECT_EQ(category->GetLabel(), wxString(c.categories[i]));
    }
    auto* mutate = dynamic_cast<wxButton*>(panel->FindWindow(ctlid::kRandomMutate));
    ASSERT_NE(mutate, nullptr);
    EXPECT_EQ(mutate->GetLabel(), wxString(c.mutate));
    EXPECT_EQ(random->MutateAmount(), 0.1);
  }
}

TEST_F(AuxiliaryWindowsTest, RandomButtonReachesTheParentAndCloseOnlyHides) {
  int generated = 0, cancelled = 0;
  // Both handlers sit on the parent, so they count only button events that propagate up out of the
  // random frame.
  parent->Bind(
      wxEVT_BUTTON, [&](wxCommandEvent&) { ++generated; }, ctlid::kRandomGenerate);
  parent->Bind(
      wxEVT_BUTTON, [&](wxCommandEvent&) { ++cancelled; }, wxID_CANCEL);
  wxWeakRef<RandomFrame> random(new RandomFrame(parent));
  random->Show();

  wxWindow* panel = random->GetChildren().front();
  // Every button on the panel is clicked through its own handler, as a real click would be, so
  // each event propagates as far as the frame lets it; only generate carries an identifier the
  // parent counts as generated.
  for (wxWindow* w : panel->GetChildren()) {
    if (auto* button = dynamic_cast<wxButton*>(w)) {
      wxCommandEvent click(wxEVT_BUTTON, button->GetId());
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
    }
  }
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(cancelled, 0);  // the window's own Close button stops there
  // The Close button handled its click inside the frame by hiding it.
  EXPECT_FALSE(random->IsShown());

  random->Show();
  guitest::ProcessPendingEvents();
  // The close box, like the Close button, must leave the frame alive and hidden so it can be shown
  // again.
  random->Close();
  guitest::ProcessPendingEvents();
  ASSERT_TRUE(random);
  EXPECT_FALSE(random->IsShown());
}

TEST_F(AuxiliaryWindowsTest, RandomOptionsAreSetOneByOneWithoutEvents) {
  auto* random = new RandomFrame(parent);
  int events = 0;
  // Checkbox events from the option boxes propagate to the frame, so this counter would catch any
  // emitted while options are set from code.
  random->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { ++events; });
  const bool pattern[RandomFrame::kOptionCount] = {true, false, true, true, false};
  for (int i = 0; i < RandomFrame::kOptionCount; ++i) random->SetOptionTicked(i, pattern[i]);
  guitest::ProcessPendingEvents();
  for (int i = 0; i < RandomFrame::kOptionCount; ++i) {
    EXPECT_EQ(random->IsOptionTicked(i), pattern[i]) << i;
    EXPECT_EQ(random->options[i]->GetValue(), pattern[i]) << i;
  }
  EXPECT_EQ(events, 0);
}

}  // namespace
