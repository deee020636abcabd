// The recovery keeper alone: what it writes, that two keepers never share a file, and which files
// a start may offer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/DesignReader.h"
#include "session/DesignRecovery.h"
#include "tests/files/FileTestUtil.h"

using doctest::Bytes;
using doctest::ReadFile;
using doctest::TempDir;
using doctest::WriteFile;
using gmxio::DesignRecovery;
using gmxio::GralmixSound;

namespace {

GralmixSound Design(int wave, double frequency) {
  GralmixSound sound;
  sound.sampleCount = 22050;
  sound.layerEnabled[1] = true;
  sound.layers[1].main = {wave, true, frequency, 120.0, 25.0};
  sound.layers[1].pan = -40;
  return sound;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// What a keeper killed after a Keep leaves: its lock file (nobody holds it now) and its data.
void LeaveOrphan(const TempDir& dir, const std::string& stem,
                 const DesignRecovery::Snapshot& kept) {
  WriteFile(dir / (stem + ".lock"), {});
  WriteFile(dir / (stem + ".recovery"), DesignRecovery::Encode(kept));
}

TEST(DesignRecoveryTest, KeepsTheLatestDesignWithItsNameAndPathInAFileOfItsOwn) {
  TempDir dir;
  DesignRecovery first(dir.path().string());
  DesignRecovery second(dir.path().string());
  EXPECT_NE(first.DataPath(), second.DataPath());
  EXPECT_EQ(dir.Entries().size(), 2u);  // the two lock files; nothing kept yet

  for (int wave = 1; wave <= 5; ++wave)
    first.Keep({Design(wave, 100.0 * wave), "bell.gralmix", "/sounds/bell.gralmix"});
  second.Keep({Design(7, 55.5), u8"<無題1>", ""});
  first.Flush();
  second.Flush();

  DesignRecovery::Snapshot read;
  ASSERT_TRUE(DesignRecovery::Decode(ReadFile(first.DataPath()), read));
  EXPECT_TRUE(GralmixSound::SameDesign(read.design, Design(5, 500.0)));
  EXPECT_EQ(read.name, "bell.gralmix");
  EXPECT_EQ(read.path, "/sounds/bell.gralmix");
  ASSERT_TRUE(DesignRecovery::Decode(ReadFile(second.DataPath()), read));
  EXPECT_TRUE(GralmixSound::SameDesign(read.design, Design(7, 55.5)));
  EXPECT_EQ(read.name, u8"<無題1>");
  EXPECT_EQ(read.path, "");

  // Both keepers live: nothing is offered, and nothing of theirs is touched.
  EXPECT_EQ(DesignRecovery::FindOrphan(dir.path().string()), nullptr);
  EXPECT_EQ(dir.Entries().size(), 4u);

  // A save discards the file; a clean end removes the lock file too.
  first.Discard();
  first.Flush();
  EXPECT_FALSE(std::filesystem::exists(first.DataPath()));
  {
    DesignRecovery third(dir.path().string());
    third.Keep({Design(2, 1.0), "x", ""});
  }
  EXPECT_EQ(dir.Entries().size(), 3u);  // first's lock file, second's two files
}

TEST(DesignRecoveryTest, OffersOnlyWhatAKeeperThatIsGoneLeftBehind) {
  TempDir dir;
  DesignRecovery living(dir.path().string());
  living.Keep({Design(1, 440.0), "living.gralmix", "/a/living.gralmix"});
  living.Flush();
  // A dead keeper that kept nothing (only its lock file), and one that kept a design.
  WriteFile(dir / ".kestrune-recovery-1-0.lock", {});
  LeaveOrphan(dir, ".kestrune-recovery-2-0", {Design(3, 880.0), "dead.gralmix", "/b/dead.gralmix"});

  std::unique_ptr<DesignRecovery::Orphan> orphan = DesignRecovery::FindOrphan(dir.path().string());
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->snapshot.name, "dead.gralmix");
  EXPECT_EQ(orphan->snapshot.path, "/b/dead.gralmix");
  EXPECT_TRUE(GralmixSound::SameDesign(orphan->snapshot.design, Design(3, 880.0)));
  // While one start holds it, another start does not offer it too.
  EXPECT_EQ(DesignRecovery::FindOrphan(dir.path().string()), nullptr);
  orphan->Remove();
  orphan.reset();
  EXPECT_EQ(DesignRecovery::FindOrphan(dir.path().string()), nullptr);
  // Left: the living keeper's two files.
  EXPECT_EQ(Sorted(dir.Entries()).size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(living.DataPath()));
}

// The user's last copy of a design: a file that cannot be read is named with the reason, and
// stays, with its lock.
TEST(DesignRecoveryTest, ADamagedRecoveryFileIsNotOfferedAndStays) {
  TempDir dir;
  Bytes whole = DesignRecovery::Encode({Design(3, 880.0), "dead.gralmix", ""});
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong magic", Bytes{'K', 'S', 'T', 'R', 'X', 'X', 'X', 'X', 0, 0, 0, 0}},
      {"name longer than the file", Bytes{'K', 'S', 'T', 'R', 'R', 'C', 'V', '1', 0xff, 0, 0, 0}},
      {"design cut short", Bytes(whole.begin(), whole.end() - 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DesignRecovery::Snapshot read;
    EXPECT_FALSE(DesignRecovery::Decode(c.bytes, read));
    WriteFile(dir / ".kestrune-recovery-9-0.lock", {});
    WriteFile(dir / ".kestrune-recovery-9-0.recovery", c.bytes);
    std::vector<DesignRecovery::Unreadable> unreadable;
    EXPECT_EQ(DesignRecovery::FindOrphan(dir.path().string(), unreadable), nullptr);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].path, (dir / ".kestrune-recovery-9-0.recovery").string());
    EXPECT_FALSE(unreadable[0].reason.empty());
    EXPECT_EQ(dir.Entries().size(), 2u);  // left where they are
    // Named once: a second search in the same start passes over it.
    EXPECT_EQ(DesignRecovery::FindOrphan(dir.path().string(), unreadable), nullptr);
    EXPECT_EQ(unreadable.size(), 1u);
    std::filesystem::remove(dir / ".kestrune-recovery-9-0.lock");
    std::filesystem::remove(dir / ".kestrune-recovery-9-0.recovery");
  }
}

TEST(DesignReaderTest, WordsEveryFailureAsTheCommandLineDoes) {
  TempDir dir;
  WriteFile(dir / "cut.gralmix", doctest::Design({0x80}));  // inside the sample count
  WriteFile(dir / "text.gralmix", Bytes{'h', 'e', 'l', 'l', 'o'});
  WriteFile(dir / "layers.gralmix", doctest::Design({0x00, 0x05}));
  WriteFile(dir / "huge.gralmix", Bytes(GralmixSound::kMaxDesignFileSize + 1, 0));
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"cut.gralmix", "the file ends inside a value"},
      {"text.gralmix", "not a design file"},
      {"layers.gralmix", "a count or type out of range"},
      {"huge.gralmix", "not a design file (larger than 1 MiB)"},
      {"missing.gralmix", "cannot read the file (No such file or directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GralmixSound sound;
    std::string reason;
    EXPECT_FALSE(gmxio::DesignReader::Load((dir / c.file).string(), sound, reason));
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
