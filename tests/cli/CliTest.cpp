/*
 * Tests of the kestrune-cli tool, each in its own temporary folder from CliFolderTest: a test
 * writes design bytes there with Put, runs the tool through Run, and checks the exit status, the
 * stderr report lines, stdout and the files written. Across the tests, status 0 means every input
 * succeeded, 1 means the arguments were refused before any work, and 2 means at least one input
 * failed. Design builds design images behind a fixed header, Lines and LE read text output and WAV
 * headers, and ValidUtf8 and JsonChecker check info's output without relying on the tool's own
 * JSON code.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CliFolderTest.h"
#include "design/DesignFields.h"

namespace fs = std::filesystem;

namespace {

using cli_test::Result;
using cli_test::Slurp;
using Bytes = std::vector<std::uint8_t>;

// Each value in rest is cut to its low byte. lastVersionByte replaces only the header's last byte;
// the tests pass 0x02 there to get a design the tool refuses as newer than supported.
Bytes Design(std::initializer_list<int> rest, std::uint8_t lastVersionByte = 0x01) {
  Bytes b = {'G', 'R', 'A', 'L', 'M', 'I', 'X', '-', 0x62, 0x03, 0x33, lastVersionByte};
  for (const int v : rest) b.push_back(static_cast<std::uint8_t>(v));
  return b;
}

// 0.5 s: one layer, a three-point envelope and a 440 Hz sine.
const Bytes kTone = Design({0xA2, 0xAC, 0x01, 0x01, 0x14, 0x03, 0x0A, 0x64, 0xC8, 0x01, 0x32,
                            0xA2, 0x02, 0x00, 0x01, 0x00, 0xB0, 0x22, 0xF4, 0x03, 0x00});
// 1 s of silence: the smallest design.
const Bytes kSilence = Design({0xC4, 0xD8, 0x02, 0x00});

// getline splits on '\n' only, so a trailing newline adds no empty last line, and empty text gives
// no lines at all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads size bytes from offset at as a little-endian unsigned value; at() throws if the file is
// shorter than at + size.
std::uint32_t LE(const std::string& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + i))) << (8 * i);
  return v;
}

// True when text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool ValidUtf8(const std::string& text) {
  // i always sits on the first byte of a sequence. extra is the number of continuation bytes the
  // lead byte calls for; C0, C1 and F5 to FF are rejected outright as lead bytes.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80                 ? 0
                : c >= 0xC2 && c <= 0xDF ? 1
                : c >= 0xE0 && c <= 0xEF ? 2
                : c >= 0xF0 && c <= 0xF4 ? 3
                                         : -1;
    // For extra > 0 this requires every continuation byte to exist: a trailing "\xE2\x99" has i =
    // size - 2 and extra = 2, so i + 2 >= size fails. For extra == 0 the + 1 makes the test always
    // pass.
    if (extra < 0 || i + extra >= text.size() + (extra == 0)) return false;
    // Keeps the lead byte's payload bits: 0x1F for two-byte forms, 0x0F for three, 0x07 for four.
    std::uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // kLeast is the smallest code point each length may encode, so overlong forms are rejected.
    // For example, E0 80 80 decodes to 0, which is below 0x800.
    static const std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// A minimal JSON syntax check: true when text is one valid JSON value (plus whitespace).
class JsonChecker {
 public:
  // s_ keeps a reference to text, so text must outlive the checker. Every call in this file passes
  // a string that lives past the full expression.
  explicit JsonChecker(const std::string& text) : s_(text) {}
  // Trailing whitespace is allowed; any other character after the first value makes the text
  // invalid.
  bool Valid() { return Value() && (Skip(), i_ == s_.size()); }

 private:
  void Skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Skips whitespace before matching, which is what lets spaces appear around ':', ',' and the
  // brackets.
  bool Eat(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }
  // Does not skip whitespace itself; Value has already done so before calling it.
  bool Literal(const char* word) {
    const std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  // A backslash skips the next character without checking it, so escapes are not validated. A raw
  // byte below 0x20 fails, which is what rejects an unescaped tab in a file name.
  bool String() {
    if (!Eat('"')) return false;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (static_cast<unsigned char>(s_[i_]) < 0x20) return false;
      if (s_[i_] == '\\') ++i_;
      ++i_;
    }
    return i_ < s_.size() && s_[i_++] == '"';
  }
  // Accepts any run of digits, '.', 'e', 'E', '+' and '-', but requires the last one to be a
  // digit, so "-" or "1." alone fails.
  bool Number() {
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' ||
                              s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == '+' || s_[i_] == '-')) {
      ++i_;
    }
    return i_ > start && std::isdigit(static_cast<unsigned char>(s_[i_ - 1]));
  }
  // Recursive descent: containers return early when they are empty. Otherwise members are read
  // until no ',' follows, and object members need a string key and ':' before the value.
  bool Value() {
    Skip();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      if (Eat(close)) return true;
      do {
        if (c == '{' && !(String() && Eat(':'))) return false;
        if (!Value()) return false;
      } while (Eat(','));
      return Eat(close);
    }
    if (c == '"') return String();
    if (c == 't') return Literal("true");
    if (c == 'f') return Literal("false");
    if (c == 'n') return Literal("null");
    return Number();
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

class CliTest : public cli_test::CliFolderTest {
 protected:
  // Overwrites any existing file of that name and returns its full path in the test folder.
  fs::path Put(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
};

}  // namespace

// Help on any of the three spellings goes to stdout with status 0. Each bad command line fails
// with status 1, and its first stderr line starts with the tool's prefix and names the reason.
TEST_F(CliTest, HelpGoesToStdoutAndBadArgumentsGetTheUsageWithStatusOne) {
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
        std::vector<std::string>{"render", "--help"}}) {
    const Result r = Run(help);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("kestrune-cli render IN.gralmix -o OUT.wav"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
  }

  Put("a.gralmix", kTone);
  Put("b.gralmix", kTone);
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{}, "no command given"},
      {{"play-it"}, "unknown command \"play-it\""},
      {{"render", "a.gralmix", "-o", "a.wav", "--loud"}, "unknown option --loud"},
      {{"render", "a.gralmix", "-o"}, "option -o needs a value"},
      {{"render", "a.gralmix", "-o", "a.wav", "--rate", "8000"}, "--rate must be one of"},
      {{"render", "a.gralmix", "-o", "a.wav", "--bits=24"}, "--bits must be one of"},
      {{"render", "a.gralmix", "-o", "a.wav", "--channels", "stereo"}, "--channels must be one of"},
      {{"render", "a.gralmix", "b.gralmix", "-o", "a.wav"}, "-o takes a single input"},
      {{"render", "a.gralmix", "-o", "a.wav", "--outdir", "out"}, "not both"},
      {{"render", "a.gralmix"}, "give -o OUT.wav"},
      {{"render", "-o", "a.wav"}, "at least one design file"},
      {{"info"}, "exactly one design file"},
      {{"info", "a.gralmix", "b.gralmix"}, "exactly one design file"},
      {{"info", "a.gralmix", "--quiet"}, "unknown option --quiet"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(r.status, 1);
    const auto lines = Lines(r.err);
    ASSERT_FALSE(lines.empty());
    // rfind(x, 0) == 0 is a starts-with test here and throughout the file.
    EXPECT_EQ(lines[0].rfind("kestrune-cli: ", 0), 0u);
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_NE(r.err.find("Usage:"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
  }
  // None of the refused commands may have created an output file or folder.
  EXPECT_FALSE(fs::exists(Path("a.wav")));
  EXPECT_FALSE(fs::exists(Path("out")));
}

// A render reports one line on stderr. 0.5 s at 44100 Hz is 22050 frames, and with 2 channels of 2
// bytes that gives the data size checked below.
TEST_F(CliTest, RenderWritesTheWavAtTheChosenQuality) {
  Put("tone.gralmix", kTone);
  const Result r = Run({"render", "tone.gralmix", "-o", "tone.wav"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.empty());
  const auto lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("tone.gralmix -> tone.wav", 0), 0u) << lines[0];
  const std::string wav = Slurp(Path("tone.wav"));
  ASSERT_EQ(wav.size(), 46u + 22050u * 4u);  // stereo, 44100 Hz, 16 bits by default
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // Header offsets: 22 channels, 24 sample rate, 28 byte rate, 32 block align, 34 bits per sample.
  // For the 8-bit mono file both the byte rate and the block align come to 11025 * 1 and 1.
  EXPECT_EQ(LE(wav, 22, 2), 2u);
  EXPECT_EQ(LE(wav, 24, 4), 44100u);
  EXPECT_EQ(LE(wav, 34, 2), 16u);

  const Result low = Run({"render", "--quiet", "--channels", "1", "--rate=11025", "--bits", "8",
                          "tone.gralmix", "--output", "low.wav"});
  EXPECT_EQ(low.status, 0);
  EXPECT_TRUE(low.err.empty());
  const std::string small = Slurp(Path("low.wav"));
  ASSERT_EQ(small.size(), 46u + 5512u);  // 22050 samples at 44100 Hz are 5512 frames at 11025
  EXPECT_EQ(LE(small, 22, 2), 1u);
  EXPECT_EQ(LE(small, 24, 4), 11025u);
  EXPECT_EQ(LE(small, 28, 4), 11025u);
  EXPECT_EQ(LE(small, 32, 2), 1u);
  EXPECT_EQ(LE(small, 34, 2), 8u);

  // Same image as a default-quality render written anywhere else.
  EXPECT_EQ(Run({"render", "-q", "tone.gralmix", "-o", "again.wav"}).status, 0);
  // The output must be identical byte for byte, so nothing in the image depends on the output
  // name.
  EXPECT_EQ(Slurp(Path("again.wav")), wav);

  // A design of zero length (or too short for one frame at 11025 Hz) is a valid, empty sound.
  Put("empty.gralmix", Design({0x03, 0x00}));
  const Result empty = Run({"render", "-q", "--rate", "11025", "empty.gralmix", "-o", "empty.wav"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  const std::string header = Slurp(Path("empty.wav"));
  ASSERT_EQ(header.size(), 46u);
  // The header is 46 bytes, so the fmt chunk is 18 bytes long. The RIFF size is 46 - 8 = 38, and
  // the data size sits at 42.
  EXPECT_EQ(LE(header, 4, 4), 38u);
  EXPECT_EQ(LE(header, 42, 4), 0u);
}

// Each bad input gets exactly one report line, in argument order, and the batch still renders the
// later good file. Any failure gives status 2, and the nested out/wavs folder is created as
// needed.
TEST_F(CliTest, BatchGoesOnPastBadFilesAndReportsEachOnce) {
  Put("bell.gralmix", kTone);
  Put("quiet.gralmix", kSilence);
  Put("notes.txt.gralmix", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'});
  Put("type17.gralmix", Design({0x00, 0x01, 0x10, 0x11, 0, 0, 0, 0}));
  Put("cut.gralmix", Design({0xA2, 0xAC}));
  Put("newer.gralmix", Design({0xC4, 0xD8, 0x02, 0x00}, 0x02));
  fs::create_directory(Path("folder.gralmix"));

  const Result r = Run({"render", "bell.gralmix", "notes.txt.gralmix", "type17.gralmix",
                        "cut.gralmix", "newer.gralmix", "missing.gralmix", "folder.gralmix",
                        "quiet.gralmix", "--outdir", "out/wavs"});
  EXPECT_EQ(r.status, 2);
  const auto lines = Lines(r.err);
  const std::vector<std::string> expected = {
      "bell.gralmix -> out/wavs/bell.wav",
      "kestrune-cli: notes.txt.gralmix: not a design file",
      "kestrune-cli: type17.gralmix: a count or type out of range",
      "kestrune-cli: cut.gralmix: the file ends inside a value",
      "kestrune-cli: newer.gralmix: cannot be built: version newer than supported",
      "kestrune-cli: missing.gralmix: cannot read the file (No such file or directory)",
      "kestrune-cli: folder.gralmix: cannot read the file (Is a directory)",
      "quiet.gralmix -> out/wavs/quiet.wav",
  };
  ASSERT_EQ(lines.size(), expected.size()) << r.err;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
  }
  // kTone is 22050 frames and kSilence 44100, each at 4 bytes per frame.
  EXPECT_EQ(Slurp(Path("out/wavs/bell.wav")).size(), 46u + 22050u * 4u);
  EXPECT_EQ(Slurp(Path("out/wavs/quiet.wav")).size(), 46u + 44100u * 4u);
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(Path("out/wavs"))) {
    written.push_back(e.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  // Only the two good inputs produced files; a failed input leaves nothing behind in the output
  // folder.
  EXPECT_EQ(written, (std::vector<std::string>{"bell.wav", "quiet.wav"}));
}

TEST_F(CliTest, AFailedRenderNeverDamagesAnExistingWav) {
  Put("bad.gralmix", Bytes{1, 2, 3});
  Put("newer.gralmix", Design({0xC4, 0xD8, 0x02, 0x00}, 0x02));
  Put("tone.gralmix", kTone);
  const std::string keep = "an earlier export";
  // out.wav holds plain text so that any change to it by a failed render is detectable.
  std::ofstream(Path("out.wav")) << keep;
  for (const char* input : {"bad.gralmix", "newer.gralmix"}) {
    const Result r = Run({"render", input, "-o", "out.wav"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Slurp(Path("out.wav")), keep);
  }
  // Nothing to write into: the folder does not exist.
  const Result r = Run({"render", "tone.gralmix", "-o", "nowhere/out.wav"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Lines(r.err).at(0),
            "kestrune-cli: tone.gralmix: cannot write nowhere/out.wav (No such file or directory)");
  // Rendering a design onto itself would destroy it.
  const Result self = Run({"render", "tone.gralmix", "-o", "./tone.gralmix", "--format", "wav"});
  EXPECT_EQ(self.status, 2);
  EXPECT_EQ(Slurp(Path("tone.gralmix")).size(), kTone.size());
  // Two inputs with the same name would overwrite each other's output.
  fs::create_directory(Path("sub"));
  Put("sub/tone.gralmix", kSilence);
  const Result twice = Run({"render", "tone.gralmix", "sub/tone.gralmix", "--outdir", "o", "-q"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("sub/tone.gralmix: would overwrite o/tone.wav"), std::string::npos);
  // The size is that of kTone's render, so the first input's output stands and the second input
  // (kSilence, twice as long) was refused.
  EXPECT_EQ(Slurp(Path("o/tone.wav")).size(), 46u + 22050u * 4u);
  // No temporary files anywhere.
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    // Shell has already deleted its own .stdout and .stderr by this point, so any name starting
    // with '.' was left by the tool.
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
}

TEST_F(CliTest, InfoPrintsTheDesignAsJson) {
  Put("tone.gralmix", kTone);
  const Result r = Run({"info", "tone.gralmix"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty());
  // JsonChecker validates the whole document, and the parts below are then matched as exact text,
  // spacing included.
  EXPECT_TRUE(JsonChecker(r.out).Valid()) << r.out;
  for (const char* part : {"\"version\": 20120418", "\"sampleCount\": 22050", "\"seconds\": 0.5",
                           "{ \"enabled\": true, \"seconds\": 0.01, \"percent\": 100 }",
                           "{ \"enabled\": true, \"seconds\": 0.29, \"percent\": 0 }",
                           "\"main\": { \"type\": \"Sine\", \"typeValue\": 1, \"reverse\": false, "
                           "\"frequency\": 440, \"volume\": 50, \"offset\": 0 }",
                           "\"fm\": { \"type\": \"None\""}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  // Counts "pan" keys; info's output holds four of them for this design.
  std::size_t layers = 0;
  for (std::size_t at = r.out.find("\"pan\""); at != std::string::npos;
       at = r.out.find("\"pan\"", at + 1)) {
    ++layers;
  }
  EXPECT_EQ(layers, 4u);

  // Any file name gives valid UTF-8 JSON: escapes, control characters, and bytes that are not
  // UTF-8 (each becomes U+FFFD).
  const struct {
    std::string name;
    std::string quoted;
  } names[] = {
      {"say \"hi\"\\.gralmix", "\"say \\\"hi\\\"\\\\.gralmix\""},
      {"tab\there.gralmix", "\"tab\\there.gralmix\""},
      {"Glocke \xE2\x99\xAA.gralmix", "\"Glocke \xE2\x99\xAA.gralmix\""},
      {"latin1 \xE9t\xE9.gralmix", "\"latin1 \xEF\xBF\xBDt\xEF\xBF\xBD.gralmix\""},
      {"cut \xE2\x99.gralmix", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD.gralmix\""},
      {"overlong \xC0\xAF surrogate \xED\xA0\x80.gralmix",
       "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD surrogate "
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.gralmix\""},
  };
  for (const auto& n : names) {
    Put(n.name, kSilence);
    const Result odd = Run({"info", n.name});
    EXPECT_EQ(odd.status, 0);
    EXPECT_TRUE(JsonChecker(odd.out).Valid()) << odd.out;
    EXPECT_TRUE(ValidUtf8(odd.out)) << odd.out;
    EXPECT_NE(odd.out.find("\"file\": " + n.quoted), std::string::npos) << odd.out;
  }

  Put("bad.gralmix", Design({0x00, 0x05}));
  const Result bad = Run({"info", "bad.gralmix"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.out.empty());
  EXPECT_EQ(bad.err, "kestrune-cli: bad.gralmix: a count or type out of range\n");
}

// info prints every field of the field table at the table's pointer, in the table's order, and
// nothing else beside the file, the version, the seconds and the wave types' names.
TEST_F(CliTest, InfoPrintsEveryFieldOfTheTableInItsOrder) {
  Put("tone.gralmix", kTone);
  const Result r = Run({"info", "tone.gralmix"});
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> leaves;
  // Flattens the parsed output into slash-separated paths of its leaves. ordered_json keeps the
  // members in document order, so the list reflects the printed order.
  const std::function<void(const nlohmann::ordered_json&, const std::string&)> walk =
      [&](const nlohmann::ordered_json& value, const std::string& at) {
        if (value.is_object()) {
          for (const auto& member : value.items()) walk(member.value(), at + "/" + member.key());
        } else if (value.is_array()) {
          for (std::size_t i = 0; i < value.size(); ++i)
            walk(value[i], at + "/" + std::to_string(i));
        } else {
          leaves.push_back(at);
        }
      };
  walk(nlohmann::ordered_json::parse(r.out), "");
  // The expected order: file and version, then each table field's pointer. A sibling "type" name
  // comes just before the wave type's value, and "seconds" comes right after the sample count.
  std::vector<std::string> fields{"/file", "/version"};
  for (const gmxio::DesignFields::Field& field : gmxio::DesignFields::All()) {
    const std::string pointer = gmxio::DesignFields::Pointer(field);
    if (field.id == noise::FieldId::WaveType)
      fields.push_back(pointer.substr(0, pointer.rfind('/')) + "/type");
    fields.push_back(pointer);
    if (field.id == noise::FieldId::SampleCount) fields.push_back("/seconds");
  }
  // Comparing whole vectors checks both that no extra or missing leaves exist and that their order
  // matches.
  EXPECT_EQ(leaves, fields);
}

// info shows what every build makes of a design: a count past 10 s is 10 s (render builds
// 10 s of it), oscillator values past the editor's ranges are held to them, and the version is
// the file's unsigned number.
TEST_F(CliTest, InfoShowsTheDesignWithTheLimitsEveryBuildApplies) {
  // Seven bits per byte, low bits first, with 0x80 marking that more bytes follow. For example,
  // 300 becomes 0xAC 0x02.
  const auto varint = [](Bytes& b, std::uint32_t v) {
    for (; v >= 0x80; v >>= 7) b.push_back(static_cast<std::uint8_t>(v | 0x80));
    b.push_back(static_cast<std::uint8_t>(v));
  };
  const auto design = [&](std::uint32_t version, std::uint32_t count) {
    Bytes b = {'G', 'R', 'A', 'L', 'M', 'I', 'X', '-'};
    // The version is written as four little-endian bytes, so 0xFFFFFFFF and 0x80000000 test that
    // info prints it unsigned.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(version >> (8 * i)));
    varint(b, count);
    b.insert(b.end(), {0x01, 0x10, 0x01, 0x00});  // one layer: a main sine
    varint(b, 500000);                            // 50000 Hz
    varint(b, 3000);                              // 300 %
    varint(b, 2000);                              // 200 %
    return b;
  };
  const struct {
    std::uint32_t version, count;
    const char* version_;
    const char* count_;
    const char* seconds;
  } cases[] = {
      {0xFFFFFFFFu, 0xFFFFFFFFu, "4294967295", "441000", "10"},
      {20120418, 460000, "20120418", "441000", "10"},
      {20120418, 0x80000000u, "20120418", "441000", "10"},
      {0x80000000u, 441000, "2147483648", "441000", "10"},
      {20120418, 441001, "20120418", "441000", "10"},
      {20120418, 440999, "20120418", "440999", "9.99997"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count_);
    Put("odd.gralmix", design(c.version, c.count));
    const Result r = Run({"info", "odd.gralmix"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(JsonChecker(r.out).Valid()) << r.out;
    // The ",\n" after a number makes it match whole, so "441000" cannot match as the prefix of a
    // longer value.
    for (const std::string& part : {std::string("\"version\": ") + c.version_ + ",\n",
                                    std::string("\"sampleCount\": ") + c.count_ + ",\n",
                                    std::string("\"seconds\": ") + c.seconds}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << part << r.out;
    }
    EXPECT_NE(r.out.find("\"frequency\": 44100, \"volume\": 200, \"offset\": 100 }"),
              std::string::npos)
        << r.out;
  }
  // render builds the same 10 s.
  Put("long.gralmix", design(20120418, 0xFFFFFFFFu));
  ASSERT_EQ(Run({"render", "-q", "long.gralmix", "-o", "long.wav", "--channels", "1"}).status, 0);
  // 441000 mono 16-bit frames, 2 bytes each, after the 46-byte header: render clamps the same way
  // info reports.
  EXPECT_EQ(Slurp(Path("long.wav")).size(), 46u + 441000u * 2u);
}

// A file name holding a line break or another control character keeps its report on one line.
TEST_F(CliTest, ReportLinesEscapeControlCharactersInNames) {
  // The real newline stays in the output file's name, while the report escapes it so each report
  // stays on one line.
  Put("two\nlines.gralmix", kTone);
  const Result ok = Run({"render", "two\nlines.gralmix", "--outdir", "o"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(Lines(ok.err).size(), 1u) << ok.err;
  EXPECT_EQ(ok.err.rfind("two\\nlines.gralmix -> o/two\\nlines.wav (", 0), 0u) << ok.err;
  EXPECT_TRUE(fs::exists(Path("o/two\nlines.wav")));

  const Result missing = Run({"render", "no\nsuch\t\x01\\.gralmix", "-o", "x.wav"});
  EXPECT_EQ(missing.status, 2);
  // Escapes expected: \n, \t, \x01 as hexadecimal, and a backslash doubled.
  EXPECT_EQ(missing.err,
            "kestrune-cli: no\\nsuch\\t\\x01\\\\.gralmix: cannot read the file (No such file or "
            "directory)\n");
  const Result varied = Run({"vary", "two\nlines.gralmix", "--count", "1", "--outdir", "v"});
  EXPECT_EQ(varied.status, 0);
  EXPECT_EQ(Lines(varied.err).size(), 1u) << varied.err;
}

TEST_F(CliTest, EveryExampleDesignRendersToASound) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(KESTRUNE_EXAMPLES)) {
    if (entry.path().extension() != ".gralmix") continue;
    ++count;
    const std::string input = entry.path().string();
    SCOPED_TRACE(input);
    const Result info = Run({"info", input});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(JsonChecker(info.out).Valid());
    EXPECT_EQ(Run({"render", "-q", input, "-o", "example.wav"}).status, 0);
    const std::string wav = Slurp(Path("example.wav"));
    ASSERT_GT(wav.size(), 46u);
    // Looks for any nonzero byte after the 46-byte header; at the default 16 bits, silence is all
    // zero bytes.
    EXPECT_NE(wav.find_first_not_of('\0', 46), std::string::npos) << "silent";
  }
  EXPECT_GE(count, 4);
}

TEST_F(CliTest, ABatchOnSeveralJobsWritesAndSaysWhatOneJobDoes) {
  // Good and bad files, and two inputs for one output: the second is refused only when the first
  // was written, whichever thread finishes first.
  Put("bell.gralmix", kTone);
  Put("quiet.gralmix", kSilence);
  Put("bad.gralmix", Bytes{1, 2, 3});
  fs::create_directory(Path("a"));
  fs::create_directory(Path("b"));
  fs::create_directory(Path("c"));
  Put("a/same.gralmix", Bytes{4, 5, 6});
  Put("b/same.gralmix", kSilence);
  Put("c/same.gralmix", kTone);
  const std::vector<std::string> inputs = {"bell.gralmix",   "a/same.gralmix", "bad.gralmix",
                                           "b/same.gralmix", "quiet.gralmix",  "c/same.gralmix"};
  std::string oneJob;
  // The same batch runs on 1, 2 and 5 jobs. Each run's stderr must equal the one-job run's
  // exactly, so reports keep input order whatever order the threads finish in.
  for (const char* jobs : {"1", "2", "5"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> args = {"render", "--outdir", "out", "--jobs", jobs};
    args.insert(args.end(), inputs.begin(), inputs.end());
    // Each run starts without an out folder, so the sizes checked come from that run alone.
    fs::remove_all(Path("out"));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    std::string files;
    for (const char* name : {"bell.wav", "same.wav", "quiet.wav"}) {
      files += std::to_string(Slurp(Path("out") / name).size()) + " ";
    }
    // bell.wav is kTone's 22050 frames. same.wav is b/same's kSilence at 44100 frames, because
    // a/same failed and c/same was refused. quiet.wav is 44100 frames.
    EXPECT_EQ(files, std::to_string(46 + 22050 * 4) + " " + std::to_string(46 + 44100 * 4) + " " +
                         std::to_string(46 + 44100 * 4) + " ");
    // The first pass (one job) sets the reference text that the other job counts must reproduce.
    if (oneJob.empty()) oneJob = r.err;
    EXPECT_EQ(r.err, oneJob);
  }
  const std::vector<std::string> lines = Lines(oneJob);
  ASSERT_EQ(lines.size(), 6u) << oneJob;
  EXPECT_EQ(lines[1], "kestrune-cli: a/same.gralmix: not a design file");
  EXPECT_EQ(lines[3].rfind("b/same.gralmix -> out/same.wav", 0), 0u) << lines[3];
  EXPECT_EQ(
      lines[5],
      "kestrune-cli: c/same.gralmix: would overwrite out/same.wav, written for an earlier file");

  // A job count of zero is a usage error (status 1), not a per-file failure.
  const Result bad = Run({"render", "bell.gralmix", "--outdir", "out", "--jobs", "0"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--jobs"), std::string::npos) << bad.err;
}
