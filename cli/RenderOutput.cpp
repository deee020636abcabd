#include "RenderOutput.h"

#include <unistd.h>

#include <cstdio>

#include "NumberOption.h"
#include "document/AtomicFile.h"

namespace kestrune_cli {

std::vector<OptionRule> RenderOutput::Options() {
  std::vector<OptionRule> rules = {{nullptr, "--format", true}, {nullptr, "--vbr-quality", true}};
  for (const OptionRule& rule : LoudnessNormalizer::Options()) rules.push_back(rule);
  return rules;
}

bool RenderOutput::Parse(const CommandLine& args, const QualityChoice& quality,
                         std::string& usageError, const std::string& formatOption) {
  rate_ = quality.rate;
  formatGiven_ = args.Has(formatOption);
  if (formatGiven_ && !AudioEncoder::FromName(args.Value(formatOption), format_)) {
    usageError =
        "unknown format \"" + args.Value(formatOption) + "\" (wav, flac, ogg, opus or mp3)";
    return false;
  }
  if (formatGiven_ && !AudioEncoder::TakesRate(format_, rate_, usageError)) return false;
  if (!NumberOption::Read(args, "--vbr-quality", 0, 1, vbrQuality_, usageError)) return false;
  if (args.Has("--vbr-quality") && formatGiven_ && !AudioEncoder::IsLossy(format_)) {
    usageError =
        "--vbr-quality is for ogg, opus and mp3, not " + std::string(AudioEncoder::Name(format_));
    return false;
  }
  return normalizer_.Parse(args, usageError);
}

bool RenderOutput::FormatOfFile(const std::string& fileName, AudioFormat& format,
                                std::string& usageError) const {
  AudioFormat byName = AudioFormat::kWav;
  const bool known = AudioEncoder::FromExtension(fileName, byName);
  if (formatGiven_ && known && byName != format_) {
    usageError =
        "--format " + std::string(AudioEncoder::Name(format_)) + " does not match " + fileName;
    return false;
  }
  format = formatGiven_ ? format_ : byName;
  return Suits(format, usageError);
}

bool RenderOutput::Suits(AudioFormat format, std::string& usageError) const {
  if (!AudioEncoder::TakesRate(format, rate_, usageError)) return false;
  if (vbrQuality_ >= 0 && !AudioEncoder::IsLossy(format)) {
    usageError =
        "--vbr-quality is for ogg, opus and mp3, not " + std::string(AudioEncoder::Name(format));
    return false;
  }
  return true;
}

bool RenderOutput::Write(gmxio::GralmixSound& sound, AudioFormat format,
                         const std::string& fileName, std::string& note,
                         std::string& reason) const {
  gmxio::AtomicFile::Pending pending;
  std::size_t bytes = 0;
  return Start(sound, format, fileName, note, reason, pending, bytes) &&
         Finish(pending, fileName, reason);
}

bool RenderOutput::Start(gmxio::GralmixSound& sound, AudioFormat format,
                         const std::string& fileName, std::string& note, std::string& reason,
                         gmxio::AtomicFile::Pending& pending, std::size_t& bytes) const {
  note.clear();
  if (normalizer_.Active()) {
    double gainDb = 0;
    std::string limit;
    if (!normalizer_.Apply(sound, gainDb, limit, reason)) return false;
    char gain[40];
    std::snprintf(gain, sizeof gain, "gain %+.2f dB", gainDb);
    note = limit.empty() ? gain : limit;
  }
  std::vector<std::uint8_t> encoded;
  if (format != AudioFormat::kWav &&
      !AudioEncoder::Encode(sound, format, vbrQuality_, encoded, reason)) {
    return false;
  }
  const bool wav = format == AudioFormat::kWav;
  const std::uint8_t* data = wav ? sound.image.data() : encoded.data();
  const std::size_t size = wav ? sound.image.size() : encoded.size();
  bytes = size;
  if (fileName == "-") {
    const gmxio::FileResult written = gmxio::AtomicFile::WriteAll(STDOUT_FILENO, data, size);
    pending = gmxio::AtomicFile::Pending();
    return written || Finish(written, fileName, reason);
  }
  pending = gmxio::AtomicFile::Start(fileName, data, size);
  return true;
}

bool RenderOutput::Finish(gmxio::AtomicFile::Pending& pending, const std::string& fileName,
                          std::string& reason) {
  return Finish(pending.Finish(), fileName, reason);
}

bool RenderOutput::Finish(const gmxio::FileResult& written, const std::string& fileName,
                          std::string& reason) {
  if (written) return true;
  reason = "cannot write " + (fileName == "-" ? std::string("standard output") : fileName) + " (" +
           written.message() + ")";
  return false;
}

}  // namespace kestrune_cli
