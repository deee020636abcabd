#include "app/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "files/AtomicFile.h"
#include "files/FileBytes.h"

namespace {

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra;
    std::uint32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values above the last code point.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// UTF-16 or UTF-32 text after its byte-order mark, to UTF-8.
std::string FromWide(const std::string& s, std::size_t start, int unit, bool bigEndian) {
  std::string out;
  auto unitAt = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (int k = 0; k < unit; ++k) {
      const auto b = static_cast<unsigned char>(s[i + (bigEndian ? k : unit - 1 - k)]);
      v = (v << 8) | b;
    }
    return v;
  };
  for (std::size_t i = start; i + unit <= s.size(); i += unit) {
    std::uint32_t c = unitAt(i);
    if (unit == 2 && c >= 0xD800 && c <= 0xDBFF && i + 2 * unit <= s.size()) {
      const std::uint32_t low = unitAt(i + unit);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += unit;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Captured decimal digits as a 32-bit signed integer; empty or too large does not convert.
// Leading zeros are allowed in any number.
std::optional<int> ToInt(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<bool> ToFlag(std::string_view digits) {
  if (digits == "0") return false;
  if (digits == "1") return true;
  return std::nullopt;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The first place in the text where the key, "=", N runs of digits (each possibly empty)
// separated by commas and a line feed follow one another, not necessarily at a line start.
// Returns the N runs. One pass over the text: a failed attempt only reads digits and commas,
// and no key starts with either, so no character is read twice by the attempts.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> FindDigitRuns(std::string_view text,
                                                             std::string_view key) {
  std::string prefix(key);
  prefix += '=';
  for (std::size_t at = text.find(prefix); at != std::string_view::npos;
       at = text.find(prefix, at + 1)) {
    std::array<std::string_view, N> runs;
    std::size_t i = at + prefix.size();
    bool matched = true;
    for (std::size_t g = 0; g < N && matched; ++g) {
      const std::size_t start = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      runs[g] = text.substr(start, i - start);
      const char separator = g + 1 < N ? ',' : '\n';
      matched = i < text.size() && text[i] == separator;
      ++i;
    }
    if (matched) return runs;
  }
  return std::nullopt;
}

// The first match of the key's numbers, converted; absent when nothing matches or any number
// does not convert.
template <std::size_t N>
std::optional<std::array<int, N>> FindInts(std::string_view text, std::string_view key) {
  const auto runs = FindDigitRuns<N>(text, key);
  if (!runs) return std::nullopt;
  std::array<int, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = ToInt((*runs)[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return values;
}

std::optional<bool> FindFlag(std::string_view text, std::string_view key) {
  const auto runs = FindDigitRuns<1>(text, key);
  if (!runs) return std::nullopt;
  return ToFlag((*runs)[0]);
}

// The text after the first "workdir=" up to its line feed.
std::optional<std::string> FindFolder(std::string_view text) {
  const std::string_view prefix = "workdir=";
  const std::size_t at = text.find(prefix);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = at + prefix.size();
  const std::size_t end = text.find('\n', start);  // the text ends with a line feed
  return std::string(text.substr(start, end - start));
}

bool StartsWithWideMark(const std::string& b) {
  auto startsWith = [&](const char* mark, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), mark, n) == 0;
  };
  return startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2) ||
         startsWith("\x00\x00\xFE\xFF", 4);
}

// Everything up to and with the last line end; an unfinished last line is dropped.
std::string UpToLastLineEnd(const std::string& s) {
  const std::size_t last = s.find_last_of("\r\n");
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

void AppendLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

std::string Join(const int* values, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) s += ',';
    s += std::to_string(values[i]);
  }
  return s;
}

template <std::size_t N>
std::string Join(const std::optional<std::array<int, N>>& values) {
  const std::array<int, N> v = values.value_or(std::array<int, N>{});
  return Join(v.data(), N);
}

std::string Flag(const std::optional<bool>& flag) {
  return flag.value_or(false) ? "1" : "0";
}

}  // namespace

std::string SettingsFile::NotARegularFile(unsigned mode) {
  return S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file";
}

std::string SettingsFile::DecodeText(const std::string& b) {
  auto startsWith = [&](const char* mark, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), mark, n) == 0;
  };
  if (startsWith("\xEF\xBB\xBF", 3)) {
    // A mark that promises UTF-8 wrongly: the rest is taken as Latin-1, like unmarked text.
    const std::string rest = b.substr(3);
    if (IsValidUtf8(rest)) return rest;
    std::string latin;
    for (char c : rest) AppendUtf8(latin, static_cast<unsigned char>(c));
    return latin;
  }
  if (startsWith("\xFF\xFE\x00\x00", 4)) return FromWide(b, 4, 4, false);
  if (startsWith("\x00\x00\xFE\xFF", 4)) return FromWide(b, 4, 4, true);
  if (startsWith("\xFF\xFE", 2)) return FromWide(b, 2, 2, false);
  if (startsWith("\xFE\xFF", 2)) return FromWide(b, 2, 2, true);
  if (IsValidUtf8(b)) return b;
  std::string latin;
  for (char c : b) AppendUtf8(latin, static_cast<unsigned char>(c));
  return latin;
}

