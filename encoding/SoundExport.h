#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "encoding/AudioEncoder.h"
#include "encoding/LoudnessNormalizer.h"
#include "encoding/OutputSound.h"
#include "files/FileResult.h"

namespace encoding {

// How a built sound leaves as a file: its format, the rate it is written at, the lossy formats'
// quality and a loudness or peak target. Every sound file the programs write goes through it
// (the command line's render, File > Export and File > Export in Format), so the same choices
// give the same bytes and every file is written the same way.
class SoundExport {
 public:
  AudioFormat format = AudioFormat::kWav;
  // The rate to write at, 8000 to 192000 Hz; 0 keeps the build's (Opus then takes
  // AudioEncoder::kFallbackRate when the build's rate is not one of its own).
  int rate = 0;
  // 0..1 (1 best) for the lossy formats; below 0 the library's default.
  double vbrQuality = -1;
  LoudnessNormalizer normalizer;

  // Resamples, normalizes and encodes the sound in place. encoded gets the file's bytes for the
  // encoded formats (a WAV file is the sound's image); note a remark for a report (the
  // resampling for Opus, the gain, or why it was limited); held, when given, the normalizer's
  // word on a target it could not reach (empty when it was reached). False with a reason
  // (MemoryHeadroom::kReason when memory runs short).
  bool Prepare(OutputSound& sound, std::vector<std::uint8_t>& encoded, std::string& note,
               std::string& reason, std::string* held = nullptr) const;

  // The file's bytes once Prepare has succeeded.
  const std::uint8_t* Data(const OutputSound& sound,
                           const std::vector<std::uint8_t>& encoded) const {
    return format == AudioFormat::kWav ? sound.Image().data() : encoded.data();
  }
  std::size_t Size(const OutputSound& sound, const std::vector<std::uint8_t>& encoded) const {
    return format == AudioFormat::kWav ? sound.Image().size() : encoded.size();
  }

  // Prepares a copy of the document's built sound (the document keeps it) and writes the file
  // whole or not at all. False with a reason; error then holds the file's failure (or NotBuilt
  // for a document without a built sound), and stays a success when the encoding failed. held
  // as for Prepare.
  bool WriteFile(const gmxio::GralmixSound& built, const std::string& fileName, std::string& reason,
                 gmxio::FileResult& error, std::string* held = nullptr) const;

 private:
  // Prepare, which may throw std::bad_alloc from our own allocations.
  bool PrepareSound(OutputSound& sound, std::vector<std::uint8_t>& encoded, std::string& note,
                    std::string& reason, std::string* held) const;
};

}  // namespace encoding
