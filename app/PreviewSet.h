#pragma once
// The previews the main window's views show, made from the fields: each oscillator's wave alone
// and each layer alone. A preview keeps the design it was made from; taking new fields over only
// compares and remembers designs, and a preview is built when it is asked for (when its view is
// drawn) and its design changed since its last build. Nothing here knows the toolkit.

#include <array>
#include <bitset>

#include "design/GralmixSound.h"

class PreviewSet {
 public:
  static constexpr int kLayers = gmxio::GralmixSound::kLayerCount;
  static constexpr int kOscillators = kLayers * gmxio::SoundLayer::kOscillatorCount;
  // Oscillator previews first (by oscillator slot), then the layer previews (by layer).
  static constexpr int kCount = kOscillators + kLayers;
  static constexpr int OscillatorPreview(int slot) { return slot; }
  static constexpr int LayerPreview(int layer) { return kOscillators + layer; }

  PreviewSet() = default;
  PreviewSet(const PreviewSet&) = delete;
  PreviewSet& operator=(const PreviewSet&) = delete;

  // Oscillator k's preview of the fields: its wave alone as layer 0's main oscillator at full
  // level for the whole 10 s an envelope can span (point 2 keeps the default), mono, whatever
  // its layer's switch.
  static void OscillatorAlone(const gmxio::GralmixSound& fields, int k, gmxio::GralmixSound& sound);
  // Layer L of the fields as layer 0 of sound, with the length and quality.
  static void LayerAlone(const gmxio::GralmixSound& fields, int layer, gmxio::GralmixSound& sound);

  // Takes the previews of the fields over. Returns which previews differ, in design or quality,
  // from the ones held (their views show another picture); only those wait for a build.
  std::bitset<kCount> Update(const gmxio::GralmixSound& fields);

  // Preview i, at an address that never changes. Its design is always the latest; its built
  // sound only after Prepare(i).
  gmxio::GralmixSound& Preview(int i) { return previews_[i]; }
  // Builds preview i when its design changed since its last build. A preview with nothing to
  // render (a "None" wave, a switched-off layer) holds no built sound.
  void Prepare(int i);
  // Whether preview i's built sound belongs to its design.
  bool IsUpToDate(int i) const { return !waiting_[i]; }
  // How many builds Prepare has made.
  long BuildCount() const { return builds_; }

 private:
  std::array<gmxio::GralmixSound, kCount> previews_;
  std::bitset<kCount> waiting_;    // the design changed since the last build
  std::bitset<kCount> buildable_;  // the design has something to render
  long builds_ = 0;
};
