/*
 * Appends a history entry and returns its position, which serves as its identifier.
 */
#include "session/SessionHistory.h"

namespace editing {

std::size_t SessionHistory::Add(const std::string& name, bool saved,
                                const gmxio::GralmixSound& design, const std::string& path) {
  entries_.emplace_back(name, saved, design, path);
  // The new entry is last.
  return entries_.size() - 1;
}

}  // namespace editing
