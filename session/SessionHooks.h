#pragma once
// What an editor session asks of whoever shows it: to play a build, to show a fresh build, and
// to show a new entry of its history. The window answers with the audio device and its views;
// tests record the calls and need no audio.

#include <cstddef>

#include "design/GralmixSound.h"

namespace editing {

class SessionHooks {
 public:
  virtual ~SessionHooks();
  // Plays the last build from its start.
  virtual void Play(gmxio::GralmixSound& result);
  // The last build changed.
  virtual void ResultBuilt() {}
  // The session's history has a new entry (a design built, saved or read from a file).
  virtual void HistoryEntryAdded(std::size_t) {}
};

}  // namespace editing
