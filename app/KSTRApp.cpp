#include "app/KSTRApp.h"

#include <csignal>
#include <filesystem>
#include <system_error>

#include <wx/log.h>

#include "app/MainFrame.h"
#include "ui/TextTables.h"

KSTRApp::KSTRApp() {
  // A file past the file size limit fails its save with "File too large" instead of ending the
  // program.
  std::signal(SIGXFSZ, SIG_IGN);
  const int language = ChooseLanguage();
  texts::SetLanguageIndex(language);
  InitLocale(locale_, language);
}

KSTRApp::~KSTRApp() = default;

int KSTRApp::ChooseLanguage() {
  std::error_code error;
  return std::filesystem::is_regular_file("japanese.ico", error) ? texts::kJapanese
                                                                 : texts::kEnglish;
}

void KSTRApp::InitLocale(wxLocale& locale, int languageIndex) {
  // Start-up reports nothing: a missing system locale would otherwise log an
  // error that the GUI shows as a box.
  wxLogNull quiet;
  locale.Init(languageIndex == texts::kJapanese ? wxLANGUAGE_JAPANESE : wxLANGUAGE_ENGLISH,
              wxLOCALE_LOAD_DEFAULT);
}

bool KSTRApp::OnInit() {
  auto* frame = new MainFrame(wxGetTranslation(texts::kProgramTitle));
  frame->Show();
  frame->Refresh(true);
  return true;
}
