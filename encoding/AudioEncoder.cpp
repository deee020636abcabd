#include "encoding/AudioEncoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>

#include "encoding/CodecLibraries.h"
#include "encoding/MemoryHeadroom.h"
#include "encoding/OggPages.h"
#include "encoding/Resampler.h"

namespace encoding {

namespace {

constexpr int kAnyRate = Resampler::kMaxRate;

struct FormatEntry {
  AudioFormat format;
  const char* name;
  const char* title;
  const char* extension;
  int sndfileFormat;  // container | codec; 0 for WAV
  // Its rates: a list (ending at 0), or every rate up to anyUpTo and then multiples of step.
  int only[10];
  int anyUpTo;
  int step;
};

// FLAC's streamable subset, which libFLAC holds an encoder to, stores a rate above 65535 Hz only
// as a multiple of 10 Hz; MP3 has the nine rates of MPEG-1, 2 and 2.5.
constexpr FormatEntry kFormats[] = {
    {AudioFormat::kWav, "wav", "WAV", ".wav", 0, {0}, kAnyRate, 1},
    {AudioFormat::kFlac, "flac", "FLAC", ".flac", SF_FORMAT_FLAC, {0}, 65535, 10},
    {AudioFormat::kVorbis,
     "ogg",
     "Ogg Vorbis",
     ".ogg",
     SF_FORMAT_OGG | SF_FORMAT_VORBIS,
     {0},
     kAnyRate,
     1},
    {AudioFormat::kOpus,
     "opus",
     "Opus",
     ".opus",
     SF_FORMAT_OGG | SF_FORMAT_OPUS,
     {8000, 12000, 16000, 24000, 48000, 0},
     0,
     1},
    {AudioFormat::kMp3,
     "mp3",
     "MP3",
     ".mp3",
     SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
     {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 0},
     0,
     1},
};

// Whether every format with a list of its own rates lists rate.
constexpr bool EveryListHas(int rate) {
  for (const FormatEntry& e : kFormats) {
    if (e.only[0] == 0) continue;
    bool listed = false;
    for (const int r : e.only) listed = listed || r == rate;
    if (!listed) return false;
  }
  return true;
}
static_assert(EveryListHas(AudioEncoder::kFallbackRate),
              "a sound written at the fallback rate must be taken by every format");

const FormatEntry& Entry(AudioFormat format) {
  for (const FormatEntry& e : kFormats) {
    if (e.format == format) return e;
  }
  return kFormats[0];
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A growing byte buffer that libsndfile reads, writes and seeks like a file. Its callbacks run
// inside libsndfile's C code, so nothing may be thrown out of them: a buffer that cannot grow
// fails the write with a short count and remembers why.
struct MemoryFile {
  std::vector<std::uint8_t>* bytes;
  sf_count_t position = 0;
  bool outOfMemory = false;

  static sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
  }
  static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_CUR   ? f->position
                            : whence == SEEK_END ? Length(user)
                                                 : 0;
    if (base + offset < 0) return -1;
    f->position = base + offset;
    return f->position;
  }
  static sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = Length(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->position));
    if (n > 0) std::memcpy(ptr, f->bytes->data() + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
  }
  static sf_count_t Write(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (count <= 0 || f->outOfMemory) return 0;
    const auto end = static_cast<std::size_t>(f->position + count);
    if (end > f->bytes->size()) {
      try {
        if (end > f->bytes->capacity()) {
          f->bytes->reserve(std::max(end, f->bytes->capacity() + f->bytes->capacity() / 2));
        }
        f->bytes->resize(end);
      } catch (...) {
        f->outOfMemory = true;
        return 0;
      }
    }
    std::memcpy(f->bytes->data() + f->position, ptr, static_cast<std::size_t>(count));
    f->position += count;
    return count;
  }
  static sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }
};

}  // namespace

bool AudioEncoder::FromName(const std::string& name, AudioFormat& format) {
  const std::string lower = Lower(name);
  for (const FormatEntry& e : kFormats) {
    if (lower == e.name) {
      format = e.format;
      return true;
    }
  }
  return false;
}

