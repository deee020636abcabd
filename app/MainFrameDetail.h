#pragma once
// Small helpers shared by the main window's implementation files.

#include <array>
#include <cmath>
#include <cstdint>

#include <wx/combobox.h>

#include "design/DesignFields.h"
#include "design/GralmixSound.h"
#include "ui/TextTables.h"

namespace mainframe_detail {

// Sample counts are always counted at 44100 samples per second.
constexpr int kCountRate = gmxio::GralmixSound::kSamplesPerSecond;

// Length field (seconds) to samples, rounded half away from zero.
inline int SamplesFromLength(double seconds) {
  return static_cast<int>(
      gmxio::DesignFields::FromShown(noise::Spec(noise::FieldId::SampleCount), seconds));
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

// One xorshift128 step on the state (x, y, z, w); the result is the new w.
inline std::uint32_t NextRandom(std::array<std::uint32_t, 4>& state) {
  const std::uint32_t t = state[0] ^ (state[0] << 11);
  state[0] = state[1];
  state[1] = state[2];
  state[2] = state[3];
  state[3] = state[3] ^ (state[3] >> 19) ^ t ^ (t >> 8);
  return state[3];
}

// One step read as a unit number in 0.0..1.0, both ends included.
inline double NextUnitRandom(std::array<std::uint32_t, 4>& state) {
  return NextRandom(state) * (1.0 / 4294967295.0);
}

}  // namespace mainframe_detail
