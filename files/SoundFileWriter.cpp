/*
 * Sends a sound file's bytes either straight to standard output or into an AtomicFile write whose
 * name is given when it is finished.
 */
#include "files/SoundFileWriter.h"

#include <unistd.h>

namespace gmxio {

FileResult SoundFileWriter::Start(const std::string& fileName, const std::uint8_t* data,
                                  std::size_t size, Dash dash, AtomicFile::Pending& pending) {
  if (dash == Dash::kStandardOutput && fileName == "-") {
    // The caller's pending is replaced so it holds nothing left to finish; any write it held
    // before is dropped.
    pending = AtomicFile::Pending();
    return AtomicFile::WriteAll(STDOUT_FILENO, data, size);
  }
  pending = AtomicFile::Start(fileName, data, size);
  return FileResult();
}

FileResult SoundFileWriter::Write(const std::string& fileName, const std::uint8_t* data,
                                  std::size_t size) {
  AtomicFile::Pending pending;
  const FileResult now = Start(fileName, data, size, Dash::kFileName, pending);
  return now ? pending.Finish() : now;
}

}  // namespace gmxio
