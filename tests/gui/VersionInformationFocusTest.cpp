// The version information dialog opens with the keyboard focus on OK, so
// Enter right away ends it.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/InputEventWaiter.h"
#include "windows/VersionInformationDialog.h"

namespace {

// Records how the dialog asks to end instead of leaving a modal loop.
class EndRecordingDialog : public VersionInformationDialog {
 public:
  using VersionInformationDialog::VersionInformationDialog;
  void EndModal(int code) override { endedWith = code; }
  int endedWith = wxID_NONE;
};

TEST(VersionInformationFocusTest, OkHasTheFocusAndEnterEndsWithOk) {
  auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
  {
    EndRecordingDialog dialog(parent);
    dialog.Show();
    dialog.Raise();
    guitest::ProcessPendingEvents();
    EXPECT_EQ(wxWindow::FindFocus(), dialog.okButton);

    wxUIActionSimulator keys;
    guitest::InputEventWaiter waiter;
    EXPECT_TRUE(waiter.Await([&] { keys.Char(WXK_RETURN); },
                             guitest::InputEventWaiter::KeyDown(WXK_RETURN)));
    EXPECT_EQ(dialog.endedWith, wxID_OK);
  }
  parent->Destroy();
  guitest::ProcessPendingEvents();
}

}  // namespace