bool AudioEncoder::FromExtension(const std::string& fileName, AudioFormat& format) {
  const std::string extension = Lower(std::filesystem::u8path(fileName).extension().u8string());
  if (extension == ".oga") {
    format = AudioFormat::kVorbis;
    return true;
  }
  for (const FormatEntry& e : kFormats) {
    if (extension == e.extension) {
      format = e.format;
      return true;
    }
  }
  return false;
}

const char* AudioEncoder::Extension(AudioFormat format) {
  return Entry(format).extension;
}

const char* AudioEncoder::Name(AudioFormat format) {
  return Entry(format).name;
}

const char* AudioEncoder::Title(AudioFormat format) {
  return Entry(format).title;
}

bool AudioEncoder::IsLossy(AudioFormat format) {
  return format == AudioFormat::kVorbis || format == AudioFormat::kOpus ||
         format == AudioFormat::kMp3;
}

AudioEncoder::RateLimits AudioEncoder::Rates(AudioFormat format) {
  const FormatEntry& e = Entry(format);
  RateLimits limits;
  for (const int* rate = e.only; *rate != 0; ++rate) limits.only.push_back(*rate);
  limits.anyUpTo = e.anyUpTo;
  limits.step = e.step;
  return limits;
}

bool AudioEncoder::TakesRate(AudioFormat format, int samplesPerSecond) {
  if (samplesPerSecond < Resampler::kMinRate || samplesPerSecond > Resampler::kMaxRate) {
    return false;
  }
  const FormatEntry& e = Entry(format);
  if (e.only[0] != 0) {
    for (const int* rate = e.only; *rate != 0; ++rate) {
      if (*rate == samplesPerSecond) return true;
    }
    return false;
  }
  return samplesPerSecond <= e.anyUpTo || samplesPerSecond % e.step == 0;
}

int AudioEncoder::RateFor(AudioFormat format, int samplesPerSecond) {
  return TakesRate(format, samplesPerSecond) ? samplesPerSecond : kFallbackRate;
}

std::string AudioEncoder::RatesText(AudioFormat format) {
  const FormatEntry& e = Entry(format);
  const std::string low = std::to_string(Resampler::kMinRate);
  const std::string high = std::to_string(Resampler::kMaxRate);
  if (e.only[0] == 0) {
    if (e.anyUpTo >= Resampler::kMaxRate) return low + " to " + high + " Hz";
    return low + " to " + std::to_string(e.anyUpTo) + " Hz, and multiples of " +
           std::to_string(e.step) + " Hz up to " + high;
  }
  std::string text;
  for (const int* rate = e.only; *rate != 0; ++rate) {
    if (rate != e.only) text += rate[1] == 0 ? " or " : ", ";
    text += std::to_string(*rate);
  }
  return text + " Hz";
}

std::string AudioEncoder::Names() {
  return "wav, flac, ogg, opus or mp3";
}

bool AudioEncoder::Encode(const OutputSound& sound, AudioFormat format, double vbrQuality,
                          std::vector<std::uint8_t>& out, std::string& reason) {
  try {
    return EncodeSound(sound, format, vbrQuality, out, reason);
  } catch (const std::bad_alloc&) {
    out.clear();
    reason = MemoryHeadroom::kReason;
    return false;
  }
}

