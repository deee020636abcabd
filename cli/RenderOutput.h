#pragma once

#include <string>
#include <vector>

#include "Cli.h"
#include "CommandLine.h"
#include "design/GralmixSound.h"
#include "encoding/AudioEncoder.h"
#include "encoding/SoundExport.h"
#include "files/AtomicFile.h"

namespace kestrune_cli {

using encoding::AudioEncoder;
using encoding::AudioFormat;

// How a built sound leaves the tool: its file format (--format or the output's extension), its
// rate (--resample, or AudioEncoder::kFallbackRate for Opus), the lossy formats' quality
// (--vbr-quality) and loudness normalization, read from the command line into the encoding the
// window's export uses too. WAV is the document's own image, byte for byte the window's export
// unless the sound was resampled or normalization scaled it.
class RenderOutput {
 public:
  // The options it reads, to add to a subcommand's own.
  static std::vector<OptionRule> Options();
  // Reads the options and checks that the chosen format takes the rate asked for. False with a
  // one-line reason. formatOption names the option that chooses the format.
  bool Parse(const CommandLine& args, const QualityChoice& quality, std::string& usageError,
             const std::string& formatOption = "--format");

  // The format of an output named on the command line: --format, else its extension, else WAV
  // (a name without an extension, or "-"). False when the extension is not one of ours and no
  // --format is given, when --format and the extension name different formats, or the format
  // cannot take the rate asked for.
  bool FormatOfFile(const std::string& fileName, AudioFormat& format,
                    std::string& usageError) const;
  // The format of files written into a folder: --format, else WAV.
  AudioFormat FolderFormat() const { return format_; }
  // Whether every option given applies to format (its rate, --vbr-quality): the same rule for
  // a file and a folder. False with a one-line reason.
  bool Suits(AudioFormat format, std::string& usageError) const;

  // Resamples and normalizes the built sound when asked, then writes it to fileName whole or not
  // at all. note gets a remark for the report line (the resampling for Opus, the gain, or why it
  // was limited). False with a reason.
  bool Write(gmxio::GralmixSound& sound, AudioFormat format, const std::string& fileName,
             std::string& note, std::string& reason) const;
  // Write in two steps: Start leaves the file's last step (waiting for the disk and giving the
  // file its name) in pending, so the caller can build the next sound meanwhile; the sound's image
  // is no longer needed once it returns (the document gets its storage back, not its sound).
  // report gets the report line's text: length, channels, rate, bits, the file's size in bytes,
  // and the note. Finish then gives Write's outcome.
  bool Start(gmxio::GralmixSound& sound, AudioFormat format, const std::string& fileName,
             std::string& report, std::string& reason, gmxio::AtomicFile::Pending& pending) const;
  static bool Finish(gmxio::AtomicFile::Pending& pending, const std::string& fileName,
                     std::string& reason);
  // The outcome of a write finished elsewhere (with others, by AtomicFile::FinishAll) as Write
  // gives it, with the reason for a failure.
  static bool Finish(const gmxio::FileResult& written, const std::string& fileName,
                     std::string& reason);

 private:
  bool Start(gmxio::GralmixSound& sound, AudioFormat format, const std::string& fileName,
             std::string& note, std::string& report, std::string& reason,
             gmxio::AtomicFile::Pending& pending) const;
  // Start, which may throw std::bad_alloc.
  bool StartFile(gmxio::GralmixSound& sound, AudioFormat format, const std::string& fileName,
                 std::string& note, std::string& report, std::string& reason,
                 gmxio::AtomicFile::Pending& pending) const;

  AudioFormat format_ = AudioFormat::kWav;
  bool formatGiven_ = false;
  int rate_ = gmxio::GMXSAMPLESPERSEC_44100;  // the build's
  // --vbr-quality (or -1), --resample (or 0) and the normalization; its format is set per file.
  encoding::SoundExport export_;
};

}  // namespace kestrune_cli
