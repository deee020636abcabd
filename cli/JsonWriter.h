#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrune_cli {

// Builds indented JSON text. Inside an object call Key before each value or container.
class JsonWriter {
 public:
  // A compact container is written on one line (and so is everything inside it).
  JsonWriter& BeginObject(bool compact = false);
  JsonWriter& EndObject();
  JsonWriter& BeginArray(bool compact = false);
  JsonWriter& EndArray();
  JsonWriter& Key(const std::string& key);
  JsonWriter& String(const std::string& value);
  JsonWriter& Int(long long value);
  JsonWriter& Number(double value);  // shortest exact form; null when not finite
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  const std::string& Text() const { return text_; }

  // value as a JSON string. Bytes that are not valid UTF-8 each become U+FFFD, so the text is
  // valid UTF-8 JSON whatever the input.
  static std::string Quote(const std::string& value);

 private:
  // Length of the valid UTF-8 character starting at text[at] (2..4), or 0 when it is not one.
  static std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);
  struct Level {
    bool compact;
    bool hasElement;
  };
  void BeforeValue();
  void Begin(char open, bool compact);
  void End(char close);
  void Break();

  std::string text_;
  std::vector<Level> open_;  // one entry per open container
  bool afterKey_ = false;
};

}  // namespace kestrune_cli
