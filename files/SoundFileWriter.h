#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/AtomicFile.h"
#include "files/FileResult.h"

namespace gmxio {

// The one way a sound file is written, whatever made its bytes (a built WAV image, a resampled
// or encoded sound): File > Export, File > Export in Format and the command line all end here.
class SoundFileWriter {
 public:
  // What the name "-" stands for.
  enum class Dash { kFileName, kStandardOutput };

  // Starts writing: a file is written whole or not at all and gets its name when pending is
  // finished (alone, or with others by AtomicFile::FinishAll); standard output, when "-" stands
  // for it, is written at once. Gives what failed at once (the write to standard output);
  // pending then has nothing left to do.
  static FileResult Start(const std::string& fileName, const std::uint8_t* data, std::size_t size,
                          Dash dash, AtomicFile::Pending& pending);
  // Start and finish a file's write ("-" is a file's name here).
  static FileResult Write(const std::string& fileName, const std::uint8_t* data, std::size_t size);
};

}  // namespace gmxio
