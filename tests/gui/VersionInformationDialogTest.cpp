// The version information dialog: its texts and links in both languages, the
// order of its items, its size following the contents, how it ends, and
// Help > Version Information showing it. (Its keyboard focus is checked with
// the input tests.)

#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "controls/SeparatorPanel.h"
#include "tests/gui/GuiTestSupport.h"
#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/VersionInformationDialog.h"

// Hands the shown dialog to a check and ends it with what the check returns.
template <>
class wxExpectModal<VersionInformationDialog> : public wxExpectModalBase<VersionInformationDialog> {
 public:
  // The check's return value becomes the code the intercepted modal ends with.
  explicit wxExpectModal(std::function<int(VersionInformationDialog*)> check) : check_(check) {}

 protected:
  int OnInvoked(VersionInformationDialog* dialog) const override { return check_(dialog); }

 private:
  std::function<int(VersionInformationDialog*)> check_;
};

namespace {

// Each test gets its own parent frame; TearDown destroys it and processes the deletion.
class VersionInformationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { parent = new wxFrame(nullptr, wxID_ANY, "parent"); }
  void TearDown() override {
    parent->Destroy();
    guitest::ProcessPendingEvents();
  }
  wxFrame* parent = nullptr;
};

// The column's items, top to bottom.
std::vector<wxWindow*> Items(wxDialog& dialog) {
  std::vector<wxWindow*> items;
  // The size_t picks the index overload of GetItem. A bare 0 would also match its pointer
  // overloads. Item 0 of the dialog's sizer is the column sizer.
  wxSizer* column = dialog.GetSizer()->GetItem(std::size_t{0})->GetSizer();
  // GetWindow gives null for spacers and nested sizers, so the size check below also shows that
  // every item is a window.
  for (wxSizerItem* item : column->GetChildren()) items.push_back(item->GetWindow());
  return items;
}

TEST_F(VersionInformationDialogTest, TextsAndLinksInBothLanguages) {
  struct Case {
    int language;
    const wchar_t* title;
    const wchar_t* kitBefore;
    const wchar_t* kitAfter;
    const wchar_t* toolkit;
    const wchar_t* ok;
  };
  const Case cases[] = {
      {texts::kEnglish, L"Version Information", L"This software uses", L"for waveform generation.",
       L"This software uses\n\"wxWidgets\"\nfor GUI construction.", L"Ok"},
      {texts::kJapanese, L"バージョン情報", L"このソフトウェアは波形の生成に", L"を使っています。",
       L"このソフトウェアはGUIの構築に\n\"wxWidgets\"\nを使っています。", L"OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The dialog is built inside this scope, so its texts come from the language set here.
    guitest::ScopedLanguage language(c.language);
    VersionInformationDialog dialog(parent);
    EXPECT_EQ(dialog.GetTitle(), wxString(c.title));
    EXPECT_EQ(dialog.GetName(), "dialog");

    const std::vector<wxWindow*> items = Items(dialog);
    // An ASSERT, so the fixed indexes used below stay in range.
    ASSERT_EQ(items.size(), 12u);
    // These are the default window names wxWidgets gives each control class; the separators are
    // panels.
    const char* const names[12] = {"staticBitmap", "staticText",   "hyperlink",  "panel",
                                   "staticText",   "staticBitmap", "staticText", "hyperlink",
                                   "panel",        "staticText",   "hyperlink",  "button"};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->GetName(), names[i]) << i;

    const wxString version = items[1]->GetLabel();
    EXPECT_EQ(version.BeforeFirst('\n'), "Kestrune Ver.1.1.1");
    EXPECT_FALSE(version.AfterFirst('\n').empty());  // a second line, the same in both languages
    EXPECT_EQ(items[4]->GetLabel(), wxString(c.kitBefore));
    // Items 4 and 6 are the texts on either side of the link at item 7.
    EXPECT_EQ(items[6]->GetLabel(), wxString(c.kitAfter));
    EXPECT_EQ(items[9]->GetLabel(), wxString(c.toolkit));
    EXPECT_EQ(items[11]->GetLabel(), wxString(c.ok));
    EXPECT_EQ(items[11]->GetId(), wxID_OK);

    // Each link shows the address it opens.
    const wchar_t* const addresses[3] = {VersionInformationDialog::kMakerAddress,
                                         VersionInformationDialog::kKitAddress,
                                         VersionInformationDialog::kToolkitAddress};
    // These are the column indexes of the three hyperlinks, in the same order as the addresses.
    const int links[3] = {2, 7, 10};
    for (int i = 0; i < 3; ++i) {
      auto* link = dynamic_cast<wxHyperlinkCtrl*>(items[links[i]]);
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(link->GetURL(), wxString(addresses[i]));
      EXPECT_EQ(link->GetLabel(), wxString(addresses[i]));
      EXPECT_TRUE(wxString(addresses[i]).StartsWith("https://"));
    }
    // The icon and the logo are real images; the logo is 80 x 20.
    EXPECT_TRUE(dynamic_cast<wxStaticBitmap*>(items[0])->GetBitmap().IsOk());
    EXPECT_EQ(dynamic_cast<wxStaticBitmap*>(items[5])->GetBitmap().GetSize(), wxSize(80, 20));
  }
}

