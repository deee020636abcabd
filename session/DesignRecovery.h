#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "design/GralmixSound.h"

namespace gmxio {

// Keeps the design being edited in a small file, so that it survives a crash or a kill of the
// program. Each keeper owns a pair of hidden files in its folder, named after the process and a
// serial number: a lock file, held with an advisory lock for as long as the keeper lives, and the
// recovery file itself. Programs started from the same folder thus never write into each other's
// files, and a start can tell a file whose owner is gone (its lock is free) from one in use.
//
// Keep and Discard return at once: a writer thread of the keeper writes the latest design handed
// over (earlier ones not yet written are skipped) through AtomicFile, so a file on disk is always
// a whole recovery. Destroying the keeper is a clean end: both files go.
class DesignRecovery {
 public:
  struct Snapshot {
    GralmixSound design;
    std::string name;  // the document name, UTF-8
    std::string path;  // the full path of its file, UTF-8; empty for a design without a file
  };

  // A recovery left behind by a keeper that ended without cleaning up. Holds the dead keeper's
  // lock while it lives, so that no other start offers the same file meanwhile.
  class Orphan {
   public:
    ~Orphan();
    Orphan(const Orphan&) = delete;
    Orphan& operator=(const Orphan&) = delete;
    // Removes the recovery file and its lock file.
    void Remove();
    Snapshot snapshot;

   private:
    friend class DesignRecovery;
    Orphan() = default;
    int lockFd_ = -1;
    std::string lockPath_;
    std::string dataPath_;
  };

  // folder (UTF-8) holds the files; it must exist. Writes nothing until Keep.
  explicit DesignRecovery(const std::string& folder);
  ~DesignRecovery();
  DesignRecovery(const DesignRecovery&) = delete;
  DesignRecovery& operator=(const DesignRecovery&) = delete;

  // Hands over the design to keep; the writer thread writes it.
  void Keep(const Snapshot& snapshot);
  // Removes the recovery file (the design is safe in its file); the writer thread does it.
  void Discard();
  // Waits until everything handed over has reached the disk.
  void Flush();
  // The recovery file of this keeper (it exists only while a design is kept).
  const std::string& DataPath() const { return dataPath_; }

  // A recovery file whose keeper is gone but which could not be read: it stays where it is.
  struct Unreadable {
    std::string path;    // UTF-8
    std::string reason;  // why it could not be read
  };

  // The largest recovery file read: a design with its name and path is a few kilobytes.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  // The first recovery in folder whose keeper is gone and which can be read, or nullptr. Lock
  // files of dead keepers that kept nothing are removed on the way. A recovery that cannot be
  // read (not a regular file, too large, damaged, of a newer format, refused by the system) is
  // never removed: it is added to unreadable, and skipped when it is there already.
  static std::unique_ptr<Orphan> FindOrphan(const std::string& folder,
                                            std::vector<Unreadable>& unreadable);
  static std::unique_ptr<Orphan> FindOrphan(const std::string& folder) {
    std::vector<Unreadable> unreadable;
    return FindOrphan(folder, unreadable);
  }
  // Reads a recovery file as the settings file is read: a regular file only, opened without
  // blocking, at most kMaxFileBytes. False with the reason otherwise.
  static bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                       std::string& reason);

  // The file's content: a magic, the name and the path (each a 32-bit little-endian length and
  // its bytes), then every field of the design, little-endian, doubles by their bits.
  static std::vector<std::uint8_t> Encode(const Snapshot& snapshot);
  static bool Decode(const std::vector<std::uint8_t>& bytes, Snapshot& snapshot);

 private:
  enum class Request { kNone, kWrite, kRemove };
  void Run();

  std::string lockPath_;
  std::string dataPath_;
  int lockFd_ = -1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Request request_ = Request::kNone;
  Snapshot pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace gmxio
