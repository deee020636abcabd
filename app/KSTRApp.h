#pragma once
// The application object: reads its command line, picks the interface language once, before
// any window exists, then opens the main window.

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/vector.h>

class wxWindow;

class KSTRApp : public wxApp {
 public:
  KSTRApp();
  ~KSTRApp() override;

  // The command line, before the toolkit sees it: the toolkit is given none of it, so a file
  // name that looks like one of its options stays a file name.
  bool Initialize(int& argc, wxChar** argv) override;
  bool OnInit() override;

  // What the window program's arguments (after its own name) ask for: "--desktop" as the first
  // one keeps the settings in the configuration folder (see SettingsLocation); every other
  // argument is a file, made absolute against the current folder.
  struct Arguments {
    bool desktop = false;
    wxArrayString files;
  };
  static Arguments ReadArguments(const wxVector<wxString>& args);

  // Hands the files to the window as files dropped on it: one opens, several go to the history.
  static void OpenAsDropped(wxWindow* frame, const wxArrayString& files);

  // 1 (Japanese) when a regular file "japanese.ico" is in the settings folder
  // (SettingsLocation::Folder), else 0 (English). A folder of that name does not count; the
  // file's content is never read.
  static int ChooseLanguage();

  // Initialises the locale for the language index. The result is not
  // examined, and a locale the system lacks is not reported.
  static void InitLocale(wxLocale& locale, int languageIndex);

 private:
  wxLocale locale_;
  wxArrayString files_;  // from the command line, opened once the window shows
};
