/*
 * Tests AtomicFile, which writes a whole byte buffer to a path so that the old file stays whole
 * until the new one is finished, and FileBytes, which reads a file up to a size limit. Most tests
 * run twice, through a parameter that flips AtomicFile's process-wide choice between anonymous and
 * named temporary files. Write does the whole job in one call. Start returns a Pending that
 * changes nothing until Finish and leaves no trace when dropped. The tests cover links, devices,
 * FIFOs, kept modes and owners, a write cut off by a file size limit, the system's error messages
 * and an interrupting signal.
 */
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
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DocumentTestUtil.h"
#include "document/AtomicFile.h"
#include "document/FileBytes.h"

using doctest::Bytes;
using doctest::ReadFile;
using doctest::TempDir;
using doctest::WriteFile;
using gmxio::AtomicFile;
using gmxio::FileBytes;
namespace fs = std::filesystem;

namespace {

// Directory listings come in no set order, so entries are sorted before comparing.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Both ways of making the new file: anonymous, and named where a file system has no anonymous
// files.
class AtomicFileTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { AtomicFile::UseAnonymousFiles(GetParam()); }
  // UseAnonymousFiles is a global setting, so it is put back to anonymous after each test and the
  // next test does not inherit the named mode.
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
    // All three writes are pending at once. Only the two finished ones may show, and dropped is
    // discarded when its Pending goes out of scope at the closing brace.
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
  // The thread starts in the initializer and writes into bytes_. That works only because bytes_ is
  // declared before thread_ and so is constructed first.
  explicit FifoReader(const fs::path& fifo)
      : thread_([this, fifo] { FileBytes::Read(fifo.string(), 1 << 20, bytes_); }) {}
  // Join must run before the reader is destroyed, since destroying a joinable std::thread calls
  // std::terminate.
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
    // Writing through a symlink replaces the file at the end of the chain and keeps the link
    // itself. A dangling link gets its target created.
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
  // The reader is started first because opening a FIFO for writing blocks until some reader has it
  // open.
  FifoReader reader(dir_ / "pipe.wav");
  ASSERT_TRUE(AtomicFile::Write((dir_ / "pipe.wav").string(), data.data(), data.size()));
  EXPECT_EQ(reader.Join(), data);
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.wav"));

  // A device that refuses the data says why.
  EXPECT_EQ(AtomicFile::Write("/dev/full", data.data(), data.size()).message(),
            "No space left on device");
  // No temporary file may remain, and made.wav exists only because the dangling link was written
  // through.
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
    // Only root may change a file's owner, so the owner half of the check runs only then.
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

  // umask sets a new mask and returns the old one, so setting 027 and restoring it reads the
  // current mask without changing it.
  const mode_t mask = umask(027);
  umask(mask);  // the file layer reads the umask once; the process's own applies
  ASSERT_TRUE(AtomicFile::Write((dir_ / "new.wav").string(), data.data(), data.size()));
  ASSERT_EQ(stat((dir_ / "new.wav").c_str(), &st), 0);
  // A new file gets 0666 less the umask; under 022, for example, that is 0644.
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
  // SIGXFSZ would kill the process when the limit is crossed. Ignoring it turns the overrun into a
  // failed write with EFBIG.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const gmxio::FileResult replaced =
      AtomicFile::Write((dir_ / "out.wav").string(), data.data(), data.size());
  const gmxio::FileResult created =
      AtomicFile::Write((dir_ / "new.wav").string(), data.data(), data.size());
  // The limit and the signal are restored before the checks, so the rest of the run is not held to
  // 16 KiB.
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
  // A symlink that points to itself fails with ELOOP, and a trailing slash on a directory name
  // still gives EISDIR.
  for (const Case& c : cases) {
    EXPECT_EQ(AtomicFile::Write(c.name, data.data(), data.size()).message(), c.reason) << c.name;
  }
  // Root ignores file permissions, so the read-only case is checked only for other users.
  if (geteuid() != 0) {
    EXPECT_EQ(AtomicFile::Write((dir_ / "locked.wav").string(), data.data(), data.size()).message(),
              "Permission denied");
    EXPECT_EQ(ReadFile(dir_ / "locked.wav"), Bytes(4, 9));
  }
  EXPECT_EQ(Sorted(dir_.Entries()), (std::vector<std::string>{"folder", "locked.wav", "loop.wav"}));
}

TEST(AtomicFileSignal, SigintDuringAWriteLeavesNoTemporaryFile) {
  // A child writes a large file through a named temporary file; a thread interrupts it as soon
  // as the temporary file shows.
  TempDir dir;
  // The write runs in a forked child, so the SIGINT ends the child and not the test runner.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile::UseAnonymousFiles(false);
    std::thread([&dir] {
      for (;;) {
        for (const auto& e : fs::directory_iterator(dir.path())) {
          // Any entry whose name starts with .big.wav. is taken as the temporary file, and its
          // first sight signals the whole child process.
          if (e.path().filename().string().rfind(".big.wav.", 0) == 0) kill(getpid(), SIGINT);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }).detach();
    // 32 MiB keeps the write going long enough for the polling thread, which looks every 200
    // microseconds, to catch it.
    const Bytes data(32u << 20, 0x33);
    AtomicFile::Write((dir / "big.wav").string(), data.data(), data.size());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write ended before the signal";
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  // The child died of SIGINT, yet the folder is empty: no temporary file and no big.wav.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(FileBytes, ReadsAFifoAndStopsOneBytePastTheLimit) {
  TempDir dir;
  const fs::path fifo = dir / "in.gralmix";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Bytes data(5000, 0x44);
  std::thread writer([&] { AtomicFile::Write(fifo.string(), data.data(), data.size()); });
  Bytes got;
  // A FIFO has no size to check beforehand, so the data is read as it arrives; exactly the limit
  // of 5000 bytes is accepted.
  EXPECT_TRUE(FileBytes::Read(fifo.string(), 5000, got));
  writer.join();
  EXPECT_EQ(got, data);

  WriteFile(dir / "big", Bytes(5001, 1));
  // One byte over the limit gives TooLarge, and the output buffer is emptied rather than left
  // holding part of the file.
  const gmxio::FileResult big = FileBytes::Read((dir / "big").string(), 5000, got);
  EXPECT_EQ(big.error(), gmxio::FileResult::TooLarge().error());
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(FileBytes::Read(dir.path().string(), 5000, got).message(), "Is a directory");
}
