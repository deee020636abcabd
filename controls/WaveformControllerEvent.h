#pragma once
// Sent by an oscillator's waveform view while the user drags it: the
// horizontal drag since the last event and the signed volume (a whole number).

#include <cstdint>

#include <wx/event.h>

class WaveformControllerEvent : public wxCommandEvent {
 public:
  WaveformControllerEvent(wxEventType type = wxEVT_NULL, int id = 0, std::int32_t dx = 0, double value = 0.0)
      : wxCommandEvent(type, id), dx(dx), value(value) {}
  wxEvent* Clone() const override { return new WaveformControllerEvent(*this); }

  std::int32_t dx;  // pixels since the last event
  double value;     // signed volume; negative means reversed
};

wxDECLARE_EVENT(EVT_WAVEFORM_CONTROLLER, WaveformControllerEvent);

typedef void (wxEvtHandler::*WaveformControllerEventFunction)(WaveformControllerEvent&);
#define WaveformControllerEventHandler(func) wxEVENT_HANDLER_CAST(WaveformControllerEventFunction, func)
#define EVT_WAVEFORM_CONTROLLER_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_WAVEFORM_CONTROLLER, first, last, WaveformControllerEventHandler(func))
