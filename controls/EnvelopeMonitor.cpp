#include "controls/EnvelopeMonitor.h"

#include <algorithm>

EnvelopeMonitor::EnvelopeMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

EnvelopeMonitor::~EnvelopeMonitor() = default;

void EnvelopeMonitor::SetEnvelope(const std::vector<int>& newLevels,
                                  const std::vector<double>& newTimes) {
  if (newLevels.size() != 3 || newTimes.size() != 3) return;
  for (int i = 0; i < 3; ++i) {
    levels[i] = std::clamp(newLevels[i], 0, 100);
    times[i] = std::clamp(newTimes[i], 0.0, 10.0);
  }
}
