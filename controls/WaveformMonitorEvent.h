#pragma once
// Sent by a waveform, envelope or result view when the user asks every view to
// show the same stretch of time (middle click); carries the sender's view
// position. The main window answers with SetView on every view.

#include <cstdint>

#include <wx/event.h>

class WaveformMonitorEvent;
wxDECLARE_EVENT(EVT_WAVEFORM_MONITOR, WaveformMonitorEvent);

class WaveformMonitorEvent : public wxCommandEvent {
 public:
  WaveformMonitorEvent(wxEventType type = EVT_WAVEFORM_MONITOR, int id = 0, std::int32_t offset = 0,
                       std::int32_t zoom = 1);
  // From a view: its identifier, and the view itself as event object.
  WaveformMonitorEvent(wxWindow* sender, std::int32_t offset, std::int32_t zoom);

  wxEvent* Clone() const override;

  std::int32_t offset;  // first sample frame shown
  std::int32_t zoom;    // sample frames per pixel column
};

typedef void (wxEvtHandler::*WaveformMonitorEventFunction)(WaveformMonitorEvent&);
#define WaveformMonitorEventHandler(func) wxEVENT_HANDLER_CAST(WaveformMonitorEventFunction, func)
// Event table entries for one view, or views with identifiers first..last.
#define EVT_WAVEFORM_MONITOR_ID(id, func) \
  wx__DECLARE_EVT1(EVT_WAVEFORM_MONITOR, id, WaveformMonitorEventHandler(func))
#define EVT_WAVEFORM_MONITOR_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_WAVEFORM_MONITOR, first, last, WaveformMonitorEventHandler(func))
