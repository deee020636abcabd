#pragma once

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

  static std::string Quote(const std::string& value);

 private:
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
