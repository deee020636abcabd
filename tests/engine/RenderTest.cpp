/*
 * Checks what the engine renders through NoiseBuilder::Render and BuildNoise. Each case builds
 * design bytes with DesignBytes, reads them into a NoiseDesign and renders them at one or more
 * qualities. The cases cover frame counts, silence, refused formats, disabled layers, pan,
 * envelopes, wave stepping, random kinds, FM and BuildNoise's output buffer and error codes. The
 * fixture's SetUp must initialise the builder before any render. At decodes one little-endian
 * 16-bit sample, so it applies only to 16-bit buffers.
 */
#include "BuildNoise.h"
#include "DesignBytes.h"
#include "NoiseBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using enginetest::DesignBytes;
using namespace noise;

namespace {

// One output format, laid out as the rows of kQualities.
struct Quality {
  int channels, rate, bits;
};

const Quality kQualities[] = {
    {1, 11025, 8}, {1, 11025, 16}, {1, 22050, 8}, {1, 22050, 16}, {1, 44100, 8}, {1, 44100, 16},
    {2, 11025, 8}, {2, 11025, 16}, {2, 22050, 8}, {2, 22050, 16}, {2, 44100, 8}, {2, 44100, 16},
};

// Volume oscillator that holds w = 32767, so a layer plays at its full main amplitude.
DesignBytes& FullVolume(DesignBytes& d) {
  // Frequency 0 keeps the phase on the first rectangle entry. It must be called right after the
  // main oscillator when the layer has no FM oscillator, because oscillators are read in order.
  return d.Osc(WaveRectangle, 0, 1000);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(builder.Init()); }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void.
  std::unique_ptr<PcmBuffer> Render(const DesignBytes& d, int channels = 1, int rate = 44100,
                                    int bits = 16) {
    DesignSource source(d.bytes.data(), d.bytes.size());
    NoiseDesign design;
    EXPECT_EQ(design.Read(source), ResultOk);
    return builder.Render(design, channels, rate, bits);
  }

  // Sample i of channel c of a 16-bit buffer.
  static int At(const PcmBuffer& pcm, int frame, int channel = 0) {
    // Frames are interleaved by channel at two bytes per sample, low byte first. The int16_t cast
    // restores the sign.
    const std::size_t pos = (static_cast<std::size_t>(frame) * pcm.channels + channel) * 2;
    return static_cast<std::int16_t>(pcm.data[pos] | pcm.data[pos + 1] << 8);
  }

  NoiseBuilder builder;
};

TEST_F(RenderTest, SilenceAndSizesAtEveryQuality) {
  // No layers, a layer without envelope points, and a layer whose main oscillator is None.
  const DesignBytes designs[] = {
      DesignBytes().Header(44100, 0),
      DesignBytes().Header(44100, 1).Raw({0x10}).Osc(WaveSaw, 1000, 1000),
      DesignBytes()
          .Header(44100, 1)
          .Raw({0x74})
          .Envelope({{0, 100}})
          .Osc(WaveNone, 1000, 1000)
          .Osc(WaveSine, 100, 2000)
          .Osc(WaveSaw, 1000, 2000),
  };
  for (const DesignBytes& d : designs) {
    for (const Quality& q : kQualities) {
      auto pcm = Render(d, q.channels, q.rate, q.bits);
      ASSERT_TRUE(pcm);
      EXPECT_EQ(pcm->channels, q.channels);
      EXPECT_EQ(pcm->samplesPerSecond, q.rate);
      EXPECT_EQ(pcm->bitsPerSample, q.bits);
      // 44100 samples at rate r give 44100 / (44100 / r) = r frames.
      EXPECT_EQ(pcm->sampleCount, q.rate);
      ASSERT_EQ(pcm->data.size(), static_cast<std::size_t>(q.rate * q.channels * q.bits / 8));
      // A zero sample is byte 0 at 16 bits and 0 >> 8 + 128 = 128 at 8 bits.
      const std::uint8_t silence = q.bits == 8 ? 128 : 0;
      for (std::uint8_t b : pcm->data) ASSERT_EQ(b, silence);
    }
  }
}

