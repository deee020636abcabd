#include "encoding/SoundExport.h"

#include "document/AtomicFile.h"
#include "encoding/Resampler.h"
#include "encoding/SoundMeasures.h"

namespace encoding {

bool SoundExport::Prepare(OutputSound& sound, std::vector<std::uint8_t>& encoded, std::string& note,
                          std::string& reason) const {
  encoded.clear();
  note.clear();
  const int built = sound.Rate();
  const int target = AudioEncoder::RateFor(format, rate > 0 ? rate : built);
  if (target != built && !Resampler::Convert(sound, target, reason)) return false;
  if (rate == 0 && target != built) {
    note = "resampled from " + std::to_string(built) + " Hz for Opus";
  }
  if (normalizer.Active()) {
    LoudnessNormalizer::Outcome outcome;
    SoundMeasures after;
    if (!normalizer.Apply(sound, outcome, after, reason)) return false;
    note += (note.empty() ? "" : ", ") + outcome.Note();
  }
  return format == AudioFormat::kWav ||
         AudioEncoder::Encode(sound, format, vbrQuality, encoded, reason);
}

bool SoundExport::WriteFile(const gmxio::GralmixSound& built, const std::string& fileName,
                            std::string& reason, gmxio::FileResult& error) const {
  error = gmxio::FileResult();
  if (!built.HasImage()) {
    error = gmxio::FileResult::NotBuilt();
    reason = error.message();
    return false;
  }
  OutputSound sound;
  sound.CopyFrom(built);
  std::vector<std::uint8_t> encoded;
  std::string note;
  if (!Prepare(sound, encoded, note, reason)) return false;
  error = gmxio::AtomicFile::Start(fileName, Data(sound, encoded), Size(sound, encoded)).Finish();
  if (!error) {
    reason = error.message();
    return false;
  }
  return true;
}

}  // namespace encoding
