/*
 * Reads a whole file or descriptor into a vector and fails with TooLarge once more than limit
 * bytes arrive, so pipes and devices of unknown size are bounded too.
 */
#include "document/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gmxio {

FileResult FileBytes::Read(const std::string& fileName, std::size_t limit,
                           std::vector<std::uint8_t>& out) {
  out.clear();
  if (fileName.empty()) return FileResult::FromErrno(ENOENT);
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileResult::FromErrno();
  FileResult result = ReadDescriptor(fd, limit, out);
  ::close(fd);
  return result;
}

FileResult FileBytes::ReadDescriptor(int fd, std::size_t limit, std::vector<std::uint8_t>& out) {
  out.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    out.reserve(std::min(static_cast<std::size_t>(st.st_size), limit) + 1);
  }
  unsigned char chunk[64 * 1024];
  // Reading stops at limit + 1 bytes. A file of exactly limit bytes reaches end of file and
  // succeeds; one byte more leaves the loop as too large.
  while (out.size() <= limit) {
    const std::size_t want = std::min(sizeof chunk, limit + 1 - out.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return FileResult::FromErrno();
    }
    if (n == 0) return {};
    out.insert(out.end(), chunk, chunk + n);
  }
  out.clear();
  return FileResult::TooLarge();
}

}  // namespace gmxio
