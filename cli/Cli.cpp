/*
 * Shared plumbing for the subcommands: reading the build quality options into a QualityChoice that
 * is later applied to a document, writing to standard output while remembering the first failure,
 * reporting per-file errors on one escaped line, creating the output folder and assembling the
 * usage text. PrintToStandardOutput records its first error in a file-level variable that
 * FinishStandardOutput reads at the end of the run, so writes go through the former and the run
 * ends with the latter. The usage text takes its quality choices, defaults and rates from the same
 * constants that parsing and encoding use.
 */
#include "Cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "design/BuildQuality.h"
#include "encoding/AudioEncoder.h"

namespace kestrune_cli {

using encoding::AudioEncoder;
using encoding::AudioFormat;

namespace {

// Reads an optional quality option that must be one of the allowed numbers.
template <typename T, std::size_t N>
bool ParseChoice(const CommandLine& args, const std::string& name, const std::array<T, N>& allowed,
                 int& value, std::string& usageError) {
  // An absent option leaves value as it was, so the caller's default stands.
  if (!args.Has(name)) return true;
  const std::string& text = args.Value(name);
  std::string choices;
  for (const T a : allowed) {
    // The match is on exact text, so a leading zero, a sign or a decimal point makes an otherwise
    // allowed number fail.
    if (text == std::to_string(a)) {
      value = a;
      return true;
    }
    // The list of choices grows as the loop goes and is complete only when nothing matched.
    // Example: with allowed values 1 and 2 and text "3", the error reads --channels must be one of
    // 1, 2 (not "3").
    choices += (choices.empty() ? "" : ", ") + std::to_string(a);
  }
  usageError = name + " must be one of " + choices + " (not \"" + text + "\")";
  return false;
}

}  // namespace

std::vector<OptionRule> QualityOptions() {
  return {{nullptr, "--channels", true}, {nullptr, "--rate", true}, {nullptr, "--bits", true}};
}

bool ParseQuality(const CommandLine& args, QualityChoice& quality, std::string& usageError) {
  using gmxio::BuildQuality;
  // The first bad option stops the parse, and the options after it stay unread.
  return ParseChoice(args, "--channels", BuildQuality::kChannels, quality.channels, usageError) &&
         ParseChoice(args, "--rate", BuildQuality::kRates, quality.rate, usageError) &&
         ParseChoice(args, "--bits", BuildQuality::kBits, quality.bits, usageError);
}

void QualityChoice::ApplyTo(gmxio::GralmixSound& sound) const {
  // When the choice came from ParseQuality, each int is either the struct's default or one of
  // BuildQuality's allowed values, so each cast lands on a listed value.
  sound.channels = static_cast<gmxio::GMXCHANNEL>(channels);
  sound.samplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(rate);
  sound.bitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(bits);
}

namespace {

int g_stdoutError = 0;  // the first failure on standard output, 0 while there is none

}  // namespace

bool PrintToStandardOutput(const std::string& text) {
  // Flushes cout first so that anything written through the stream comes out before this text.
  std::cout.flush();
  // errno is cleared so that a failure is not blamed on an older error; EIO is used when the
  // failing call set none.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return true;
  }
  // Only the first failure is kept; later failures still return false without replacing it.
  if (g_stdoutError == 0) g_stdoutError = errno != 0 ? errno : EIO;
  return false;
}

int FinishStandardOutput(int status) {
  errno = 0;  // the first failure's reason, whichever call meets it
  std::cout.flush();
  // Any earlier write failure, a bad cout state, a failed flush or the stream's error flag counts;
  // the stored errno takes precedence over one set here.
  bool failed = g_stdoutError != 0 || !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
  int error = g_stdoutError != 0 ? g_stdoutError : errno;
  // A closed standard output is only a fault for a command that wrote to it (which failed above).
  const bool open = ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
  // F_GETFD fails when the descriptor is already closed, and then fclose is skipped. A close
  // failure replaces the reason only when nothing had failed before, so the first reason is the
  // one reported.
  if (open && std::fclose(stdout) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (!failed) return status;
  ReportFileError("standard output", std::strerror(error != 0 ? error : EIO));
  // A successful or usage-error run becomes a file error; a run that had already failed keeps its
  // own status, such as kExitPlayError.
  return status == kExitOk || status == kExitUsage ? kExitFileError : status;
}

void ReportFileError(const std::string& file, const std::string& reason) {
  std::cerr << kProgramName << ": " << OneLine(file) << ": " << OneLine(reason) << '\n';
}

std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\t') {
      line += "\\t";
    } else if (c == '\r') {
      line += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    } else {
      line += c;
    }
  }
  return line;
}

