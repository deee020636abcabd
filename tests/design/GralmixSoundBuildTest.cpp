/*
 * Checks that Build turns a design into a complete WAV image: a fixed 46-byte header followed by
 * PCM data, with pcmOffset, pcmSize and Pcm() pointing into that image. The tests cover exact
 * sizes for several output qualities, repeatable output, reuse of the image storage across
 * rebuilds, the ten-second limit on sampleCount, and failed builds that leave the sound empty.
 * SoundEngine::BuildQuality is read afterwards to show that only a successful build changes the
 * quality the engine keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "design/GralmixSound.h"
#include "design/SoundEngine.h"
#include "engine/EngineError.h"
#include "tests/files/FileTestUtil.h"

using doctest::Bytes;
using doctest::Design;
using doctest::LE;
using gmxio::GralmixSound;

namespace {

// Checks the header field by field against the WAV layout: an 18-byte fmt chunk whose extension
// size is zero, so the data starts at 46. The RIFF size counts everything after its own 8 bytes,
// 46 + n - 8 = n + 38. For 16-bit stereo at 44100 Hz the block is 2 × 2 = 4 bytes and the byte
// rate 44100 × 4 = 176400.
void ExpectHeader(const GralmixSound& s, int channels, int rate, int bits, std::uint32_t n) {
  const auto& b = s.image;
  ASSERT_EQ(b.size(), 46u + n);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(LE(b, 4, 4), n + 38);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(LE(b, 16, 4), 18u);
  EXPECT_EQ(LE(b, 20, 2), 1u);
  EXPECT_EQ(LE(b, 22, 2), static_cast<std::uint32_t>(channels));
  EXPECT_EQ(LE(b, 24, 4), static_cast<std::uint32_t>(rate));
  EXPECT_EQ(LE(b, 28, 4), static_cast<std::uint32_t>(rate * bits / 8 * channels));
  EXPECT_EQ(LE(b, 32, 2), static_cast<std::uint32_t>(bits / 8 * channels));
  EXPECT_EQ(LE(b, 34, 2), static_cast<std::uint32_t>(bits));
  EXPECT_EQ(LE(b, 36, 2), 0u);
  EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "data");
  EXPECT_EQ(LE(b, 42, 4), n);
  EXPECT_EQ(s.pcmOffset, 46);
  EXPECT_EQ(s.pcmSize, static_cast<int>(n));
  EXPECT_EQ(s.Pcm(), b.data() + 46);
}

}  // namespace

TEST(GralmixSoundBuild, SilentDesignsGiveTheExactImage) {
  const struct {
    int seconds10;  // length in tenths of a second
    int channels, rate, bits;
    std::uint32_t dataSize;
  } cases[] = {
      {10, 2, 44100, 16, 176400},  // the default document: 176446 bytes
      {10, 1, 11025, 8, 11025},   {100, 2, 44100, 16, 1764000},  // 10 s
      {5, 1, 22050, 16, 22050},   {5, 2, 11025, 8, 11024},
  };
  // The expected sizes count sampleCount in 44100ths of a second and truncate the frame count. In
  // the last case 22050 samples give 22050 × 11025 / 44100 = 5512.5, so 5512 frames × 2 channels ×
  // 1 byte = 11024.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataSize);
    GralmixSound s;
    s.sampleCount = 4410 * c.seconds10;
    s.channels = static_cast<gmxio::GMXCHANNEL>(c.channels);
    s.samplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(c.rate);
    s.bitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(c.bits);
    s.Build();
    ExpectHeader(s, c.channels, c.rate, c.bits, c.dataSize);
    // Silence is the midpoint of each sample format: 128 for unsigned 8-bit samples, 0 for signed
    // 16-bit ones.
    const std::uint8_t silence = c.bits == 8 ? 128 : 0;
    EXPECT_TRUE(std::all_of(s.image.begin() + 46, s.image.end(),
                            [&](std::uint8_t v) { return v == silence; }));
  }
}

TEST(GralmixSoundBuild, BuildingTwiceGivesTheSameImage) {
  GralmixSound s;
  s.sampleCount = 8820;
  s.layerEnabled[0] = true;
  s.layers[0].points[0] = {true, 0.01, 100};
  s.layers[0].main = {4, false, 2000.0, 100.0, 30.0};  // Random
  s.layers[0].fm = {1, true, 7.0, 20.0, 0.0};
  s.layers[0].pan = 40;
  s.Build();
  const Bytes first(s.image.begin(), s.image.end());
  ExpectHeader(s, 2, 44100, 16, 8820 * 4);
  // The layer with a raised envelope point must give non-zero samples, or the equality checks
  // below would pass on plain silence.
  EXPECT_TRUE(std::any_of(first.begin() + 46, first.end(), [](std::uint8_t v) { return v != 0; }));
  // A rebuild reuses the image's storage.
  const std::uint8_t* storage = s.image.data();
  s.Build();
  // The main oscillator is of type 4, yet a second build gives identical bytes, so the output
  // depends only on the design.
  EXPECT_EQ(s.image, first);
  EXPECT_EQ(s.image.data(), storage);
  s.sampleCount = 4410;
  s.Build();
  ExpectHeader(s, 2, 44100, 16, 4410 * 4);
  EXPECT_EQ(s.image.data(), storage) << "a shorter sound fits in the same storage";
}

TEST(GralmixSoundBuild, BuildAppliesTheWritersLimits) {
  GralmixSound s;
  s.sampleCount = 500000;
  s.Build();
  // Build limits sampleCount in place to 441000, ten seconds at 44100, and sizes the data from
  // that: 441000 × 4 bytes per stereo 16-bit frame = 1764000.
  EXPECT_EQ(s.sampleCount, 441000);
  EXPECT_EQ(s.pcmSize, 1764000);
}

TEST(GralmixSoundBuild, UnbuildableDocumentsEndWithoutASound) {
  GralmixSound built;
  // Build reports success as an empty error code, which tests false.
  ASSERT_FALSE(built.Build()) << "no error";
  ASSERT_GT(built.pcmSize, 0);

  GralmixSound newer;
  newer.Read(Design({0xC4, 0xD8, 0x02, 0x00}));
  newer = built;  // start from a built sound: the failed build must drop it
  newer.version = 20120419;
  EXPECT_EQ(newer.Build(), noise::make_error_code(noise::ResultVersionTooNew));
  EXPECT_TRUE(newer.image.empty());
  EXPECT_EQ(newer.pcmSize, 0);
  EXPECT_EQ(newer.pcmOffset, 0);
  EXPECT_EQ(newer.Pcm(), nullptr);

  const struct {
    int channels, rate, bits;
  } invalid[] = {{3, 44100, 16}, {0, 44100, 16}, {2, 8000, 16}, {2, 44100, 24}, {1, 11025, 0}};
  noise::RenderQuality engineQuality;
  for (const auto& q : invalid) {
    // Copy construction drops the image, so it is the assignment that gives s the built image. The
    // checks below then show that a refused quality clears that image.
    GralmixSound s(built);
    s = built;
    s.channels = static_cast<gmxio::GMXCHANNEL>(q.channels);
    s.samplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(q.rate);
    s.bitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(q.bits);
    EXPECT_FALSE(s.HasValidQuality());
    EXPECT_EQ(s.Build(), noise::make_error_code(noise::ResultUnsupportedFormat));
    EXPECT_EQ(s.pcmSize, 0) << q.channels << " " << q.rate << " " << q.bits;
    EXPECT_TRUE(s.image.empty());
    // The engine's quality stays at the last valid build's.
    engineQuality = gmxio::SoundEngine::BuildQuality();
    EXPECT_EQ(engineQuality.channels, 2);
    EXPECT_EQ(engineQuality.samplesPerSecond, 44100);
    EXPECT_EQ(engineQuality.bitsPerSample, 16);
  }

  GralmixSound mono;
  mono.channels = gmxio::GMXCHANNEL_MONO;
  mono.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_22050;
  mono.bitsPerSample = gmxio::GMXSAMPLEBIT_8;
  // A valid build with new settings does replace the quality the engine keeps.
  mono.Build();
  engineQuality = gmxio::SoundEngine::BuildQuality();
  EXPECT_EQ(engineQuality.channels, 1);
  EXPECT_EQ(engineQuality.samplesPerSecond, 22050);
  EXPECT_EQ(engineQuality.bitsPerSample, 8);
}
