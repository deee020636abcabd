#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/AtomicFile.h"
#include "files/FileBytes.h"
#include "files/FileSystemCalls.h"
#include "tests/files/FileTestUtil.h"

using doctest::Bytes;
using doctest::ReadFile;
using doctest::TempDir;
using doctest::WriteFile;
using gmxio::AtomicFile;
using gmxio::FileBytes;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Both ways of making the new file: anonymous, and named where a file system has no anonymous
// files.
class AtomicFileTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { AtomicFile::UseAnonymousFiles(GetParam()); }
  void TearDown() override { AtomicFile::UseAnonymousFiles(true); }
  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(NewFile, AtomicFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Anonymous" : "Named";
                         });

// A write in two steps changes nothing at the target until it is finished, and one that is
// dropped unfinished leaves no trace; the folder holds only the finished files.
TEST_P(AtomicFileTest, StartedWritesShowOnlyWhenFinished) {
  const Bytes old(10, 1), data(100, 7);
  WriteFile(dir_ / "old.wav", old);
  {
    AtomicFile::Pending replaced = AtomicFile::Start((dir_ / "old.wav").string(), data.data(), 100);
    AtomicFile::Pending created = AtomicFile::Start((dir_ / "new.wav").string(), data.data(), 100);
    AtomicFile::Pending dropped = AtomicFile::Start((dir_ / "gone.wav").string(), data.data(), 100);
    EXPECT_EQ(ReadFile(dir_ / "old.wav"), old);
    EXPECT_FALSE(fs::exists(dir_ / "new.wav"));
    ASSERT_TRUE(replaced.Finish());
    ASSERT_TRUE(created.Finish());
  }
  EXPECT_EQ(ReadFile(dir_ / "old.wav"), data);
  EXPECT_EQ(ReadFile(dir_ / "new.wav"), data);
  EXPECT_EQ(Sorted(dir_.Entries()), (std::vector<std::string>{"new.wav", "old.wav"}));
  // A failure found at the start is the outcome Finish gives.
  EXPECT_EQ(
      AtomicFile::Start((dir_ / "no" / "x.wav").string(), data.data(), 100).Finish().message(),
      "No such file or directory");
}

// Reads from a FIFO on a thread while the test writes into it.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo)
      : thread_([this, fifo] { FileBytes::Read(fifo.string(), 1 << 20, bytes_); }) {}
  Bytes Join() {
    thread_.join();
    return bytes_;
  }

 private:
  Bytes bytes_;
  std::thread thread_;
};

}  // namespace

