#pragma once

#include <sys/types.h>

#include <cstddef>

namespace gmxio {

// The system calls through which AtomicFile writes, so that a test can watch their order or make
// one of them fail. The methods of this class are the system's own calls; a test derives from it.
class FileSystemCalls {
 public:
  virtual ~FileSystemCalls() = default;

  virtual int OpenAt(int folder, const char* name, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Fsync(int fd);
  // Flushes every file of the file system that holds fd (syncfs).
  virtual int SyncFileSystem(int fd);
  virtual int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  virtual int RenameAt(int fromFolder, const char* from, int toFolder, const char* to);
  virtual int UnlinkAt(int folder, const char* name, int flags);
  virtual int Close(int fd);

  // The calls in use: the system's own unless Use chose others.
  static FileSystemCalls& Current();
  // Makes every later write go through calls (which must outlive that use); nullptr goes back to
  // the system's own. Not meant to be changed while a write is in progress.
  static void Use(FileSystemCalls* calls);
};

}  // namespace gmxio
