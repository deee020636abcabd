#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "design/WavHeader.h"
#include "encoding/OutputSound.h"

namespace {

// The canonical header, spelt out field by field here rather than through our writer.
std::vector<std::uint8_t> ExpectedHeader(int channels, int rate, int bits, std::uint32_t data) {
  std::vector<std::uint8_t> h;
  const auto tag = [&h](const std::string& t) { h.insert(h.end(), t.begin(), t.end()); };
  const auto le = [&h](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
  };
  tag("RIFF");
  le(data + 38, 4);
  tag("WAVE");
  tag("fmt ");
  le(18, 4);
  le(1, 2);
  le(channels, 2);
  le(rate, 4);
  le(rate * channels * bits / 8, 4);
  le(channels * bits / 8, 2);
  le(bits, 2);
  le(0, 2);
  tag("data");
  le(data, 4);
  return h;
}

std::vector<std::uint8_t> HeaderOf(const noise::PcmBytes& image) {
  return {image.begin(), image.begin() + static_cast<std::ptrdiff_t>(gmxio::WavHeader::kSize)};
}

}  // namespace

// A built document and a sound made for a file (resampled, say) carry the same header for the
// same format, and both are the canonical 46-byte one.
TEST(WavHeader, DocumentAndOutputSoundWriteTheSameHeader) {
  struct Case {
    gmxio::GMXCHANNEL channels;
    gmxio::GMXSAMPLESPERSEC rate;
    gmxio::GMXSAMPLEBIT bits;
  };
  const Case cases[] = {
      {gmxio::GMXCHANNEL_MONO, gmxio::GMXSAMPLESPERSEC_11025, gmxio::GMXSAMPLEBIT_8},
      {gmxio::GMXCHANNEL_STEREO, gmxio::GMXSAMPLESPERSEC_22050, gmxio::GMXSAMPLEBIT_8},
      {gmxio::GMXCHANNEL_MONO, gmxio::GMXSAMPLESPERSEC_44100, gmxio::GMXSAMPLEBIT_16},
      {gmxio::GMXCHANNEL_STEREO, gmxio::GMXSAMPLESPERSEC_44100, gmxio::GMXSAMPLEBIT_16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.rate) + " Hz " +
                 std::to_string(c.bits) + " bits");
    gmxio::GralmixSound sound;
    sound.sampleCount = 4410;
    sound.layerEnabled[0] = true;
    sound.layers[0].main.type = 1;
    sound.channels = c.channels;
    sound.samplesPerSecond = c.rate;
    sound.bitsPerSample = c.bits;
    ASSERT_FALSE(sound.Build());
    const auto data = static_cast<std::uint32_t>(sound.pcmSize);
    const std::size_t frameBytes = static_cast<std::size_t>(c.channels) * c.bits / 8;
    ASSERT_GT(data, 0u);
    EXPECT_EQ(HeaderOf(sound.image), ExpectedHeader(c.channels, c.rate, c.bits, data));

    encoding::OutputSound out;
    out.Reset(c.channels, c.rate, c.bits, data / frameBytes);
    EXPECT_EQ(HeaderOf(out.Image()), HeaderOf(sound.image));
  }
}

// The largest rate a file is written at still gives the right byte rate and sizes.
TEST(WavHeader, WritesSizesAndByteRateOfAnyRate) {
  std::vector<std::uint8_t> header(gmxio::WavHeader::kSize);
  gmxio::WavHeader::Write(header.data(), 2, 192000, 16, 0x01020304u);
  EXPECT_EQ(header, ExpectedHeader(2, 192000, 16, 0x01020304u));
}
