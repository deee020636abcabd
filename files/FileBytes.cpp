/*
 * Reads a file or an open descriptor into a byte vector through one bounded loop of reads. Read
 * opens the path and hands it to ReadDescriptor, which asks ReadUpTo for one byte past the limit
 * so a file of exactly limit bytes can be told from a longer one; ReadPrefix asks for exactly
 * limit.
 */
#include "files/FileBytes.h"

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

namespace {

// Reads until the end of the descriptor or until `stop` bytes are in out; false on a read error.
bool ReadUpTo(int fd, std::size_t stop, std::vector<std::uint8_t>& out) {
  out.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    out.reserve(std::min(static_cast<std::size_t>(st.st_size), stop));
  }
  unsigned char chunk[64 * 1024];
  while (out.size() < stop) {
    const std::size_t want = std::min(sizeof chunk, stop - out.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return true;
}

}  // namespace

FileResult FileBytes::ReadDescriptor(int fd, std::size_t limit, std::vector<std::uint8_t>& out) {
  // With limit 10, a 10-byte file ends at end of file holding 10 bytes and succeeds, while an
  // 11-byte file fills all 11 and fails as too large.
  if (!ReadUpTo(fd, limit + 1, out)) return FileResult::FromErrno();
  if (out.size() <= limit) return {};
  out.clear();
  return FileResult::TooLarge();
}

FileResult FileBytes::ReadPrefix(int fd, std::size_t limit, std::vector<std::uint8_t>& out) {
  if (!ReadUpTo(fd, limit, out)) return FileResult::FromErrno();
  return {};
}

}  // namespace gmxio
