/*
 * Turns a path into a loaded design document and gives a short reason for each way that loading or
 * building can fail.
 */
#include "DesignFile.h"

#include <unistd.h>

#include "design/DesignReader.h"
#include "files/FileBytes.h"

namespace kestrune_cli {

bool DesignFile::Load(const std::string& path, gmxio::GralmixSound& sound, std::string& reason) {
  std::vector<std::uint8_t> bytes;
  const gmxio::FileResult read =
      path == "-" ? gmxio::FileBytes::ReadDescriptor(STDIN_FILENO,
                                                     gmxio::GralmixSound::kMaxDesignFileSize, bytes)
                  : gmxio::GralmixSound::ReadFile(path, bytes);
  // Parse gets the read result along with the bytes, so it is called even when reading failed.
  return gmxio::DesignReader::Parse(read, bytes, sound, reason);
}

std::string DesignFile::BuildFailure(const gmxio::GralmixSound& sound) {
  // Checked in order: a version that is too new, then the quality, and otherwise the synthesizer
  // itself.
  if (static_cast<unsigned>(sound.version) >
      static_cast<unsigned>(gmxio::GralmixSound::kCurrentVersion)) {
    return "cannot be built: version newer than supported (" +
           std::to_string(static_cast<unsigned>(sound.version)) + ")";
  }
  if (!sound.HasValidQuality()) return "cannot be built: unsupported quality";
  return "cannot be built: the synthesizer is not available";
}

}  // namespace kestrune_cli
