// The renderer's output must not change by a single byte: it is compared against an
// unoptimised transcription of the rules on many generated designs, and a few designs have
// their output pinned by checksum.

#include "BuildNoise.h"
#include "DesignBytes.h"
#include "NoiseBuilder.h"
#include "ReferenceRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using enginetest::DesignBytes;
using namespace noise;

namespace {

// Each row is {channels, rate, bits}: both channel counts times three rates times both sample
// sizes.
const int kQualities[12][3] = {
    {1, 11025, 8}, {1, 11025, 16}, {1, 22050, 8}, {1, 22050, 16}, {1, 44100, 8}, {1, 44100, 16},
    {2, 11025, 8}, {2, 11025, 16}, {2, 22050, 8}, {2, 22050, 16}, {2, 44100, 8}, {2, 44100, 16},
};

// Small deterministic generator (splitmix64), the same on every platform.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  // Adds the fixed increment, then applies two xor-shift-multiply rounds and a final xor-shift, so
  // a seed always yields the same sequence.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0. Results are taken modulo n.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  template <typename T, std::size_t N>
  T Pick(const T (&values)[N]) {
    return values[Below(N)];
  }

 private:
  std::uint64_t state_;
};

void AddOscillator(Dice& dice, DesignBytes& d) {
  // Edge values sit on 0 and far above normal ranges so that clamping in Render is exercised
  // alongside ordinary values.
  const std::uint32_t edgeFreq[] = {0, 1, 10, 1000, 4400, 441000, 441001, 4000000000u};
  const std::uint32_t edgeOffset[] = {0, 1, 500, 999, 1000, 1001};
  int type = static_cast<int>(dice.Below(17));
  // One oscillator in four is forced to a random kind, since those walk the random table instead
  // of a wave table.
  if (dice.Below(4) == 0) type = dice.Below(2) ? WaveRandom : WaveRandom2;
  const std::uint32_t freq = dice.Below(3) == 0 ? dice.Pick(edgeFreq) : dice.Below(60000);
  const std::uint32_t vol = dice.Below(4) == 0 ? dice.Pick(edgeFreq) : dice.Below(2200);
  const std::uint32_t off = dice.Below(2) == 0 ? dice.Pick(edgeOffset) : dice.Below(1000);
  d.Osc(type, freq, vol, off, static_cast<int>(dice.Below(3)));
}

DesignBytes RandomDesign(Dice& dice, std::uint32_t maxSamples) {
  // The 0xFFFFFFFF entry and levels up to 299 go past what clamping allows.
  const std::uint32_t edgeX[] = {0, 0, 1, 2, 10, 10000, 20000, 0xFFFFFFFFu};
  const int layers = static_cast<int>(dice.Below(5));
  DesignBytes d = DesignBytes().Header(dice.Below(maxSamples), layers);
  for (int l = 0; l < layers; ++l) {
    // The two low bits stay 0. 0x04 adds envelope points, 0x08 adds one extra byte, and 0x10, 0x20
    // and 0x40 each add an oscillator in that order.
    int flags = static_cast<int>(dice.Below(32)) << 2;
    if (dice.Below(3)) flags |= 0x14;  // mostly audible
    d.Raw({flags});
    if (flags & 0x04) {
      const int points = static_cast<int>(dice.Below(4));
      d.Varint(points);
      for (int p = 0; p < points; ++p) {
        d.Varint(dice.Below(2) ? dice.Pick(edgeX) : dice.Below(300));
        d.Varint(dice.Below(8) == 0 ? dice.Below(300) : dice.Below(101));
      }
    }
    if (flags & 0x08) d.Raw({static_cast<int>(dice.Below(256))});
    for (int bit : {0x10, 0x20, 0x40}) {
      if (flags & bit) AddOscillator(dice, d);
    }
  }
  return d;
}

class RenderExactnessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(builder.Init()); }
  NoiseBuilder builder;
};

TEST_F(RenderExactnessTest, MatchesThePlainTranscriptionOnGeneratedDesigns) {
  Dice dice(20120418);
  int audible = 0;
  for (int round = 0; round < 200; ++round) {
    // Every tenth round allows up to 480000 samples; the others stay short to keep the run quick.
    const DesignBytes d = RandomDesign(dice, round % 10 == 0 ? 480000 : 12000);
    for (const auto& q : kQualities) {
      // The design is read again for each quality because Render clamps it in place.
      DesignSource source(d.bytes.data(), d.bytes.size());
      NoiseDesign design;
      ASSERT_EQ(design.Read(source), ResultOk) << round;
      auto pcm = builder.Render(design, q[0], q[1], q[2]);  // clamps the design
      ASSERT_TRUE(pcm) << round;
      // Runs after Render so that the reference sees the clamped design it requires.
      const auto expected = enginetest::ReferenceRender(builder, design, q[0], q[1], q[2]);
      ASSERT_EQ(pcm->data.size(), expected.size()) << round;
      ASSERT_TRUE(pcm->data == expected)
          << "design " << round << " at " << q[0] << "ch " << q[1] << " Hz " << q[2] << " bits";
      // Counted once per round at a single quality, so more than 100 means over half of the 200
      // designs make a nonzero byte.
      if (q[2] == 16 && q[0] == 2 && q[1] == 44100) {
        for (std::uint8_t b : expected) {
          if (b != 0) {
            ++audible;
            break;
          }
        }
      }
    }
  }
  EXPECT_GT(audible, 100) << audible;  // the generated designs really make sound
}

