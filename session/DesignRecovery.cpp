/*
 * Keeps the design being edited in a per-process file pair that a writer thread updates, and finds
 * such files left behind by keepers that died. Keep and Discard only post a request under mutex_.
 * Run takes each request, encodes under the lock and writes or unlinks outside it. Flush waits on
 * idle_ until no request is left and the writer is not busy. FindOrphan tells a dead keeper from a
 * live one by trying its lock file without waiting, then reads and decodes the data file, leaving
 * any unreadable file in place.
 */
#include "session/DesignRecovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <atomic>
#include <cstring>

#include "files/AtomicFile.h"
#include "files/FileBytes.h"
#include "files/FileSystemCalls.h"

namespace gmxio {

namespace {

// Decode needs all eight bytes to match; FindOrphan also treats the last byte as a format number,
// so a file whose first seven bytes match but whose last byte is larger counts as newer.
constexpr char kMagic[8] = {'K', 'S', 'T', 'R', 'R', 'C', 'V', '1'};
constexpr char kPrefix[] = ".kestrune-recovery-";
constexpr char kLockSuffix[] = ".lock";
constexpr char kDataSuffix[] = ".recovery";

// Together with the process id, this gives every keeper in one process its own file pair.
std::atomic<unsigned> serial{0};

// The length goes first, low byte first: "ab" becomes 02 00 00 00 'a' 'b'.
void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  out.insert(out.end(), text.begin(), text.end());
}

// This returns false when fewer than 4 length bytes or fewer than size text bytes remain. at then
// may already be past the length, so callers give up the whole decode.
bool TakeText(const std::vector<std::uint8_t>& in, std::size_t& at, std::string& text) {
  if (in.size() - at < 4) return false;
  std::uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  at += 4;
  if (in.size() - at < size) return false;
  text.assign(in.begin() + static_cast<std::ptrdiff_t>(at),
              in.begin() + static_cast<std::ptrdiff_t>(at + size));
  at += size;
  return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Opens and locks a lock file without waiting; -1 when it is in use or cannot be opened.
int LockWithoutWaiting(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // LOCK_NB makes a lock held elsewhere fail at once instead of blocking. The lock goes with the
  // open descriptor, so a process that dies frees it, which is what marks its files as orphaned.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DesignRecovery::Orphan::~Orphan() {
  if (lockFd_ >= 0) close(lockFd_);
}

void DesignRecovery::Orphan::Remove() {
  unlink(dataPath_.c_str());
  unlink(lockPath_.c_str());
}

DesignRecovery::DesignRecovery(const std::string& folder) {
  // For example, process 4321 with serial 0 gets "<folder>/.kestrune-recovery-4321-0", plus the
  // lock or data suffix.
  const std::string base =
      folder + "/" + kPrefix + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1));
  lockPath_ = base + kLockSuffix;
  dataPath_ = base + kDataSuffix;
  // Without a lock (a read-only folder, say) the keeper still writes where it can; a file it
  // writes then looks orphaned to a later start, which is what it would be after a crash.
  lockFd_ = LockWithoutWaiting(lockPath_, O_CREAT);
  // The thread starts last, once both paths are set, because Run reads dataPath_.
  writer_ = std::thread(&DesignRecovery::Run, this);
}

// stop_ does not drop a request already posted, because Run carries it out before leaving. join
// comes before the unlinks so the writer cannot recreate the data file after it is removed.
DesignRecovery::~DesignRecovery() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
  unlink(dataPath_.c_str());
  unlink(lockPath_.c_str());
  if (lockFd_ >= 0) close(lockFd_);
}

void DesignRecovery::Keep(const Snapshot& snapshot) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A newer Keep replaces an unwritten snapshot, so only the latest one reaches the disk.
    pending_ = snapshot;
    request_ = Request::kWrite;
  }
  wake_.notify_one();
}

void DesignRecovery::Discard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // This also replaces a pending kWrite, so that write never happens.
    request_ = Request::kRemove;
  }
  wake_.notify_one();
}

void DesignRecovery::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Both conditions are needed: request_ is already kNone while the writer is still busy with the
  // request it took.
  idle_.wait(lock, [this] { return request_ == Request::kNone && !busy_; });
}

