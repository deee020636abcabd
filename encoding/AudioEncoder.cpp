#include "encoding/AudioEncoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "encoding/CodecLibraries.h"

namespace encoding {

namespace {

struct FormatEntry {
  AudioFormat format;
  const char* name;
  const char* extension;
  int sndfileFormat;  // container | codec; 0 for WAV
};

const FormatEntry kFormats[] = {
    {AudioFormat::kWav, "wav", ".wav", 0},
    {AudioFormat::kFlac, "flac", ".flac", SF_FORMAT_FLAC},
    {AudioFormat::kVorbis, "ogg", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {AudioFormat::kOpus, "opus", ".opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
    {AudioFormat::kMp3, "mp3", ".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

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

// A growing byte buffer that libsndfile reads, writes and seeks like a file.
struct MemoryFile {
  std::vector<std::uint8_t>* bytes;
  sf_count_t position = 0;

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
    const auto end = static_cast<std::size_t>(f->position + count);
    if (end > f->bytes->size()) f->bytes->resize(end);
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

bool AudioEncoder::IsLossy(AudioFormat format) {
  return format == AudioFormat::kVorbis || format == AudioFormat::kOpus ||
         format == AudioFormat::kMp3;
}

bool AudioEncoder::TakesRate(AudioFormat format, int samplesPerSecond) {
  if (format != AudioFormat::kOpus) return true;
  for (const int rate : {8000, 12000, 16000, 24000, 48000}) {
    if (samplesPerSecond == rate) return true;
  }
  return false;
}

int AudioEncoder::RateFor(AudioFormat format, int samplesPerSecond) {
  return TakesRate(format, samplesPerSecond) ? samplesPerSecond : 48000;
}

std::string AudioEncoder::Names() {
  return "wav, flac, ogg, opus or mp3";
}

bool AudioEncoder::Encode(const OutputSound& sound, AudioFormat format, double vbrQuality,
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
    reason = "Opus cannot take " + std::to_string(sound.Rate()) + " Hz";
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
  MemoryFile file{&out};
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                   &MemoryFile::Tell};
  SNDFILE* encoder = sf->open_virtual(&io, SFM_WRITE, &info, &file);
  if (!encoder) {
    reason = std::string("cannot encode ") + entry.name + " (" + sf->strerror(nullptr) + ")";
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
  std::vector<std::int16_t> storage;
  const std::int16_t* pcm = sound.Samples16(storage);
  // Copied into shorts of their own: the image holds bytes.
  std::vector<short> samples(sound.Samples());
  if (!samples.empty()) std::memcpy(samples.data(), pcm, samples.size() * sizeof(short));
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / info.channels;
  sf_count_t written = 0;
  if (frames > 0 && IsLossy(format)) {
    // Lossy encoders take floats: libsndfile 1.2.0 loses half of every stereo block written to
    // MP3 as 16-bit samples.
    std::vector<float> floats(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) floats[i] = samples[i] / 32768.0f;
    written = sf->writef_float(encoder, floats.data(), frames);
  } else if (frames > 0) {
    written = sf->writef_short(encoder, samples.data(), frames);
  }
  const std::string error = written == frames ? "" : sf->strerror(encoder);
  if (sf->close(encoder) != 0 || !error.empty()) {
    reason = std::string("cannot encode ") + entry.name + (error.empty() ? "" : " (" + error + ")");
    out.clear();
    return false;
  }
  return true;
}

}  // namespace encoding