TEST_P(AtomicFileTest, LinksStayLinksAndWhatIsNotAFileIsWrittenInto) {
  const Bytes data(3000, 0x5A);
  WriteFile(dir_ / "real.wav", Bytes(10, 1));
  fs::create_symlink("real.wav", dir_ / "link.wav");
  fs::create_symlink("link.wav", dir_ / "chain.wav");
  fs::create_symlink("made.wav", dir_ / "dangling.wav");
  fs::create_symlink("/dev/null", dir_ / "null.wav");
  struct Case {
    const char* name;  // written through this name
    const char* file;  // the file that must hold the data afterwards ("" when none can be read)
  } cases[] = {
      {"link.wav", "real.wav"},
      {"chain.wav", "real.wav"},
      {"dangling.wav", "made.wav"},
      {"null.wav", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(AtomicFile::Write((dir_ / c.name).string(), data.data(), data.size()));
    EXPECT_TRUE(fs::is_symlink(dir_ / c.name));
    if (*c.file) {
      EXPECT_EQ(ReadFile(dir_ / c.file), data);
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  ASSERT_TRUE(AtomicFile::Write("/dev/null", data.data(), data.size()));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A FIFO is written into, never replaced: a reader on the other end gets the bytes.
  ASSERT_EQ(mkfifo((dir_ / "pipe.wav").c_str(), 0600), 0);
  FifoReader reader(dir_ / "pipe.wav");
  ASSERT_TRUE(AtomicFile::Write((dir_ / "pipe.wav").string(), data.data(), data.size()));
  EXPECT_EQ(reader.Join(), data);
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.wav"));

  // A device that refuses the data says why.
  EXPECT_EQ(AtomicFile::Write("/dev/full", data.data(), data.size()).message(),
            "No space left on device");
  EXPECT_EQ(Sorted(dir_.Entries()),
            (std::vector<std::string>{"chain.wav", "dangling.wav", "link.wav", "made.wav",
                                      "null.wav", "pipe.wav", "real.wav"}));
}

TEST_P(AtomicFileTest, AReplacedFileKeepsItsModeAndOwnerANewOneFollowsTheUmask) {
  const Bytes data(100, 7);
  WriteFile(dir_ / "kept.wav", Bytes(10, 1));
  ASSERT_EQ(chmod((dir_ / "kept.wav").c_str(), 0741), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir_ / "kept.wav").c_str(), 1234, 5678), 0);
  }
  ASSERT_TRUE(AtomicFile::Write((dir_ / "kept.wav").string(), data.data(), data.size()));
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "kept.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0741u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(ReadFile(dir_ / "kept.wav"), data);

  const mode_t mask = umask(027);
  umask(mask);  // the file layer reads the umask once; the process's own applies
  ASSERT_TRUE(AtomicFile::Write((dir_ / "new.wav").string(), data.data(), data.size()));
  ASSERT_EQ(stat((dir_ / "new.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
  EXPECT_EQ(Sorted(dir_.Entries()), (std::vector<std::string>{"kept.wav", "new.wav"}));
}

TEST_P(AtomicFileTest, AWriteCutOffHalfWayLeavesTheOldFileWhole) {
  // A file size limit below the new content makes the write fail part way through.
  const Bytes old(2000, 0x11);
  const Bytes data(64 * 1024, 0x22);
  WriteFile(dir_ / "out.wav", old);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 16 * 1024;
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const gmxio::FileResult replaced =
      AtomicFile::Write((dir_ / "out.wav").string(), data.data(), data.size());
  const gmxio::FileResult created =
      AtomicFile::Write((dir_ / "new.wav").string(), data.data(), data.size());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(replaced.message(), "File too large");
  EXPECT_EQ(created.message(), "File too large");
  EXPECT_EQ(ReadFile(dir_ / "out.wav"), old);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"out.wav"});
}

TEST_P(AtomicFileTest, RefusalsGiveTheSystemsReason) {
  const Bytes data(10, 3);
  fs::create_directory(dir_ / "folder");
  WriteFile(dir_ / "locked.wav", Bytes(4, 9));
  ASSERT_EQ(chmod((dir_ / "locked.wav").c_str(), 0444), 0);
  fs::create_symlink("loop.wav", dir_ / "loop.wav");
  struct Case {
    std::string name;
    std::string reason;
  } cases[] = {
      {"", "No such file or directory"},
      {(dir_ / "missing" / "x.wav").string(), "No such file or directory"},
      {(dir_ / "folder").string(), "Is a directory"},
      {(dir_ / "folder").string() + "/", "Is a directory"},
      {(dir_ / "loop.wav").string(), "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtomicFile::Write(c.name, data.data(), data.size()).message(), c.reason) << c.name;
  }
  if (geteuid() != 0) {
    EXPECT_EQ(AtomicFile::Write((dir_ / "locked.wav").string(), data.data(), data.size()).message(),
              "Permission denied");
    EXPECT_EQ(ReadFile(dir_ / "locked.wav"), Bytes(4, 9));
  }
  EXPECT_EQ(Sorted(dir_.Entries()), (std::vector<std::string>{"folder", "locked.wav", "loop.wav"}));
}

// Records the file layer's calls in a short form ("write", "fsync file", "rename temp to name"
// ...) and can make one of them fail, or stop the process there. A name that starts with a dot
// is a temporary one.
class RecordingCalls : public gmxio::FileSystemCalls {
 public:
  RecordingCalls() { gmxio::FileSystemCalls::Use(this); }
  ~RecordingCalls() override { gmxio::FileSystemCalls::Use(nullptr); }

  std::vector<std::string> calls;
  std::string failAt;    // the call that fails with failErrno
  std::string failName;  // when set, a naming call fails only when it gives this name
  int failErrno = EIO;
  std::string killAt;  // the call at which the process sends itself killSignal
  int killSignal = SIGKILL;
  int failed = 0;  // how many calls failed

  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    // O_TMPFILE includes O_DIRECTORY.
    const bool anonymous = (flags & O_TMPFILE) == O_TMPFILE;
    if (anonymous) {
      if (Stop("create anonymous")) return -1;
    } else if (flags & O_CREAT) {
      if (Stop("create temp")) return -1;
    }
    const int fd = gmxio::FileSystemCalls::OpenAt(folder, name, flags, mode);
    if (fd >= 0 && !anonymous && (flags & O_DIRECTORY)) folders_.push_back(fd);
    return fd;
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (calls.empty() || calls.back() != "write") {
      if (Stop("write")) return -1;
    }
    return gmxio::FileSystemCalls::Write(fd, data, size);
  }
  int Fsync(int fd) override {
    const bool folder = std::find(folders_.begin(), folders_.end(), fd) != folders_.end();
    if (Stop(folder ? "fsync folder" : "fsync file")) return -1;
    return gmxio::FileSystemCalls::Fsync(fd);
  }
  int SyncFileSystem(int fd) override {
    if (Stop("sync file system")) return -1;
    return gmxio::FileSystemCalls::SyncFileSystem(fd);
  }
  int LinkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) override {
    if (Stop(to[0] != '.' ? "link name" : "link temp", to)) return -1;
    return gmxio::FileSystemCalls::LinkAt(fromFolder, from, toFolder, to, flags);
  }
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) override {
    if (Stop(to[0] != '.' ? "rename temp to name" : "rename", to)) return -1;
    return gmxio::FileSystemCalls::RenameAt(fromFolder, from, toFolder, to);
  }

 private:
  // Records a call; true when it is to fail.
  bool Stop(const std::string& call, const char* name = nullptr) {
    calls.push_back(call);
    if (call == killAt) kill(getpid(), killSignal);
    if (call != failAt || (!failName.empty() && (name == nullptr || failName != name))) {
      return false;
    }
    errno = failErrno;
    ++failed;
    return true;
  }

  std::vector<int> folders_;  // descriptors of the folders written into
};

