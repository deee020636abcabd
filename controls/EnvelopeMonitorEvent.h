#pragma once
// Sent by an envelope view after the user moved a point. It refers to the
// view's own three levels and three times; the receiver reads them while
// handling the event.

#include <wx/event.h>

class EnvelopeMonitorEvent : public wxCommandEvent {
 public:
  EnvelopeMonitorEvent(wxEventType type = wxEVT_NULL, int id = 0, const int* levels = nullptr,
                       const double* times = nullptr)
      : wxCommandEvent(type, id), levels(levels), times(times) {}
  wxEvent* Clone() const override { return new EnvelopeMonitorEvent(*this); }

  const int* levels;    // three levels, percent
  const double* times;  // three times, seconds
};

wxDECLARE_EVENT(EVT_ENVELOPE_MONITOR, EnvelopeMonitorEvent);
// The envelope view's pan gesture: a plain command event whose integer is the pan.
wxDECLARE_EVENT(EVT_ENVELOPE_PAN, wxCommandEvent);

typedef void (wxEvtHandler::*EnvelopeMonitorEventFunction)(EnvelopeMonitorEvent&);
#define EnvelopeMonitorEventHandler(func) wxEVENT_HANDLER_CAST(EnvelopeMonitorEventFunction, func)
#define EVT_ENVELOPE_MONITOR_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_ENVELOPE_MONITOR, first, last, EnvelopeMonitorEventHandler(func))
#define EVT_ENVELOPE_PAN_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_ENVELOPE_PAN, first, last, wxCommandEventHandler(func))
