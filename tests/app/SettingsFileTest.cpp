// "settings.ini" without a window: reading the keys from text in any line
// ending and encoding, values that do not convert or are of any length, the
// bounded read, what is not a regular file, the exact form written, the first
// run, and a write that fails.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/SettingsFile.h"

namespace {

// A fresh folder for one test, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrune-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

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
      // A key inside another line is found there; a key that ends another key is not that key.
      {"workdir=/a/mainpos=5,6\n", "workdir=/a/mainpos=5,6;mainpos=5,6;"},
      {"historysize=1,2\nrandompos=3,4\n", "randompos=3,4;historysize=1,2;"},
      {"xrandom=1\n", "random=1;"},
      // The first match wins even when its value does not convert; a line that does not match
      // is passed over for a later one that does.
      {"mainpos=99999999999,1\nmainpos=3,4\n", ""},
      {"mainpos=1;2\nmainpos=1,2,3\nmainpos=3,4\n", "mainpos=3,4;"},
      {"maximize=7\nmaximize=1\n", ""},
      // The largest sizes that convert are read as they are: limiting them is the window's work.
      {"mainsize=2147483647,2147483647\nhistorysize=0,0\n",
       "mainsize=2147483647,2147483647;historysize=0,0;"},
      // A folder holding a NUL byte is no folder.
      {std::string("workdir=/tmp\0/x\nmainpos=1,2\n", 28), "mainpos=1,2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Found(SettingsFile::Parse(c.text)), c.found);
  }
}

TEST(SettingsFileTest, ValuesOfAnyLengthReadWithoutFailing) {
  const std::string digits(100000, '7');
  const std::string zeros(100000, '0');
  const std::string letters(100000, 'a');
  struct Case {
    const char* what;
    std::string text;
    std::string found;
  };
  const Case cases[] = {
      {"long number", "mainpos=" + digits + ",5\nhistorypos=1,2\n", "historypos=1,2;"},
      {"long number last", "mainsize=5," + digits + "\n", ""},
      {"long flag", "maximize=" + digits + "\nhistory=1\n", "history=1;"},
      {"leading zeros", "mainpos=" + zeros + "7,8\n", "mainpos=7,8;"},
      {"long folder", "workdir=/" + letters + "\nrandom=1\n", "random=1;"},
      {"long junk line", letters + "\nmainpos=1,2\n", "mainpos=1,2;"},
      {"long run of keys", std::string(100000, '=') + "mainpos=" + std::string(50000, ',') + "\n",
       ""},
      {"folder just short enough", "workdir=/" + std::string(4094, 'b') + "\n",
       "workdir=/" + std::string(4094, 'b') + ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(SettingsFile::Parse(c.text)), c.found);
  }
}

