#pragma once
// One entry of the session's history: a copy of a design and its build quality as they were when
// the entry was made, the name it was recorded under, its file, the local time and the saved
// mark. The built sound is not kept (it can be up to 1.9 MB); a recall builds the design again.

#include <string>

#include "design/GralmixSound.h"

namespace editing {

class HistoryEntry {
 public:
  // Copies the document's design and quality, without its built image; reads the local clock.
  HistoryEntry(const std::string& name, bool saved, const gmxio::GralmixSound& document,
               const std::string& path = std::string());

  gmxio::GralmixSound sound;  // never holds a built image
  std::string name;           // a document name or a file name, UTF-8
  std::string path;           // the full path of the file it came from or was saved to, or empty
  bool saved;                 // the entry stands for a design as saved in or read from a file
  // Local time of the entry.
  int hour = 0;
  int minute = 0;
  int second = 0;
};

}  // namespace editing
