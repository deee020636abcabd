/*
 * Tests JsonPrinter::Print on ordered_json values. Containers holding only plain values stay on
 * one line with spaces inside their brackets, empty ones print as [] or {}, and other containers
 * indent by two spaces. Numbers print in their shortest exact form, and non-finite numbers print
 * as null. Bytes that start no valid UTF-8 character are replaced in both keys and values, control
 * characters are escaped, and every result ends in a newline.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/JsonPrinter.h"

namespace {

using kestrune_cli::JsonPrinter;
using nlohmann::ordered_json;

TEST(JsonPrinterTest, IndentsContainersAndPutsOneOfPlainValuesOnOneLine) {
  ordered_json rows = ordered_json::array();
  rows.push_back({{"peak", -5025}, {"clipped", false}});
  rows.push_back({{"type", nullptr}});
  ordered_json value;
  value["file"] = "a.gralmix";
  value["empty"] = ordered_json::array();
  value["none"] = ordered_json::object();
  value["rows"] = rows;
  value["pair"] = {1, 2};
  // Keys come out in insertion order because ordered_json keeps it.
  EXPECT_EQ(JsonPrinter::Print(value),
            "{\n"
            "  \"file\": \"a.gralmix\",\n"
            "  \"empty\": [],\n"
            "  \"none\": {},\n"
            "  \"rows\": [\n"
            "    { \"peak\": -5025, \"clipped\": false },\n"
            "    { \"type\": null }\n"
            "  ],\n"
            "  \"pair\": [ 1, 2 ]\n"
            "}\n");
  EXPECT_EQ(JsonPrinter::Print(ordered_json::array()), "[]\n");
}

TEST(JsonPrinterTest, WritesNumbersInTheirShortestExactFormAndNullWhenNotFinite) {
  const struct {
    ordered_json value;
    const char* text;
  } cases[] = {
      {440.0, "440"},
      {987.8, "987.8"},
      {0.0001, "1e-04"},
      {2.2675736961451248e-05, "2.2675736961451248e-05"},
      {1e21, "1e+21"},
      {9007199254740993LL, "9007199254740993"},  // not through a double
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonPrinter::Print(c.value), std::string(c.text) + "\n") << c.text;
  }
}

TEST(JsonPrinterTest, ReplacesEachByteThatStartsNoUtf8CharacterInKeysAndValues) {
  // Each rejected byte becomes one copy of r. Three bytes cut from a four-byte sequence give three
  // copies, a sequence above the Unicode range gives four, and in the third case the ( between two
  // bad bytes is kept.
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", "\"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\""},
      {"cut \xF0\x9F\x98", "\"cut " + r + r + r + "\""},
      {"\xE2\x28\xA1", "\"" + r + "(" + r + "\""},
      {"above \xF4\x90\x80\x80", "\"above " + r + r + r + r + "\""},
      {"\x80\xFF", "\"" + r + r + "\""},
      {"\x01\x1B", "\"\\u0001\\u001b\""},
  };
  for (const auto& c : cases) {
    // The same text serves as key and value, so both paths are checked, and a one-member object
    // prints on one line.
    EXPECT_EQ(JsonPrinter::Print({{c.text, c.text}}), "{ " + c.quoted + ": " + c.quoted + " }\n")
        << c.quoted;
  }
}

}  // namespace
