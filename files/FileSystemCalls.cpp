#include "files/FileSystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace gmxio {

namespace {

FileSystemCalls g_system;
std::atomic<FileSystemCalls*> g_current{&g_system};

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
  return *g_current.load();
}

void FileSystemCalls::Use(FileSystemCalls* calls) {
  g_current.store(calls != nullptr ? calls : &g_system);
}

}  // namespace gmxio
