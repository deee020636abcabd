/*
 * Stores design snapshots whose states point at shared, read-only layers. Reset seeds one state of
 * fresh copies. Record drops the redo states, then appends a state that reuses each unchanged
 * layer of the current one. Undo and Redo only move current_. layerCount_ counts the distinct
 * layers held, for MemoryBytes.
 */
#include "session/UndoHistory.h"

namespace gmxio {

void UndoHistory::Reset(const GralmixSound& current) {
  states_.clear();
  layerCount_ = 0;
  State state;
  state.version = current.version;
  state.sampleCount = current.sampleCount;
  state.layerEnabled = current.layerEnabled;
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    // Every layer is a new allocation, so layerCount_ ends at kLayerCount.
    state.layers[l] = std::make_shared<const SoundLayer>(current.layers[l]);
    ++layerCount_;
  }
  states_.push_back(std::move(state));
  current_ = 0;
}

bool UndoHistory::Record(const GralmixSound& design) {
  if (states_.empty()) {
    // A first record only seeds the line and reports no change.
    Reset(design);
    return false;
  }
  const State& now = states_[current_];
  if (GralmixSound::SameDesign(Design(now), design)) return false;
  State next;
  next.version = design.version;
  next.sampleCount = design.sampleCount;
  next.layerEnabled = design.layerEnabled;
  std::size_t added = 0;
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    if (GralmixSound::SameLayer(*now.layers[l], design.layers[l])) {
      // A shared pointer costs no new layer, so added counts only the changed ones.
      next.layers[l] = now.layers[l];
    } else {
      next.layers[l] = std::make_shared<const SoundLayer>(design.layers[l]);
      ++added;
    }
  }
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
  // An empty line yields a default document.
  return states_.empty() ? GralmixSound() : Design(states_[current_]);
}

std::size_t UndoHistory::MemoryBytes() const {
  // A shared layer is one allocation holding the layer and the pointer's control block.
  constexpr std::size_t kLayerBytes = sizeof(SoundLayer) + 2 * sizeof(long) + sizeof(void*);
  return states_.size() * sizeof(State) + layerCount_ * kLayerBytes;
}

}  // namespace gmxio
