/*
 * Parses the README's format table row by row and checks each quoted format's rate text against
 * the encoder's, and that exactly the five formats are listed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "encoding/AudioEncoder.h"

using encoding::AudioEncoder;
using encoding::AudioFormat;

// The README's table of the rates each format takes says what the encoder's table does: a row
// "| `opus` | 8000, 12000, 16000, 24000 or 48000 Hz |" per format (formats alike share a row).
TEST(RateTable, TheReadmeListsTheEncodersRates) {
  std::ifstream readme(KESTRUNE_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme) << "README.md not found";
  std::set<std::string> seen;
  std::string line;
  bool inTable = false;
  while (std::getline(readme, line)) {
    if (line == "| Format | Rates |") {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|---", 0) == 0) continue;
    // After the header, separator rows are skipped, and the first row not starting with a quoted
    // name ends the table.
    if (line.rfind("| `", 0) != 0) break;
    const std::size_t split = line.find(" | ", 2);
    ASSERT_NE(split, std::string::npos) << line;
    const std::string names = line.substr(2, split - 2);
    // The rates sit between the first " | " after the names and the closing " |", hence the 2
    // characters dropped at the end.
    const std::string rates = line.substr(split + 3, line.size() - split - 3 - 2);
    // Each step jumps past the closing backtick of the current name to the next opening one, so
    // "`ogg`, `opus`" yields two names.
    for (std::size_t at = names.find('`'); at != std::string::npos;
         at = names.find('`', names.find('`', at + 1) + 1)) {
      const std::string name = names.substr(at + 1, names.find('`', at + 1) - at - 1);
      AudioFormat format = AudioFormat::kWav;
      ASSERT_TRUE(AudioEncoder::FromName(name, format)) << name;
      EXPECT_EQ(rates, AudioEncoder::RatesText(format)) << name;
      seen.insert(name);
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"wav", "flac", "ogg", "opus", "mp3"}));
}
