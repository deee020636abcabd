#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "files/FileResult.h"

namespace gmxio {

// Reads design bytes into a document and words every failure as a short reason, the same words
// wherever a reader tells the user why a design could not be read ("the file ends inside a
// value", "not a design file", "cannot read the file (Permission denied)", ...).
class DesignReader {
 public:
  // Parses bytes that were read with the outcome `read` into sound (a fresh document). On
  // failure returns false and sets reason.
  static bool Parse(const FileResult& read, const std::vector<std::uint8_t>& bytes,
                    GralmixSound& sound, std::string& reason);
  // Reads a design file (UTF-8 path) into sound, likewise.
  static bool Load(const std::string& path, GralmixSound& sound, std::string& reason);
};

}  // namespace gmxio
