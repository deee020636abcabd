#pragma once
// Compact floating-point field: the toolkit's floating spin control with fixed
// construction defaults, sized by FitToRange for the widest number of its range.
// Its value is the number it shows: the base rounds a value set from code to
// the digits and clamps it to the range, without sending a change event.

#include <optional>

#include <wx/spinctrl.h>

class MiniSpinCtrlDouble : public wxSpinCtrlDouble {
 public:
  // Starts with 0 decimals ("%g"); the owner calls SetDigits right after. A size given is
  // taken as the control's minimum, and the toolkit is not asked to measure it.
  MiniSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& valueText, long style,
                     double minimum, double maximum, double initial, double increment,
                     const wxString& name, const wxSize& size = wxDefaultSize);
  ~MiniSpinCtrlDouble() override;

  // Sizes the control (and its minimum size) for the widest text of its range
  // at its current decimals, e.g. "99999.9" for 44100 with one decimal.
  void FitToRange();

  // The text FitToRange measures.
  wxString RangeSampleText() const;

  // Shows a value set from code, as SetValue does, but leaves the field alone when it already
  // holds what setting the value would leave in it (the value limited and rounded): setting an
  // unchanged value still costs the toolkit a redraw. Returns whether the field changed.
  bool ShowValue(double value);

  // What the field would hold after SetValue(value): the value limited to the range, then
  // rounded to the decimals. None for a value halfway between two steps (or not a number),
  // which is left to the toolkit's own rounding.
  std::optional<double> ValueAfterSetting(double value) const;
};