// The durability promise rests on the order: the bytes written and synced before the file gets
// its name, and the folder synced after, so that a reported success survives a crash.
TEST_P(AtomicFileTest, DataIsSyncedBeforeTheNameAndTheFolderAfterIt) {
  const bool anonymous = GetParam();
  const std::vector<std::string> created =
      anonymous ? std::vector<std::string>{"create anonymous", "write", "fsync file", "link name",
                                           "fsync folder"}
                : std::vector<std::string>{"create temp", "write", "fsync file",
                                           "rename temp to name", "fsync folder"};
  const std::vector<std::string> replaced =
      anonymous ? std::vector<std::string>{"create anonymous",    "write",
                                           "fsync file",          "link temp",
                                           "rename temp to name", "fsync folder"}
                : created;
  const Bytes data(5000, 0x42);
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replaced" : "created");
    fs::remove(dir_ / "out.wav");
    if (exists) WriteFile(dir_ / "out.wav", Bytes(10, 1));
    RecordingCalls recording;
    ASSERT_TRUE(AtomicFile::Write((dir_ / "out.wav").string(), data.data(), data.size()));
    EXPECT_EQ(recording.calls, exists ? replaced : created);
    EXPECT_EQ(ReadFile(dir_ / "out.wav"), data);
  }

  // A failure at any step up to the name leaves the old file; once named, a failed folder sync
  // is still reported (the name may not survive a crash).
  const struct {
    const char* failAt;
    bool replacedAnyway;
  } failures[] = {
      {"write", false},       {"fsync file", false},
      {"link temp", false},   {"rename temp to name", false},
      {"fsync folder", true},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.failAt);
    WriteFile(dir_ / "out.wav", Bytes(10, 1));
    RecordingCalls recording;
    recording.failAt = f.failAt;
    const gmxio::FileResult result =
        AtomicFile::Write((dir_ / "out.wav").string(), data.data(), data.size());
    const bool reached = std::find(recording.calls.begin(), recording.calls.end(), f.failAt) !=
                         recording.calls.end();
    if (!reached) continue;  // "link temp" is only a step of the anonymous way
    EXPECT_EQ(result.message(), "Input/output error");
    EXPECT_EQ(ReadFile(dir_ / "out.wav"), f.replacedAnyway ? data : Bytes(10, 1));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"out.wav"});
  }
}

