/*
 * Exercises the file side of GralmixSound. Save puts the bytes of Write at a path, Load reads a
 * design back through the same reader, and ExportWav writes the image of a fresh Build. The tests
 * check round trips, replacement that keeps permissions, the system's error messages, the size and
 * kind limits on loaded files, and that failed saves or exports leave the folder as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "tests/files/FileTestUtil.h"

using doctest::Bytes;
using doctest::Design;
using doctest::ReadFile;
using doctest::TempDir;
using doctest::WriteFile;
using gmxio::GralmixSound;
namespace fs = std::filesystem;

namespace {

// The only enabled layer sits in slot 2, so a reload shows the reader packing layers into the
// first slots.
GralmixSound Bell() {
  GralmixSound s;
  s.sampleCount = 22050;
  s.layerEnabled[2] = true;
  s.layers[2].points[0] = {true, 0.005, 100};
  s.layers[2].points[1] = {true, 0.4, 20};
  s.layers[2].main.type = 1;
  s.layers[2].main.frequency = 880.0;
  s.layers[2].pan = -30;
  return s;
}

}  // namespace

TEST(GralmixSoundFile, SaveThenLoadGivesTheSameDesign) {
  TempDir dir;
  // The name holds a space and escaped non-ASCII bytes and is built with u8string and read with
  // u8path, so Save and Load are checked with UTF-8 names.
  const std::string name = (dir / "Glocke \xE2\x99\xAA.gralmix").u8string();
  GralmixSound s = Bell();
  ASSERT_TRUE(s.Save(name));
  Bytes expected;
  s.Write(expected);
  // The file on disk must equal the Write output exactly, so Save adds no framing of its own.
  EXPECT_EQ(ReadFile(fs::u8path(name)), expected);
  EXPECT_EQ(dir.Entries().size(), 1u);  // no temporary file left behind

  GralmixSound loaded;
  loaded.Load(name);
  GralmixSound moved = Bell();  // the one enabled layer comes back as the first
  moved.layerEnabled = {true, false, false, false};
  moved.layers[0] = moved.layers[2];
  moved.layers[2] = gmxio::SoundLayer();
  EXPECT_TRUE(GralmixSound::SameDesign(moved, loaded));
}

TEST(GralmixSoundFile, SaveReplacesAFileWholeAndKeepsItsPermissions) {
  TempDir dir;
  const fs::path file = dir / "old.gralmix";
  WriteFile(file, Bytes(5000, 0xAB));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  GralmixSound s = Bell();
  ASSERT_TRUE(s.Save(file.string()));
  Bytes expected;
  s.Write(expected);
  // The old file was 5000 bytes, longer than the design, so equality also shows it was replaced
  // whole and not overwritten from the front.
  EXPECT_EQ(ReadFile(file), expected);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(GralmixSoundFile, FailedSaveReportsItAndLeavesEverythingAsItWas) {
  TempDir dir;
  GralmixSound s = Bell();
  EXPECT_EQ(s.Save((dir / "missing" / "x.gralmix").string()).message(),
            "No such file or directory");
  // An empty path is refused with the same error as a missing folder.
  EXPECT_EQ(s.Save("").error(), std::errc::no_such_file_or_directory);
  fs::create_directory(dir / "folder.gralmix");
  WriteFile(dir / "folder.gralmix" / "inside", Bytes{1, 2, 3});
  // Saving onto a directory must fail without touching what the directory holds.
  EXPECT_EQ(s.Save((dir / "folder.gralmix").string()).message(), "Is a directory");
  EXPECT_EQ(ReadFile(dir / "folder.gralmix" / "inside"), Bytes({1, 2, 3}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.gralmix"});
}

TEST(GralmixSoundFile, LoadRefusesWhatIsNotADesignFile) {
  TempDir dir;
  WriteFile(dir / "empty.gralmix", {});
  fs::create_directory(dir / "folder.gralmix");
  // A valid design followed by padding up to just over 1 MiB.
  Bytes big = Design({0xC4, 0xD8, 0x02, 0x00});
  big.resize(GralmixSound::kMaxDesignFileSize + 1, 0);
  WriteFile(dir / "big.gralmix", big);
  // Each of these is refused with the one NOT_DESIGN exception: a missing file, an empty one, a
  // directory, and one a byte over kMaxDesignFileSize.
  for (const char* name : {"missing.gralmix", "empty.gralmix", "folder.gralmix", "big.gralmix"}) {
    GralmixSound s;
    try {
      s.Load((dir / name).string());
      ADD_FAILURE() << name << " loaded";
    } catch (gmxio::KSTREXCEPTION e) {
      EXPECT_EQ(e, gmxio::KSTREXCEPTION_NOT_DESIGN) << name;
    }
  }
  // Exactly 1 MiB is still read; the bytes after the design are ignored.
  big.resize(GralmixSound::kMaxDesignFileSize);
  WriteFile(dir / "big.gralmix", big);
  GralmixSound s;
  EXPECT_NO_THROW(s.Load((dir / "big.gralmix").string()));
}

TEST(GralmixSoundFile, LoadPassesTheReadersExceptionsOn) {
  TempDir dir;
  WriteFile(dir / "type17.gralmix", Design({0x00, 0x01, 0x10, 0x11, 0, 0, 0, 0}));
  WriteFile(dir / "cut.gralmix", Design({0xC4, 0xD8}));
  GralmixSound a;
  // The reader's own errors reach the caller unchanged: an unknown wave type as KSTREXCEPTION, and
  // a file cut off inside a value as std::out_of_range. Neither becomes NOT_DESIGN.
  EXPECT_THROW(a.Load((dir / "type17.gralmix").string()), gmxio::KSTREXCEPTION);
  GralmixSound b;
  EXPECT_THROW(b.Load((dir / "cut.gralmix").string()), std::out_of_range);
}

TEST(GralmixSoundFile, ExportWritesTheImageOrNothingAtAll) {
  TempDir dir;
  const fs::path wav = dir / "bell.wav";
  GralmixSound s = Bell();
  ASSERT_TRUE(s.ExportWav(wav.string()));
  EXPECT_EQ(ReadFile(wav), s.image);
  EXPECT_EQ(s.image.size(), 46u + 22050u * 4u);

  // A design of a newer version cannot be built: the earlier export survives, and no file is
  // created where there was none.
  GralmixSound newer;
  newer.Read(Design({0xC4, 0xD8, 0x02, 0x00}));
  newer.version = 20120419;
  // ExportWav builds first and reports a failed build as FileResult::NotBuilt without touching the
  // target path.
  EXPECT_EQ(newer.ExportWav(wav.string()).error(), gmxio::FileResult::NotBuilt().error());
  EXPECT_EQ(ReadFile(wav), s.image);
  EXPECT_FALSE(newer.ExportWav((dir / "new.wav").string()));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"bell.wav"});

  // When writing a built image fails, the result carries the system's reason.
  EXPECT_EQ(s.ExportWav((dir / "missing" / "x.wav").string()).message(),
            "No such file or directory");
}
