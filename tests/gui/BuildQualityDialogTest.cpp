// The build quality dialog: preselection, entries in both languages, read-only
// selectors, the size following the contents, and how it ends (OK, Cancel,
// close box, Escape).

#include <functional>
#include <initializer_list>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "ui/TextTables.h"
#include "windows/BuildQualityDialog.h"

namespace {

// Each test gets a fresh parent frame; dialogs are built on the stack under it and gone at the end
// of their scope, before TearDown destroys the parent. Two helpers turn literal lists and combo
// box contents into wxArrayString so entries compare in order. The tests build the dialog with
// preselected entry indexes and read its selectors and its sizer tree, and a subclass that
// overrides EndModal lets the dialog's own OK, Cancel, close box and Escape handling run without a
// modal loop, recording only the code it ends with.
class BuildQualityDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { parent = new wxFrame(nullptr, wxID_ANY, "parent"); }
  void TearDown() override {
    parent->Destroy();
    guitest::ProcessPendingEvents();
  }

  static wxArrayString Strings(std::initializer_list<const wchar_t*> list) {
    wxArrayString strings;
    for (const wchar_t* s : list) strings.Add(s);
    return strings;
  }
  // Entries are read in index order, the same order the choice indexes refer to, so position in
  // the array equals the choice number.
  static wxArrayString Entries(const wxComboBox* box) {
    wxArrayString entries;
    for (unsigned i = 0; i < box->GetCount(); ++i) entries.Add(box->GetString(i));
    return entries;
  }

  wxFrame* parent = nullptr;
};

TEST_F(BuildQualityDialogTest, DefaultQualityShowsStereo16Bit44100) {
  BuildQualityDialog dialog(parent, BuildQualityDialog::kStereo, BuildQualityDialog::k16Bit,
                            BuildQualityDialog::k44100);
  EXPECT_EQ(dialog.GetTitle(), "Build Quality");
  EXPECT_EQ(dialog.GetName(), "dialog");
  EXPECT_EQ(dialog.channelSelector->GetValue(), "Stereo");
  EXPECT_EQ(dialog.bitSelector->GetValue(), "16bit");
  EXPECT_EQ(dialog.rateSelector->GetValue(), "44100Hz");
  // The getters return entry indexes, not text: Stereo is entry 1 of two, 16bit entry 1 of two,
  // 44100Hz entry 2 of three, as the lists below show.
  EXPECT_EQ(dialog.GetChannelChoice(), 1);
  EXPECT_EQ(dialog.GetBitChoice(), 1);
  EXPECT_EQ(dialog.GetRateChoice(), 2);

  EXPECT_EQ(Entries(dialog.channelSelector), Strings({L"Monoral", L"Stereo"}));
  EXPECT_EQ(Entries(dialog.bitSelector), Strings({L"8bit", L"16bit"}));
  EXPECT_EQ(Entries(dialog.rateSelector), Strings({L"11025Hz", L"22050Hz", L"44100Hz"}));

  for (wxComboBox* box : {dialog.channelSelector, dialog.bitSelector, dialog.rateSelector}) {
    // Read-only boxes only allow picking an entry, so the shown value is always one of the listed
    // entries and the getters always have an index.
    EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
    EXPECT_EQ(box->GetName(), "comboBox");
  }
}

TEST_F(BuildQualityDialogTest, EveryPreselectionIsShown) {
  // All twelve combinations, 2 channels times 2 bit depths times 3 rates, must come back
  // unchanged.
  for (int channel = 0; channel < 2; ++channel)
    for (int bits = 0; bits < 2; ++bits)
      for (int rate = 0; rate < 3; ++rate) {
        BuildQualityDialog dialog(parent, channel, bits, rate);
        EXPECT_EQ(dialog.GetChannelChoice(), channel);
        EXPECT_EQ(dialog.GetBitChoice(), bits);
        EXPECT_EQ(dialog.GetRateChoice(), rate);
      }
}

