#pragma once

#include <cstddef>
#include <string>

namespace gmxio {

// Replaces a file's content whole or not at all: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the target. A failed or interrupted
// write leaves an existing target untouched and no temporary file behind.
class AtomicFile {
 public:
  // fileName is a UTF-8 path. A symbolic link is followed, so the file it names is replaced.
  // An existing target keeps its permissions; a new one gets the usual 0666 minus the umask.
  // Returns whether the file now holds exactly the given bytes.
  static bool Write(const std::string& fileName, const void* data, std::size_t size);
};

}  // namespace gmxio
