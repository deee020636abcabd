#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "design/GralmixSound.h"
#include "design/WavHeader.h"
#include "engine/PcmBytes.h"

namespace encoding {

// A built sound on its way to a file: a WAV image (the document's 46-byte header, then the
// interleaved samples) at any rate from 8000 to 192000 Hz. Taken from a build it is the
// document's image byte for byte; a resampled or scaled sound keeps that header's layout.
class OutputSound {
 public:
  static constexpr std::size_t kHeaderSize = gmxio::WavHeader::kSize;

  // Moves the document's built image in (the document is left without one) and back.
  void TakeFrom(gmxio::GralmixSound& sound);
  void GiveBack(gmxio::GralmixSound& sound);
  // Copies the document's built image in; the document keeps its own.
  void CopyFrom(const gmxio::GralmixSound& sound);
  // A sound of the given format with frames of silence, for callers that fill it by SetValue.
  void Reset(int channels, int samplesPerSecond, int bitsPerSample, std::size_t frames);

  bool HasImage() const { return image_.size() >= kHeaderSize; }
  const noise::PcmBytes& Image() const { return image_; }
  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  int Bits() const { return bits_; }
  std::size_t Frames() const;
  std::size_t Samples() const { return Frames() * static_cast<std::size_t>(channels_); }
  double Seconds() const { return rate_ > 0 ? static_cast<double>(Frames()) / rate_ : 0.0; }
  // 128 at 8 bits, 32768 at 16: a sample counts from -FullScale() to FullScale() - 1.
  int FullScale() const { return bits_ == 8 ? 128 : 32768; }

  // One sample's signed value, by its index among the interleaved samples.
  int Value(std::size_t index) const {
    const std::uint8_t* pcm = image_.data() + kHeaderSize;
    if (bits_ == 8) return pcm[index] - 128;
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(pcm[2 * index] | (pcm[2 * index + 1] << 8)));
  }
  void SetValue(std::size_t index, int value);
  // The samples as 16-bit values, interleaved (8-bit ones move to the top byte): a 16-bit sound's
  // own PCM, or storage filled for an 8-bit one.
  const std::int16_t* Samples16(std::vector<std::int16_t>& storage) const;

 private:
  void WriteHeader();

  noise::PcmBytes image_;
  int channels_ = 0;
  int rate_ = 0;
  int bits_ = 16;
};

}  // namespace encoding
