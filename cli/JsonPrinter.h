#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace kestrune_cli {

// JSON text as the commands print it: two spaces of indent per level, a container that holds
// only plain values on one line ({ "peak": 0, "rmsDbfs": null }), doubles in their shortest exact
// form (null when not finite) and a newline at the end. Each byte of a string that starts no
// valid UTF-8 character becomes U+FFFD, so the text is valid UTF-8 JSON whatever the input.
class JsonPrinter {
 public:
  static std::string Print(const nlohmann::ordered_json& value);

 private:
  static void Write(const nlohmann::ordered_json& value, int depth, std::string& out);
  static std::string Quote(const std::string& text);
};

}  // namespace kestrune_cli
