#pragma once
// The view of the built result in the main window.
#include "controls/WaveformMonitor.h"

class ResultMonitor : public WaveformMonitor {
 public:
  ResultMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~ResultMonitor() override;
};
