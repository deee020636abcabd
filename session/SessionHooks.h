#pragma once
// What an editor session asks of whoever shows it: to play a build, to show a fresh build, and
// to list a design in the history. The window answers with the audio device and its views;
// tests record the calls and need no audio.

#include <string>

#include "document/GralmixSound.h"

namespace editing {

class SessionHooks {
 public:
  virtual ~SessionHooks();
  // Plays the last build from its start.
  virtual void Play(gmxio::GralmixSound& result);
  // The last build changed.
  virtual void ResultBuilt() {}
  // A design met in the session: built, saved or read from a file. name and path are UTF-8.
  virtual void AddHistoryEntry(const std::string& name, bool saved,
                               const gmxio::GralmixSound& design, const std::string& path);
};

}  // namespace editing
