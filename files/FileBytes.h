#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/FileResult.h"

namespace gmxio {

// Reads a whole small file with one open and one bounded read, so a FIFO or a terminal works as
// well as a regular file, and nothing larger than the limit is read whole.
class FileBytes {
 public:
  // Reads fileName (a UTF-8 path) into out. At most limit + 1 bytes are read; more than limit
  // bytes fail with FileResult::TooLarge(). A folder fails with "Is a directory".
  static FileResult Read(const std::string& fileName, std::size_t limit,
                         std::vector<std::uint8_t>& out);
  // The same from an open descriptor (standard input, say), read to its end or past the limit.
  static FileResult ReadDescriptor(int fd, std::size_t limit, std::vector<std::uint8_t>& out);
  // The first limit bytes of an open descriptor (all of it when shorter); what lies beyond them
  // is never read and is no failure.
  static FileResult ReadPrefix(int fd, std::size_t limit, std::vector<std::uint8_t>& out);
};

}  // namespace gmxio
