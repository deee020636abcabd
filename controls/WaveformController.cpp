#include "controls/WaveformController.h"

WaveformController::WaveformController(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

WaveformController::~WaveformController() = default;
