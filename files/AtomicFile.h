#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "files/FileResult.h"

namespace gmxio {

// Writes a file's content whole or not at all, and says why when it cannot.
//
// What is at the target decides how:
// - A regular file (or a link to one) is replaced: the bytes go to an anonymous file in the same
//   folder (a named hidden temporary file where the file system has no anonymous files), which is
//   flushed to disk and then linked or renamed over the file, and the folder is synced. A failed
//   or interrupted write leaves the old file untouched. The new file keeps the old one's
//   permission bits, and its owner and group where the process may set them. A link stays a link;
//   the file it names is replaced.
// - Nothing, or a dangling link: the file is created (the link's target, for a link) with the
//   usual 0666 minus the umask, the same way.
// - Anything else that exists (a character or block device, a FIFO, a socket, or a link to one)
//   is written straight into, never replaced; a folder is refused.
// - Any name of the file standard output is open on (/dev/stdout, /proc/thread-self/fd/1,
//   /proc/PID/fd/1, a link to one, or that file's own path: the same device and inode) is
//   written into through the descriptor: a file opened for appending keeps its content.
// No temporary file outlives the call, nor SIGINT or SIGTERM during it. A named temporary file
// is ".NAME.kestrune-7Qx3Zr-PID-XXXXXX" (NAME cut short where the file system's longest name
// needs it); one left by a process that was killed outright (SIGKILL, a power cut) is removed by
// the first write of a later run into its folder, once that process is gone.
class AtomicFile {
 public:
  class Replacement;

  // A write in two steps, so a caller can go on with other work while the disk takes the bytes:
  // Start hands them to the kernel and starts writing them out, Finish waits until they are on
  // disk, then gives the file its name and syncs the folder. Until Finish the target is as it
  // was; a Pending dropped without Finish leaves it so (the bytes are discarded).
  class Pending {
   public:
    Pending();
    Pending(Pending&& other) noexcept;
    Pending& operator=(Pending&& other) noexcept;
    ~Pending();
    // The outcome of the whole write; call once.
    FileResult Finish();

   private:
    friend class AtomicFile;
    std::unique_ptr<Replacement> replacement_;
    FileResult result_;  // the outcome when there is nothing left to do
  };

  // Finishes several started writes at once, with far fewer waits for the disk than a Finish
  // each: one sync of each file system the files are on, then every file's name, then one sync
  // of each folder. A failed sync fails every file it covers, and none of them is named; a file
  // whose name cannot be given fails alone. A single write is finished as by Finish, with its
  // own sync. The outcomes are in the order of pending; each Pending is done with.
  static std::vector<FileResult> FinishAll(const std::vector<Pending*>& pending);
  // fileName is a UTF-8 path.
  static FileResult Write(const std::string& fileName, const void* data, std::size_t size);
  // The first step of Write: a device or FIFO is written at once (Finish tells how it went); a
  // regular file's bytes wait in an anonymous (or hidden) file for Finish.
  static Pending Start(const std::string& fileName, const void* data, std::size_t size);
  // Writes all bytes to an open descriptor (standard output, say), through short writes and
  // interruptions.
  static FileResult WriteAll(int fd, const void* data, std::size_t size);
  // Whether Write tries anonymous files first (the default). Off, it always uses a named
  // temporary file, the way it works on a file system without anonymous files.
  static void UseAnonymousFiles(bool use);

 private:
  static FileResult StartInto(Pending& pending, const std::string& fileName, const void* data,
                              std::size_t size);
  static FileResult StartReplacement(Pending& pending, std::unique_ptr<Replacement> replacement,
                                     const void* data, std::size_t size);
};

}  // namespace gmxio
