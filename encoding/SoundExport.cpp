/*
 * Turns a built sound into the bytes of a sound file and writes them. WriteFile hands the
 * document's WAV image straight to the atomic file writer when nothing about it changes. Otherwise
 * it copies the sound and runs Prepare, which catches std::bad_alloc from PrepareSound and reports
 * it as the memory reason. PrepareSound works in a fixed order: it checks memory headroom,
 * resamples, normalizes, then encodes. WriteFile then writes whatever Data and Size point at and
 * finishes the pending file, so the file is written whole or not at all.
 */
#include "encoding/SoundExport.h"

#include <new>

#include "encoding/MemoryHeadroom.h"
#include "encoding/Resampler.h"
#include "encoding/SoundMeasures.h"
#include "files/AtomicFile.h"
#include "files/SoundFileWriter.h"

namespace encoding {

bool SoundExport::Prepare(OutputSound& sound, std::vector<std::uint8_t>& encoded, std::string& note,
                          std::string& reason, std::string* held) const {
  try {
    return PrepareSound(sound, encoded, note, reason, held);
  } catch (const std::bad_alloc&) {
    encoded.clear();
    reason = MemoryHeadroom::kReason;
    return false;
  }
}

bool SoundExport::PrepareSound(OutputSound& sound, std::vector<std::uint8_t>& encoded,
                               std::string& note, std::string& reason, std::string* held) const {
  encoded.clear();
  note.clear();
  if (held != nullptr) held->clear();
  const int built = sound.Rate();
  // A rate of 0 means the built rate, and RateFor may still move the target for the format, so
  // target can differ from built even when no rate was asked for.
  const int target = AudioEncoder::RateFor(format, rate > 0 ? rate : built);
  // libsoxr and libebur128 get the room they need first: the sound in doubles, before and after
  // the new rate, twice (the resampler's copies and libsoxr's own buffers), and their state.
  const std::size_t samples = sound.Samples();
  // Holds samples before plus after the rate change. For example, 100000 samples at 22050 Hz going
  // to 44100 Hz give 100000 + 200000 = 300000 doubles, so the check below asks for 4.8 MB plus the
  // libraries' bytes. A built rate of 0 divides by 1 instead.
  const std::size_t doubles = samples + samples * static_cast<std::size_t>(target) /
                                            static_cast<std::size_t>(built > 0 ? built : 1);
  // Only resampling or normalizing uses these libraries, so a plain encode at the built rate skips
  // the check.
  if ((target != built || normalizer.Active()) &&
      !MemoryHeadroom::Available(2 * doubles * sizeof(double) + MemoryHeadroom::kLibraryBytes)) {
    reason = MemoryHeadroom::kReason;
    return false;
  }
  if (target != built && !Resampler::Convert(sound, target, reason)) return false;
  // The note is made only when the caller kept the build's rate and the format forced another one.
  if (rate == 0 && target != built) {
    note = "resampled from " + std::to_string(built) + " Hz for Opus";
  }
  if (normalizer.Active()) {
    LoudnessNormalizer::Outcome outcome;
    SoundMeasures after;
    if (!normalizer.Apply(sound, outcome, after, reason)) return false;
    // The normalizer's remark is appended to any resampling note, joined by a comma.
    note += (note.empty() ? "" : ", ") + outcome.Note();
    if (held != nullptr) *held = outcome.held;
  }
  // WAV needs no encoding, so encoded stays empty and Data and Size read the sound's image
  // instead.
  return format == AudioFormat::kWav ||
         AudioEncoder::Encode(sound, format, vbrQuality, encoded, reason);
}

bool SoundExport::WriteFile(const gmxio::GralmixSound& built, const std::string& fileName,
                            std::string& reason, gmxio::FileResult& error,
                            std::string* held) const {
  // Starts out as a success, so a failure in Prepare leaves error a success and only reason tells
  // why.
  error = gmxio::FileResult();
  if (held != nullptr) held->clear();
  if (!built.HasImage()) {
    error = gmxio::FileResult::NotBuilt();
    reason = error.message();
    return false;
  }
  gmxio::AtomicFile::Pending pending;
  // Fast path: WAV at the document's own rate with no normalizing writes the image without copying
  // it.
  if (format == AudioFormat::kWav &&
      (rate == 0 || rate == static_cast<int>(built.samplesPerSecond)) && !normalizer.Active()) {
    // Nothing to change: the document's own image is the file.
    error = gmxio::SoundFileWriter::Start(fileName, built.image.data(), built.image.size(),
                                          gmxio::SoundFileWriter::Dash::kFileName, pending);
  } else {
    OutputSound sound;
    try {
      sound.CopyFrom(built);
    } catch (const std::bad_alloc&) {
      reason = MemoryHeadroom::kReason;
      return false;
    }
    std::vector<std::uint8_t> encoded;
    std::string note;
    if (!Prepare(sound, encoded, note, reason, held)) return false;
    error = gmxio::SoundFileWriter::Start(fileName, Data(sound, encoded), Size(sound, encoded),
                                          gmxio::SoundFileWriter::Dash::kFileName, pending);
  }
  // FileResult is true on success, so Finish commits the file only after Start succeeded.
  if (error) error = pending.Finish();
  if (!error) {
    reason = error.message();
    return false;
  }
  return true;
}

}  // namespace encoding
