// Entry point of the GUI test program: GoogleTest plus one toolkit
// initialisation for all tests. Listing the tests needs no display.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#if KESTRUNE_FAIL_ON_GTK_COMPLAINTS
#include <glib.h>
#endif

#include "tests/gui/GuiTestSupport.h"
#include "ui/TextTables.h"

namespace {

class GuiTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }  // no command line of its own
};

// A failed toolkit assertion becomes a test failure instead of a box.
void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_string().c_str(), line)
      << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
      << msg.utf8_string();
}

// A modal dialog that no wxTEST_DIALOG expects: record a failure and end it
// at once with Cancel, so the run goes on.
class UnexpectedDialogHook : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

#if KESTRUNE_FAIL_ON_GTK_COMPLAINTS
// GTK's critical messages and warnings (a widget given less room than it
// needs, a bad call) fail the running test too.
GLogWriterOutput FailOnGtkComplaint(GLogLevelFlags level, const GLogField* fields, gsize count,
                                    gpointer data) {
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
      const std::string key = fields[i].key;
      const char* value = static_cast<const char*>(fields[i].value);
      if (fields[i].length >= 0 || value == nullptr) continue;  // only text fields
      if (key == "GLIB_DOMAIN") domain = value;
      if (key == "MESSAGE") message = value;
    }
    // A native file dialog answered by a test hook is destroyed without ever being shown, while
    // it still reads its starting folder in the background; when that read ends, GTK's file
    // chooser complains about its own tree view, already gone. Nothing of ours uses a tree view.
    const bool fileChooserTeardown =
        domain == "Gtk" &&
        (message.rfind("gtk_tree_view_", 0) == 0 || message.rfind("gtk_tree_selection_", 0) == 0);
    bool firstShowUnderWindowManager = false;
#if KESTRUNE_WINDOW_MANAGER_TESTS
    // Under a window manager the toolkit shows a process's first window of a kind only once the
    // window manager has told it the frame's size, and GTK then lays out the history list once
    // at a size too small for its scroll bars.
    firstShowUnderWindowManager =
        domain == "Gtk" &&
        (message.rfind("gtk_box_gadget_distribute: assertion 'size >= 0'", 0) == 0 ||
         message.rfind("gtk_distribute_natural_allocation: assertion", 0) == 0);
#endif
    if (!fileChooserTeardown && !firstShowUnderWindowManager)
      ADD_FAILURE() << domain << ": " << message;
  }
  return g_log_writer_default(level, fields, count, data);
}
#endif

}  // namespace

namespace guitest {

void ProcessPendingEvents() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
  wxTheApp->ProcessIdle();
}

ScopedTempCurrentFolder::ScopedTempCurrentFolder() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-gui-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = made;
  std::filesystem::current_path(path_);
}

ScopedTempCurrentFolder::~ScopedTempCurrentFolder() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

ScopedLanguage::ScopedLanguage(int index) {
  texts::SetLanguageIndex(index);
}
ScopedLanguage::~ScopedLanguage() {
  texts::SetLanguageIndex(texts::kEnglish);
}

}  // namespace guitest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
#if KESTRUNE_FAIL_ON_GTK_COMPLAINTS
  g_log_set_writer_func(FailOnGtkComplaint, nullptr, nullptr);
#endif

  // Before the toolkit starts, so a failing start says why.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new GuiTestApp);
  if (!wxEntryStart(argc, argv)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "Cannot initialise the toolkit on display \"%s\"\n",
                 display != nullptr ? display : "");
    return 1;
  }
  wxSetAssertHandler(AssertToFailure);
  wxTheApp->CallOnInit();
  UnexpectedDialogHook dialogHook;
  dialogHook.Register();

  const int result = RUN_ALL_TESTS();

  dialogHook.Unregister();
  wxEntryCleanup();
  return result;
}