void DesignRecovery::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || request_ != Request::kNone; });
    // Run leaves only when no request is left, even if stop_ is set.
    if (request_ == Request::kNone) break;  // stopping with nothing left to do
    const Request request = request_;
    request_ = Request::kNone;
    busy_ = true;
    std::vector<std::uint8_t> bytes;
    // Encoding happens while mutex_ is held, since Keep may replace pending_ as soon as the lock
    // is released.
    if (request == Request::kWrite) bytes = Encode(pending_);
    // Disk work runs unlocked, so Keep and Discard never wait for it.
    lock.unlock();
    // A failed write leaves the previous recovery, which is the best there is.
    if (request == Request::kWrite)
      AtomicFile::Write(dataPath_, bytes.data(), bytes.size());
    else
      unlink(dataPath_.c_str());
    lock.lock();
    busy_ = false;
    // notify_all wakes every Flush caller waiting on idle_.
    idle_.notify_all();
  }
}

bool DesignRecovery::ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                              std::string& reason) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  // A non-regular path is rejected here, before anything opens it.
  if (!S_ISREG(st.st_mode)) {
    reason = "it is not a regular file";
    return false;
  }
  // Without blocking, should a FIFO have taken the file's place since.
  FileSystemCalls& calls = FileSystemCalls::Current();
  const int fd =
      calls.OpenAt(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bytes.clear();
  FileResult read;
  // The second check is on what was actually opened, which may differ from what stat saw.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    reason = "it is not a regular file";
  else if (!(read = FileBytes::ReadPrefix(fd, kMaxFileBytes + 1, bytes)))
    reason = read.message();
  else if (bytes.size() > kMaxFileBytes)
    reason = "it is larger than a recovery can be";
  calls.Close(fd);
  // Success means no reason was set, so reason must be empty when the call begins.
  return reason.empty();
}

std::unique_ptr<DesignRecovery::Orphan> DesignRecovery::FindOrphan(
    const std::string& folder, std::vector<Unreadable>& unreadable) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  std::vector<std::string> locks;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kPrefix, 0) == 0 && EndsWith(name, kLockSuffix)) locks.push_back(name);
  }
  closedir(dir);
  // Lock files are tried in name order, whatever order readdir returns them in.
  std::sort(locks.begin(), locks.end());
  for (const std::string& name : locks) {
    const std::string lockPath = folder + "/" + name;
    const std::string dataPath =
        lockPath.substr(0, lockPath.size() - std::strlen(kLockSuffix)) + kDataSuffix;
    const bool known = std::any_of(unreadable.begin(), unreadable.end(),
                                   [&](const Unreadable& u) { return u.path == dataPath; });
    if (known) continue;
    const int fd = LockWithoutWaiting(lockPath, 0);
    if (fd < 0) continue;  // its keeper lives
    std::unique_ptr<Orphan> orphan(new Orphan);
    orphan->lockFd_ = fd;
    orphan->lockPath_ = lockPath;
    orphan->dataPath_ = dataPath;
    struct stat st {};
    // Only a missing data file means nothing was kept. Any other lstat failure goes on to
    // ReadFile, which records the reason.
    if (::lstat(dataPath.c_str(), &st) != 0 && errno == ENOENT) {
      orphan->Remove();  // its keeper kept nothing
      continue;
    }
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (ReadFile(dataPath, bytes, reason)) {
      // On success the caller receives the orphan still holding the dead keeper's lock.
      if (Decode(bytes, orphan->snapshot)) return orphan;
      const bool newer =
          bytes.size() >= sizeof kMagic &&
          std::memcmp(bytes.data(), kMagic, sizeof kMagic - 1) == 0 &&
          bytes[sizeof kMagic - 1] > static_cast<std::uint8_t>(kMagic[sizeof kMagic - 1]);
      reason = newer ? "it was written by a newer version of Kestrune"
                     : "its content is damaged or incomplete";
    }
    // The user's last copy of a design: it stays, and its lock is released with the orphan.
    unreadable.push_back({dataPath, reason});
  }
  return nullptr;
}

