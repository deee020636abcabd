// Feeds arbitrary bytes to the settings reader, whole and as the start of a longer file; what it
// reads is written and read again.

#include "app/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The written form: twelve lines, each ended by CR LF, with no other line end in them.
void CheckWrittenForm(const std::string& text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      Check(i > 0 && text[i - 1] == '\r');
      ++lines;
    } else if (text[i] == '\r') {
      Check(i + 1 < text.size() && text[i + 1] == '\n');
    }
  }
  Check(lines == 12 && text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}

void CheckReadBack(const SettingsFile& settings) {
  if (settings.workdir) {
    Check(settings.workdir->find('\0') == std::string::npos);
    Check(settings.workdir->size() < SettingsFile::kMaxPath);
  }
  const std::string written = settings.Format();
  CheckWrittenForm(written);
  const SettingsFile again = SettingsFile::Parse(written);
  // The first line is the folder, so it always comes back as it was (absent is written empty).
  // The other keys need not: keys are found anywhere, so a folder named ".../maximize=2" hides
  // the maximize line written after it.
  Check(again.workdir == settings.workdir.value_or(""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckReadBack(SettingsFile::Parse(bytes));
  CheckReadBack(SettingsFile::Parse(bytes, true));
  return 0;
}
