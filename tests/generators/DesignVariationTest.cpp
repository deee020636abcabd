// The design variation behind the editor's Mutate and the command line's vary, on designs in
// memory: the document's writer would clamp what the variation itself fails to.
#include <gtest/gtest.h>

#include "design/GralmixSound.h"
#include "generators/DesignVariation.h"

namespace {

using gmxio::DesignVariation;
using gmxio::GralmixSound;

// Layer 0 at the top of pan and volume, layer 1 at the bottom; 2 and 3 switched off.
GralmixSound EdgeDesign() {
  GralmixSound d;
  d.sampleCount = 22050;
  d.layerEnabled = {true, true, false, false};
  for (gmxio::SoundLayer& layer : d.layers)
    layer.points = {{{true, 0.01, 100}, {true, 0.2, 50}, {true, 0.3, 0}}};
  d.layers[0].pan = 100;
  d.layers[0].main = {1, false, 1000.0, 200.0, 50.0};
  d.layers[1].pan = -100;
  d.layers[1].main = {2, true, 500.0, 0.0, 0.0};
  d.layers[2].pan = 77;
  d.layers[2].main = {3, false, 123.4, 56.7, 8.9};
  return d;
}

TEST(DesignVariationTest, SeedFiftyFourPushesEveryEndOutwardAndIsClampedToTheFieldRanges) {
  // With amount 1 this seed's draws push layer 0's pan and volume up by 94 and 186 and layer
  // 1's down by 101 and 169: unclamped they would leave their ranges.
  GralmixSound d = EdgeDesign();
  DesignVariation(1.0, 54).Apply(d);
  const struct {
    int layer, pan;
    double times[3];
    int levels[3];
    double frequency, volume, offset;
  } cases[] = {
      {0, 100, {0.006, 0.382, 0.167}, {92, 100, 40}, 406.0, 200.0, 0.0},
      {1, -100, {0.015, 0.14, 0.135}, {100, 100, 52}, 323.4, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    const gmxio::SoundLayer& got = d.layers[c.layer];
    EXPECT_EQ(got.pan, c.pan);
    for (int p = 0; p < 3; ++p) {
      EXPECT_DOUBLE_EQ(got.points[p].time, c.times[p]) << p;
      EXPECT_EQ(got.points[p].level, c.levels[p]) << p;
    }
    EXPECT_DOUBLE_EQ(got.main.frequency, c.frequency);
    EXPECT_EQ(got.main.volume, c.volume);
    EXPECT_EQ(got.main.offset, c.offset);
  }
  // Types, switches, reverse, length and the switched-off layer stay; "None" is not touched.
  const GralmixSound was = EdgeDesign();
  EXPECT_EQ(d.layers[0].main.type, 1);
  EXPECT_TRUE(d.layers[1].main.reverse);
  EXPECT_EQ(d.sampleCount, 22050);
  EXPECT_EQ(d.layerEnabled, was.layerEnabled);
  EXPECT_EQ(d.layers[2].pan, 77);
  EXPECT_EQ(d.layers[2].main.frequency, 123.4);
  EXPECT_EQ(d.layers[0].fm.frequency, was.layers[0].fm.frequency);
}

// Every switched-on layer moves, the fourth too, each drawing its values in the order pan,
// points, oscillators. The expected values come from a separate model of the seeded sequence and
// the field rounding, written outside this code base; layer 1's points match the test above.
TEST(DesignVariationTest, EveryLayerOfAFourLayerDesignMoves) {
  GralmixSound d;
  d.layerEnabled = {true, true, true, true};
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    gmxio::SoundLayer& layer = d.layers[l];
    layer.pan = -60 + 40 * l;
    layer.points = {{{true, 0.01, 100}, {true, 0.2, 50}, {true, 0.3, 0}}};
    layer.main = {1 + l, false, 440.0 * (l + 1), 50.0, 10.0};
    layer.fm = {2, false, 5.0, 20.0, 0.0};
    layer.volume = {l == 3 ? 3 : 0, false, 3.0, 30.0, 0.0};
  }
  DesignVariation(1.0, 54).Apply(d);

  const struct {
    int pan;
    double times[3];
    int levels[3];
    double oscillators[3][3];  // main, FM, volume: frequency, volume, offset
  } expected[] = {
      {34, {0.006, 0.382, 0.167}, {92, 100, 40}, {{178.7, 200, 0}, {2.5, 112.7, 3.7}, {3, 30, 0}}},
      {-80, {0.016, 0.304, 0.046}, {45, 15, 0}, {{437.5, 9.8, 0}, {8.5, 151, 0}, {3, 30, 0}}},
      {100, {0.005, 0.084, 0.388}, {100, 0, 0}, {{924.1, 0, 31.4}, {1.3, 46.9, 56.2}, {3, 30, 0}}},
      {50,
       {0.005, 0.049, 0.308},
       {100, 53, 86},
       {{1521.8, 123.7, 100}, {0, 0, 0}, {3.1, 126.5, 0}}},
  };
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    SCOPED_TRACE(l + 1);
    const gmxio::SoundLayer& got = d.layers[l];
    EXPECT_EQ(got.pan, expected[l].pan);
    for (int p = 0; p < 3; ++p) {
      EXPECT_DOUBLE_EQ(got.points[p].time, expected[l].times[p]) << "point " << p;
      EXPECT_EQ(got.points[p].level, expected[l].levels[p]) << "point " << p;
    }
    for (int k = 0; k < 3; ++k) {
      const gmxio::SoundOscillator& osc = got.Oscillator(k);
      EXPECT_DOUBLE_EQ(osc.frequency, expected[l].oscillators[k][0]) << "oscillator " << k;
      EXPECT_DOUBLE_EQ(osc.volume, expected[l].oscillators[k][1]) << "oscillator " << k;
      EXPECT_DOUBLE_EQ(osc.offset, expected[l].oscillators[k][2]) << "oscillator " << k;
    }
  }
}

TEST(DesignVariationTest, AmountZeroChangesNothingAndOneSeedOneSequence) {
  GralmixSound still = EdgeDesign();
  DesignVariation(0.0, 9).Apply(still);
  EXPECT_TRUE(GralmixSound::SameDesign(still, EdgeDesign()));

  DesignVariation a(0.3, 9), b(0.3, 9);
  GralmixSound x = EdgeDesign(), y = EdgeDesign();
  a.Apply(x);
  b.Apply(y);
  EXPECT_TRUE(GralmixSound::SameDesign(x, y));
  a.Apply(x);  // the sequence goes on
  EXPECT_FALSE(GralmixSound::SameDesign(x, y));
}

}  // namespace