TEST_F(VersionInformationDialogTest, MarginsSeparatorsAndSizeFollowTheContents) {
  VersionInformationDialog dialog(parent);
  // The client size equals the sizer's minimum, so the dialog is fitted to its contents.
  EXPECT_EQ(dialog.GetClientSize(), dialog.GetSizer()->GetMinSize());
  EXPECT_NE(dialog.GetSize(), wxSize(300, 290));

  // The margin is the width of "3" in the dialog's font. A separator is a quarter of the height of
  // "9"; for a "9" 16 pixels high that is 4.
  const int border = dialog.GetTextExtent("3").GetWidth();
  const int rule = dialog.GetTextExtent("9").GetHeight() / 4;
  wxSizerItem* column = dialog.GetSizer()->GetItem(std::size_t{0});
  EXPECT_EQ(column->GetBorder(), border);
  // Masking with wxALL shows the border applies on all four sides, not only some of them.
  EXPECT_EQ(column->GetFlag() & wxALL, wxALL);

  const std::vector<wxWindow*> items = Items(dialog);
  for (int i : {3, 8}) {
    auto* separator = dynamic_cast<SeparatorPanel*>(items[i]);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->GetSize().y, rule);
    EXPECT_TRUE(separator->HasFlag(wxBORDER_SIMPLE));
    // As wide as the column.
    EXPECT_EQ(separator->GetSize().x, dialog.GetClientSize().x - 2 * border);
  }
  // OK sits at the right, 10 pixels in from the column's edge.
  const wxRect ok = dialog.okButton->GetRect();
  // GetRight is inclusive, hence the +1. For example, with a client width of 300 and a border of
  // 7, the button's right edge is at 282.
  EXPECT_EQ(ok.GetRight() + 1 + 10 + border, dialog.GetClientSize().x);
  EXPECT_EQ(ok.GetBottom() + 1 + 10 + border, dialog.GetClientSize().y);
}

// Records how the dialog asks to end instead of leaving a modal loop.
class EndRecordingDialog : public VersionInformationDialog {
 public:
  using VersionInformationDialog::VersionInformationDialog;
  // The code is recorded instead of leaving a modal loop. It stays wxID_NONE if EndModal is never
  // called.
  void EndModal(int code) override { endedWith = code; }
  int endedWith = wxID_NONE;
};

TEST_F(VersionInformationDialogTest, OkEscapeAndCloseBoxEndIt) {
  struct Way {
    const char* what;
    std::function<void(wxDialog&)> end;
  };
  const Way ways[] = {
      {"OK",
       [](wxDialog& dialog) {
         wxWindow* ok = dialog.FindWindow(wxID_OK);
         wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
         click.SetEventObject(ok);
         ok->GetEventHandler()->ProcessEvent(click);
       }},
      {"Escape",
       [](wxDialog& dialog) {
         // Escape goes in as a char hook event, the event a wxDialog checks for Escape.
         wxKeyEvent escape(wxEVT_CHAR_HOOK);
         escape.m_keyCode = WXK_ESCAPE;
         escape.SetEventObject(&dialog);
         dialog.GetEventHandler()->ProcessEvent(escape);
       }},
      {"close box", [](wxDialog& dialog) { dialog.Close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    EndRecordingDialog dialog(parent);
    dialog.Show();
    way.end(dialog);
    EXPECT_NE(dialog.endedWith, wxID_NONE);
    // Only OK has a fixed expected code; for Escape and the close box it is enough that the dialog
    // ends. The comparison through std::string compares the text, not the pointers.
    if (way.what == std::string("OK")) {
      EXPECT_EQ(dialog.endedWith, wxID_OK);
    }
  }
}

TEST_F(VersionInformationDialogTest, HelpMenuShowsItModallyOnTheMainWindow) {
  MainFrame* frame = new MainFrame("Kestrune");
  bool shown = false;
  // wxTEST_DIALOG intercepts the modal dialog that the menu command opens and hands it to the
  // check instead of waiting for a user.
  wxTEST_DIALOG(
      {
        wxCommandEvent menu(wxEVT_MENU, ctlid::kVersionInformation);
        menu.SetEventObject(frame);
        frame->ProcessWindowEvent(menu);
      },
      wxExpectModal<VersionInformationDialog>([&](VersionInformationDialog* dialog) {
        shown = true;
        EXPECT_EQ(dialog->GetParent(), frame);
        EXPECT_EQ(dialog->GetTitle(), "Version Information");
        return wxID_OK;
      }));
  EXPECT_TRUE(shown);
  // The fixture owns only the parent frame, so this main window is destroyed here.
  frame->Destroy();
}

}  // namespace