// Writes finished together wait for the disk once per file system and once per folder: every
// file written, one sync, every name, then each folder synced. A failure at any step fails the
// files it covers and no others; a failed sync names none of its files.
TEST_P(AtomicFileTest, WritesFinishedTogetherSyncOnceThenNameThenSyncEachFolder) {
  const bool anonymous = GetParam();
  const Bytes old(10, 1), data(5000, 0x42);
  fs::create_directory(dir_ / "sub");
  // A folder on another file system, where there is one, gets a sync of its own.
  const TempDir* memory = nullptr;
  std::unique_ptr<TempDir> shm;
  struct stat here {
  }, there{};
  if (stat("/dev/shm", &there) == 0 && stat(dir_.path().c_str(), &here) == 0 &&
      here.st_dev != there.st_dev && setenv("TMPDIR", "/dev/shm", 1) == 0) {
    shm = std::make_unique<TempDir>();
    unsetenv("TMPDIR");
    memory = shm.get();
  }
  std::vector<fs::path> files = {dir_ / "a.wav", dir_ / "b.wav", dir_ / "sub" / "c.wav"};
  if (memory) files.push_back(*memory / "d.wav");
  const auto start = [&](std::vector<AtomicFile::Pending>& pending) {
    WriteFile(dir_ / "a.wav", old);  // replaced; the others are new
    for (const fs::path& file : files) {
      fs::remove(file);
      if (file.filename() == "a.wav") WriteFile(file, old);
      pending.push_back(AtomicFile::Start(file.string(), data.data(), data.size()));
    }
    // A write that failed at its start keeps its reason.
    pending.push_back(AtomicFile::Start((dir_ / "no" / "x.wav").string(), data.data(), 9));
  };
  const auto all = [](std::vector<AtomicFile::Pending>& pending) {
    std::vector<AtomicFile::Pending*> pointers;
    for (AtomicFile::Pending& p : pending) pointers.push_back(&p);
    return AtomicFile::FinishAll(pointers);
  };
  const auto messages = [](const std::vector<gmxio::FileResult>& results) {
    std::vector<std::string> texts;
    for (const gmxio::FileResult& r : results) texts.push_back(r.message());
    return texts;
  };
  const std::size_t n = files.size();
  const std::string created = anonymous ? "create anonymous" : "create temp";
  {
    RecordingCalls recording;
    std::vector<AtomicFile::Pending> pending;
    start(pending);
    const std::vector<gmxio::FileResult> results = all(pending);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < n; ++i) {
      expected.push_back(created);
      expected.push_back("write");
    }
    expected.push_back("sync file system");
    if (memory) expected.push_back("sync file system");
    for (std::size_t i = 0; i < n; ++i) {
      if (anonymous && i == 0) expected.push_back("link temp");  // a.wav is replaced
      expected.push_back(anonymous && i > 0 ? "link name" : "rename temp to name");
    }
    for (std::size_t i = 0; i < (memory ? 3u : 2u); ++i) expected.push_back("fsync folder");
    EXPECT_EQ(recording.calls, expected);
    std::vector<std::string> reasons(n, "");
    reasons.push_back("No such file or directory");
    EXPECT_EQ(messages(results), reasons);
    for (const fs::path& file : files) EXPECT_EQ(ReadFile(file), data) << file;
  }

  // One write alone keeps its own sync of the file.
  {
    RecordingCalls recording;
    fs::remove(dir_ / "b.wav");
    AtomicFile::Pending one = AtomicFile::Start((dir_ / "b.wav").string(), data.data(), 100);
    AtomicFile::Pending failed = AtomicFile::Start((dir_ / "no" / "x.wav").string(), "", 0);
    EXPECT_EQ(messages(AtomicFile::FinishAll({&one, &failed})),
              (std::vector<std::string>{"", "No such file or directory"}));
    EXPECT_EQ(recording.calls,
              (std::vector<std::string>{created, "write", "fsync file",
                                        anonymous ? "link name" : "rename temp to name",
                                        "fsync folder"}));
  }

  const struct {
    const char* failAt;
    const char* failName;      // the one file whose naming fails, or ""
    int error;                 // how the step fails
    std::vector<bool> failed;  // per file, whether its outcome is a failure
    std::vector<bool> named;   // per file, whether it holds the new bytes afterwards
  } failures[] = {
      {"sync file system", "", EIO, {true, true, true, true}, {false, false, false, false}},
      // Where the system will not sync a whole file system, each file is synced on its own.
      {"sync file system", "", ENOSYS, {false, false, false, false}, {true, true, true, true}},
      {"link temp", "", EIO, {true, false, false, false}, {false, true, true, true}},
      {"link name", "b.wav", EIO, {false, true, false, false}, {true, false, true, true}},
      {"rename temp to name", "b.wav", EIO, {false, true, false, false}, {true, false, true, true}},
      {"rename temp to name", "a.wav", EIO, {true, false, false, false}, {false, true, true, true}},
      // Once named, a failed folder sync is still reported (the names may not survive a crash).
      {"fsync folder", "", EIO, {true, true, true, true}, {true, true, true, true}},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(std::string(f.failAt) + " " + f.failName + " " + std::to_string(f.error));
    RecordingCalls recording;
    recording.failAt = f.failAt;
    recording.failName = f.failName;
    recording.failErrno = f.error;
    std::vector<AtomicFile::Pending> pending;
    start(pending);
    const std::vector<gmxio::FileResult> results = all(pending);
    // "link temp" and "link name" are only steps of the anonymous way.
    if (recording.failed == 0) continue;
    const bool eachOnItsOwn = f.error == ENOSYS;
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(files[i]);
      EXPECT_EQ(results[i].message(), f.failed[i] ? "Input/output error" : "");
      const Bytes expected = f.named[i] ? data : i == 0 ? old : Bytes();
      EXPECT_EQ(ReadFile(files[i]), expected);
      if (!f.named[i] && i > 0) {
        EXPECT_FALSE(fs::exists(files[i]));
      }
    }
    if (eachOnItsOwn) {
      EXPECT_EQ(std::count(recording.calls.begin(), recording.calls.end(), "fsync file"),
                static_cast<long>(n));
    }
    // Nothing but the outputs is left: no temporary name survives a failure.
    EXPECT_EQ(Sorted(dir_.Entries()).size(), f.named[1] ? 3u : 2u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "sub"), fs::directory_iterator()),
              f.named[2] ? 1 : 0);
  }
}