// Frames are samples / (44100 / rate), truncated. For example, 44104 / 4 = 11026 and 22051 / 2 =
// 11025.5 gives 11025. 900000 at 22050 gives 240000 rather than 450000, so the count is limited to
// 480000 samples first.
TEST_F(RenderTest, FrameCountTruncates) {
  const struct {
    std::uint32_t samples;
    int rate;
    int frames;
  } cases[] = {
      {44100, 11025, 11025},   {44101, 11025, 11025},   {44103, 11025, 11025},
      {44104, 11025, 11026},   {3, 11025, 0},           {1, 22050, 0},
      {22050, 44100, 22050},   {22051, 22050, 11025},   {0, 44100, 0},
      {480000, 44100, 480000}, {900000, 22050, 240000}, {441000, 11025, 110250},
  };
  for (const auto& c : cases) {
    auto pcm = Render(DesignBytes().Header(c.samples, 0), 2, c.rate, 16);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleCount, c.frames) << c.samples << " @ " << c.rate;
    // Two channels at 16 bits are four bytes per frame.
    EXPECT_EQ(pcm->data.size(), static_cast<std::size_t>(c.frames) * 4);
  }
}

TEST_F(RenderTest, RefusesWhatItCannotRender) {
  const DesignBytes d = DesignBytes().Header(100, 0);
  int code = 0;
  for (int bits : {0, 1, 12, 24, 32}) {
    NoiseDesign design;
    DesignSource source(d.bytes.data(), d.bytes.size());
    ASSERT_EQ(design.Read(source), ResultOk);
    // The overload with a code argument reports why it refused.
    EXPECT_EQ(builder.Render(design, 2, 44100, bits, code), nullptr) << bits;
    EXPECT_EQ(code, ResultUnsupportedBits);
  }
  EXPECT_EQ(Render(d, 0, 44100, 16), nullptr);
  EXPECT_EQ(Render(d, 3, 44100, 16), nullptr);
  EXPECT_EQ(Render(d, 2, 0, 16), nullptr);

  // A sample count above 2^31 reads as negative and cannot be rendered.
  EXPECT_EQ(Render(DesignBytes().Header(0x80000000u, 0)), nullptr);

  // Render without Init returns null.
  NoiseBuilder notReady;
  NoiseDesign design;
  EXPECT_EQ(notReady.Render(design, 2, 44100, 16), nullptr);
}

// Disabled layers with out-of-range fields, placed before and after the real one, leave the output
// unchanged. They are not clamped either.
TEST_F(RenderTest, DisabledLayersAreSkippedWhateverTheyHold) {
  const DesignBytes one =
      DesignBytes().Header(3000, 1).Raw({0x14}).Envelope({{5, 100}}).Osc(WaveSaw2, 3330, 1500);
  DesignSource source(one.bytes.data(), one.bytes.size());
  NoiseDesign design;
  ASSERT_EQ(design.Read(source), ResultOk);
  auto alone = builder.Render(design, 2, 44100, 16);

  NoiseLayer junk;
  junk.enabled = false;
  junk.envelope.assign(5, EnvelopePoint{-7, 900});
  junk.pan = 500;
  junk.main = Oscillator{99, 1e9f, 1e9f, -5.0f, true};
  junk.fm.type = -4;
  design.layers.insert(design.layers.begin(), junk);
  design.layers.push_back(junk);
  auto mixed = builder.Render(design, 2, 44100, 16);
  ASSERT_TRUE(alone && mixed);
  EXPECT_EQ(mixed->data, alone->data);
  EXPECT_EQ(design.layers[0].pan, 500);  // not clamped either
}

TEST_F(RenderTest, SineAt100HzRepeatsEvery441FramesAndHalvesWithoutVolumeOscillator) {
  // Envelope at 100 % from the start, no volume oscillator: a = v / 2.
  const DesignBytes d =
      DesignBytes().Header(2000, 1).Raw({0x14}).Envelope({{0, 100}}).Osc(WaveSine, 1000, 1000);
  const std::int16_t* sine = builder.Table(WaveSine);
  auto pcm = Render(d, 1, 44100, 16);
  ASSERT_TRUE(pcm);
  // With no volume oscillator w is 0, so a = v * 32767 / 65534 = v / 2. The cast truncates toward
  // zero like integer division.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(At(*pcm, i), sine[i % 441] / 2) << i;

  // At 22050 Hz the step is 2.0 and there are half the frames.
  pcm = Render(d, 1, 22050, 16);
  ASSERT_EQ(pcm->sampleCount, 1000);
  // Step 2 reads table position 2i modulo 441.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(At(*pcm, i), sine[(2 * i) % 441] / 2) << i;
}

