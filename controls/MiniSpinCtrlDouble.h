#pragma once
// Compact floating-point field: the toolkit's floating spin control with fixed
// construction defaults, sized by FitToRange for the widest number of its range.
// Its value is the number it shows: the base rounds a value set from code to
// the digits and clamps it to the range, without sending a change event.

#include <wx/spinctrl.h>

class MiniSpinCtrlDouble : public wxSpinCtrlDouble {
 public:
  // Starts with 0 decimals ("%g"); the owner calls SetDigits right after.
  MiniSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& valueText, long style,
                     double minimum, double maximum, double initial, double increment,
                     const wxString& name);
  ~MiniSpinCtrlDouble() override;

  // Sizes the control (and its minimum size) for the widest text of its range
  // at its current decimals, e.g. "99999.9" for 44100 with one decimal.
  void FitToRange();

  // The text FitToRange measures.
  wxString RangeSampleText() const;
};
