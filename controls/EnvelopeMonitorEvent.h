#pragma once
// Events of a layer's envelope view.
//
// EnvelopeMonitorEvent: sent on every step of a drag of a point handle. It
// carries the view's three levels (percent) and three times (seconds) in point
// order, copied when the event is made, so the receiver sees the values of the
// moment of sending even if the view moves on.
//
// EVT_ENVELOPE_PAN: the pan gesture (a drag on empty ground), a plain command
// event whose integer (GetInt) is the pan in percent: -100 at the top edge, 0
// in the middle, 100 at the bottom edge, beyond that while the mouse is
// captured (the pan field limits it).
//
// Both carry the sending view's identifier and the view as event object.

#include <array>

#include <wx/event.h>

#include "design/GralmixSound.h"

class EnvelopeMonitorEvent;
wxDECLARE_EVENT(EVT_ENVELOPE_MONITOR, EnvelopeMonitorEvent);
wxDECLARE_EVENT(EVT_ENVELOPE_PAN, wxCommandEvent);

class EnvelopeMonitorEvent : public wxCommandEvent {
 public:
  static constexpr int kPointCount = gmxio::SoundLayer::kPointCount;
  using Levels = std::array<int, kPointCount>;
  using Times = std::array<double, kPointCount>;

  EnvelopeMonitorEvent(wxEventType type = EVT_ENVELOPE_MONITOR, int id = 0,
                       const Levels& levels = Levels{}, const Times& times = Times{});
  // From a view: its identifier, and the view itself as event object.
  EnvelopeMonitorEvent(wxWindow* sender, const Levels& levels, const Times& times);
  // From a view's own arrays of three.
  EnvelopeMonitorEvent(wxWindow* sender, const int (&levels)[kPointCount],
                       const double (&times)[kPointCount]);

  wxEvent* Clone() const override;

  Levels levels;  // percent
  Times times;    // seconds
};

// The pan event of a view: its identifier, the view as event object, the pan as the integer.
wxCommandEvent MakeEnvelopePanEvent(wxWindow* sender, int pan);

typedef void (wxEvtHandler::*EnvelopeMonitorEventFunction)(EnvelopeMonitorEvent&);
#define EnvelopeMonitorEventHandler(func) wxEVENT_HANDLER_CAST(EnvelopeMonitorEventFunction, func)
#define EVT_ENVELOPE_MONITOR_ID(id, func) \
  wx__DECLARE_EVT1(EVT_ENVELOPE_MONITOR, id, EnvelopeMonitorEventHandler(func))
#define EVT_ENVELOPE_MONITOR_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_ENVELOPE_MONITOR, first, last, EnvelopeMonitorEventHandler(func))
#define EVT_ENVELOPE_PAN_ID(id, func) \
  wx__DECLARE_EVT1(EVT_ENVELOPE_PAN, id, wxCommandEventHandler(func))
#define EVT_ENVELOPE_PAN_RANGE(first, last, func) \
  wx__DECLARE_EVT2(EVT_ENVELOPE_PAN, first, last, wxCommandEventHandler(func))