TEST_F(RenderTest, FullScaleWaveGivesHalfRangeAndTwoLayersClip) {
  // Rectangle at 100 Hz: 220 frames high, 221 low.
  DesignBytes one =
      DesignBytes().Header(441, 1).Raw({0x14}).Envelope({{0, 100}}).Osc(WaveRectangle, 1000, 1000);
  auto pcm = Render(one);
  // Half of 32767 truncates to 16383.
  for (int i = 0; i < 441; ++i) ASSERT_EQ(At(*pcm, i), i < 220 ? 16383 : -16383) << i;

  DesignBytes two = DesignBytes().Header(441, 2);
  for (int layer = 0; layer < 2; ++layer) {
    two.Raw({0x54}).Envelope({{0, 100}}).Osc(WaveRectangle, 1000, 1000);
    FullVolume(two);
  }
  pcm = Render(two, 2, 44100, 16);
  for (int i = 0; i < 441; ++i) {
    // With full volume each layer gives ±32767, and two of them sum to ±65534, which clips to
    // ±32767.
    ASSERT_EQ(At(*pcm, i, 0), i < 220 ? 32767 : -32767) << i;
    ASSERT_EQ(At(*pcm, i, 1), i < 220 ? 32767 : -32767) << i;
  }
  pcm = Render(two, 1, 44100, 8);
  // 32767 >> 8 + 128 = 255, and -32767 >> 8 = -128 gives 0.
  for (int i = 0; i < 441; ++i) ASSERT_EQ(pcm->data[i], i < 220 ? 255 : 0) << i;
  // One layer at 8 bits: 16383 >> 8 = 63, -16383 >> 8 = -64 (arithmetic shift).
  pcm = Render(one, 1, 44100, 8);
  EXPECT_EQ(pcm->data[0], 63 + 128);
  EXPECT_EQ(pcm->data[300], 128 - 64);
}

TEST_F(RenderTest, PanGains) {
  // Rectangle held at its first entry (frequency 0), full volume: 32767 before gains.
  struct PanCase {
    int pan;
    int left, right, mono;
  };
  // Each value is 32767 times the side's gain, truncated; for example, pan -1 gives right 0.99 and
  // 32439.33 truncates to 32439. Mono follows the left gain.
  const PanCase cases[] = {
      {0, 32767, 32767, 32767},   {-100, 32767, 0, 32767},   {100, 0, 32767, 0},
      {-50, 32767, 16383, 32767}, {25, 24575, 32767, 24575}, {-1, 32767, 32439, 32767},
  };
  for (const PanCase& c : cases) {
    DesignBytes d = DesignBytes()
                        .Header(10, 1)
                        .Raw({0x5C})
                        .Envelope({{0, 100}})
                        .Raw({c.pan})
                        .Osc(WaveRectangle, 0, 1000);
    FullVolume(d);
    auto stereo = Render(d, 2);
    auto mono = Render(d, 1);
    EXPECT_EQ(At(*stereo, 5, 0), c.left) << c.pan;
    EXPECT_EQ(At(*stereo, 5, 1), c.right) << c.pan;
    EXPECT_EQ(At(*mono, 5), c.mono) << c.pan;
  }
}

