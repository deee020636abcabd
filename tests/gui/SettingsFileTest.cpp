// "settings.ini" without a window: reading the keys from text in any line
// ending and encoding, values that do not convert, the exact form written,
// the first run, and a write that fails.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The settings that were found, one "key=value" per line in the written order: the written
// form of exactly the present keys.
std::string Found(const SettingsFile& s) {
  std::string out;
  const std::string all = s.Format();
  std::size_t start = 0;
  const bool present[12] = {
      s.workdir.has_value(),    s.buildParameter.has_value(), s.maximize.has_value(),
      s.mainPos.has_value(),    s.mainSize.has_value(),       s.randomCheck.has_value(),
      s.randomPos.has_value(),  s.random.has_value(),         s.historyColumnsWidth.has_value(),
      s.historyPos.has_value(), s.historySize.has_value(),    s.history.has_value()};
  for (bool p : present) {
    const std::size_t end = all.find("\r\n", start);
    if (p) out += all.substr(start, end - start) + ";";
    start = end + 2;
  }
  return out;
}

const char* const kFullFile =
    "workdir=/home/user/sounds\r\n"
    "buildparameter=1,22050,8\r\n"
    "maximize=1\r\n"
    "mainpos=10,20\r\n"
    "mainsize=800,600\r\n"
    "randomcheck=1,0,1,0,1\r\n"
    "randompos=30,40\r\n"
    "random=1\r\n"
    "historycolumnswidth=40,200,80\r\n"
    "historypos=50,60\r\n"
    "historysize=300,400\r\n"
    "history=0\r\n";

TEST(SettingsFileTest, ReadsKeysAndCountsValuesThatDoNotConvertAsAbsent) {
  struct Case {
    std::string text;
    std::string found;
  };
  const Case cases[] = {
      {"", ""},
      {kFullFile,
       "workdir=/home/user/sounds;buildparameter=1,22050,8;maximize=1;mainpos=10,20;"
       "mainsize=800,600;randomcheck=1,0,1,0,1;randompos=30,40;random=1;"
       "historycolumnswidth=40,200,80;historypos=50,60;historysize=300,400;history=0;"},
      // Values outside the accepted sets still read; the main window decides what to take.
      {"buildparameter=1,48000,8\r\n", "buildparameter=1,48000,8;"},
      // Keys in any order, LF or CR line ends, no line end at the end of the file.
      {"history=1\rrandom=1\nmainpos=7,8", "mainpos=7,8;random=1;history=1;"},
      // The first occurrence wins.
      {"mainpos=1,2\r\nmainpos=3,4\r\n", "mainpos=1,2;"},
      // Leading zeros; the largest 32-bit value.
      {"mainsize=0010,2147483647\n", "mainsize=10,2147483647;"},
      // Negative numbers, spaces, capitals: no match.
      {"mainpos=-10,20\nhistorypos=5,-6\n", ""},
      {"mainpos = 1,2\nMAINPOS=1,2\nmainpos=1, 2\n", ""},
      // Matches but does not convert: empty digits, beyond 32 bits, flags other than 0 or 1.
      {"mainpos=,5\nmainsize=5,\n", ""},
      {"randompos=2147483648,0\n", ""},
      {"maximize=2\nrandom=01\nhistory=\n", ""},
      {"randomcheck=1,0,1,0,2\n", ""},
      {"buildparameter=1,,8\n", ""},
      // Not anchored to a line start.
      {"xmainpos=5,6\n", "mainpos=5,6;"},
      // An empty folder is still a value.
      {"workdir=\n", "workdir=;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Found(SettingsFile::Parse(c.text)), c.found);
  }
}

TEST(SettingsFileTest, TextIsDecodedByItsByteOrderMarkOrAsUtf8OrLatin1) {
  struct Case {
    std::string bytes;
    std::string workdir;
  };
  const std::string utf16le("\xFF\xFEw\0o\0r\0k\0d\0i\0r\0=\0/\0\xFC\0\r\0\n\0", 26);
  const std::string utf16be("\xFE\xFF\0w\0o\0r\0k\0d\0i\0r\0=\0/\0\xFC\0\n", 24);
  const Case cases[] = {
      {"\xEF\xBB\xBFworkdir=/\xC3\xBC\r\n", "/\xC3\xBC"},
      {"workdir=/\xE9\x9F\xB3\r\n", "/\xE9\x9F\xB3"},  // valid UTF-8 stays as it is
      {"workdir=/\xFC\r\n", "/\xC3\xBC"},              // not UTF-8: Latin-1
      {utf16le, "/\xC3\xBC"},
      {utf16be, "/\xC3\xBC"},
  };
  for (const Case& c : cases) {
    const SettingsFile s = SettingsFile::Parse(c.bytes);
    ASSERT_TRUE(s.workdir.has_value());
    EXPECT_EQ(*s.workdir, c.workdir);
  }
}

TEST(SettingsFileTest, WritesTwelveCrLfLinesInOrderThatReadBackTheSame) {
  const SettingsFile read = SettingsFile::Parse(kFullFile);
  const std::string written = read.Format();
  EXPECT_EQ(written, kFullFile);  // no byte-order mark, CR LF, the fixed order
  EXPECT_EQ(SettingsFile::Parse(written).Format(), written);
}

TEST(SettingsFileTest, FirstReadCreatesAnEmptyFileAndWriteReplacesItWhole) {
  guitest::ScopedTempCurrentFolder folder;
  const std::string path = folder.path() + "/settings.ini";
  SettingsFile settings = SettingsFile::Parse(kFullFile);
  std::string reason;
  ASSERT_TRUE(SettingsFile::Read(path, settings, reason)) << reason;
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_EQ(Found(settings), "");  // nothing left of what was there before

  ASSERT_TRUE(SettingsFile::Parse(kFullFile).Write(path, reason)) << reason;
  EXPECT_EQ(Slurp(path), kFullFile);
  ASSERT_TRUE(SettingsFile::Read(path, settings, reason));
  EXPECT_EQ(settings.Format(), kFullFile);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SettingsFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  guitest::ScopedTempCurrentFolder folder;
  const std::string path = folder.path() + "/settings.ini";
  std::ofstream(path) << "history=1\r\n";
  std::string reason;

  // A disk that takes no more bytes, as a full one: the file size limit.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  tiny.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const bool written = SettingsFile::Parse(kFullFile).Write(path, reason);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(Slurp(path), "history=1\r\n");

  // A folder that is not there.
  EXPECT_FALSE(SettingsFile::Parse(kFullFile).Write(folder.path() + "/gone/settings.ini", reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
