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
  // "wav", "flac", "ogg" (Vorbis), "opus", "mp3", any case. False for another name.
  static bool FromName(const std::string& name, AudioFormat& format);
  // The format a file name asks for by its extension (".ogg" and ".oga" are Vorbis).
  static bool FromExtension(const std::string& fileName, AudioFormat& format);
  // The extension written for a format, with its dot: ".wav", ".flac", ".ogg", ".opus", ".mp3".
  static const char* Extension(AudioFormat format);
  static const char* Name(AudioFormat format);
  static bool IsLossy(AudioFormat format);

  // False when the format cannot store a sound at this rate (Opus takes only 8, 12, 16, 24 and
  // 48 kHz).
  static bool TakesRate(AudioFormat format, int samplesPerSecond);
  // The rate a sound at samplesPerSecond is written at: its own, or 48000 Hz for Opus.
  static int RateFor(AudioFormat format, int samplesPerSecond);
  // "wav, flac, ogg, opus or mp3".
  static std::string Names();

  // Encodes the sound. vbrQuality 0..1 (1 best) applies to the lossy formats; below 0 the
  // library's default quality is used. False with a reason on failure. Not for WAV.
  static bool Encode(const OutputSound& sound, AudioFormat format, double vbrQuality,
                     std::vector<std::uint8_t>& out, std::string& reason);
};

}  // namespace encoding