TEST_F(RenderTest, EnvelopeJumpsOverZeroLengthPointsAndHolds) {
  // (0 ms, 100 %), (100 ms, 0 %), (0 ms, 50 %) on a constant full-scale wave.
  DesignBytes d = DesignBytes()
                      .Header(8000, 1)
                      .Raw({0x54})
                      .Envelope({{0, 100}, {100, 0}, {0, 50}})
                      .Osc(WaveRectangle, 0, 1000);
  FullVolume(d);
  auto pcm = Render(d);
  for (int i = 0; i < 8000; ++i) {
    // The first point has no length, so the level starts at 1.0 and falls over 100 ms = 4410
    // frames. The last point also has no length, so the level jumps to 0.5 and holds there.
    const double e = i < 4410 ? 1.0 + i * -1.0 / 4410 : 0.5;
    ASSERT_EQ(At(*pcm, i), static_cast<int>(32767 * e)) << i;
  }
  EXPECT_EQ(At(*pcm, 0), 32767);
  EXPECT_EQ(At(*pcm, 2205), 16383);
  // 32767 * (1 - 4409 / 4410) is about 7.4, which truncates to 7.
  EXPECT_EQ(At(*pcm, 4409), 7);
  EXPECT_EQ(At(*pcm, 4410), 16383);

  // A rising segment starts from 0 at the first frame and reaches its level after its length.
  DesignBytes rise =
      DesignBytes().Header(100, 1).Raw({0x54}).Envelope({{1, 100}}).Osc(WaveRectangle, 0, 1000);
  FullVolume(rise);
  pcm = Render(rise, 1, 11025);  // 1 ms at 11025 Hz is 11 frames
  for (int i = 0; i < pcm->sampleCount; ++i) {
    // The level starts at 0 and reaches 100 % after the 11 frames of the segment, then holds.
    ASSERT_EQ(At(*pcm, i), i < 11 ? static_cast<int>(32767 * (i * 1.0 / 11)) : 32767) << i;
  }
}

TEST_F(RenderTest, HighestFrequencyAtLowRateStaysOnFirstEntry) {
  // 44100 Hz with offset 50 % (phase 220.5): at 11025 Hz the step is 1764, the phase wraps
  // past 441 twice and is reset to 0 every frame; at 44100 Hz the step is one whole cycle.
  const DesignBytes d = DesignBytes()
                            .Header(4000, 1)
                            .Raw({0x14})
                            .Envelope({{0, 100}})
                            .Osc(WaveSaw, 441000, 1000, 500);
  const int atOffset = builder.Table(WaveSaw)[220] / 2;
  auto low = Render(d, 1, 11025);
  EXPECT_EQ(At(*low, 0), atOffset);
  // After frame 0 the phase is at least 1764, one subtraction leaves it at or above 441, and it is
  // set to 0, the saw's first entry.
  for (int i = 1; i < low->sampleCount; ++i) ASSERT_EQ(At(*low, i), 32767 / 2) << i;
  auto high = Render(d, 1, 44100);
  for (int i = 0; i < high->sampleCount; ++i) ASSERT_EQ(At(*high, i), atOffset) << i;
}

TEST_F(RenderTest, RandomKindsWalkTheRandomTable) {
  const std::int16_t* r = builder.RandomTable();
  auto randomDesign = [](int type, int offset10) {
    DesignBytes d = DesignBytes()
                        .Header(1400, 1)
                        .Raw({0x54})
                        .Envelope({{0, 100}})
                        .Osc(type, 1000, 1000, offset10);
    return FullVolume(d);
  };
  // Random2 holds 0 for its first cycle, then one table sample per cycle from its start.
  auto held = Render(randomDesign(WaveRandom2, 0));
  for (int i = 0; i < 1400; ++i) {
    // With offset 0 the held value after cycle k is r[k - 1].
    ASSERT_EQ(At(*held, i), i < 441 ? 0 : r[i / 441 - 1]) << i;
  }
  // Random ramps from 0 to the sample at its start position, then from sample to sample.
  auto ramp = Render(randomDesign(WaveRandom, 500));  // start position 22050
  for (int i = 0; i < 1400; ++i) {
    const int cycle = i / 441, p = i % 441;
    const int from = cycle == 0 ? 0 : r[22050 + cycle - 1];
    const int to = r[22050 + cycle];
    // This mirrors the integer ramp: the product is formed before dividing by 441.
    ASSERT_EQ(At(*ramp, i), p * (to - from) / 441 + from) << i;
  }
  // Offset 100 % starts at position 0 like offset 0 %.
  for (int type : {WaveRandom, WaveRandom2}) {
    // Offset 100 makes position 44100, which is reset to 0.
    EXPECT_EQ(Render(randomDesign(type, 1000))->data, Render(randomDesign(type, 0))->data);
  }
}

