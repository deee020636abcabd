#include "controls/MiniSpinCtrlDouble.h"

#include <cmath>

#include "controls/FitSpinToText.h"

MiniSpinCtrlDouble::MiniSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& valueText,
                                       long style, double minimum, double maximum, double initial,
                                       double increment, const wxString& name, const wxSize& size)
    : wxSpinCtrlDouble(parent, id, valueText, wxDefaultPosition, size, style, minimum, maximum,
                       initial, increment, name) {}

MiniSpinCtrlDouble::~MiniSpinCtrlDouble() = default;

wxString MiniSpinCtrlDouble::RangeSampleText() const {
  const int digits = static_cast<int>(std::log10(GetMax())) + 1;
  wxString sample(wxT('9'), digits > 0 ? digits : 1);
  const unsigned decimals = GetDigits();
  if (decimals > 0) sample << wxT('.') << wxString(wxT('9'), decimals);
  return sample;
}

void MiniSpinCtrlDouble::FitToRange() {
  FitSpinToText(this, RangeSampleText());
}
