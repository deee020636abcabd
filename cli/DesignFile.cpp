#include "DesignFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kestrune_cli {

namespace fs = std::filesystem;

bool DesignFile::Load(const std::string& path, gmxio::GralmixSound& sound, std::string& reason) {
  const fs::path file = fs::u8path(path);
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    reason = "is a folder, not a design file";
    return false;
  }
  {
    std::ifstream probe(file, std::ios::binary);
    if (!probe) {
      reason = std::string("cannot read the file (") + std::strerror(errno) + ")";
      return false;
    }
  }
  const auto size = fs::file_size(file, ec);
  if (!ec && size > gmxio::GralmixSound::kMaxDesignFileSize) {
    reason = "not a design file (larger than 1 MiB)";
    return false;
  }
  try {
    sound.Load(path);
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
