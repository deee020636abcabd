#include "controls/MiniSpinCtrl.h"

#include <algorithm>
#include <cmath>

#include "controls/FitSpinToText.h"

MiniSpinCtrl::MiniSpinCtrl(wxWindow* parent, wxWindowID id, const wxString& valueText, int minimum,
                           const wxString& name, const wxSize& size)
    : wxSpinCtrl(parent, id, valueText, wxDefaultPosition, size, wxSP_ARROW_KEYS | wxALIGN_RIGHT,
                 minimum, 100, 1, name) {
  // The base control starts at the initial value; the value text is what the
  // field shows, as a value typed in.
  SetValue(valueText);
}

MiniSpinCtrl::~MiniSpinCtrl() = default;

wxString MiniSpinCtrl::RangeSampleText() const {
  const int digits = static_cast<int>(std::log10(static_cast<double>(GetMax()))) + 1;
  return wxString(wxT('9'), digits > 0 ? digits : 1);
}

void MiniSpinCtrl::FitToRange() {
  FitSpinToText(this, RangeSampleText());
}

bool MiniSpinCtrl::ShowValue(int value) {
  const int held = GetValue();
  if (ValueAfterSetting(value) == held) return false;
  SetValue(value);
  return GetValue() != held;
}

int MiniSpinCtrl::ValueAfterSetting(int value) const {
  return std::min(std::max(value, GetMin()), GetMax());
}
