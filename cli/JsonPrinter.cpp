#include "JsonPrinter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kestrune_cli {

using nlohmann::ordered_json;

namespace {

// Length of the valid UTF-8 character starting at text[at] (1..4), or 0 when that byte starts
// none. The second byte's range rules out overlong forms, surrogates and code points above
// U+10FFFF; later bytes are 0x80..0xBF.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned next = byte(at + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string JsonPrinter::Print(const ordered_json& value) {
  std::string out;
  Write(value, 0, out);
  out += '\n';
  return out;
}

void JsonPrinter::Write(const ordered_json& value, int depth, std::string& out) {
  if (value.is_string()) {
    out += Quote(value.get_ref<const std::string&>());
  } else if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    out += "null";
  } else if (value.is_number_float()) {
    // nlohmann writes 440 as "440.0" and 0.0001 as "0.0001"; to_chars gives the shortest form
    // that reads back ("440", "1e-04").
    char buffer[32];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.get<double>()).ptr);
  } else if (!value.is_structured()) {
    out += value.dump();  // integers, true, false, null
  } else if (value.empty()) {
    out += value.is_object() ? "{}" : "[]";
  } else {
    const bool oneLine = std::none_of(value.begin(), value.end(),
                                      [](const ordered_json& v) { return v.is_structured(); });
    const std::string gap = oneLine ? " " : "\n" + std::string(2 * (depth + 1), ' ');
    out += value.is_object() ? '{' : '[';
    std::string separator = gap;
    for (const auto& item : value.items()) {
      out += separator;
      separator = "," + gap;
      if (value.is_object()) out += Quote(item.key()) + ": ";
      Write(item.value(), depth + 1, out);
    }
    out += oneLine ? " " : "\n" + std::string(2 * depth, ' ');
    out += value.is_object() ? '}' : ']';
  }
}

std::string JsonPrinter::Quote(const std::string& text) {
  // nlohmann's own replacement gives one U+FFFD for a cut-off character ("\xE2\x99"); this one
  // gives one for each of its bytes.
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t i = 0, length; i < text.size(); i += length ? length : 1) {
    length = Utf8Length(text, i);
    valid += length ? text.substr(i, length) : "\xEF\xBF\xBD";
  }
  return ordered_json(valid).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace kestrune_cli
