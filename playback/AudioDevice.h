#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace gmxio {

// Linear PCM as the WAV image stores it: 8-bit unsigned or 16-bit signed
// little-endian, channels interleaved.
struct PcmFormat {
  int channels = 0;
  int samplesPerSecond = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
  int bytesPerSecond = 0;

  // The format of interleaved frames of the given shape; block size and byte rate follow from it.
  static PcmFormat Of(int channels, int samplesPerSecond, int bitsPerSample) {
    PcmFormat format;
    format.channels = channels;
    format.samplesPerSecond = samplesPerSecond;
    format.bitsPerSample = bitsPerSample;
    format.blockAlign = bitsPerSample * channels / 8;
    format.bytesPerSecond = format.blockAlign * samplesPerSecond;
    return format;
  }

  bool operator==(const PcmFormat& other) const {
    return channels == other.channels && samplesPerSecond == other.samplesPerSecond &&
           bitsPerSample == other.bitsPerSample && blockAlign == other.blockAlign &&
           bytesPerSecond == other.bytesPerSecond;
  }
  bool operator!=(const PcmFormat& other) const { return !(*this == other); }
};

// The output device as playback uses it: one buffer at a time, played once in
// the background, cut off at once on reset. Every call returns without waiting
// for the sound. Calls on a device that is not open fail harmlessly.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Opens output for the given format; false when the device refuses it
  // (nothing plays until the next successful open).
  virtual bool Open(const PcmFormat& format) = 0;

  // Hands the device the bytes to play. The device may read them from
  // Write until the next Reset or Close, so the caller keeps them unchanged.
  virtual bool Prepare(const std::uint8_t* data, std::size_t length) = 0;

  // Starts playing the prepared bytes once, in the background.
  virtual bool Write() = 0;

  // Stops output at once; afterwards the device no longer reads the buffer.
  virtual void Reset() = 0;

  // Lets go of the buffer and of the format opened for it.
  virtual void Close() = 0;

  // True while written bytes have not all been played yet. Only tools that
  // must wait for the end of a sound ask this; the editor never does.
  virtual bool IsPlaying() const = 0;

  // Waits until the written bytes have all been played (woken by the device itself, not by
  // polling), or the sound was reset, or the limit passed. True unless the limit passed first.
  virtual bool WaitUntilPlayed(std::chrono::milliseconds limit) = 0;
};

}  // namespace gmxio
