#include "files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "files/FileSystemCalls.h"
#include "files/TempFileCleanup.h"

namespace gmxio {

namespace {

std::atomic<bool> g_useAnonymousFiles{true};

constexpr int kMaxLinkDepth = 40;  // the kernel's own limit on links in one name

// The process's umask, read once: changing it to read it is not safe while other threads create
// files.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of links ends at, for a name that does not resolve to an existing file.
FileResult FinalTarget(std::string path, std::string& target) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return FileResult::FromErrno();
      target = path;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return {};
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return FileResult::FromErrno();
    const std::string next(link, static_cast<std::size_t>(n));
    path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
  }
  return FileResult::FromErrno(ELOOP);
}

// Whether a name opens the file standard output is open on (the same device and inode), however
// it is spelt: /dev/stdout, /proc/thread-self/fd/1, /proc/PID/fd/1, a link to one of them, or the
// file's own path. Such a file is written into through the descriptor, never replaced, so a
// redirection's own choice (appending, or starting afresh) holds. The usual names of the
// descriptor count as well when it is closed, so that the reason is the descriptor's.
bool NamesStandardOutput(const std::string& path) {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0) {
    return path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1" ||
           path == "/proc/thread-self/fd/1";
  }
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}

// Writes into what is there, for targets that must not be replaced.
FileResult WriteInPlace(const std::string& path, const void* data, std::size_t size) {
  FileSystemCalls& calls = FileSystemCalls::Current();
  const int fd = calls.OpenAt(AT_FDCWD, path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return FileResult::FromErrno();
  FileResult result = AtomicFile::WriteAll(fd, data, size);
  if (calls.Close(fd) != 0 && result) result = FileResult::FromErrno();
  return result;
}

// Temporary names end in ".kestrune-7Qx3Zr-PID-XXXXXX": the fixed tag makes them a pattern no
// person writes, and the process that made one can be told, so that a file left by a killed
// process is known for a leftover.
constexpr char kTempMark[] = ".kestrune-7Qx3Zr-";
constexpr int kTempRandomChars = 6;
constexpr char kTempChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A fresh name for a hidden temporary file beside the target: ".NAME.kestrune-7Qx3Zr-PID-XXXXXX",
// with NAME cut short (at a character's start) where the whole would be longer than nameMax bytes.
std::string TempName(const std::string& name, long nameMax) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::string suffix = kTempMark + std::to_string(::getpid()) + "-";
  for (int i = 0; i < kTempRandomChars; ++i)
    suffix += kTempChars[random() % (sizeof kTempChars - 1)];
  const long room = nameMax - 1 - static_cast<long>(suffix.size());
  std::size_t keep = name.size();
  if (room < static_cast<long>(keep)) {
    keep = room > 0 ? static_cast<std::size_t>(room) : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + name.substr(0, keep) + suffix;
}

// The process that made a temporary name, or 0 when the name is not one of ours.
pid_t TempNameOwner(const char* name) {
  if (name[0] != '.') return 0;
  const char* mark = nullptr;
  for (const char* at = std::strstr(name, kTempMark); at; at = std::strstr(at + 1, kTempMark)) {
    mark = at;
  }
  if (mark == nullptr) return 0;
  const char* p = mark + sizeof kTempMark - 1;
  long long pid = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
  if (digits == 0 || *p != '-' || pid <= 0 || pid > INT_MAX) return 0;
  ++p;
  for (int i = 0; i < kTempRandomChars; ++i, ++p) {
    if (*p == '\0' || std::strchr(kTempChars, *p) == nullptr) return 0;
  }
  return *p == '\0' ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files that processes which no longer run left in a folder (a process
// killed by SIGKILL cannot remove its own). Only regular files of this user whose name says
// which process made them, when that process is gone.
void RemoveLeftovers(int folderFd) {
  const int listFd = ::dup(folderFd);
  if (listFd < 0) return;
  DIR* listing = ::fdopendir(listFd);
  if (listing == nullptr) {
    ::close(listFd);
    return;
  }
  ::rewinddir(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t owner = TempNameOwner(entry->d_name);
    if (owner == 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    FileSystemCalls::Current().UnlinkAt(folderFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

// Whether this is the run's first write into the folder, which then sweeps it: a leftover can
// only be older than the run, and a folder of many files is read once, not at every write.
bool FirstWriteInto(int folderFd, const std::string& folder) {
  struct stat st {};
  if (::fstat(folderFd, &st) != 0) return true;
  static std::mutex lock;
  // Never destroyed: a thread may still write while the program ends.
  static auto* swept = new std::set<std::tuple<dev_t, ino_t, std::string>>;
  const std::lock_guard<std::mutex> hold(lock);
  return swept->emplace(st.st_dev, st.st_ino, folder).second;
}

// Counts the folders opened for writes, so that a group of writes can tell which folder
// descriptor is the oldest (a sync of the file system reports the failures since its
// descriptor was opened).
std::atomic<unsigned long long> g_foldersOpened{0};

}  // namespace

// One replacement of a regular file (or creation of a new one) in a folder.
class AtomicFile::Replacement {
 public:
  Replacement(const std::string& target, const struct stat* existing)
      : folder_(FolderOf(target)), name_(NameOf(target)), hadFile_(existing != nullptr) {
    if (existing) existing_ = *existing;
  }
  ~Replacement() {
    if (fd_ >= 0) calls_.Close(fd_);
    DropTempName();
    if (folderFd_ >= 0) calls_.Close(folderFd_);
  }

  // Writes the bytes to the new file and starts writing them out to disk.
  FileResult Start(const void* data, std::size_t size) {
    if (name_.empty() || name_ == "." || name_ == "..") return FileResult::FromErrno(EISDIR);
    folderFd_ = calls_.OpenAt(AT_FDCWD, folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd_ < 0) return FileResult::FromErrno();
    opened_ = ++g_foldersOpened;
    if (::fstat(folderFd_, &folderStat_) != 0) return FileResult::FromErrno();
    if (FirstWriteInto(folderFd_, folder_)) RemoveLeftovers(folderFd_);
    nameMax_ = ::fpathconf(folderFd_, _PC_NAME_MAX);
    if (nameMax_ <= 0) nameMax_ = NAME_MAX;
    if (FileResult r = Open(); !r) return r;
    if (FileResult r = SetOwnerAndMode(); !r) return r;
    if (FileResult r = AtomicFile::WriteAll(fd_, data, size); !r) return r;
    // Only a head start for the disk (the flush below is what counts), so its failure is no error.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    return {};
  }

  // Waits for the bytes to be on disk, then puts the file in place.
  FileResult Finish() {
    if (FileResult r = SyncData(); !r) return r;
    if (FileResult r = Name(); !r) return r;
    return SyncFolder();
  }

  // The steps of Finish, for a group of files that share the waits.
  FileResult SyncData() { return calls_.Fsync(fd_) == 0 ? FileResult() : FileResult::FromErrno(); }
  FileResult Name() { return anonymous_ ? LinkAnonymous() : RenameNamed(); }
  FileResult SyncFolder() {
    // The new name must survive a crash as well as the data: a success once reported stays.
    if (calls_.Fsync(folderFd_) != 0 && errno != EINVAL) return FileResult::FromErrno();
    return {};
  }

  int FolderFd() const { return folderFd_; }
  const struct stat& FolderStat() const { return folderStat_; }
  // The order in which the folder descriptors were opened.
  unsigned long long Opened() const { return opened_; }

 private:
  FileResult Open() {
    // An anonymous file is named through /proc/self/fd (linking the descriptor itself needs a
    // privilege), so without /proc the named way is the only one.
    static const bool haveProc = ::access("/proc/self/fd", X_OK) == 0;
    if (g_useAnonymousFiles.load() && haveProc) {
      fd_ = calls_.OpenAt(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        anonymous_ = true;
        return {};
      }
      // Only a file system without anonymous files falls back to a named one.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return FileResult::FromErrno();
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      temp_ = TempName(name_, nameMax_);
      tempPath_ = folder_ + "/" + temp_;
      slot_ = TempFileCleanup::Add(tempPath_.c_str());
      fd_ = calls_.OpenAt(folderFd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ >= 0) return {};
      const int error = errno;
      TempFileCleanup::Remove(slot_);
      slot_ = -1;
      temp_.clear();
      if (error != EEXIST) return FileResult::FromErrno(error);
    }
    return FileResult::FromErrno(EEXIST);
  }

  FileResult SetOwnerAndMode() {
    if (hadFile_) {
      // Not every process may give a file away; the mode is kept in any case. Owner first: a
      // change of owner clears the set-user-ID and set-group-ID bits.
      if (::fchown(fd_, existing_.st_uid, existing_.st_gid) != 0 &&
          ::fchown(fd_, static_cast<uid_t>(-1), existing_.st_gid) != 0) {
        // Nor the group: the file keeps the process's, as a new file would.
      }
      if (::fchmod(fd_, existing_.st_mode & 07777) != 0) return FileResult::FromErrno();
    } else if (!anonymous_) {
      if (::fchmod(fd_, NewFileMode()) != 0) return FileResult::FromErrno();
    }
    return {};
  }

  // Gives the anonymous file the target's name: directly for a new file, else through a temporary
  // name renamed over the old file (a link cannot replace a name).
  FileResult LinkAnonymous() {
    if (!hadFile_) {
      if (LinkAs(name_) == 0) return {};
      if (errno != EEXIST) return FileResult::FromErrno();
      // Someone created the file meanwhile: replace it like any other.
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      temp_ = TempName(name_, nameMax_);
      tempPath_ = folder_ + "/" + temp_;
      slot_ = TempFileCleanup::Add(tempPath_.c_str());
      if (LinkAs(temp_) == 0) return RenameNamed();
      const int error = errno;
      TempFileCleanup::Remove(slot_);
      slot_ = -1;
      temp_.clear();
      if (error != EEXIST) return FileResult::FromErrno(error);
    }
    return FileResult::FromErrno(EEXIST);
  }

  int LinkAs(const std::string& name) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    return calls_.LinkAt(AT_FDCWD, self, folderFd_, name.c_str(), AT_SYMLINK_FOLLOW);
  }

  FileResult RenameNamed() {
    if (calls_.Close(fd_) != 0) {
      fd_ = -1;
      return FileResult::FromErrno();
    }
    fd_ = -1;
    if (calls_.RenameAt(folderFd_, temp_.c_str(), folderFd_, name_.c_str()) != 0) {
      return FileResult::FromErrno();
    }
    temp_.clear();
    TempFileCleanup::Remove(slot_);
    slot_ = -1;
    return {};
  }

  void DropTempName() {
    if (!temp_.empty()) calls_.UnlinkAt(folderFd_, temp_.c_str(), 0);
    TempFileCleanup::Remove(slot_);
    slot_ = -1;
    temp_.clear();
  }

  FileSystemCalls& calls_ = FileSystemCalls::Current();
  const std::string folder_;
  const std::string name_;
  const bool hadFile_;
  struct stat existing_ {};  // the file replaced, when hadFile_
  int folderFd_ = -1;
  struct stat folderStat_ {};
  unsigned long long opened_ = 0;
  long nameMax_ = NAME_MAX;  // the longest name the folder's file system takes
  int fd_ = -1;
  bool anonymous_ = false;
  std::string temp_;      // the temporary name in the folder while one exists
  std::string tempPath_;  // the same with the folder, for the signal handler
  int slot_ = -1;
};

FileResult AtomicFile::WriteAll(int fd, const void* data, std::size_t size) {
  auto bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = FileSystemCalls::Current().Write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileResult::FromErrno();
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

void AtomicFile::UseAnonymousFiles(bool use) {
  g_useAnonymousFiles.store(use);
}

AtomicFile::Pending::Pending() = default;
AtomicFile::Pending::Pending(Pending&& other) noexcept = default;
AtomicFile::Pending& AtomicFile::Pending::operator=(Pending&& other) noexcept = default;
AtomicFile::Pending::~Pending() = default;

FileResult AtomicFile::Pending::Finish() {
  if (!replacement_) return result_;
  FileResult result = replacement_->Finish();
  replacement_.reset();
  return result;
}

std::vector<FileResult> AtomicFile::FinishAll(const std::vector<Pending*>& pending) {
  std::vector<FileResult> results(pending.size());
  std::vector<std::size_t> open;  // the writes still to be finished
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i]->replacement_) {
      open.push_back(i);
    } else {
      results[i] = pending[i]->result_;
    }
  }
  if (open.size() == 1) {
    results[open[0]] = pending[open[0]]->Finish();
    return results;
  }
  const auto replacement = [&](std::size_t i) -> Replacement& { return *pending[i]->replacement_; };
  const auto drop = [&](std::size_t i, const FileResult& reason) {
    results[i] = reason;
    pending[i]->replacement_.reset();  // the bytes are discarded, the target stays as it was
  };
  FileSystemCalls& calls = FileSystemCalls::Current();

  // One sync per file system, through its oldest folder descriptor: it reports every failure to
  // write out since then, which covers every file of the group on that file system.
  std::map<dev_t, std::size_t> oldest;
  for (const std::size_t i : open) {
    const auto at = oldest.find(replacement(i).FolderStat().st_dev);
    if (at == oldest.end()) {
      oldest.emplace(replacement(i).FolderStat().st_dev, i);
    } else if (replacement(i).Opened() < replacement(at->second).Opened()) {
      at->second = i;
    }
  }
  std::map<dev_t, FileResult> synced;
  std::set<dev_t> eachOnItsOwn;  // where the system will not sync a whole file system
  for (const auto& [device, i] : oldest) {
    if (calls.SyncFileSystem(replacement(i).FolderFd()) == 0) {
      synced[device] = FileResult();
    } else if (errno == ENOSYS || errno == EPERM) {
      eachOnItsOwn.insert(device);
    } else {
      synced[device] = FileResult::FromErrno();
    }
  }
  for (const std::size_t i : open) {
    const dev_t device = replacement(i).FolderStat().st_dev;
    const FileResult result =
        eachOnItsOwn.count(device) != 0 ? replacement(i).SyncData() : synced[device];
    if (!result) drop(i, result);
  }

  // Every name, then one sync per folder.
  std::map<std::pair<dev_t, ino_t>, std::vector<std::size_t>> named;
  for (const std::size_t i : open) {
    if (!pending[i]->replacement_) continue;
    if (FileResult r = replacement(i).Name(); !r) {
      drop(i, r);
      continue;
    }
    const struct stat& folder = replacement(i).FolderStat();
    named[{folder.st_dev, folder.st_ino}].push_back(i);
  }
  for (const auto& [folder, files] : named) {
    const FileResult result = replacement(files.front()).SyncFolder();
    for (const std::size_t i : files) {
      results[i] = result;
      pending[i]->replacement_.reset();
    }
  }
  return results;
}

FileResult AtomicFile::Write(const std::string& fileName, const void* data, std::size_t size) {
  return Start(fileName, data, size).Finish();
}

AtomicFile::Pending AtomicFile::Start(const std::string& fileName, const void* data,
                                      std::size_t size) {
  Pending pending;
  pending.result_ = StartInto(pending, fileName, data, size);
  return pending;
}

FileResult AtomicFile::StartInto(Pending& pending, const std::string& fileName, const void* data,
                                 std::size_t size) {
  if (fileName.empty()) return FileResult::FromErrno(ENOENT);
  if (NamesStandardOutput(fileName)) return WriteAll(STDOUT_FILENO, data, size);
  struct stat st {};
  if (::stat(fileName.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FileResult::FromErrno(EISDIR);
    if (!S_ISREG(st.st_mode)) return WriteInPlace(fileName, data, size);
    // A file the user cannot write to stays as it is, even though the folder would let us
    // replace it.
    if (::access(fileName.c_str(), W_OK) != 0) return FileResult::FromErrno();
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (!resolved) return FileResult::FromErrno();
    const std::string target(resolved);
    std::free(resolved);
    return StartReplacement(pending, std::make_unique<Replacement>(target, &st), data, size);
  }
  if (errno != ENOENT) return FileResult::FromErrno();
  std::string target;
  if (FileResult r = FinalTarget(fileName, target); !r) return r;
  return StartReplacement(pending, std::make_unique<Replacement>(target, nullptr), data, size);
}

FileResult AtomicFile::StartReplacement(Pending& pending, std::unique_ptr<Replacement> replacement,
                                        const void* data, std::size_t size) {
  if (FileResult r = replacement->Start(data, size); !r) return r;
  pending.replacement_ = std::move(replacement);
  return {};
}

}  // namespace gmxio
