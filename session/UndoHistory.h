#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>

#include "design/GralmixSound.h"

namespace gmxio {

// The undo steps of one design: a line of states, the current one somewhere along it. Undo and
// Redo move along the line; a new state after some undos cuts off the states ahead. There is no
// limit on the number of steps. A state shares every layer that did not change with the state
// before it, so a step that changes one layer costs about one layer of memory.
//
// Only the design is kept (length, layer switches and layers); the build quality and any built
// image are not part of a state.
class UndoHistory {
 public:
  // Starts over with `current` as the only state: nothing to undo or redo.
  void Reset(const GralmixSound& current);
  // Makes `design` the new current state, unless it equals the current one (then false). The
  // states ahead (the redo steps) are dropped.
  bool Record(const GralmixSound& design);
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  // Steps back or forward and gives the design of the state reached (a fresh document with the
  // default build quality). Without a step to take, the current design.
  GralmixSound Undo();
  GralmixSound Redo();
  GralmixSound Current() const;
  // Number of states, the current one included.
  std::size_t StateCount() const { return states_.size(); }
  // Bytes held by the states and their layers, without the allocator's own overhead.
  std::size_t MemoryBytes() const;

 private:
  struct State {
    int version = GralmixSound::kCurrentVersion;
    int sampleCount = 0;
    std::array<bool, GralmixSound::kLayerCount> layerEnabled{};
    std::array<std::shared_ptr<const SoundLayer>, GralmixSound::kLayerCount> layers;
  };
  GralmixSound Design(const State& state) const;

  std::deque<State> states_;
  std::size_t current_ = 0;
  std::size_t layerCount_ = 0;  // layers allocated by the states held
};

}  // namespace gmxio
