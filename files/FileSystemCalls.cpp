#include "files/FileSystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace gmxio {

namespace {

// The calls Use chose; nullptr for the system's own.
std::atomic<FileSystemCalls*> g_current{nullptr};

// The system's own calls, made at their first use: a program that never writes through
// AtomicFile (the runtime library) then keeps none of them.
FileSystemCalls& System() {
  static FileSystemCalls calls;
  return calls;
}

}  // namespace

int FileSystemCalls::OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags, mode);
}

ssize_t FileSystemCalls::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

int FileSystemCalls::Fsync(int fd) {
  return ::fsync(fd);
}

int FileSystemCalls::SyncFileSystem(int fd) {
  return ::syncfs(fd);
}

int FileSystemCalls::LinkAt(int fromFolder, const char* from, int toFolder, const char* to,
                            int flags) {
  return ::linkat(fromFolder, from, toFolder, to, flags);
}

int FileSystemCalls::RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  return ::renameat(fromFolder, from, toFolder, to);
}

int FileSystemCalls::UnlinkAt(int folder, const char* name, int flags) {
  return ::unlinkat(folder, name, flags);
}

int FileSystemCalls::Close(int fd) {
  return ::close(fd);
}

FileSystemCalls& FileSystemCalls::Current() {
  FileSystemCalls* const chosen = g_current.load();
  return chosen != nullptr ? *chosen : System();
}

void FileSystemCalls::Use(FileSystemCalls* calls) {
  g_current.store(calls);
}

}  // namespace gmxio
