#pragma once
// The application object: picks the interface language once, before any
// window exists, then opens the main window.

#include <wx/app.h>
#include <wx/intl.h>

class KSTRApp : public wxApp {
 public:
  KSTRApp();
  ~KSTRApp() override;

  bool OnInit() override;

  // 1 (Japanese) when a regular file "japanese.ico" is in the current folder,
  // else 0 (English). A folder of that name does not count; the file's content
  // is never read.
  static int ChooseLanguage();

  // Initialises the locale for the language index. The result is not
  // examined, and a locale the system lacks is not reported.
  static void InitLocale(wxLocale& locale, int languageIndex);

 private:
  wxLocale locale_;
};
