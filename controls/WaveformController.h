#pragma once
// The view of one oscillator's preview in the main window.
#include "controls/WaveformMonitor.h"

class WaveformController : public WaveformMonitor {
 public:
  WaveformController(wxWindow* parent, wxWindowID id, const wxString& title);
  ~WaveformController() override;
};
