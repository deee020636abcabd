/*
 * Parses option text strictly into a double or a whole number within inclusive bounds. Both
 * readers write value only on success, and Fail gives their errors one format. Show prints the
 * bounds with default stream formatting.
 */
#include "NumberOption.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kestrune_cli {

namespace {

// Default stream formatting keeps six significant digits, so -96 shows as "-96" and 0.5 as "0.5".
std::string Show(double v) {
  std::ostringstream text;
  text << v;
  return text.str();
}

bool Fail(const std::string& name, const std::string& text, const std::string& range,
          std::string& usageError) {
  // For example: --normalize-peak must be a number from -96 to 0 (not "3").
  usageError = name + " must be " + range + " (not \"" + text + "\")";
  return false;
}

}  // namespace

bool NumberOption::Read(const CommandLine& args, const std::string& name, double minimum,
                        double maximum, double& value, std::string& usageError) {
  if (!args.Has(name)) return true;
  const std::string& text = args.Value(name);
  const std::string range = "a number from " + Show(minimum) + " to " + Show(maximum);
  // strtod skips leading spaces and takes "inf", "nan" and hexadecimal: none of them here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ||
      text.find_first_of("xXnNiI") != std::string::npos) {
    return Fail(name, text, range, usageError);
  }
  char* end = nullptr;
  // errno is cleared because strtod only sets it on error; ERANGE catches overflow such as
  // "1e999".
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  // A remaining character, as in "5dB" or "5 ", fails because the whole text must be the number.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(parsed) || parsed < minimum ||
      parsed > maximum) {
    return Fail(name, text, range, usageError);
  }
  value = parsed;
  return true;
}

bool NumberOption::ReadInt(const CommandLine& args, const std::string& name, long long minimum,
                           long long maximum, long long& value, std::string& usageError) {
  if (!args.Has(name)) return true;
  const std::string& text = args.Value(name);
  const std::string range =
      "a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum);
  // Only a digit or '-' may start the text, so "+5", " 5" and "" fail. A lone "-" fails below,
  // since strtoll stops at its first character.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
    return Fail(name, text, range, usageError);
  }
  char* end = nullptr;
  errno = 0;
  // Base 10, so "010" is ten, not eight.
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // ERANGE flags text beyond the range of long long, such as a twenty-digit number.
  if (*end != '\0' || errno == ERANGE || parsed < minimum || parsed > maximum) {
    return Fail(name, text, range, usageError);
  }
  value = parsed;
  return true;
}

}  // namespace kestrune_cli
