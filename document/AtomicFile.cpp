/*
 * Replaces a file by writing the bytes to a hidden temporary file beside it, syncing it and
 * renaming it over the target, so the target keeps its old content or gets the new content. On any
 * failure the temporary file is removed and false is returned. A symlink is first resolved to the
 * file it names.
 */
#include "document/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace gmxio {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is restored at once; a mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool AtomicFile::Write(const std::string& fileName, const void* data, std::size_t size) {
  if (fileName.empty()) return false;
  std::error_code ec;
  fs::path target = fs::u8path(fileName);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = resolved;
  }
  if (!target.has_filename()) return false;
  // A file the user cannot write to stays as it is, even though the folder would let us replace it.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return false;

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file sits in the target's folder so the rename stays within one file system:
  // dir/a.gmx gives dir/.a.gmx.XXXXXX.
  const std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> tempName(pattern.begin(), pattern.end());
  tempName.push_back('\0');

  const int fd = ::mkstemp(tempName.data());
  if (fd < 0) return false;

  struct stat existing {};
  const mode_t mode =
      ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();

  bool ok = ::fchmod(fd, mode) == 0 &&
            WriteAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // The rename comes only after fsync and a successful close, so the target never holds partly
  // written bytes.
  if (ok) ok = std::rename(tempName.data(), target.c_str()) == 0;
  if (!ok) ::unlink(tempName.data());
  return ok;
}

}  // namespace gmxio
