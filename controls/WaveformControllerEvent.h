#pragma once
// Sent by an oscillator's waveform view on every step of a left-button drag:
// the horizontal drag in pixels since the last event and the signed volume of
// the pointer's height (a whole number; negative means reversed).

#include <cstdint>

#include <wx/event.h>

class WaveformControllerEvent;
wxDECLARE_EVENT(EVT_WAVEFORM_CONTROLLER, WaveformControllerEvent);

class WaveformControllerEvent : public wxCommandEvent {
 public:
  WaveformControllerEvent(wxEventType type = EVT_WAVEFORM_CONTROLLER, int id = 0,
                          std::int32_t dx = 0, double value = 0.0);
  // From a view: its identifier, and the view itself as event object.
  WaveformControllerEvent(wxWindow* sender, std::int32_t dx, double value);

  wxEvent* Clone() const override;

  std::int32_t dx;  // pixels since the last event
  double value;     // signed volume; negative means reversed
};

typedef void (wxEvtHandler::*WaveformControllerEventFunction)(WaveformControllerEvent&);
#define WaveformControllerEventHandler(func) \
  wxEVENT_HANDLER_CAST(WaveformControllerEventFunction, func)
#define EVT_WAVEFORM_CONTROLLER_ID(id, func) \
  wx__DECLARE_EVT1(EVT_WAVEFORM_CONTROLLER, id, WaveformControllerEventHandler(func))
#define EVT_WAVEFORM_CONTROLLER_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_WAVEFORM_CONTROLLER, first, last, WaveformControllerEventHandler(func))
