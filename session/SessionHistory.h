#pragma once
// The designs met in a session, in the order met: builds, saves and files added. The history
// window shows them; a recall takes one back.

#include <cstddef>
#include <deque>
#include <string>

#include "design/GralmixSound.h"
#include "session/HistoryEntry.h"

namespace editing {

class SessionHistory {
 public:
  // Appends an entry (stamped with the local time) and gives its identifier, its position.
  // Takes the same time however many entries there are, and never copies the older ones.
  std::size_t Add(const std::string& name, bool saved, const gmxio::GralmixSound& design,
                  const std::string& path);
  // Removes every entry; the next one has the identifier 0 again.
  void Erase() { entries_.clear(); }
  // The entry of an identifier, or nullptr when there is none.
  const HistoryEntry* Entry(std::size_t id) const {
    return id < entries_.size() ? &entries_[id] : nullptr;
  }
  // Every entry, by identifier; a deque, so that adding keeps the others where they are.
  const std::deque<HistoryEntry>& Entries() const { return entries_; }

 private:
  std::deque<HistoryEntry> entries_;
};

}  // namespace editing
