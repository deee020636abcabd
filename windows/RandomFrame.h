#pragma once
// Floating tool window with five option boxes and the "Random" button, whose
// click travels up to the main window. Close only hides it.

#include <wx/frame.h>

class wxCheckBox;

class RandomFrame : public wxFrame {
 public:
  static constexpr long kStyle =
      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
  enum Option { kMain = 0, kFm = 1, kVolume = 2, kEnvelope = 3, kPan = 4, kOptionCount = 5 };

  // Created hidden.
  explicit RandomFrame(wxWindow* parent);
  ~RandomFrame() override;

  // State of option box `option` (an Option); setting it sends no event.
  bool IsOptionTicked(int option) const;
  void SetOptionTicked(int option, bool ticked);

  wxCheckBox* options[kOptionCount] = {};

 private:
  void OnCloseButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
