/*
 * Checks where the sound file writer sends bytes and that WAV export writes the built image. Each
 * test runs in its own empty temporary directory, which the fixture makes current and then
 * removes. StdoutToFile swaps descriptor 1 for a file while it is alive, so bytes sent to standard
 * output can be read back once it goes out of scope.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "encoding/SoundExport.h"
#include "files/AtomicFile.h"
#include "files/SoundFileWriter.h"

namespace fs = std::filesystem;
using encoding::SoundExport;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundFileWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep separate runs and separate tests out of each other's
    // directory. Removing the directory first clears anything left by an earlier run.
    dir_ = fs::temp_directory_path() /
           ("kestrune-writing-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    // Relative names such as "out.wav" and "-" now resolve inside the test directory. TearDown
    // restores the old working directory before it removes this one.
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  fs::path previous_;
};

// Sends standard output into a file while alive.
class StdoutToFile {
 public:
  explicit StdoutToFile(const fs::path& path) {
    // Flushing first sends anything still buffered in stdio to the real standard output before
    // descriptor 1 is replaced.
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StdoutToFile() {
    // Flushed again so that bytes buffered while redirected reach the file before descriptor 1 is
    // restored.
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }

 private:
  int saved_ = -1;
};

}  // namespace

// Where the bytes go: "-" is standard output only where the caller says so (the command line);
// a file is named only when its write is finished.
TEST_F(SoundFileWriting, DashAndFileNames) {
  struct Case {
    const char* name;
    gmxio::SoundFileWriter::Dash dash;
    bool toStandardOutput;
  };
  const Case cases[] = {
      {"-", gmxio::SoundFileWriter::Dash::kStandardOutput, true},
      {"-", gmxio::SoundFileWriter::Dash::kFileName, false},
      {"out.wav", gmxio::SoundFileWriter::Dash::kStandardOutput, false},
      {"out.wav", gmxio::SoundFileWriter::Dash::kFileName, false},
  };
  const std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.dash == gmxio::SoundFileWriter::Dash::kStandardOutput
                                            ? " (dash is stdout)"
                                            : ""));
    // The capture file sits beside the test directory rather than inside it, so a file named "-"
    // and the capture never share a path.
    const fs::path captured = dir_.parent_path() / (dir_.filename().string() + ".stdout");
    gmxio::FileResult now;
    gmxio::AtomicFile::Pending pending;
    {
      StdoutToFile redirect(captured);
      now = gmxio::SoundFileWriter::Start(c.name, bytes.data(), bytes.size(), c.dash, pending);
    }
    EXPECT_TRUE(now);
    if (c.toStandardOutput) {
      EXPECT_FALSE(fs::exists(c.name));
      EXPECT_EQ(ReadAll(captured), bytes);
    } else {
      EXPECT_FALSE(fs::exists(c.name)) << "named before the write was finished";
      EXPECT_TRUE(ReadAll(captured).empty());
    }
    // Finish must succeed in all four cases. Only for a named file does it make the bytes appear
    // under that name.
    EXPECT_TRUE(pending.Finish());
    if (!c.toStandardOutput) {
      EXPECT_EQ(ReadAll(c.name), bytes);
    }
    fs::remove(c.name);
    fs::remove(captured);
  }
}

// A WAV file at the build's rate is the built image byte for byte, and a failed write says why.
TEST_F(SoundFileWriting, WavAtTheBuildsRateIsTheImage) {
  gmxio::GralmixSound sound;
  sound.sampleCount = 2205;
  sound.layerEnabled[0] = true;
  sound.layers[0].main.type = 1;
  ASSERT_FALSE(sound.Build());
  for (const int rate : {0, 44100}) {
    SoundExport wav;
    wav.rate = rate;
    std::string reason;
    gmxio::FileResult error;
    ASSERT_TRUE(wav.WriteFile(sound, "a.wav", reason, error)) << reason;
    EXPECT_EQ(ReadAll("a.wav"), std::vector<std::uint8_t>(sound.image.begin(), sound.image.end()));
    // The same export is then aimed into a directory that does not exist. The error must be the
    // missing-path code, and the reason must be that error's message.
    EXPECT_FALSE(wav.WriteFile(sound, "missing/a.wav", reason, error));
    EXPECT_EQ(error.error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(reason, error.message());
  }
}
