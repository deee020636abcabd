#pragma once
// "settings.ini": the few things the program remembers between runs. Twelve
// key=value lines; a key whose value does not read counts as absent. Knows
// nothing of windows: the main window fills it at close and applies it at
// start-up.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

class SettingsFile {
 public:
  static constexpr const char* kFileName = "settings.ini";
  // Only the first MiB of the file is read; a line cut there is dropped.
  static constexpr std::size_t kMaxBytes = 1024 * 1024;
  // A folder name this long or longer (in bytes) is more than the system takes.
  static constexpr std::size_t kMaxPath = 4096;
  using Pair = std::array<int, 2>;

  std::optional<std::string> workdir;                // UTF-8
  std::optional<std::array<int, 3>> buildParameter;  // channels, rate, bits
  std::optional<bool> maximize;                      // main window maximized
  std::optional<Pair> mainPos;                       // outer frame, screen coordinates
  std::optional<Pair> mainSize;                      // outer frame
  std::optional<std::array<bool, 5>> randomCheck;    // Main, FM, Volume, Envelope, Pan
  std::optional<Pair> randomPos;                     //
  std::optional<bool> random;                        // random window open
  std::optional<std::array<int, 3>> historyColumnsWidth;
  std::optional<Pair> historyPos;
  std::optional<Pair> historySize;
  std::optional<bool> history;  // history window open

  // Reads the settings from the text of a file: a byte-order mark chooses the encoding, text
  // without one is UTF-8 when valid and Latin-1 otherwise; lines end at CR LF, LF or CR. The
  // first match of a key anywhere in the text wins; lines that match no key are ignored. Takes
  // time in proportion to the text's length, whatever it holds. `cut` says the bytes are the
  // start of a longer file: the unfinished last line is dropped. A folder holding a NUL byte or
  // of kMaxPath bytes or more counts as absent.
  static SettingsFile Parse(const std::string& fileBytes, bool cut = false);
  // The twelve lines in their fixed order, each ended by CR LF; an absent value is written as 0.
  std::string Format() const;

  // Reads the first kMaxBytes of the file at path; a missing file is created empty. Only a
  // regular file (or a link to one) is read, and never with a blocking open. Anything else (a
  // folder, a FIFO, a device), or an I/O failure, returns false with a reason, and the settings
  // are all absent.
  static bool Read(const std::string& path, SettingsFile& settings, std::string& reason);
  // Replaces the file at path whole (temporary file renamed over it); on failure the old file
  // stays as it was and reason says why. Something there that is not a regular file (or a link
  // to one) is left alone, and that is a failure.
  bool Write(const std::string& path, std::string& reason) const;

  // The file's text as UTF-8 without a byte-order mark (exposed for tests).
  static std::string DecodeText(const std::string& fileBytes);

 private:
  // Why a file of this mode (from stat) is not read or written.
  static std::string NotARegularFile(unsigned mode);
};