// Names up to the file system's longest are replaced as often as asked: the temporary name is
// cut short to fit.
TEST_P(AtomicFileTest, TheLongestNamesAreReplacedAgainAndAgain) {
  const long nameMax = pathconf(dir_.path().c_str(), _PC_NAME_MAX);
  ASSERT_EQ(nameMax, 255);
  const std::string multibyte = std::string(249, 'a') + "\xC3\xA9.wav";  // "é": 2 bytes
  for (const std::string& name :
       {std::string(250, 'n'), std::string(255, 'x'), multibyte, std::string("a")}) {
    SCOPED_TRACE(name.size());
    for (int round = 1; round <= 3; ++round) {
      const Bytes data(1000 + round, static_cast<std::uint8_t>(round));
      ASSERT_TRUE(AtomicFile::Write((dir_ / name).string(), data.data(), data.size()))
          << "round " << round;
      EXPECT_EQ(ReadFile(dir_ / name), data);
    }
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{name});
    fs::remove(dir_ / name);
  }
}

// A process that ended while it had a temporary file; its pid is free.
pid_t GonePid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// Temporary files that a killed process left are removed by this run's first write into their
// folder; anything else with a similar name stays, and so does another user's.
TEST_P(AtomicFileTest, ALeftoverOfAKilledProcessGoesWithTheFirstWrite) {
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(getppid());
  const std::string mark = ".kestrune-7Qx3Zr-";
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {".out.wav" + mark + gone + "-aB3xY9", true},
      {".other.wav" + mark + gone + "-zzzzzz", true},
      {mark + gone + "-000000", true},
      {".out.wav" + mark + alive + "-aB3xY9", false},                     // still running
      {".out.wav" + mark + std::to_string(getpid()) + "-aB3xY9", false},  // this process
      {".out.wav.aB3xY9", false},
      {"out.wav" + mark + gone + "-aB3xY9", false},       // not hidden
      {".out.wav" + mark + gone + "-aB3xY", false},       // five characters
      {".out.wav" + mark + gone + "-aB3xY9.bak", false},  // something after
      {".out.wav" + mark + "x" + gone + "-aB3xY9", false},
      {".out.wav" + mark + "-aB3xY9", false},
      // A person's own names, however close: without the tag they are not ours.
      {".notes.kestrune-" + gone + "-backup", false},
      {".out.wav.kestrune-" + gone + "-aB3xY9", false},
      {".out.wav.kestrune-7qx3zr-" + gone + "-aB3xY9", false},
  };
  for (const auto& c : cases) WriteFile(dir_ / c.name, Bytes(3, 1));
  fs::create_directory(dir_ / (mark + gone + "-dir000"));
  fs::create_symlink("out.wav", dir_ / (".link" + mark + gone + "-aB3xY9"));
  // Another user's leftover is theirs to clean up (root can tell whose it is).
  const std::string others = ".theirs.wav" + mark + gone + "-aB3xY9";
  const bool root = geteuid() == 0;
  if (root) {
    WriteFile(dir_ / others, Bytes(3, 1));
    ASSERT_EQ(chown((dir_ / others).c_str(), 54321, 54321), 0);
  }

  const Bytes data(100, 7);
  ASSERT_TRUE(AtomicFile::Write((dir_ / "out.wav").string(), data.data(), data.size()));
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir_ / (mark + gone + "-dir000")));
  EXPECT_TRUE(fs::is_symlink(dir_ / (".link" + mark + gone + "-aB3xY9")));
  if (root) {
    EXPECT_TRUE(fs::exists(dir_ / others));
  }
  EXPECT_EQ(ReadFile(dir_ / "out.wav"), data);

  // The folder is read once per run: a leftover that turns up later waits for the next run.
  const std::string later = ".out.wav" + mark + gone + "-later0";
  WriteFile(dir_ / later, Bytes(3, 1));
  ASSERT_TRUE(AtomicFile::Write((dir_ / "out.wav").string(), data.data(), data.size()));
  ASSERT_TRUE(AtomicFile::Write((dir_ / "new.wav").string(), data.data(), data.size()));
  EXPECT_TRUE(fs::exists(dir_ / later));
}

