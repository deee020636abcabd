/*
 * Makes one preview sound for each oscillator slot and one for each layer from the fields, and
 * tracks which of them still need a build. Update builds a fresh candidate for every index and
 * compares it with the stored preview. Only changed ones have their design copied in and are
 * marked waiting and buildable or not. Prepare, called later per index, clears waiting and builds
 * the preview only if it is buildable. A change therefore shows only after Update has run and then
 * Prepare for that index.
 */
#include "app/PreviewSet.h"

#include "engine/FieldSpec.h"
#include "ui/ControlIds.h"

namespace {

bool SameQuality(const gmxio::GralmixSound& a, const gmxio::GralmixSound& b) {
  return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
         a.bitsPerSample == b.bitsPerSample;
}

// Gives stored the design and quality of fresh; its image keeps its memory for the next build,
// but no built sound until then.
void TakeDesign(gmxio::GralmixSound& stored, const gmxio::GralmixSound& fresh) {
  stored.version = fresh.version;
  stored.sampleCount = fresh.sampleCount;
  stored.layerEnabled = fresh.layerEnabled;
  stored.layers = fresh.layers;
  stored.channels = fresh.channels;
  stored.samplesPerSecond = fresh.samplesPerSecond;
  stored.bitsPerSample = fresh.bitsPerSample;
  stored.pcmSize = 0;
  stored.pcmOffset = 0;
}

}  // namespace

void PreviewSet::OscillatorAlone(const gmxio::GralmixSound& fields, int k,
                                 gmxio::GralmixSound& sound) {
  sound.layerEnabled[0] = true;
  gmxio::SoundLayer& layer = sound.layers[0];
  layer.main =
      fields.layers[ctlid::LayerOfOscillatorSlot(k)].Oscillator(ctlid::OscillatorOfSlot(k));
  // At full level from the start for as long as a point can last.
  using noise::FieldId;
  constexpr int kFullLevel = static_cast<int>(noise::Spec(FieldId::PointPercent).maximum);
  layer.points[0].time = noise::Spec(FieldId::PointSeconds).minimum;
  layer.points[0].level = kFullLevel;
  layer.points[1].time = noise::Spec(FieldId::PointSeconds).maximum;
  layer.points[1].level = kFullLevel;
  sound.sampleCount = fields.sampleCount;
  sound.samplesPerSecond = fields.samplesPerSecond;
  sound.bitsPerSample = fields.bitsPerSample;
  // Mono whatever the fields' channels, so a channel change in the fields leaves oscillator
  // previews equal.
  sound.channels = gmxio::GMXCHANNEL_MONO;
}

void PreviewSet::LayerAlone(const gmxio::GralmixSound& fields, int layer,
                            gmxio::GralmixSound& sound) {
  sound.layers[0] = fields.layers[layer];
  sound.layerEnabled[0] = fields.layerEnabled[layer];
  sound.sampleCount = fields.sampleCount;
  sound.channels = fields.channels;
  sound.samplesPerSecond = fields.samplesPerSecond;
  sound.bitsPerSample = fields.bitsPerSample;
}

std::bitset<PreviewSet::kCount> PreviewSet::Update(const gmxio::GralmixSound& fields) {
  std::bitset<kCount> changed;
  // Indices below kOscillators are oscillator slots; index kOscillators + 1, for example, is layer
  // 1.
  for (int i = 0; i < kCount; ++i) {
    gmxio::GralmixSound fresh;
    if (i < kOscillators)
      OscillatorAlone(fields, i, fresh);
    else
      LayerAlone(fields, i - kOscillators, fresh);
    gmxio::GralmixSound& stored = previews_[i];
    // An unchanged preview keeps its waiting bit, so a build still owed from an earlier change
    // stays owed.
    if (SameQuality(stored, fresh) && gmxio::GralmixSound::SameDesign(stored, fresh)) continue;
    TakeDesign(stored, fresh);
    // A wave type of 0 has nothing to render, nor has a switched-off layer.
    buildable_[i] = i < kOscillators ? fresh.layers[0].main.type != 0 : fresh.layerEnabled[0];
    waiting_[i] = true;
    changed[i] = true;
  }
  return changed;
}

void PreviewSet::Prepare(int i) {
  if (i < 0 || i >= kCount || !waiting_[i]) return;
  // Cleared even when there is nothing to build, so such a preview counts as up to date and
  // repeated draws never retry it.
  waiting_[i] = false;
  if (!buildable_[i]) return;  // nothing to render: the view shows its placeholder
  previews_[i].Build();
  ++builds_;
}