TEST_F(RenderTest, FmOscillatorBendsThePitchThroughTheFrequencyTable) {
  // A held full-scale FM value t = +-12800 picks table entry 1536 +- 800.
  const float* f = builder.FrequencyTable();
  const std::int16_t* saw = builder.Table(WaveSaw);
  for (int reverse : {0, 1}) {
    const DesignBytes d = DesignBytes()
                              .Header(3000, 1)
                              .Raw({0x34})
                              .Envelope({{0, 100}})
                              .Osc(WaveSaw, 1000, 1000)
                              .Osc(WaveRectangle, 0, 1000, 0, reverse);
    auto pcm = Render(d);
    // The rectangle at frequency 0 holds its first entry, which scales to t = 12800, and (12800 +
    // 24576) / 16 = 2336. Reversed, t = -12800 gives 736.
    const double factor = f[reverse ? 736 : 2336];
    double phase = 0;
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(At(*pcm, i), saw[static_cast<int>(phase)] / 2) << i;
      phase += factor * 1.0;
      // The factor is below 441, so one subtraction always keeps the phase inside the cycle.
      if (phase >= 441) phase -= 441;
    }
  }
}

TEST_F(RenderTest, BuildNoiseHandsOverExactlyThePcmBytes) {
  const std::uint8_t example[] = {'G',  'R',  'A',  'L',  'M',  'I',  'X',  '-',  0x62, 0x03, 0x33,
                                  0x01, 0xA2, 0xAC, 0x01, 0x01, 0x14, 0x03, 0x0A, 0x64, 0xC8, 0x01,
                                  0x32, 0xA2, 0x02, 0x00, 0x01, 0x00, 0xB0, 0x22, 0xF4, 0x03, 0x00};
  // Starts non-empty to show that BuildNoise replaces the contents rather than appending.
  std::vector<std::uint8_t> pcm{1, 2, 3};
  for (const Quality& q : kQualities) {
    DesignSource source(example, sizeof example);
    ASSERT_TRUE(BuildNoise(&builder, {q.channels, q.rate, q.bits}, source, pcm));
    EXPECT_EQ(pcm.size(),
              static_cast<std::size_t>(22050 / (44100 / q.rate)) * q.channels * q.bits / 8);
  }
  // Sine 440 Hz at 50 %, no volume oscillator: peaks stay under a quarter of full scale.
  DesignSource source(example, sizeof example);
  ASSERT_TRUE(BuildNoise(&builder, RenderQuality{}, source, pcm));
  int peak = 0;
  for (std::size_t i = 0; i < pcm.size(); i += 2) {
    const int s = static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8);
    peak = std::max(peak, std::abs(s));
  }
  EXPECT_GT(peak, 7000);
  EXPECT_LE(peak, 8192);

  const std::uint8_t newer[] = {'G', 'R',  'A',  'L',  'M',  'I', 'X',
                                '-', 0x63, 0x03, 0x33, 0x01, 0,   0};
  DesignSource bad(newer, sizeof newer);
  EXPECT_FALSE(BuildNoise(&builder, RenderQuality{}, bad, pcm));
  // A failed build leaves the output vector empty.
  EXPECT_TRUE(pcm.empty());

  // Refilled to check that each following failure empties it again.
  pcm.assign(4, 9);
  DesignSource s1(example, sizeof example);
  EXPECT_FALSE(BuildNoise(&builder, {2, 44100, 24}, s1, pcm));
  EXPECT_TRUE(pcm.empty());
  DesignSource s2(example, sizeof example);
  EXPECT_FALSE(BuildNoise(nullptr, RenderQuality{}, s2, pcm));
  NoiseBuilder notReady;
  DesignSource s3(example, sizeof example);
  EXPECT_FALSE(BuildNoise(&notReady, RenderQuality{}, s3, pcm));
}

