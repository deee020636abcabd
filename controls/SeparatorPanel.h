#pragma once
// A thin framed panel that only draws a rule between blocks of controls. It
// has nothing to operate, so it never takes the focus (Tab passes it by).

#include <wx/panel.h>

class SeparatorPanel : public wxPanel {
 public:
  // Default width, the given height and border (themed unless given).
  SeparatorPanel(wxWindow* parent, int height, long border = wxBORDER_THEME);
  ~SeparatorPanel() override;

  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }
  bool AcceptsFocusRecursively() const override { return false; }
};
