#pragma once
// The main window's controls as a user-level test reaches them: by their identifiers
// (ui/ControlIds.h), searched for inside the window. k is an oscillator slot
// (ctlid::OscillatorSlot), e an envelope point slot (ctlid::PointSlot), L a layer.

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>

#include "controls/EnvelopeMonitor.h"
#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"
#include "controls/ResultMonitor.h"
#include "controls/SoundKeyboard.h"
#include "controls/WaveformController.h"
#include "tests/gui/GuiTestSupport.h"
#include "ui/ControlIds.h"

namespace guitest::mainwindow {

inline wxComboBox* WaveTypeSelector(const wxWindow* frame, int k) {
  return Control<wxComboBox>(frame, ctlid::kWaveTypeBase + k);
}
inline wxCheckBox* ReverseCheck(const wxWindow* frame, int k) {
  return Control<wxCheckBox>(frame, ctlid::kReverseBase + k);
}
inline wxBitmapButton* Div2Button(const wxWindow* frame, int k) {
  return Control<wxBitmapButton>(frame, ctlid::kDiv2Base + k);
}
inline wxBitmapButton* FlatButton(const wxWindow* frame, int k) {
  return Control<wxBitmapButton>(frame, ctlid::kFlatBase + k);
}
inline wxBitmapButton* Mul2Button(const wxWindow* frame, int k) {
  return Control<wxBitmapButton>(frame, ctlid::kMul2Base + k);
}
inline wxBitmapButton* SharpButton(const wxWindow* frame, int k) {
  return Control<wxBitmapButton>(frame, ctlid::kSharpBase + k);
}
inline MiniSpinCtrlDouble* FrequencyField(const wxWindow* frame, int k) {
  return Control<MiniSpinCtrlDouble>(frame, ctlid::kFrequencyBase + k);
}
inline MiniSpinCtrlDouble* VolumeField(const wxWindow* frame, int k) {
  return Control<MiniSpinCtrlDouble>(frame, ctlid::kVolumeBase + k);
}
inline MiniSpinCtrlDouble* OffsetField(const wxWindow* frame, int k) {
  return Control<MiniSpinCtrlDouble>(frame, ctlid::kOffsetBase + k);
}
// Oscillator k's view; it shows the oscillator's preview, as when drawn (the preview is built
// when its view is drawn).
inline WaveformController* WaveformView(const wxWindow* frame, int k) {
  auto* view = Control<WaveformController>(frame, ctlid::kWaveformViewBase + k);
  if (view != nullptr) view->PrepareSound();
  return view;
}
inline MiniSpinCtrlDouble* EnvelopeTimeField(const wxWindow* frame, int e) {
  return Control<MiniSpinCtrlDouble>(frame, ctlid::kEnvelopeTimeBase + e);
}
inline MiniSpinCtrl* EnvelopeLevelField(const wxWindow* frame, int e) {
  return Control<MiniSpinCtrl>(frame, ctlid::kEnvelopeLevelBase + e);
}
inline MiniSpinCtrl* PanField(const wxWindow* frame, int layer) {
  return Control<MiniSpinCtrl>(frame, ctlid::kPanBase + layer);
}
inline wxCheckBox* LayerEnableCheck(const wxWindow* frame, int layer) {
  return Control<wxCheckBox>(frame, ctlid::kLayerEnableBase + layer);
}
// Layer L's envelope view; it shows the layer's preview, as when drawn.
inline EnvelopeMonitor* EnvelopeView(const wxWindow* frame, int layer) {
  auto* view = Control<EnvelopeMonitor>(frame, ctlid::kEnvelopeViewBase + layer);
  if (view != nullptr) view->PrepareSound();
  return view;
}
inline wxNotebook* Notebook(const wxWindow* frame) {
  return Control<wxNotebook>(frame, ctlid::kNotebook);
}
inline MiniSpinCtrlDouble* LengthField(const wxWindow* frame) {
  return Control<MiniSpinCtrlDouble>(frame, ctlid::kLength);
}
inline wxCheckBox* AutoBuildCheck(const wxWindow* frame) {
  return Control<wxCheckBox>(frame, ctlid::kAutoBuild);
}
// The result view; it shows the last build.
inline ResultMonitor* ResultView(const wxWindow* frame) {
  return Control<ResultMonitor>(frame, ctlid::kResultView);
}
inline SoundKeyboard* Keyboard(const wxWindow* frame) {
  return Control<SoundKeyboard>(frame, ctlid::kKeyboard);
}

// A user's change of a field: the control takes the value, then reports the change as the
// user's typing, spin step, click or choice does (a value set from code reports nothing, and
// the window reads its fields only when one reported a change).
inline void UserSets(MiniSpinCtrlDouble* field, double value) {
  field->SetValue(value);
  wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, field->GetId(), field->GetValue());
  event.SetEventObject(field);
  field->ProcessWindowEvent(event);
}
inline void UserSets(MiniSpinCtrl* field, int value) {
  field->SetValue(value);
  wxSpinEvent event(wxEVT_SPINCTRL, field->GetId());
  event.SetPosition(field->GetValue());
  event.SetEventObject(field);
  field->ProcessWindowEvent(event);
}
inline void UserSets(wxCheckBox* box, bool value) {
  box->SetValue(value);
  SendCommand(box, wxEVT_CHECKBOX, value);
}
inline void UserChooses(wxComboBox* selector, int choice) {
  selector->SetSelection(choice);
  SendCommand(selector, wxEVT_COMBOBOX, choice);
}

}  // namespace guitest::mainwindow
