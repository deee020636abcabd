#include "app/KSTRApp.h"

#include <csignal>
#include <filesystem>
#include <system_error>

#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "app/MainFrame.h"
#include "app/SettingsLocation.h"
#include "ui/TextTables.h"

KSTRApp::KSTRApp() {
  // A file past the file size limit fails its save with "File too large" instead of ending the
  // program.
  std::signal(SIGXFSZ, SIG_IGN);
}

KSTRApp::~KSTRApp() = default;

KSTRApp::Arguments KSTRApp::ReadArguments(const wxVector<wxString>& args) {
  Arguments read;
  std::size_t first = 0;
  if (!args.empty() && args[0] == SettingsLocation::kDesktopOption) {
    read.desktop = true;
    first = 1;
  }
  const wxString current = wxGetCwd();
  for (std::size_t i = first; i < args.size(); ++i) {
    if (args[i].empty()) continue;
    // Taken as written: no "~" or ".." is resolved here.
    read.files.Add(args[i].StartsWith("/") ? args[i] : current + "/" + args[i]);
  }
  return read;
}

void KSTRApp::OpenAsDropped(wxWindow* frame, const wxArrayString& files) {
  if (files.empty()) return;
  // The event owns the array and deletes it.
  auto* dropped = new wxString[files.size()];
  for (std::size_t i = 0; i < files.size(); ++i) dropped[i] = files[i];
  wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(files.size()), dropped);
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

bool KSTRApp::Initialize(int& argc, wxChar** argv) {
  wxVector<wxString> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  const Arguments read = ReadArguments(args);
  SettingsLocation::UseConfigurationFolder(read.desktop);
  files_ = read.files;

  const int language = ChooseLanguage();
  texts::SetLanguageIndex(language);
  InitLocale(locale_, language);

  int programNameOnly = argc > 0 ? 1 : 0;
  return wxApp::Initialize(programNameOnly, argv);
}

int KSTRApp::ChooseLanguage() {
  std::error_code error;
  const std::filesystem::path marker =
      std::filesystem::path(SettingsLocation::Folder()) / "japanese.ico";
  return std::filesystem::is_regular_file(marker, error) ? texts::kJapanese : texts::kEnglish;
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
  frame->OpenAfterStart(files_);
  return true;
}
