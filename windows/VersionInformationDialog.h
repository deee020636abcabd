#pragma once
// The about box behind Help > Version Information: the program's icon, name
// and version, the credits of the synthesis kit and of the toolkit, each with
// a link that opens its web address, and one OK button that has the focus.
// Built for one modal show; it keeps nothing between uses.

#include <wx/dialog.h>

class wxButton;

class VersionInformationDialog : public wxDialog {
 public:
  // The web addresses of the links, shown as their labels: the program's own
  // page, the sound library's site and the toolkit's site.
  static const wchar_t* const kMakerAddress;
  static const wchar_t* const kKitAddress;
  static const wchar_t* const kToolkitAddress;

  // Builds the dialog sized to its contents; does not show it.
  explicit VersionInformationDialog(wxWindow* parent);
  ~VersionInformationDialog() override;

  wxButton* okButton = nullptr;

 private:
  void OnOk(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