bool MakeOutputFolder(const std::string& value, std::filesystem::path& folder) {
  folder = std::filesystem::u8path(value);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Success is judged by the folder existing afterwards, not by create_directories, so an existing
  // folder passes and a plain file of that name fails; the error_code's message is added only when
  // it was set.
  if (std::filesystem::is_directory(folder)) return true;
  ReportFileError(value, "cannot create the output folder" + (ec ? " (" + ec.message() + ")" : ""));
  return false;
}

namespace {

// "    NAME  TEXT" for every format, TEXT wrapped to 79 columns under its start.
std::string RateLines() {
  constexpr std::size_t kIndent = 27;
  constexpr std::size_t kWidth = 79;
  std::string lines;
  for (const AudioFormat format : {AudioFormat::kWav, AudioFormat::kFlac, AudioFormat::kVorbis,
                                   AudioFormat::kOpus, AudioFormat::kMp3}) {
    // start is the column where the text begins; with a three-letter name it is 27 + 3 + 2 = 32,
    // and every wrapped line is indented to it.
    std::string line = std::string(kIndent, ' ') + AudioEncoder::Name(format) + ": ";
    const std::size_t start = line.size();
    std::string word;
    // The trailing space makes the loop flush the last word.
    const std::string text = AudioEncoder::RatesText(format) + " ";
    for (const char c : text) {
      if (c != ' ') {
        word += c;
        continue;
      }
      // A word moves to a new line when the space and the word would pass column 79, but never
      // while the line holds no word yet, so a word wider than the room still gets a line of its
      // own.
      if (line.size() + 1 + word.size() > kWidth && line.size() > start) {
        lines += line + "\n";
        line = std::string(start, ' ');
      } else if (line.size() > start) {
        line += ' ';
      }
      line += word;
      word.clear();
    }
    lines += line + "\n";
  }
  return lines;
}

// "  --rate 11025|22050|44100" and its text with the default, the text at column 25 (under the
// option when the option reaches it).
template <typename T, std::size_t N>
std::string QualityLine(const std::string& option, const std::array<T, N>& choices,
                        const std::string& text, int defaultValue) {
  constexpr std::size_t kTextColumn = 25;
  std::string line = "  " + option + " ";
  for (std::size_t i = 0; i < N; ++i) line += (i == 0 ? "" : "|") + std::to_string(choices[i]);
  // Pads to column 25 when at least one space fits; otherwise the text starts on a new line at
  // column 25. Example: "  --rate 11025|22050|44100" is 26 characters, so 27 > 25 breaks the line,
  // while a 20-character line gets 5 spaces.
  line += line.size() + 1 > kTextColumn ? "\n" + std::string(kTextColumn, ' ')
                                        : std::string(kTextColumn - line.size(), ' ');
  return line + text + " (default " + std::to_string(defaultValue) + ")\n";
}

std::string MakeUsageText() {
  // Built from pieces so that the listed choices, defaults, rates and the Opus fallback rate come
  // from the same constants the parser and encoder use.
  return std::string(
             "Usage:\n"
             "  kestrune-cli render IN.gralmix -o OUT.wav [options]\n"
             "  kestrune-cli render IN1.gralmix IN2.gralmix ... --outdir DIR [options]\n"
             "  kestrune-cli analyze IN1.gralmix ... [options]\n"
             "  kestrune-cli vary IN.gralmix --count N --outdir DIR [options]\n"
             "  kestrune-cli generate CATEGORY --count N --outdir DIR [options]\n"
             "  kestrune-cli play IN.gralmix [--ratio R] [options]\n"
             "  kestrune-cli info IN.gralmix\n"
             "  kestrune-cli --help\n"
             "\n"
             "render builds each design and writes it as a WAV, FLAC, Ogg Vorbis, Opus or MP3 "
             "file.\n"
             "  -o, --output OUT.wav   the file to write (one input only); its extension (.wav,\n"
             "                         .flac, .ogg, .opus, .mp3) chooses the format; another\n"
             "                         extension needs --format\n"
             "  --outdir DIR           write each input to DIR/NAME.wav, or NAME.<format> with\n"
             "                         --format (DIR is created if missing)\n"
             "  --format wav|flac|ogg|opus|mp3\n"
             "                         the format, whatever the extension (default wav)\n"
             "  --vbr-quality Q        0 (smallest) to 1 (best) for ogg, opus and mp3\n") +
         QualityLine("--channels", gmxio::BuildQuality::kChannels, "mono or stereo",
                     QualityChoice().channels) +
         QualityLine("--rate", gmxio::BuildQuality::kRates, "samples per second of the build",
                     QualityChoice().rate) +
         std::string(
             "  --resample RATE        write the sound resampled to RATE Hz, which the format\n"
             "                         must take:\n") +
         RateLines() + "                         Opus is resampled to " +
         std::to_string(AudioEncoder::kFallbackRate) + " Hz when no --resample is given\n" +
         QualityLine("--bits", gmxio::BuildQuality::kBits, "bits per sample",
                     QualityChoice().bits) +
         "  --normalize-lufs L     scale the sound to an integrated loudness of L LUFS\n"
         "  --normalize-peak DB    scale the sound to a sample peak of DB dBFS\n"
         "  --allow-clipping       let normalization pass a true peak of -1 dBTP\n"
         "  --jobs N               render N files at once (default: one per processor)\n"
         "  -q, --quiet            no line per file on stderr\n"
         "\n"
         "analyze builds each design and prints its duration, peaks, samples at full scale,\n"
         "DC offset, RMS, loudness (LUFS), true peak (dBTP) and the silence at both ends as a\n"
         "JSON array on stdout.\n"
         "  --channels, --rate, --bits, --resample, --normalize-lufs, --normalize-peak,\n"
         "  --allow-clipping       as for render: the figures of the sound render would write\n"
         "\n"
         "vary writes N variations of a design as DIR/NAME-01.gralmix ..., each a small\n"
         "random change of the switched-on layers' frequencies, volumes, offsets, envelope\n"
         "times and levels and pan. Wave types and switched-off layers stay as they are.\n"
         "  --count N              how many variations (1 to 999)\n"
         "  --amount A             0 to 1 (default 0.1): volumes, offsets, levels and pan move\n"
         "                         by up to A of their range, frequencies and envelope times\n"
         "                         by up to A of their own value\n"
         "  --seed S               the same seed gives the same files (default 1)\n"
         "  --outdir DIR           where to write them (created if missing)\n"
         "  --render FORMAT        also write each one's sound (wav, flac, ogg, opus, mp3),\n"
         "                         with render's --channels, --rate, --bits, --resample,\n"
         "                         --vbr-quality, --normalize-lufs, --normalize-peak and\n"
         "                         --allow-clipping\n"
         "  -q, --quiet            no line per file on stderr\n"
         "\n"
         "generate writes N new designs of a category as DIR/CATEGORY-01.gralmix ...\n"
         "  CATEGORY               pickup, laser, explosion, powerup, hit, jump or blip\n"
         "  --count N              how many designs (1 to 999)\n"
         "  --seed S               the same seed gives the same files on every machine, and a\n"
         "                         shorter run is the start of a longer one (default 1)\n"
         "  --outdir DIR           where to write them (created if missing)\n"
         "  --render FORMAT        also write each one's sound, with render's options, as vary\n"
         "  -q, --quiet            no line per file on stderr\n"
         "\n"
         "play builds the design and plays it on the audio output, then waits for its end.\n"
         "  --ratio R              play R times as fast and as high, from 0.0625 (1/16) to 16\n"
         "                         (default 1; 2 is an octave up, 0.5 an octave down)\n"
         "  --channels, --rate, --bits\n"
         "                         the build quality, as for render\n"
         "  -q, --quiet            no line on stderr\n"
         "\n"
         "info prints the design as the document reads it, as JSON on stdout.\n"
         "\n"
         "Exit status: 0 done, 1 bad arguments, 2 a file could not be read, built or written,\n"
         "3 no audio output could play the sound.\n";
}

}  // namespace

const std::string& UsageText() {
  // Built on the first call only; later calls return the same string.
  static const std::string text = MakeUsageText();
  return text;
}

}  // namespace kestrune_cli
