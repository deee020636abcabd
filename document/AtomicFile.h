#pragma once

#include <cstddef>
#include <string>

#include "document/FileResult.h"

namespace gmxio {

// Writes a file's content whole or not at all, and says why when it cannot.
//
// What is at the target decides how:
// - A regular file (or a link to one) is replaced: the bytes go to an anonymous file in the same
//   folder (a named hidden temporary file where the file system has no anonymous files), which is
//   flushed to disk and then linked or renamed over the file, and the folder is synced. A failed
//   or interrupted write leaves the old file untouched. The new file keeps the old one's
//   permission bits, and its owner and group where the process may set them. A link stays a link;
//   the file it names is replaced.
// - Nothing, or a dangling link: the file is created (the link's target, for a link) with the
//   usual 0666 minus the umask, the same way.
// - Anything else that exists (a character or block device, a FIFO, a socket, or a link to one)
//   is written straight into, never replaced; a folder is refused.
// No temporary file outlives the call, nor SIGINT or SIGTERM during it.
class AtomicFile {
 public:
  // fileName is a UTF-8 path.
  static FileResult Write(const std::string& fileName, const void* data, std::size_t size);
  // Writes all bytes to an open descriptor (standard output, say), through short writes and
  // interruptions.
  static FileResult WriteAll(int fd, const void* data, std::size_t size);
  // Whether Write tries anonymous files first (the default). Off, it always uses a named
  // temporary file, the way it works on a file system without anonymous files.
  static void UseAnonymousFiles(bool use);
};

}  // namespace gmxio
