#pragma once
// Compact integer field: the toolkit's spin control with fixed construction
// defaults, sized by FitToRange for the widest number of its range.

#include <wx/spinctrl.h>

class MiniSpinCtrl : public wxSpinCtrl {
 public:
  // Range minimum..100, initial value 1, then shows valueText; arrow keys step,
  // text right-aligned. A size given is taken as the control's minimum, and the toolkit is
  // not asked to measure it.
  MiniSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& valueText, int minimum,
               const wxString& name, const wxSize& size = wxDefaultSize);
  ~MiniSpinCtrl() override;

  // Sizes the control (and its minimum size) for as many nines as the maximum
  // has digits; the minimum and its sign are not measured.
  void FitToRange();

  // The text FitToRange measures, e.g. "999" for a maximum of 100.
  wxString RangeSampleText() const;

  // Shows a value set from code, as SetValue does, but leaves the field alone when it already
  // holds the value limited to the range: setting an unchanged value still costs the toolkit a
  // redraw. Returns whether the field changed.
  bool ShowValue(int value);

  // What the field would hold after SetValue(value): the value limited to the range.
  int ValueAfterSetting(int value) const;
};
