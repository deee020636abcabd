#include "controls/ResultMonitor.h"

ResultMonitor::ResultMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

ResultMonitor::~ResultMonitor() = default;
