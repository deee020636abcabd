#include "controls/EnvelopeMonitorEvent.h"

wxDEFINE_EVENT(EVT_ENVELOPE_MONITOR, EnvelopeMonitorEvent);
wxDEFINE_EVENT(EVT_ENVELOPE_PAN, wxCommandEvent);
