#pragma once
// Small helpers shared by the main window's implementation files.

#include <cmath>

#include <wx/combobox.h>

#include "document/GralmixSound.h"
#include "ui/TextTables.h"

namespace mainframe_detail {

// Sample counts are always counted at 44100 samples per second.
constexpr int kCountRate = gmxio::GralmixSound::kSamplesPerSecond;

// The envelope of a new or reset layer: (100, 0.0 s), (100, 0.1 s), (100, 0.1 s).
constexpr int kDefaultLevels[3] = {100, 100, 100};
constexpr double kDefaultTimes[3] = {0.0, 0.1, 0.1};

// Length field (seconds) to samples, rounded half away from zero.
inline int SamplesFromLength(double seconds) {
  const double samples = seconds * kCountRate;
  return static_cast<int>(samples > 0 ? std::floor(samples + 0.5) : std::ceil(samples - 0.5));
}

inline bool SameQuality(const gmxio::GralmixSound& a, const gmxio::GralmixSound& b) {
  return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
         a.bitsPerSample == b.bitsPerSample;
}

// Index of the selected wave type; a selector without a selection counts as "None".
inline int SelectedWaveType(const wxComboBox* selector) {
  const int selection = selector->GetSelection();
  return selection >= 0 && selection < texts::kWaveTypeNameCount ? selection : 0;
}

}  // namespace mainframe_detail