TEST_F(BuildQualityDialogTest, LabelsAndButtonsInBothLanguages) {
  struct Case {
    int language;
    const wchar_t* title;
    const wchar_t* labels[3];
    const wchar_t* stereo;
    const wchar_t* ok;
    const wchar_t* cancel;
  };
  const Case cases[] = {
      {texts::kEnglish,
       L"Build Quality",
       {L"Channel ", L"Bit/Sample ", L"Samples/Sec "},
       L"Stereo",
       L"Ok",
       L"Cancel"},
      {texts::kJapanese,
       L"ビルド品質",
       {L"チャンネル ", L"サンプル情報量 ", L"秒間サンプル数 "},
       L"ステレオ",
       L"OK",
       L"キャンセル"},
  };
  for (const Case& c : cases) {
    guitest::ScopedLanguage language(c.language);
    // Preselecting channel 1 makes the channel box show the translated Stereo, which is then
    // checked against entry 1.
    BuildQualityDialog dialog(parent, 1, 1, 2);
    EXPECT_EQ(dialog.GetTitle(), wxString(c.title));
    EXPECT_EQ(dialog.channelSelector->GetValue(), wxString(c.stereo));
    EXPECT_EQ(Entries(dialog.channelSelector)[1], wxString(c.stereo));

    // Grid order: label, selector for each row; then OK and Cancel.
    auto* box = dialog.GetSizer();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetItemCount(), 1u);
    // The border is the width of the digit zero in the dialog's font, so the margin scales with
    // the text rather than being a fixed pixel count.
    EXPECT_EQ(box->GetItem(size_t{0})->GetBorder(), dialog.GetTextExtent("0").GetWidth());
    EXPECT_TRUE(box->GetItem(size_t{0})->GetFlag() & wxALL);
    auto* grid = dynamic_cast<wxFlexGridSizer*>(box->GetItem(size_t{0})->GetSizer());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCols(), 2);
    EXPECT_EQ(grid->GetVGap(), 8);
    EXPECT_EQ(grid->GetHGap(), 8);
    // Eight items: three rows of label and selector, then the two buttons, so labels sit at 0, 2
    // and 4 and selectors at 1, 3 and 5.
    ASSERT_EQ(grid->GetItemCount(), 8u);
    for (int row = 0; row < 3; ++row) {
      auto* label = dynamic_cast<wxStaticText*>(grid->GetItem(size_t(2 * row))->GetWindow());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->GetLabel(), wxString(c.labels[row]));
      EXPECT_EQ(label->GetName(), "staticText");
    }
    EXPECT_EQ(grid->GetItem(size_t{1})->GetWindow(), dialog.channelSelector);
    EXPECT_EQ(grid->GetItem(size_t{3})->GetWindow(), dialog.bitSelector);
    EXPECT_EQ(grid->GetItem(size_t{5})->GetWindow(), dialog.rateSelector);
    auto* ok = dynamic_cast<wxButton*>(grid->GetItem(size_t{6})->GetWindow());
    auto* cancel = dynamic_cast<wxButton*>(grid->GetItem(size_t{7})->GetWindow());
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(ok->GetLabel(), wxString(c.ok));
    EXPECT_EQ(cancel->GetId(), wxID_CANCEL);
    EXPECT_EQ(cancel->GetLabel(), wxString(c.cancel));
    EXPECT_EQ(ok->GetName(), "button");
  }
}

TEST_F(BuildQualityDialogTest, SizeFollowsTheContents) {
  BuildQualityDialog dialog(parent, 0, 0, 0);
  // A client size equal to the sizer's minimum shows the dialog was fitted to its contents; the
  // second check rejects one fixed size.
  EXPECT_EQ(dialog.GetClientSize(), dialog.GetSizer()->GetMinSize());
  EXPECT_NE(dialog.GetSize(), wxSize(190, 180));
}

// Records how the dialog asks to end instead of leaving a modal loop, so the
// dialog's own handling of OK, Cancel, the close box and Escape runs for real.
class EndRecordingDialog : public BuildQualityDialog {
 public:
  using BuildQualityDialog::BuildQualityDialog;
  // Called by the dialog's handlers in place of leaving a modal loop; the last code wins.
  void EndModal(int code) override { endedWith = code; }
  int endedWith = wxID_NONE;
};

void ClickButton(wxDialog& dialog, int id) {
  // The button is looked up among the dialog's descendants by identifier; a missing button fails
  // the test at once.
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  // Processing the click through the button's own handler lets it propagate to the dialog's
  // handlers, as a real click would.
  button->GetEventHandler()->ProcessEvent(click);
}

TEST_F(BuildQualityDialogTest, OkEndsWithOkAndTheSelectionsAreRead) {
  // Selections are changed after preselecting stereo, 16bit and 44100, so the reads after OK prove
  // the getters follow the current selection rather than the constructor's.
  EndRecordingDialog dialog(parent, 1, 1, 2);
  dialog.channelSelector->SetSelection(0);
  dialog.bitSelector->SetSelection(0);
  dialog.rateSelector->SetSelection(1);
  ClickButton(dialog, wxID_OK);
  EXPECT_EQ(dialog.endedWith, wxID_OK);
  EXPECT_EQ(dialog.GetChannelChoice(), 0);
  EXPECT_EQ(dialog.GetBitChoice(), 0);
  EXPECT_EQ(dialog.GetRateChoice(), 1);
}

TEST_F(BuildQualityDialogTest, CancelCloseBoxAndEscapeEndWithCancel) {
  const std::function<void(wxDialog&)> ways[] = {
      [](wxDialog& dialog) { ClickButton(dialog, wxID_CANCEL); },
      [](wxDialog& dialog) { dialog.Close(); },
      [](wxDialog& dialog) {
        // Escape is sent as a char hook event, the event a dialog sees before its controls for
        // keys pressed inside it.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(escape);
      },
  };
  for (const auto& end : ways) {
    // Subtracting the array start gives the index of the way being tried, 0 to 2, for the failure
    // trace.
    SCOPED_TRACE(&end - ways);
    EndRecordingDialog dialog(parent, 1, 1, 2);
    dialog.Show();  // the toolkit turns a close request into Cancel only for a dialog on screen
    end(dialog);
    // All three ways must end with Cancel; none may end with OK or leave the default of no code.
    EXPECT_EQ(dialog.endedWith, wxID_CANCEL);
  }
}

}  // namespace
