/*
 * Floating spin field that measures its own widest text and predicts what SetValue would leave, so
 * ShowValue can skip setting a value the field already shows.
 */
#include "controls/MiniSpinCtrlDouble.h"

#include <algorithm>
#include <cmath>

#include "controls/FitSpinToText.h"

MiniSpinCtrlDouble::MiniSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& valueText,
                                       long style, double minimum, double maximum, double initial,
                                       double increment, const wxString& name, const wxSize& size)
    : wxSpinCtrlDouble(parent, id, valueText, wxDefaultPosition, size, style, minimum, maximum,
                       initial, increment, name) {}

MiniSpinCtrlDouble::~MiniSpinCtrlDouble() = default;

wxString MiniSpinCtrlDouble::RangeSampleText() const {
  // Integer digits of the maximum: log10(44100) is about 4.64, which gives 5.
  const int digits = static_cast<int>(std::log10(GetMax())) + 1;
  wxString sample(wxT('9'), digits > 0 ? digits : 1);
  const unsigned decimals = GetDigits();
  if (decimals > 0) sample << wxT('.') << wxString(wxT('9'), decimals);
  return sample;
}

void MiniSpinCtrlDouble::FitToRange() {
  FitSpinToText(this, RangeSampleText());
}

bool MiniSpinCtrlDouble::ShowValue(double value) {
  const double held = GetValue();
  // An exact match needs no prediction.
  if (value == held) return false;
  const std::optional<double> after = ValueAfterSetting(value);
  // After limiting and rounding, a different value may land on what is shown, e.g. 1.234 over a
  // held 1.23 at two decimals.
  if (after && *after == held) return false;
  SetValue(value);
  // Compares again after setting, since the toolkit may still leave the held value in place.
  return GetValue() != held;
}

std::optional<double> MiniSpinCtrlDouble::ValueAfterSetting(double value) const {
  if (std::isnan(value)) return std::nullopt;
  const double limited = std::min(std::max(value, GetMin()), GetMax());
  const double scale = std::pow(10.0, static_cast<double>(GetDigits()));
  const double steps = limited * scale;
  // The fraction of a step: 0.125 at two decimals is 12.5 steps, a fraction of 0.5, so it counts
  // as halfway.
  const double fraction = steps - std::floor(steps);
  if (!std::isfinite(steps) || std::abs(fraction - 0.5) <= 1e-6) return std::nullopt;
  return std::round(steps) / scale;
}