bool AudioEncoder::EncodeSound(const OutputSound& sound, AudioFormat format, double vbrQuality,
                               std::vector<std::uint8_t>& out, std::string& reason) {
  out.clear();
  const FormatEntry& entry = Entry(format);
  if (format == AudioFormat::kWav || !sound.HasImage()) {
    reason = "nothing to encode";
    return false;
  }
  // libsndfile writes an empty FLAC or MP3 file as 0 bytes and an empty Opus stream that it
  // cannot read back; only Vorbis makes a file that decodes to no frames.
  if (sound.Frames() == 0 && format != AudioFormat::kVorbis) {
    reason = std::string("the sound has no frames, and an empty ") + entry.name +
             " file would not decode (wav and ogg can hold it)";
    return false;
  }
  if (!TakesRate(format, sound.Rate())) {
    reason = std::string(entry.name) + " cannot take " + std::to_string(sound.Rate()) + " Hz";
    return false;
  }

  const bool eightBit = sound.Bits() == 8;
  SF_INFO info{};
  info.samplerate = sound.Rate();
  info.channels = sound.Channels();
  info.format = entry.sndfileFormat;
  // FLAC keeps the build's sample width, so it decodes to exactly the WAV's samples.
  if (format == AudioFormat::kFlac) info.format |= eightBit ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_16;

  const CodecLibraries::SndFile* sf = CodecLibraries::LoadSndFile(reason);
  if (sf == nullptr) return false;

  // Everything the encoding needs of our own is allocated before the encoder exists (a failure
  // throws std::bad_alloc to the caller, with nothing to close), and the codec's room is made
  // sure of: a full FLAC file at most as large as the sound, a lossy one far smaller.
  std::vector<std::int16_t> storage;
  const std::int16_t* pcm = sound.Samples16(storage);
  // Copied into shorts of their own: the image holds bytes.
  std::vector<short> samples(sound.Samples());
  if (!samples.empty()) std::memcpy(samples.data(), pcm, samples.size() * sizeof(short));
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / info.channels;
  // Lossy encoders take floats: libsndfile 1.2.0 loses half of every stereo block written to MP3
  // as 16-bit samples.
  std::vector<float> floats(IsLossy(format) ? samples.size() : 0);
  for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = samples[i] / 32768.0f;
  const std::size_t soundBytes = samples.size() * sizeof(short);
  out.reserve((format == AudioFormat::kFlac ? soundBytes : soundBytes / 4) + (64u << 10));
  if (!MemoryHeadroom::Available(MemoryHeadroom::kLibraryBytes)) {
    reason = MemoryHeadroom::kReason;
    return false;
  }

  MemoryFile file{&out};
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                   &MemoryFile::Tell};
  SNDFILE* encoder = sf->open_virtual(&io, SFM_WRITE, &info, &file);
  if (!encoder) {
    reason = file.outOfMemory
                 ? MemoryHeadroom::kReason
                 : std::string("cannot encode ") + entry.name + " (" + sf->strerror(nullptr) + ")";
    out.clear();
    return false;
  }
  if (format == AudioFormat::kFlac) {
    // About FLAC's level 4: on sound effects 1.5 % larger than the default level 5, in 60 % of
    // its time.
    double level = 0.5;
    sf->command(encoder, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  if (IsLossy(format) && vbrQuality >= 0) {
    double quality = std::min(1.0, vbrQuality);
    sf->command(encoder, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  // A few thousand frames at a time: a codec handed the whole sound at once buffers all of it
  // again (Vorbis twice over), and a long sound would need several times its own size.
  constexpr sf_count_t kChunkFrames = 8192;
  sf_count_t written = 0;
  while (written < frames) {
    const sf_count_t chunk = std::min(kChunkFrames, frames - written);
    const std::size_t at =
        static_cast<std::size_t>(written) * static_cast<std::size_t>(info.channels);
    const sf_count_t done = IsLossy(format) ? sf->writef_float(encoder, floats.data() + at, chunk)
                                            : sf->writef_short(encoder, samples.data() + at, chunk);
    written += done;
    if (done != chunk) break;
  }
  const std::string error = written == frames ? "" : sf->strerror(encoder);
  if (sf->close(encoder) != 0 || !error.empty() || file.outOfMemory) {
    reason = file.outOfMemory ? MemoryHeadroom::kReason
                              : std::string("cannot encode ") + entry.name +
                                    (error.empty() ? "" : " (" + error + ")");
    out.clear();
    return false;
  }
  // The other formats hold nothing but the sound and the encoder's settings; an Ogg stream's
  // serial number is random until it is set from the content.
  if ((entry.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG &&
      !OggPages::SetSerialFromContent(out)) {
    reason = std::string("cannot encode ") + entry.name + " (the encoder wrote no whole Ogg pages)";
    out.clear();
    return false;
  }
  return true;
}

}  // namespace encoding
