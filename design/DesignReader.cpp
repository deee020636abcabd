/*
 * Turns the outcome of reading a design file, and of parsing its bytes, into true or a short
 * reason for the user.
 */
#include "design/DesignReader.h"

#include <stdexcept>

namespace gmxio {

bool DesignReader::Parse(const FileResult& read, const std::vector<std::uint8_t>& bytes,
                         GralmixSound& sound, std::string& reason) {
  // Checked before the general failure, so an oversized file is worded as not a design and not as
  // an unreadable file.
  if (read.error() == FileResult::TooLarge().error()) {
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
  } catch (KSTREXCEPTION code) {
    reason =
        code == KSTREXCEPTION_OUT_OF_RANGE ? "a count or type out of range" : "not a design file";
  } catch (const std::out_of_range&) {
    reason = "the file ends inside a value";
  }
  return false;
}

bool DesignReader::Load(const std::string& path, GralmixSound& sound, std::string& reason) {
  std::vector<std::uint8_t> bytes;
  const FileResult read = GralmixSound::ReadFile(path, bytes);
  return Parse(read, bytes, sound, reason);
}

}  // namespace gmxio
