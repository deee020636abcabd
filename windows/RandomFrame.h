#pragma once
// Floating tool window with five option boxes and the "Random" button and, in a second column,
// one button per sound category and the "Mutate" button with its amount field. Button clicks
// travel up to the main window. Close only hides it.

#include <wx/frame.h>

class wxButton;
class wxCheckBox;
class wxSpinCtrlDouble;

class RandomFrame : public wxFrame {
 public:
  static constexpr long kStyle =
      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
  enum Option { kMain = 0, kFm = 1, kVolume = 2, kEnvelope = 3, kPan = 4, kOptionCount = 5 };
  static constexpr int kCategoryCount = 7;

  // Created hidden.
  explicit RandomFrame(wxWindow* parent);
  ~RandomFrame() override;

  // State of option box `option` (an Option); setting it sends no event.
  bool IsOptionTicked(int option) const;
  void SetOptionTicked(int option, bool ticked);

  // The mutation amount, 0 to 1.
  double MutateAmount() const;

  wxCheckBox* options[kOptionCount] = {};
  wxButton* categoryButtons[kCategoryCount] = {};
  wxButton* mutateButton = nullptr;
  wxSpinCtrlDouble* mutateAmount = nullptr;

 private:
  void OnCloseButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