SettingsFile SettingsFile::Parse(const std::string& fileBytes, bool cut) {
  // A cut text ends inside a line, which may hold half a value: that line is dropped. Bytes of
  // 8-bit text are cut before decoding, so that a character cut in half does not make valid
  // UTF-8 look like Latin-1.
  std::string decoded;
  if (cut && !StartsWithWideMark(fileBytes))
    decoded = DecodeText(UpToLastLineEnd(fileBytes));
  else
    decoded = DecodeText(fileBytes);
  if (cut) decoded = UpToLastLineEnd(decoded);

  // One search text: every line followed by one line feed.
  std::string text;
  text.reserve(decoded.size() + 1);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i] == '\r') {
      text += '\n';
      if (i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
    } else {
      text += decoded[i];
    }
  }
  if (!text.empty() && text.back() != '\n') text += '\n';

  SettingsFile s;
  // A folder name never holds a NUL byte, and none is longer than the system takes.
  s.workdir = FindFolder(text);
  if (s.workdir && (s.workdir->find('\0') != std::string::npos || s.workdir->size() >= kMaxPath))
    s.workdir.reset();
  s.buildParameter = FindInts<3>(text, "buildparameter");
  s.mainPos = FindInts<2>(text, "mainpos");
  s.mainSize = FindInts<2>(text, "mainsize");
  s.maximize = FindFlag(text, "maximize");
  if (const auto runs = FindDigitRuns<5>(text, "randomcheck")) {
    // Five flags, each exactly 0 or 1.
    std::array<bool, 5> flags{};
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) {
      const auto flag = ToFlag((*runs)[i]);
      ok = flag.has_value();
      if (ok) flags[i] = *flag;
    }
    if (ok) s.randomCheck = flags;
  }
  s.randomPos = FindInts<2>(text, "randompos");
  s.random = FindFlag(text, "random");
  s.historyColumnsWidth = FindInts<3>(text, "historycolumnswidth");
  s.historyPos = FindInts<2>(text, "historypos");
  s.historySize = FindInts<2>(text, "historysize");
  s.history = FindFlag(text, "history");
  return s;
}

std::string SettingsFile::Format() const {
  std::string out;
  AppendLine(out, "workdir=" + workdir.value_or(""));
  AppendLine(out, "buildparameter=" + Join(buildParameter));
  AppendLine(out, "maximize=" + Flag(maximize));
  AppendLine(out, "mainpos=" + Join(mainPos));
  AppendLine(out, "mainsize=" + Join(mainSize));
  std::string checks;
  const std::array<bool, 5> flags = randomCheck.value_or(std::array<bool, 5>{});
  for (int i = 0; i < 5; ++i) checks += std::string(i > 0 ? "," : "") + (flags[i] ? "1" : "0");
  AppendLine(out, "randomcheck=" + checks);
  AppendLine(out, "randompos=" + Join(randomPos));
  AppendLine(out, "random=" + Flag(random));
  AppendLine(out, "historycolumnswidth=" + Join(historyColumnsWidth));
  AppendLine(out, "historypos=" + Join(historyPos));
  AppendLine(out, "historysize=" + Join(historySize));
  AppendLine(out, "history=" + Flag(history));
  return out;
}

bool SettingsFile::Read(const std::string& path, SettingsFile& settings, std::string& reason) {
  settings = SettingsFile();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      reason = std::strerror(errno);
      return false;
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0) return true;  // a link to nothing: written at close
    const int created =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (created < 0) {
      reason = std::strerror(errno);
      return false;
    }
    ::close(created);
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = NotARegularFile(st.st_mode);
    return false;
  }
  // Without blocking, should a FIFO have taken the file's place since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  gmxio::FileResult read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    reason = NotARegularFile(st.st_mode);
  else if (!(read = gmxio::FileBytes::ReadPrefix(fd, kMaxBytes + 1, bytes)))
    reason = read.message();
  ::close(fd);
  if (!reason.empty()) return false;
  const bool cut = bytes.size() > kMaxBytes;
  if (cut) bytes.resize(kMaxBytes);
  settings = Parse(std::string(bytes.begin(), bytes.end()), cut);
  return true;
}

bool SettingsFile::Write(const std::string& path, std::string& reason) const {
  // Only a regular file is replaced: a FIFO would block the exit, and a device or a folder is
  // nothing the settings belong in.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    reason = NotARegularFile(st.st_mode);
    return false;
  }
  const std::string text = Format();
  const gmxio::FileResult written = gmxio::AtomicFile::Write(path, text.data(), text.size());
  if (!written) reason = written.message();
  return written.ok();
}