// A process killed outright between the temporary name and the rename leaves the temporary file;
// the next write into the folder removes it.
TEST_P(AtomicFileTest, SigkillBeforeTheRenameLeavesAFileTheNextWriteRemoves) {
  const Bytes old(10, 1), data(3000, 0x5A);
  WriteFile(dir_ / "target.wav", old);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordingCalls recording;
    recording.killAt = "rename temp to name";
    AtomicFile::Write((dir_ / "target.wav").string(), data.data(), data.size());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const std::vector<std::string> left = Sorted(dir_.Entries());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], ".target.wav.kestrune-7Qx3Zr-" + std::to_string(child) + "-" +
                         left[0].substr(left[0].size() - 6));
  EXPECT_EQ(ReadFile(dir_ / "target.wav"), old);

  ASSERT_TRUE(AtomicFile::Write((dir_ / "other.wav").string(), data.data(), data.size()));
  EXPECT_EQ(Sorted(dir_.Entries()), (std::vector<std::string>{"other.wav", "target.wav"}));
}

// A process killed outright while it finishes writes together leaves each target whole: the old
// file or the new one, never a part. Before the sync no name is given; a temporary name left
// behind goes with the next run's first write into the folder.
TEST_P(AtomicFileTest, SigkillDuringWritesFinishedTogetherLeavesEachFileWhole) {
  const Bytes old(10, 1), data(3000, 0x5A);
  for (const char* killAt : {"sync file system", "fsync folder"}) {
    SCOPED_TRACE(killAt);
    const TempDir dir;
    WriteFile(dir / "a.wav", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordingCalls recording;
      recording.killAt = killAt;
      std::vector<AtomicFile::Pending> pending;
      for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        pending.push_back(AtomicFile::Start((dir / name).string(), data.data(), data.size()));
      }
      std::vector<AtomicFile::Pending*> pointers;
      for (AtomicFile::Pending& p : pending) pointers.push_back(&p);
      AtomicFile::FinishAll(pointers);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const bool named = std::string(killAt) == "fsync folder";
    EXPECT_EQ(ReadFile(dir / "a.wav"), named ? data : old);
    for (const char* name : {"b.wav", "c.wav"}) {
      EXPECT_EQ(fs::exists(dir / name), named) << name;
      if (named) {
        EXPECT_EQ(ReadFile(dir / name), data) << name;
      }
    }
    ASSERT_TRUE(AtomicFile::Write((dir / "d.wav").string(), data.data(), data.size()));
    EXPECT_EQ(Sorted(dir.Entries()),
              named ? (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav"})
                    : (std::vector<std::string>{"a.wav", "d.wav"}));
  }
}

// Standard output under any name that opens its file is written into through its descriptor,
// however the name is spelt: a file opened for appending keeps what it held, and nothing is
// replaced. The file's own path counts too, so `-o log >> log` appends.
TEST(AtomicFileStandardOutput, ItsNamesAreWrittenIntoNotReplaced) {
  TempDir dir;
  fs::create_symlink("/dev/stdout", dir / "out-link.wav");
  fs::create_symlink("/proc/thread-self/fd/1", dir / "thread-link.wav");
  const Bytes data = {'n', 'e', 'w'};
  for (const std::string& name : std::vector<std::string>{
           "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/proc/thread-self/fd/1",
           "/proc/self/fd/../fd/1", "/proc/" + std::to_string(getpid()) + "/fd/1",
           (dir / "out-link.wav").string(), (dir / "thread-link.wav").string(),
           (dir / "a.bin").string(), (dir / "." / "a.bin").string()}) {
    SCOPED_TRACE(name);
    WriteFile(dir / "a.bin", {'O', 'L', 'D'});
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int file = open((dir / "a.bin").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(file, 0);
    dup2(file, STDOUT_FILENO);
    close(file);
    const gmxio::FileResult result = AtomicFile::Write(name, data.data(), data.size());
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(result) << result.message();
    EXPECT_EQ(ReadFile(dir / "a.bin"), (Bytes{'O', 'L', 'D', 'n', 'e', 'w'}));
  }
  EXPECT_EQ(Sorted(dir.Entries()),
            (std::vector<std::string>{"a.bin", "out-link.wav", "thread-link.wav"}));

  // With standard output closed, its usual names give the descriptor's reason.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  close(STDOUT_FILENO);
  const gmxio::FileResult closed = AtomicFile::Write("/dev/stdout", data.data(), data.size());
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(closed.message(), "Bad file descriptor");
}

TEST(AtomicFileSignal, SigintDuringAWriteLeavesNoTemporaryFile) {
  // A child writes through a named temporary file and interrupts itself at the first write, when
  // the temporary file exists and holds part of the bytes at most.
  TempDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile::UseAnonymousFiles(false);
    RecordingCalls recording;
    recording.killAt = "write";
    recording.killSignal = SIGINT;
    const Bytes data(64 * 1024, 0x33);
    AtomicFile::Write((dir / "big.wav").string(), data.data(), data.size());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write ended, status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(FileBytes, ReadsAFifoAndStopsOneBytePastTheLimit) {
  TempDir dir;
  const fs::path fifo = dir / "in.gralmix";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Bytes data(5000, 0x44);
  std::thread writer([&] { AtomicFile::Write(fifo.string(), data.data(), data.size()); });
  Bytes got;
  EXPECT_TRUE(FileBytes::Read(fifo.string(), 5000, got));
  writer.join();
  EXPECT_EQ(got, data);

  WriteFile(dir / "big", Bytes(5001, 1));
  const gmxio::FileResult big = FileBytes::Read((dir / "big").string(), 5000, got);
  EXPECT_EQ(big.error(), gmxio::FileResult::TooLarge().error());
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(FileBytes::Read(dir.path().string(), 5000, got).message(), "Is a directory");
}
