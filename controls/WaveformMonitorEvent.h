#pragma once
// Sent by a view when the user asks every view to show the same stretch of
// time; carries the sender's view position.

#include <cstdint>

#include <wx/event.h>

class WaveformMonitorEvent : public wxCommandEvent {
 public:
  WaveformMonitorEvent(wxEventType type = wxEVT_NULL, int id = 0, std::int32_t offset = 0, std::int32_t zoom = 1)
      : wxCommandEvent(type, id), offset(offset), zoom(zoom) {}
  wxEvent* Clone() const override { return new WaveformMonitorEvent(*this); }

  std::int32_t offset;  // first sample frame shown
  std::int32_t zoom;    // sample frames per pixel column
};

wxDECLARE_EVENT(EVT_WAVEFORM_MONITOR, WaveformMonitorEvent);

typedef void (wxEvtHandler::*WaveformMonitorEventFunction)(WaveformMonitorEvent&);
#define WaveformMonitorEventHandler(func) wxEVENT_HANDLER_CAST(WaveformMonitorEventFunction, func)
// Event table entry for views with identifiers first..last.
#define EVT_WAVEFORM_MONITOR_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_WAVEFORM_MONITOR, first, last, WaveformMonitorEventHandler(func))
