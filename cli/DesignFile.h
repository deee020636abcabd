#pragma once

#include <string>

#include "design/GralmixSound.h"

namespace kestrune_cli {

// Loads design files into documents and words every failure as a short reason.
class DesignFile {
 public:
  // Loads path into sound (a fresh document); "-" is standard input. On failure returns false
  // and sets reason to e.g. "cannot read the file (Permission denied)" or "not a design file".
  static bool Load(const std::string& path, gmxio::GralmixSound& sound, std::string& reason);
  // Why a build of this document produced no sound.
  static std::string BuildFailure(const gmxio::GralmixSound& sound);
};

}  // namespace kestrune_cli
