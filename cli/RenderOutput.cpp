/*
 * Turns command-line options into the settings a built sound is encoded with, and writes it in two
 * steps. Parse reads --format, --resample, --vbr-quality and the normalization options, and checks
 * only the combinations it can judge before the output is known. FormatOfFile and Suits then
 * settle the format for each output and repeat the rate and quality checks against it. Start moves
 * the sound's image into an OutputSound, encodes it and begins an atomic write, leaving the last
 * step in a Pending. Either Finish overload turns the outcome into true or false with a reason,
 * and Write runs both steps back to back.
 */
#include "RenderOutput.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "NormalizeOptions.h"
#include "NumberOption.h"
#include "encoding/MemoryHeadroom.h"
#include "encoding/OutputSound.h"
#include "files/AtomicFile.h"
#include "files/SoundFileWriter.h"

namespace kestrune_cli {

namespace fs = std::filesystem;

namespace {

// When the encoder has a non-empty list of allowed rates the text reads "takes only"; otherwise it
// reads "takes", followed by RatesText either way.
std::string RateRefusal(AudioFormat format, int rate) {
  const bool listed = !AudioEncoder::Rates(format).only.empty();
  return std::string(AudioEncoder::Title(format)) + (listed ? " takes only " : " takes ") +
         AudioEncoder::RatesText(format) + ", not --resample " + std::to_string(rate);
}

}  // namespace

// The three format options each take a value; the normalization options are appended after them.
std::vector<OptionRule> RenderOutput::Options() {
  std::vector<OptionRule> rules = {
      {nullptr, "--format", true}, {nullptr, "--vbr-quality", true}, {nullptr, "--resample", true}};
  for (const OptionRule& rule : NormalizeOptions::Options()) rules.push_back(rule);
  return rules;
}

bool RenderOutput::Parse(const CommandLine& args, const QualityChoice& quality,
                         std::string& usageError, const std::string& formatOption) {
  // Keeps the build's rate from the quality choice.
  rate_ = quality.rate;
  formatGiven_ = args.Has(formatOption);
  // An unknown name fails and lists the known names. Without --format, format_ keeps its WAV
  // default, which FolderFormat returns.
  if (formatGiven_ && !AudioEncoder::FromName(args.Value(formatOption), format_)) {
    usageError =
        "unknown format \"" + args.Value(formatOption) + "\" (" + AudioEncoder::Names() + ")";
    return false;
  }
  if (!NormalizeOptions::ReadResample(args, export_.rate, usageError)) return false;
  // The rate is checked here only when --format already fixes the format. Otherwise FormatOfFile
  // or Suits checks it once the output decides the format.
  if (formatGiven_ && export_.rate > 0 && !AudioEncoder::TakesRate(format_, export_.rate)) {
    usageError = RateRefusal(format_, export_.rate);
    return false;
  }
  if (!NumberOption::Read(args, "--vbr-quality", 0, 1, export_.vbrQuality, usageError))
    return false;
  // Like the rate check, --vbr-quality with a lossless format is refused this early only when
  // --format named that format.
  if (args.Has("--vbr-quality") && formatGiven_ && !AudioEncoder::IsLossy(format_)) {
    usageError =
        "--vbr-quality is for ogg, opus and mp3, not " + std::string(AudioEncoder::Name(format_));
    return false;
  }
  return NormalizeOptions::Parse(args, export_.normalizer, usageError);
}

bool RenderOutput::FormatOfFile(const std::string& fileName, AudioFormat& format,
                                std::string& usageError) const {
  AudioFormat byName = AudioFormat::kWav;
  const bool known = AudioEncoder::FromExtension(fileName, byName);
  const std::string extension = fs::u8path(fileName).extension().u8string();
  // An unknown extension is an error only without --format. A name with no extension, or "-",
  // falls through with byName still kWav, so both are written as WAV.
  if (!formatGiven_ && !known && !extension.empty() && fileName != "-") {
    usageError = "cannot write " + fileName + ": unknown extension \"" + extension + "\" (" +
                 AudioEncoder::Names() + ", or give --format)";
    return false;
  }
  // "--format ogg" with "out.wav" is refused. With "out.xyz" it is accepted, because that
  // extension names no format.
  if (formatGiven_ && known && byName != format_) {
    usageError =
        "--format " + std::string(AudioEncoder::Name(format_)) + " does not match " + fileName;
    return false;
  }
  format = formatGiven_ ? format_ : byName;
  // The rate and VBR quality are checked again against the format finally chosen.
  return Suits(format, usageError);
}

bool RenderOutput::Suits(AudioFormat format, std::string& usageError) const {
  if (export_.rate > 0 && !AudioEncoder::TakesRate(format, export_.rate)) {
    usageError = RateRefusal(format, export_.rate);
    return false;
  }
  if (export_.vbrQuality >= 0 && !AudioEncoder::IsLossy(format)) {
    usageError =
        "--vbr-quality is for ogg, opus and mp3, not " + std::string(AudioEncoder::Name(format));
    return false;
  }
  return true;
}

// The report text is built and then dropped. When Start fails, Finish is not reached.
bool RenderOutput::Write(gmxio::GralmixSound& sound, AudioFormat format,
                         const std::string& fileName, std::string& note,
                         std::string& reason) const {
  gmxio::AtomicFile::Pending pending;
  std::string report;
  return Start(sound, format, fileName, note, report, reason, pending) &&
         Finish(pending, fileName, reason);
}

// The public Start drops the note, since the report text already ends with it.
bool RenderOutput::Start(gmxio::GralmixSound& sound, AudioFormat format,
                         const std::string& fileName, std::string& report, std::string& reason,
                         gmxio::AtomicFile::Pending& pending) const {
  std::string note;
  return Start(sound, format, fileName, note, report, reason, pending);
}

bool RenderOutput::Start(gmxio::GralmixSound& sound, AudioFormat format,
                         const std::string& fileName, std::string& note, std::string& report,
                         std::string& reason, gmxio::AtomicFile::Pending& pending) const {
  // Memory that runs short fails this file alone; a batch goes on with the next.
  try {
    return StartFile(sound, format, fileName, note, report, reason, pending);
  } catch (const std::bad_alloc&) {
    // On a memory failure, pending is replaced by a default Pending and MemoryHeadroom's fixed
    // reason is given.
    pending = gmxio::AtomicFile::Pending();
    reason = encoding::MemoryHeadroom::kReason;
    return false;
  }
}

bool RenderOutput::StartFile(gmxio::GralmixSound& sound, AudioFormat format,
                             const std::string& fileName, std::string& note, std::string& report,
                             std::string& reason, gmxio::AtomicFile::Pending& pending) const {
  // Cleared first, so a failed file never carries an earlier file's report.
  report.clear();
  encoding::OutputSound out;
  // GiveBack returns the image on every exit, including exceptions, so the document gets its
  // storage back.
  out.TakeFrom(sound);
  struct GiveBack {
    encoding::OutputSound& out;
    gmxio::GralmixSound& sound;
    ~GiveBack() { out.GiveBack(sound); }
  } giveBack{out, sound};

  // A copy, because this method is const and the format is set for each file.
  encoding::SoundExport exporting = export_;
  exporting.format = format;
  std::vector<std::uint8_t> encoded;
  if (!exporting.Prepare(out, encoded, note, reason)) return false;
  // Data and Size are given both the sound and the encoded bytes, and pick the data to write from
  // them.
  const std::uint8_t* data = exporting.Data(out, encoded);
  const std::size_t size = exporting.Size(out, encoded);
  char text[96];
  // Example: "2.500 s, 2 ch, 44100 Hz, 16 bits, 441000 bytes", then ", " and the note when there
  // is one. snprintf cuts it to 95 characters.
  std::snprintf(text, sizeof text, "%.3f s, %d ch, %d Hz, %d bits, %zu bytes", out.Seconds(),
                out.Channels(), out.Rate(), out.Bits(), size);
  report = text + (note.empty() ? "" : ", " + note);
  const gmxio::FileResult written = gmxio::SoundFileWriter::Start(
      fileName, data, size, gmxio::SoundFileWriter::Dash::kStandardOutput, pending);
  // On success the write stays pending for the caller. A failed start is turned into false with a
  // reason by the FileResult overload.
  return written || Finish(written, fileName, reason);
}

bool RenderOutput::Finish(gmxio::AtomicFile::Pending& pending, const std::string& fileName,
                          std::string& reason) {
  return Finish(pending.Finish(), fileName, reason);
}

bool RenderOutput::Finish(const gmxio::FileResult& written, const std::string& fileName,
                          std::string& reason) {
  if (written) return true;
  // "-" is named "standard output" in the reason, matching the Dash mode that Start uses.
  reason = "cannot write " + (fileName == "-" ? std::string("standard output") : fileName) + " (" +
           written.message() + ")";
  return false;
}

}  // namespace kestrune_cli
