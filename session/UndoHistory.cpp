#include "session/UndoHistory.h"

namespace gmxio {

namespace {

bool SameOscillator(const SoundOscillator& a, const SoundOscillator& b) {
  return a.type == b.type && a.reverse == b.reverse && a.frequency == b.frequency &&
         a.volume == b.volume && a.offset == b.offset;
}

}  // namespace

bool UndoHistory::SameLayer(const SoundLayer& a, const SoundLayer& b) {
  for (int p = 0; p < SoundLayer::kPointCount; ++p) {
    const SoundEnvelopePoint& x = a.points[p];
    const SoundEnvelopePoint& y = b.points[p];
    if (x.enabled != y.enabled || x.time != y.time || x.level != y.level) return false;
  }
  return a.pan == b.pan && SameOscillator(a.main, b.main) && SameOscillator(a.fm, b.fm) &&
         SameOscillator(a.volume, b.volume);
}

void UndoHistory::Reset(const GralmixSound& current) {
  states_.clear();
  layerCount_ = 0;
  State state;
  state.version = current.version;
  state.sampleCount = current.sampleCount;
  state.layerEnabled = current.layerEnabled;
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    state.layers[l] = std::make_shared<const SoundLayer>(current.layers[l]);
    ++layerCount_;
  }
  states_.push_back(std::move(state));
  current_ = 0;
}

bool UndoHistory::Record(const GralmixSound& design) {
  if (states_.empty()) {
    Reset(design);
    return false;
  }
  const State& now = states_[current_];
  State next;
  next.version = design.version;
  next.sampleCount = design.sampleCount;
  next.layerEnabled = design.layerEnabled;
  bool same = next.version == now.version && next.sampleCount == now.sampleCount &&
              next.layerEnabled == now.layerEnabled;
  std::size_t added = 0;
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    if (SameLayer(*now.layers[l], design.layers[l])) {
      next.layers[l] = now.layers[l];
    } else {
      next.layers[l] = std::make_shared<const SoundLayer>(design.layers[l]);
      ++added;
      same = false;
    }
  }
  if (same) return false;
  // A new edit after undos: the redo steps go.
  while (states_.size() > current_ + 1) {
    for (int l = 0; l < GralmixSound::kLayerCount; ++l)
      if (states_.back().layers[l].use_count() == 1) --layerCount_;
    states_.pop_back();
  }
  states_.push_back(std::move(next));
  layerCount_ += added;
  current_ = states_.size() - 1;
  return true;
}

GralmixSound UndoHistory::Design(const State& state) const {
  GralmixSound design;
  design.version = state.version;
  design.sampleCount = state.sampleCount;
  design.layerEnabled = state.layerEnabled;
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) design.layers[l] = *state.layers[l];
  return design;
}

GralmixSound UndoHistory::Undo() {
  if (CanUndo()) --current_;
  return Current();
}

GralmixSound UndoHistory::Redo() {
  if (CanRedo()) ++current_;
  return Current();
}

GralmixSound UndoHistory::Current() const {
  return states_.empty() ? GralmixSound() : Design(states_[current_]);
}

std::size_t UndoHistory::MemoryBytes() const {
  // A shared layer is one allocation holding the layer and the pointer's control block.
  constexpr std::size_t kLayerBytes = sizeof(SoundLayer) + 2 * sizeof(long) + sizeof(void*);
  return states_.size() * sizeof(State) + layerCount_ * kLayerBytes;
}

}  // namespace gmxio
