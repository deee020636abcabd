/*
 * Defines the envelope view's two event types and builds them. Every constructor taking a sender
 * uses the sender's identifier (0 when it is null) and sets it as the event object. The array form
 * copies the view's three values into the event's own arrays, and Clone copies the whole event,
 * arrays included.
 */
#include "controls/EnvelopeMonitorEvent.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_ENVELOPE_MONITOR, EnvelopeMonitorEvent);
wxDEFINE_EVENT(EVT_ENVELOPE_PAN, wxCommandEvent);

EnvelopeMonitorEvent::EnvelopeMonitorEvent(wxEventType type, int id, const Levels& levels,
                                           const Times& times)
    : wxCommandEvent(type, id), levels(levels), times(times) {}

EnvelopeMonitorEvent::EnvelopeMonitorEvent(wxWindow* sender, const Levels& levels,
                                           const Times& times)
    : wxCommandEvent(EVT_ENVELOPE_MONITOR, sender != nullptr ? sender->GetId() : 0),
      levels(levels),
      times(times) {
  SetEventObject(sender);
}

EnvelopeMonitorEvent::EnvelopeMonitorEvent(wxWindow* sender, const int (&levels)[kPointCount],
                                           const double (&times)[kPointCount])
    : EnvelopeMonitorEvent(sender, Levels{levels[0], levels[1], levels[2]},
                           Times{times[0], times[1], times[2]}) {}

wxEvent* EnvelopeMonitorEvent::Clone() const {
  // wxWidgets copies an event through Clone when queuing it, so the copy keeps the levels and
  // times.
  return new EnvelopeMonitorEvent(*this);
}

wxCommandEvent MakeEnvelopePanEvent(wxWindow* sender, int pan) {
  wxCommandEvent event(EVT_ENVELOPE_PAN, sender != nullptr ? sender->GetId() : 0);
  event.SetEventObject(sender);
  event.SetInt(pan);
  return event;
}
