#pragma once
// Identifiers of the main window's controls and commands. Handlers bound to a
// range compute the control's index as identifier - base: k an oscillator slot, e an envelope
// point slot (see OscillatorSlot and PointSlot), L a layer.

namespace ctlid {

// Each layer's controls: three oscillators (main, FM, volume) and three envelope points, as the
// design has them (MainFrame checks that they agree).
inline constexpr int kOscillatorsPerLayer = 3;
inline constexpr int kPointsPerLayer = 3;

// The slot of a layer's oscillator or envelope point among all layers' controls, and back.
constexpr int OscillatorSlot(int layer, int oscillator) {
  return kOscillatorsPerLayer * layer + oscillator;
}
constexpr int PointSlot(int layer, int point) {
  return kPointsPerLayer * layer + point;
}
constexpr int LayerOfOscillatorSlot(int k) {
  return k / kOscillatorsPerLayer;
}
constexpr int OscillatorOfSlot(int k) {
  return k % kOscillatorsPerLayer;
}
constexpr int LayerOfPointSlot(int e) {
  return e / kPointsPerLayer;
}

enum : int {
  kWaveTypeBase = 0,          // + k, wave type selectors
  kReverseBase = 6020,        // + k
  kDiv2Base = 6040,           // + k, halve the frequency
  kFlatBase = 6060,           // + k, a semitone down
  kMul2Base = 6080,           // + k, double the frequency
  kSharpBase = 6100,          // + k, a semitone up
  kFrequencyBase = 6120,      // + k
  kVolumeBase = 6140,         // + k
  kOffsetBase = 6160,         // + k
  kEnvelopeLevelBase = 6220,  // + e
  kEnvelopeTimeBase = 6240,   // + e
  kLayerEnableBase = 6260,    // + L
  kWaveformViewBase = 6280,   // + k
  kPanBase = 6300,            // + L
  kEnvelopeViewBase = 6340,   // + L
  kMultiOpen = 6360,
  kNotebook = 6361,
  kLength = 6362,
  kAutoBuild = 6363,
  kBuildPlay = 6364,
  kResultView = 6365,
  kKeyboard = 6366,
  kExport = 6367,
  kBuildQuality = 6368,
  kRandom = 6369,
  kHistory = 6370,
  kEraseHistory = 6371,
  kVersionInformation = 6372,
  kHistoryList = 6373,
  kRandomGenerate = 6374,
  kLayerCopy = 6375,
  kLayerPaste = 6376,
  kRandomMutate = 6377,
  kRandomCategoryBase = 6380,  // + category, in the order of gmxio::SoundCategory
  kExportFormat = 6400,        // File > Export in Format
};

// Ranges covered by the constructor's bindings (wider than the populated ids).
enum : int {
  kWaveTypeRangeLast = 6019,
  kDiv2RangeLast = 6059,
  kFlatRangeLast = 6079,
  kMul2RangeLast = 6099,
  kSharpRangeLast = 6119,
  kEnvelopeLevelRangeLast = 6239,
  kEnvelopeTimeRangeLast = 6259,
  kLayerEnableRangeLast = 6279,
  kWaveformViewRangeLast = 6299,
  kPanRangeLast = 6339,
  kEnvelopeViewRangeLast = 6359,
  kRandomCategoryRangeLast = 6389,
};

}  // namespace ctlid
