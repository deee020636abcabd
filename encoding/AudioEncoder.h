#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoding/OutputSound.h"

namespace encoding {

// The file formats render can write. WAV is the document's own image; the others are encoded.
enum class AudioFormat { kWav, kFlac, kVorbis, kOpus, kMp3 };

// Encodes a built sound into FLAC, Ogg Vorbis, Ogg Opus or MP3 bytes in memory, so the caller
// writes the finished file in one piece (or not at all).
class AudioEncoder {
 public:
  // The rate a sound is written at in a format that cannot take its own (Opus's own, and MP3's
  // highest); every format with a list of rates takes it.
  static constexpr int kFallbackRate = 48000;

  // "wav", "flac", "ogg" (Vorbis), "opus", "mp3", any case. False for another name.
  static bool FromName(const std::string& name, AudioFormat& format);
  // The format a file name asks for by its extension (".ogg" and ".oga" are Vorbis).
  static bool FromExtension(const std::string& fileName, AudioFormat& format);
  // The extension written for a format, with its dot: ".wav", ".flac", ".ogg", ".opus", ".mp3".
  static const char* Extension(AudioFormat format);
  static const char* Name(AudioFormat format);
  // The format's own name in a sentence: "WAV", "FLAC", "Ogg Vorbis", "Opus", "MP3".
  static const char* Title(AudioFormat format);
  static bool IsLossy(AudioFormat format);

  // The rates a format can store, within the resampler's 8000 to 192000 Hz: a list of its own
  // (Opus, MP3), or every rate up to anyUpTo and above it the multiples of step (FLAC).
  struct RateLimits {
    std::vector<int> only;  // empty: a range
    int anyUpTo = 0;
    int step = 1;
  };
  static RateLimits Rates(AudioFormat format);
  // False when the format cannot store a sound at this rate.
  static bool TakesRate(AudioFormat format, int samplesPerSecond);
  // The rate a sound at samplesPerSecond is written at: its own, or kFallbackRate for a format
  // that cannot take it.
  static int RateFor(AudioFormat format, int samplesPerSecond);
  // The rates a format takes in words, e.g. "8000, 12000, 16000, 24000 or 48000 Hz" or
  // "8000 to 192000 Hz".
  static std::string RatesText(AudioFormat format);
  // "wav, flac, ogg, opus or mp3".
  static std::string Names();

  // Encodes the sound. vbrQuality 0..1 (1 best) applies to the lossy formats; below 0 the
  // library's default quality is used. False with a reason on failure (MemoryHeadroom::kReason
  // when memory runs short). Not for WAV.
  static bool Encode(const OutputSound& sound, AudioFormat format, double vbrQuality,
                     std::vector<std::uint8_t>& out, std::string& reason);

 private:
  // Encode, which may throw std::bad_alloc from our own allocations (never from inside the
  // library).
  static bool EncodeSound(const OutputSound& sound, AudioFormat format, double vbrQuality,
                          std::vector<std::uint8_t>& out, std::string& reason);
};

}  // namespace encoding
