#include "DesignFile.h"

#include <unistd.h>

#include <stdexcept>

#include "document/FileBytes.h"

namespace kestrune_cli {

bool DesignFile::Load(const std::string& path, gmxio::GralmixSound& sound, std::string& reason) {
  std::vector<std::uint8_t> bytes;
  const gmxio::FileResult read =
      path == "-" ? gmxio::FileBytes::ReadDescriptor(STDIN_FILENO,
                                                     gmxio::GralmixSound::kMaxDesignFileSize, bytes)
                  : gmxio::GralmixSound::ReadFile(path, bytes);
  if (read.error() == gmxio::FileResult::TooLarge().error()) {
    reason = "not a design file (larger than 1 MiB)";
    return false;
  }
  if (!read) {
    reason = "cannot read the file (" + read.message() + ")";
    return false;
  }
  try {
    sound.Read(bytes);
    return true;
  } catch (gmxio::KSTREXCEPTION code) {
    reason = code == gmxio::KSTREXCEPTION_OUT_OF_RANGE ? "a count or type out of range"
                                                       : "not a design file";
  } catch (const std::out_of_range&) {
    reason = "the file ends inside a value";
  }
  return false;
}
std::string DesignFile::BuildFailure(const gmxio::GralmixSound& sound) {
  if (static_cast<unsigned>(sound.version) >
      static_cast<unsigned>(gmxio::GralmixSound::kCurrentVersion)) {
    return "cannot be built: version newer than supported (" +
           std::to_string(static_cast<unsigned>(sound.version)) + ")";
  }
  if (!sound.HasValidQuality()) return "cannot be built: unsupported quality";
  return "cannot be built: the synthesizer is not available";
}

}  // namespace kestrune_cli
