#include "app/SettingsFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <system_error>

#include "document/AtomicFile.h"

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
std::optional<int> ToInt(const std::string& digits) {
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<bool> ToFlag(const std::string& digits) {
  if (digits == "0") return false;
  if (digits == "1") return true;
  return std::nullopt;
}

// The first match of the key's pattern anywhere in the text, with its groups converted;
// absent when nothing matches or any group does not convert.
template <std::size_t N>
std::optional<std::array<int, N>> FindInts(const std::string& text, const char* key) {
  std::string pattern = std::string(key) + "=";
  for (std::size_t i = 0; i < N; ++i) pattern += i == 0 ? "([0-9]*)" : ",([0-9]*)";
  pattern += "\n";
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(pattern, std::regex::ECMAScript)))
    return std::nullopt;
  std::array<int, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = ToInt(match[i + 1].str());
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return values;
}

std::optional<bool> FindFlag(const std::string& text, const char* key) {
  std::smatch match;
  if (!std::regex_search(text, match,
                         std::regex(std::string(key) + "=([0-9]*)\n", std::regex::ECMAScript)))
    return std::nullopt;
  return ToFlag(match[1].str());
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

std::string SettingsFile::DecodeText(const std::string& b) {
  auto startsWith = [&](const char* mark, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), mark, n) == 0;
  };
  if (startsWith("\xEF\xBB\xBF", 3)) return b.substr(3);
  if (startsWith("\xFF\xFE\x00\x00", 4)) return FromWide(b, 4, 4, false);
  if (startsWith("\x00\x00\xFE\xFF", 4)) return FromWide(b, 4, 4, true);
  if (startsWith("\xFF\xFE", 2)) return FromWide(b, 2, 2, false);
  if (startsWith("\xFE\xFF", 2)) return FromWide(b, 2, 2, true);
  if (IsValidUtf8(b)) return b;
  std::string latin;
  for (char c : b) AppendUtf8(latin, static_cast<unsigned char>(c));
  return latin;
}

SettingsFile SettingsFile::Parse(const std::string& fileBytes) {
  // One search text: every line followed by one line feed.
  const std::string decoded = DecodeText(fileBytes);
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
  std::smatch match;
  if (std::regex_search(text, match, std::regex("workdir=([^\n]*)\n", std::regex::ECMAScript)))
    s.workdir = match[1].str();
  s.buildParameter = FindInts<3>(text, "buildparameter");
  s.mainPos = FindInts<2>(text, "mainpos");
  s.mainSize = FindInts<2>(text, "mainsize");
  s.maximize = FindFlag(text, "maximize");
  if (std::regex_search(text, match,
                        std::regex("randomcheck=([0-9]*),([0-9]*),([0-9]*),([0-9]*),([0-9]*)\n",
                                   std::regex::ECMAScript))) {
    // Five flags, each exactly 0 or 1.
    std::array<bool, 5> flags{};
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) {
      const auto flag = ToFlag(match[i + 1].str());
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
  const auto fsPath = std::filesystem::u8path(path);
  std::error_code ec;
  if (!std::filesystem::exists(fsPath, ec)) {
    std::ofstream create(fsPath, std::ios::binary);
    if (!create) {
      reason = std::strerror(errno);
      return false;
    }
    return true;
  }
  std::ifstream file(fsPath, std::ios::binary);
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    reason = "read error";
    return false;
  }
  settings = Parse(bytes);
  return true;
}

bool SettingsFile::Write(const std::string& path, std::string& reason) const {
  const std::string text = Format();
  const gmxio::FileResult written = gmxio::AtomicFile::Write(path, text.data(), text.size());
  if (!written) reason = written.message();
  return written.ok();
}
