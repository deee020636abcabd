/*
 * Defines the view-position event type and its constructors; Clone copies the whole event, offset
 * and zoom included, for wxWidgets to queue.
 */
#include "controls/WaveformMonitorEvent.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_WAVEFORM_MONITOR, WaveformMonitorEvent);

WaveformMonitorEvent::WaveformMonitorEvent(wxEventType type, int id, std::int32_t offset,
                                           std::int32_t zoom)
    : wxCommandEvent(type, id), offset(offset), zoom(zoom) {}

// A null sender gives identifier 0 and a null event object.
WaveformMonitorEvent::WaveformMonitorEvent(wxWindow* sender, std::int32_t offset, std::int32_t zoom)
    : wxCommandEvent(EVT_WAVEFORM_MONITOR, sender != nullptr ? sender->GetId() : 0),
      offset(offset),
      zoom(zoom) {
  SetEventObject(sender);
}

wxEvent* WaveformMonitorEvent::Clone() const {
  return new WaveformMonitorEvent(*this);
}