namespace {

// Every field of the design exactly as it is (doubles by their bits), so the design that comes
// back is the one that was kept, switched-off layers included.
class FieldWriter {
 public:
  explicit FieldWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // Writes the low byte first. Int stores a negative value in two's complement, so -1 is written
  // as FF FF FF FF.
  void Word(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Int(int value) { Word(static_cast<std::uint32_t>(value), 4); }
  void Flag(bool value) { Word(value ? 1 : 0, 1); }
  void Real(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Word(bits, 8);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

class FieldReader {
 public:
  FieldReader(const std::vector<std::uint8_t>& in, std::size_t at) : in_(in), at_(at) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == in_.size(); }
  // A short read clears ok_ for good and returns 0. Later reads still run, but Decode then rejects
  // the whole input.
  std::uint64_t Word(int bytes) {
    if (in_.size() - at_ < static_cast<std::size_t>(bytes)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in_[at_ + i]) << (8 * i);
    at_ += bytes;
    return value;
  }
  // Converting through uint32_t turns FF FF FF FF back into -1.
  int Int() { return static_cast<int>(static_cast<std::uint32_t>(Word(4))); }
  bool Flag() { return Word(1) != 0; }
  double Real() {
    const std::uint64_t bits = Word(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const std::vector<std::uint8_t>& in_;
  std::size_t at_;
  bool ok_ = true;
};

}  // namespace

// Fields go out in the exact order Decode reads them back. No count is written for points or
// oscillators, so both sides rely on the design type having the same counts.
std::vector<std::uint8_t> DesignRecovery::Encode(const Snapshot& snapshot) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutText(out, snapshot.name);
  PutText(out, snapshot.path);
  FieldWriter writer(out);
  const GralmixSound& design = snapshot.design;
  writer.Int(design.version);
  writer.Int(design.sampleCount);
  for (int layer = 0; layer < GralmixSound::kLayerCount; ++layer) {
    const SoundLayer& source = design.layers[layer];
    writer.Flag(design.layerEnabled[layer]);
    writer.Int(source.pan);
    for (const SoundEnvelopePoint& point : source.points) {
      writer.Flag(point.enabled);
      writer.Real(point.time);
      writer.Int(point.level);
    }
    for (int j = 0; j < SoundLayer::kOscillatorCount; ++j) {
      const SoundOscillator& oscillator = source.Oscillator(j);
      writer.Int(oscillator.type);
      writer.Flag(oscillator.reverse);
      writer.Real(oscillator.frequency);
      writer.Real(oscillator.volume);
      writer.Real(oscillator.offset);
    }
  }
  return out;
}

bool DesignRecovery::Decode(const std::vector<std::uint8_t>& bytes, Snapshot& snapshot) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  std::size_t at = sizeof kMagic;
  // Decoding goes into a local copy, so snapshot is left untouched on any failure.
  Snapshot read;
  if (!TakeText(bytes, at, read.name) || !TakeText(bytes, at, read.path)) return false;
  FieldReader reader(bytes, at);
  GralmixSound& design = read.design;
  design.version = reader.Int();
  design.sampleCount = reader.Int();
  for (int layer = 0; layer < GralmixSound::kLayerCount; ++layer) {
    SoundLayer& target = design.layers[layer];
    design.layerEnabled[layer] = reader.Flag();
    target.pan = reader.Int();
    for (SoundEnvelopePoint& point : target.points) {
      point.enabled = reader.Flag();
      point.time = reader.Real();
      point.level = reader.Int();
    }
    for (int j = 0; j < SoundLayer::kOscillatorCount; ++j) {
      SoundOscillator& oscillator = target.Oscillator(j);
      oscillator.type = reader.Int();
      oscillator.reverse = reader.Flag();
      oscillator.frequency = reader.Real();
      oscillator.volume = reader.Real();
      oscillator.offset = reader.Real();
    }
  }
  // The input must be consumed exactly: truncated input clears ok(), and trailing bytes fail
  // AtEnd().
  if (!reader.ok() || !reader.AtEnd()) return false;
  snapshot = read;
  return true;
}

}  // namespace gmxio