// A render into an image writes every byte behind the kept header itself: storage full of
// stale bytes gives the same PCM as a fresh buffer, and a big enough image is not reallocated.
TEST_F(RenderTest, BuildNoiseIntoAnImageWritesEveryBytePastTheHeader) {
  DesignBytes loud;  // a saw panned hard left at full volume
  FullVolume(
      loud.Header(4410, 1).Raw({0x5C}).Envelope({{0, 100}}).Raw({0x9C}).Osc(WaveSaw, 4400, 1000));
  const DesignBytes designs[] = {DesignBytes().Header(4410, 0), loud};  // silence: 0 or 128
  constexpr std::size_t kHeader = 46;
  for (const DesignBytes& d : designs) {
    for (const Quality& q : kQualities) {
      SCOPED_TRACE(::testing::Message() << q.channels << "ch " << q.rate << " Hz " << q.bits);
      std::vector<std::uint8_t> fresh;
      DesignSource s1(d.bytes.data(), d.bytes.size());
      ASSERT_TRUE(BuildNoise(&builder, {q.channels, q.rate, q.bits}, s1, fresh));

      // Fills the whole capacity with 0xA5 and then shrinks the size to the header, so the stale
      // bytes stay in storage the build must overwrite.
      PcmBytes image(kHeader + fresh.size() + 100, 0xA5);  // stale bytes in the whole capacity
      for (std::size_t i = 0; i < kHeader; ++i) image[i] = static_cast<std::uint8_t>(i);
      image.resize(kHeader);
      const std::uint8_t* storage = image.data();
      DesignSource s2(d.bytes.data(), d.bytes.size());
      ASSERT_TRUE(BuildNoise(&builder, {q.channels, q.rate, q.bits}, s2, image, kHeader));
      ASSERT_EQ(image.size(), kHeader + fresh.size());
      // An unchanged data pointer shows that the image was not reallocated.
      EXPECT_EQ(image.data(), storage);
      for (std::size_t i = 0; i < kHeader; ++i) ASSERT_EQ(image[i], i);
      // Equality with a fresh render shows that no stale 0xA5 byte survived.
      EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), image.begin() + kHeader));
    }
  }
}

TEST_F(RenderTest, BuildNoiseSaysWhyItFailed) {
  const std::vector<std::uint8_t> good = DesignBytes().Header(441, 0).bytes;
  std::vector<std::uint8_t> newer = good;
  newer[8] = 0x63;  // version 20120419
  std::vector<std::uint8_t> notDesign = good;
  notDesign[0] = 'X';
  NoiseBuilder notReady;
  const struct {
    const char* what;
    const NoiseBuilder* builder;
    // Binds to vectors that outlive the loop.
    const std::vector<std::uint8_t>& bytes;
    RenderQuality quality;
    ResultCode code;
  } cases[] = {
      {"success", &builder, good, {}, ResultOk},
      {"newer version", &builder, newer, {}, ResultVersionTooNew},
      {"not a design", &builder, notDesign, {}, ResultBadMagic},
      {"24 bits", &builder, good, {2, 44100, 24}, ResultUnsupportedBits},
      {"3 channels", &builder, good, {3, 44100, 16}, ResultUnsupportedFormat},
      {"no builder", nullptr, good, {}, ResultNotReady},
      {"builder not ready", &notReady, good, {}, ResultNotReady},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DesignSource source(c.bytes.data(), c.bytes.size());
    PcmBytes image(46, 7);
    const BuildResult result = BuildNoise(c.builder, c.quality, source, image, 46);
    EXPECT_EQ(result.code(), c.code);
    EXPECT_EQ(result.ok(), c.code == ResultOk);
    // error() converts to false only on success.
    EXPECT_EQ(static_cast<bool>(result.error()), c.code != ResultOk);
    if (c.code == ResultOk) continue;
    EXPECT_EQ(image.size(), 46u) << "a failed build leaves only the kept bytes";
    // Failures are reported as std::error_code values in the engine's own category, each with a
    // non-empty message.
    EXPECT_EQ(result.error().category().name(), std::string("noise engine"));
    EXPECT_EQ(result.error(), make_error_code(c.code));
    EXPECT_FALSE(result.error().message().empty());
  }
}

}  // namespace