// FNV-1a continued from h, so chaining over the twelve renders gives one checksum per design.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes, std::uint64_t h) {
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

TEST_F(RenderExactnessTest, PinnedOutputOfFixedDesigns) {
  // Worked example; a four-layer design with FM at 200 % including random kinds; a design
  // with every wave type spread over its layers' oscillators.
  const DesignBytes designs[] = {
      DesignBytes()
          .Header(22050, 1)
          .Raw({0x14})
          .Envelope({{10, 100}, {200, 50}, {290, 0}})
          .Osc(WaveSine, 4400, 500),
      DesignBytes()
          .Header(44100, 4)
          .Raw({0x7C})
          .Envelope({{5, 100}, {300, 80}, {600, 0}})
          .Raw({0x9C})
          .Osc(WaveSaw2, 2200, 1500, 250)
          .Osc(WaveRandom, 37, 2000, 330, 1)
          .Osc(WaveSine, 30, 1200)
          .Raw({0x7C})
          .Envelope({{0, 100}, {1000, 30}})
          .Raw({0x64})
          .Osc(WaveRandom2, 13000, 2000)
          .Osc(WaveTriangle, 71, 2000, 0, 1)
          .Osc(WaveRandom, 5, 800, 1000)
          .Raw({0x7C})
          .Envelope({{100, 60}})
          .Raw({0xE2})
          .Osc(WaveRect3, 8800, 900, 1000, 1)
          .Osc(WaveRandom2, 441000, 2000)
          .Osc(WaveSaw8, 1, 2000)
          .Raw({0x74})
          .Envelope({{0, 40}, {0, 100}, {700, 0}})
          .Osc(WaveRectan2, 1100, 2000, 999)
          .Osc(WaveSaw, 4, 1999)
          .Osc(WaveRandom2, 200, 1000),
      DesignBytes()
          .Header(30000, 4)
          .Raw({0x7C})
          .Envelope({{50, 100}})
          .Raw({0x00})
          .Osc(WaveNone, 1, 1)
          .Osc(WaveRectangle, 111, 333)
          .Osc(WaveRandom, 3333, 1500)
          .Raw({0x7C})
          .Envelope({{50, 100}})
          .Raw({0x10})
          .Osc(WaveRect4, 3210, 1700, 123)
          .Osc(WaveRect8, 77, 1000)
          .Osc(WaveRect16, 5, 1000)
          .Raw({0x7C})
          .Envelope({{50, 100}})
          .Raw({0xF0})
          .Osc(WaveSaw3, 4321, 1800, 0, 1)
          .Osc(WaveSaw4, 99, 1400)
          .Osc(WaveSaw6, 3, 1100)
          .Raw({0x7C})
          .Envelope({{50, 100}})
          .Raw({0x20})
          .Osc(WaveRandom2, 9999, 2000, 777)
          .Osc(WaveSaw8, 12345, 600)
          .Osc(WaveSine, 1, 2000, 500),
  };
  const std::uint64_t pinned[] = {0x18D934343657EAD0ull, 0x240945D2B6716AF7ull,
                                  0x97D097B5AD67E931ull};
  for (std::size_t i = 0; i < sizeof designs / sizeof designs[0]; ++i) {
    // The standard FNV-1a 64-bit offset basis.
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const auto& q : kQualities) {
      DesignSource source(designs[i].bytes.data(), designs[i].bytes.size());
      std::vector<std::uint8_t> pcm;
      // Goes through BuildNoise rather than builder.Render, so this path is pinned too.
      ASSERT_TRUE(BuildNoise(&builder, {q[0], q[1], q[2]}, source, pcm));
      h = Fnv1a(pcm, h);
    }
    char text[32];
    // Prints the actual checksum in the same literal form as the pinned table.
    std::snprintf(text, sizeof text, "0x%016llXull", static_cast<unsigned long long>(h));
    EXPECT_EQ(h, pinned[i]) << "design " << i << " checksum " << text;
  }
}

}  // namespace
