#pragma once
// The view of a layer's preview with its three envelope points.

#include <vector>

#include "controls/EnvelopeMonitorEvent.h"
#include "controls/WaveformMonitor.h"

class EnvelopeMonitor : public WaveformMonitor {
 public:
  EnvelopeMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~EnvelopeMonitor() override;

  // Given exactly three of each, stores the levels limited to 0..100 and the
  // times to 0.0..10.0 s; anything else changes nothing. Does not repaint.
  void SetEnvelope(const std::vector<int>& newLevels, const std::vector<double>& newTimes);

  int levels[3] = {100, 100, 100};
  double times[3] = {0.0, 0.0, 0.0};
};