// Values just past what the reader keeps count as absent, in every build (a number's digits are
// never gathered into a type that could wrap).
TEST(SettingsFileTest, ValuesJustPastTheirLimitsCountAsAbsent) {
  const std::string folder4095 = "/" + std::string(4094, 'b');
  const std::string folder4096 = "/" + std::string(4095, 'b');
  struct Case {
    const char* what;
    std::string text;
    std::string found;
  };
  const Case cases[] = {
      {"folder of 4095 bytes", "workdir=" + folder4095 + "\n", "workdir=" + folder4095 + ";"},
      {"folder of 4096 bytes", "workdir=" + folder4096 + "\nrandom=1\n", "random=1;"},
      {"largest 32-bit number", "mainpos=2147483647,1\n", "mainpos=2147483647,1;"},
      {"one past it", "mainpos=2147483648,1\nhistory=1\n", "history=1;"},
      {"2^64, 0 when wrapped", "mainpos=18446744073709551616,5\n", ""},
      {"2^64 + 7, 7 when wrapped", "mainpos=3,18446744073709551623\n", ""},
      {"2^65 + 2, 2 when wrapped", "mainsize=36893488147419103234,4\nrandom=0\n", "random=0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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

TEST(SettingsFileTest, AbsentValuesAndClearedFlagsAreWrittenAsZero) {
  SettingsFile settings;
  EXPECT_EQ(settings.Format(),
            "workdir=\r\nbuildparameter=0,0,0\r\nmaximize=0\r\nmainpos=0,0\r\nmainsize=0,0\r\n"
            "randomcheck=0,0,0,0,0\r\nrandompos=0,0\r\nrandom=0\r\n"
            "historycolumnswidth=0,0,0\r\nhistorypos=0,0\r\nhistorysize=0,0\r\nhistory=0\r\n");
  settings.maximize = false;
  settings.random = true;
  settings.history = false;
  settings.randomCheck = {false, true, false, false, true};
  const std::string written = settings.Format();
  EXPECT_NE(written.find("\r\nmaximize=0\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\r\nrandomcheck=0,1,0,0,1\r\nrandompos=0,0\r\nrandom=1\r\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\r\nhistory=0\r\n"), std::string::npos) << written;
}

TEST(SettingsFileTest, FirstReadCreatesAnEmptyFileAndWriteReplacesItWhole) {
  TempFolder folder;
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

TEST(SettingsFileTest, OnlyTheFirstMebibyteIsReadAndALineCutThereIsDropped) {
  TempFolder folder;
  const std::string path = folder.path() + "/settings.ini";
  // The first MiB ends inside "history=10" and inside a two-byte character; a key beyond it is
  // never read. The text stays UTF-8: the cut character is not taken for Latin-1.
  std::string head = "mainpos=1,2\nworkdir=/\xC3\xA9\n";
  const std::string cutLine = "history=1";
  head += std::string(SettingsFile::kMaxBytes - head.size() - cutLine.size() - 1, 'x') + "\n";
  head += cutLine;
  ASSERT_EQ(head.size(), SettingsFile::kMaxBytes);
  std::string tail = "0\nmainsize=5,6\n" + std::string(3 * SettingsFile::kMaxBytes, 'y');
  std::ofstream(path, std::ios::binary) << head << tail;

  SettingsFile settings;
  std::string reason;
  ASSERT_TRUE(SettingsFile::Read(path, settings, reason)) << reason;
  EXPECT_EQ(Found(settings), "workdir=/\xC3\xA9;mainpos=1,2;");

  // Cut inside a character: the last line, partly read, is dropped and the rest stays UTF-8.
  std::string wide = "workdir=/\xC3\xA9\n";
  wide += std::string(SettingsFile::kMaxBytes - wide.size() - 1, 'x');
  wide += "\xC3\xA9\n";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << wide;
  ASSERT_TRUE(SettingsFile::Read(path, settings, reason)) << reason;
  EXPECT_EQ(Found(settings), "workdir=/\xC3\xA9;");
}

TEST(SettingsFileTest, WhatIsNotARegularFileCountsAsAbsentAndIsNeverWrittenInto) {
  TempFolder folder;
  const std::string dir = folder.path();
  std::filesystem::create_directory(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir + "/zero");
  std::filesystem::create_symlink(dir + "/fifo", dir + "/link-to-fifo");
  std::ofstream(dir + "/regular", std::ios::binary) << "history=1\r\n";
  std::filesystem::create_symlink(dir + "/regular", dir + "/link-to-regular");
  std::filesystem::create_symlink(dir + "/nothing", dir + "/dangling");
  struct Case {
    const char* name;
    bool read;
    const char* reason;
    const char* found;
  };
  const Case cases[] = {
      {"folder", false, "Is a directory", ""},
      {"fifo", false, "not a regular file", ""},  // would block an open for reading
      {"zero", false, "not a regular file", ""},  // would never end
      {"link-to-fifo", false, "not a regular file", ""},
      {"link-to-regular", true, "", "history=1;"},
      {"dangling", true, "", ""},  // left alone; written (through the link) at close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name;
    SettingsFile settings = SettingsFile::Parse(kFullFile);
    std::string reason;
    EXPECT_EQ(SettingsFile::Read(path, settings, reason), c.read);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(Found(settings), c.found);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/nothing"));

  // The writer leaves them as they are (a FIFO without a reader would block the exit).
  for (const char* name : {"folder", "fifo", "zero"}) {
    SCOPED_TRACE(name);
    std::string reason;
    EXPECT_FALSE(SettingsFile::Parse(kFullFile).Write(dir + "/" + name, reason));
    EXPECT_EQ(reason, std::string(name) == "folder" ? "Is a directory" : "not a regular file");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir + "/fifo"));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/zero"));
  std::string reason;
  ASSERT_TRUE(SettingsFile::Parse(kFullFile).Write(dir + "/dangling", reason)) << reason;
  EXPECT_EQ(Slurp(dir + "/nothing"), kFullFile);
}

TEST(SettingsFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  TempFolder folder;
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
