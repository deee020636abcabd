/*
 * Defines the drag event type and builds its events, taking the identifier and event object from
 * the sending view.
 */
#include "controls/WaveformControllerEvent.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_WAVEFORM_CONTROLLER, WaveformControllerEvent);

WaveformControllerEvent::WaveformControllerEvent(wxEventType type, int id, std::int32_t dx,
                                                 double value)
    : wxCommandEvent(type, id), dx(dx), value(value) {}

// Without a sender the identifier is 0 and the event object stays null.
WaveformControllerEvent::WaveformControllerEvent(wxWindow* sender, std::int32_t dx, double value)
    : wxCommandEvent(EVT_WAVEFORM_CONTROLLER, sender != nullptr ? sender->GetId() : 0),
      dx(dx),
      value(value) {
  SetEventObject(sender);
}

// The toolkit copies the events it queues through Clone, so dx and value go with the copy.
wxEvent* WaveformControllerEvent::Clone() const {
  return new WaveformControllerEvent(*this);
}
