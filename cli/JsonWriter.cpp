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
  text_.append(2 * open_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!open_.empty()) {
    if (open_.back().hasElement) text_ += ',';
    open_.back().hasElement = true;
    Break();
  }
}

void JsonWriter::Begin(char open, bool compact) {
  BeforeValue();
  text_ += open;
  open_.push_back({compact || (!open_.empty() && open_.back().compact), false});
}

void JsonWriter::End(char close) {
  const Level level = open_.back();
  open_.pop_back();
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
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char buffer[32];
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
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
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
          out += ch;  // UTF-8 passes through
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace kestrune_cli
