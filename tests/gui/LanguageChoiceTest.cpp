// The language is chosen by a regular file "japanese.ico" in the current
// folder, and initialising a locale the system lacks reports nothing.

#include <filesystem>
#include <fstream>
#include <vector>

#include <wx/log.h>

#include <gtest/gtest.h>

#include "app/KSTRApp.h"
#include "tests/gui/GuiTestSupport.h"
#include "ui/TextTables.h"

namespace {

TEST(LanguageChoice, MarkerFileInTheCurrentFolderSelectsJapanese) {
  guitest::ScopedTempCurrentFolder folder;
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kEnglish) << "no marker: English";

  std::ofstream("japanese.ico").close();  // empty: the content is never read
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kJapanese);
}

TEST(LanguageChoice, FolderNamedLikeTheMarkerDoesNotCount) {
  guitest::ScopedTempCurrentFolder folder;
  std::filesystem::create_directory("japanese.ico");
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kEnglish);
}

TEST(LanguageChoice, MarkerInAnotherFolderDoesNotCount) {
  guitest::ScopedTempCurrentFolder folder;
  std::filesystem::create_directory("bin");
  std::ofstream("bin/japanese.ico").close();
  EXPECT_EQ(KSTRApp::ChooseLanguage(), texts::kEnglish);
}

// Records every message instead of showing it.
class RecordingLog : public wxLog {
 public:
  std::vector<wxString> messages;

 protected:
  void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages.push_back(msg); }
};

TEST(LanguageChoice, LocaleInitialisationReportsNothing) {
  for (int language : {texts::kJapanese, texts::kEnglish}) {
    RecordingLog log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    {
      wxLocale locale;
      KSTRApp::InitLocale(locale, language);
    }
    wxLog::SetActiveTarget(previous);
    EXPECT_TRUE(log.messages.empty())
        << "language " << language << ": " << log.messages.front().utf8_string();
  }
}

}  // namespace
