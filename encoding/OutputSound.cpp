/*
 * Holds a sound as one WAV image, with its format fields kept beside it. TakeFrom, CopyFrom or
 * Reset fill it; Value and SetValue read and write single samples in the PCM after the header;
 * WriteHeader keeps the header's data size in step with the buffer. Samples are unsigned bytes
 * offset by 128 at 8 bits, and little-endian signed pairs at any other width.
 */
#include "encoding/OutputSound.h"

#include "design/WavHeader.h"

namespace encoding {

void OutputSound::TakeFrom(gmxio::GralmixSound& sound) {
  // Cleared first, so the swap leaves the document with an empty image.
  image_.clear();
  image_.swap(sound.image);
  channels_ = static_cast<int>(sound.channels);
  rate_ = static_cast<int>(sound.samplesPerSecond);
  bits_ = static_cast<int>(sound.bitsPerSample);
}

void OutputSound::CopyFrom(const gmxio::GralmixSound& sound) {
  image_ = sound.image;
  channels_ = static_cast<int>(sound.channels);
  rate_ = static_cast<int>(sound.samplesPerSecond);
  bits_ = static_cast<int>(sound.bitsPerSample);
}

void OutputSound::GiveBack(gmxio::GralmixSound& sound) {
  // After the swap this object holds what the document had, and clearing it leaves this object
  // without an image.
  sound.image.swap(image_);
  image_.clear();
}

void OutputSound::Reset(int channels, int samplesPerSecond, int bitsPerSample, std::size_t frames) {
  channels_ = channels;
  rate_ = samplesPerSecond;
  bits_ = bitsPerSample;
  // One byte per sample at 8 bits, two otherwise: 100 stereo 16-bit frames take 400 bytes.
  const std::size_t bytes = frames * static_cast<std::size_t>(channels) * (bits_ == 8 ? 1 : 2);
  // 128 is silence for unsigned 8-bit samples and 0 for signed 16-bit ones; WriteHeader then
  // overwrites the first kHeaderSize bytes.
  image_.assign(kHeaderSize + bytes, bits_ == 8 ? 128 : 0);
  WriteHeader();
}

std::size_t OutputSound::Frames() const {
  if (!HasImage() || channels_ <= 0) return 0;
  // Integer division drops any trailing partial frame.
  return (image_.size() - kHeaderSize) /
         (static_cast<std::size_t>(channels_) * (bits_ == 8 ? 1 : 2));
}

void OutputSound::SetValue(std::size_t index, int value) {
  std::uint8_t* pcm = image_.data() + kHeaderSize;
  if (bits_ == 8) {
    pcm[index] = static_cast<std::uint8_t>(value + 128);
  } else {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    pcm[2 * index] = static_cast<std::uint8_t>(bits & 0xFF);
    pcm[2 * index + 1] = static_cast<std::uint8_t>(bits >> 8);
  }
}

const std::int16_t* OutputSound::Samples16(std::vector<std::int16_t>& storage) const {
  if (bits_ == 16) {
    // Little-endian PCM behind a header of an even size: the samples as they lie.
    return reinterpret_cast<const std::int16_t*>(image_.data() + kHeaderSize);
  }
  storage.resize(Samples());
  for (std::size_t i = 0; i < storage.size(); ++i) {
    // Scaling by 256 puts the 8-bit value in the top byte: -128 becomes -32768, and 127 becomes
    // 32512.
    storage[i] = static_cast<std::int16_t>(Value(i) * 256);
  }
  return storage.data();
}

void OutputSound::WriteHeader() {
  // The data size comes from the buffer's length, so this must run after the buffer has its final
  // size.
  gmxio::WavHeader::Write(image_.data(), channels_, rate_, bits_,
                          static_cast<std::uint32_t>(image_.size() - kHeaderSize));
}

}  // namespace encoding
