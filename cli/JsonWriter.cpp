/*
 * Builds JSON text piece by piece in text_, keeping one Level per open container in open_. Every
 * value call goes through BeforeValue, which writes the comma and line break the enclosing
 * container needs, unless Key has just written "key: ". Begin pushes a Level and End pops it and
 * writes the closing bracket. A container nested in a compact one is compact too, and a newline
 * follows the outermost close.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestrune_cli {

// Starts the next line of an indented container; a space in a compact one.
void JsonWriter::Break() {
  if (!open_.empty() && open_.back().compact) {
    text_ += ' ';
    return;
  }
  text_ += '\n';
  // The indent is the current depth: a value inside two open containers gets four spaces.
  text_.append(2 * open_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  // A value after Key stays on the key's line with no comma; clearing the flag lets the next key
  // get its comma.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!open_.empty()) {
    // The comma goes before every element except the first, so there is never a trailing comma.
    if (open_.back().hasElement) text_ += ',';
    open_.back().hasElement = true;
    Break();
  }
}

void JsonWriter::Begin(char open, bool compact) {
  // Runs before the push, so the separator and indent are those of the parent container.
  BeforeValue();
  text_ += open;
  // Compactness is inherited whatever the caller asks, so a nested container can never break a
  // one-line parent across lines.
  open_.push_back({compact || (!open_.empty() && open_.back().compact), false});
}

void JsonWriter::End(char close) {
  // The level is copied before the pop so that Break, run afterwards, indents the closing bracket
  // to the depth of the line that opened it; each End must match an earlier Begin.
  const Level level = open_.back();
  open_.pop_back();
  // An empty container closes right after its opening bracket, giving "{}" or "[]".
  if (level.hasElement) {
    if (level.compact) {
      text_ += ' ';
    } else {
      Break();
    }
  }
  text_ += close;
  if (open_.empty()) text_ += '\n';
}

JsonWriter& JsonWriter::BeginObject(bool compact) {
  Begin('{', compact);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  End('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray(bool compact) {
  Begin('[', compact);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  End(']');
  return *this;
}

JsonWriter& JsonWriter::Key(const std::string& key) {
  BeforeValue();
  text_ += Quote(key);
  text_ += ": ";
  // Tells the next BeforeValue to skip the separator, since the value belongs to this key.
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(const std::string& value) {
  BeforeValue();
  text_ += Quote(value);
  return *this;
}

JsonWriter& JsonWriter::Int(long long value) {
  BeforeValue();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  // Null runs BeforeValue itself, so the separator is written exactly once.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char buffer[32];
  // to_chars with no format gives the shortest text that reads back, so 440.0 becomes "440"; 32
  // bytes hold any double in that form.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, result.ptr);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
  return *this;
}

std::string JsonWriter::Quote(const std::string& value) {
  std::string out = "\"";
  const std::size_t size = value.size();
  for (std::size_t i = 0; i < size;) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(value, i);
      // A byte that starts no valid UTF-8 character (a file name in another encoding, say)
      // becomes U+FFFD, so the output stays valid JSON.
      out += length ? value.substr(i, length) : std::string("\xEF\xBF\xBD");
      // An invalid byte advances by one, so a cut-off character such as "\xE2\x99" gives two
      // U+FFFD.
      i += length ? length : 1;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::size_t JsonWriter::Utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    // A read past the end gives 0, which fails every continuation range, so a sequence cut off by
    // the end of text has length 0.
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(at);
  // The range the second byte must lie in (it rules out overlong forms, surrogates and code
  // points above U+10FFFF); later bytes are 0x80..0xBF.
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // C0, C1, F5..FF and stray continuation bytes 80..BF start no character.
    return 0;
  }
  const unsigned second = byte(at + 1);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const unsigned next = byte(at + k);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

}  // namespace kestrune_cli
