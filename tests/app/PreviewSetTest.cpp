// The main window's previews without a display: a preview is built only when asked for and only
// when its design changed, and it sounds exactly like the design it stands for built directly.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/PreviewSet.h"
#include "design/GralmixSound.h"

namespace {

using gmxio::GralmixSound;

// Half a second, four layers at work with all three oscillators; layer 3 switched off.
GralmixSound FourLayers() {
  GralmixSound d;
  d.sampleCount = 22050;
  for (int layer = 0; layer < 4; ++layer) {
    d.layerEnabled[layer] = layer != 3;
    gmxio::SoundLayer& l = d.layers[layer];
    l.points = {{{true, 0.01, 100}, {true, 0.2, 60}, {true, 0.25, 0}}};
    l.pan = -60 + 40 * layer;
    l.main = {2 + layer, false, 220.0 * (layer + 1), 100.0, 10.0 * layer};
    l.fm = {4 + layer, layer == 1, 30.0 + layer, 150.0, 25.0};
    l.volume = {1 + layer, false, 3.0 + layer, 120.0, 0.0};
  }
  return d;
}

std::vector<std::uint8_t> Pcm(const GralmixSound& sound) {
  if (sound.pcmSize <= 0) return {};
  const auto begin = sound.image.begin() + sound.pcmOffset;
  return {begin, begin + sound.pcmSize};
}

TEST(PreviewSetTest, EachPreviewSoundsLikeItsDesignBuiltDirectly) {
  const GralmixSound fields = FourLayers();
  PreviewSet previews;
  previews.Update(fields);
  for (int layer = 0; layer < 4; ++layer) {
    for (int j = 0; j < 3; ++j) {
      // The oscillator alone: layer 0's main oscillator, full level for 10 s, mono.
      GralmixSound direct;
      direct.sampleCount = 22050;
      direct.channels = gmxio::GMXCHANNEL_MONO;
      direct.layerEnabled[0] = true;
      direct.layers[0].main = fields.layers[layer].Oscillator(j);
      direct.layers[0].points[0] = {true, 0.0, 100};
      direct.layers[0].points[1] = {true, 10.0, 100};
      ASSERT_FALSE(direct.Build());
      const int k = 3 * layer + j;
      previews.Prepare(PreviewSet::OscillatorPreview(k));
      const GralmixSound& preview = previews.Preview(PreviewSet::OscillatorPreview(k));
      EXPECT_EQ(preview.pcmSize, 22050 * 2) << k;
      EXPECT_EQ(Pcm(preview), Pcm(direct)) << k;
    }
    // The layer alone, stereo; a switched-off layer has nothing to build.
    GralmixSound direct;
    direct.sampleCount = 22050;
    direct.layerEnabled[0] = fields.layerEnabled[layer];
    direct.layers[0] = fields.layers[layer];
    if (direct.layerEnabled[0]) {
      ASSERT_FALSE(direct.Build());
    }
    previews.Prepare(PreviewSet::LayerPreview(layer));
    const GralmixSound& preview = previews.Preview(PreviewSet::LayerPreview(layer));
    EXPECT_EQ(preview.pcmSize, layer == 3 ? 0 : 22050 * 4) << layer;
    EXPECT_EQ(Pcm(preview), Pcm(direct)) << layer;
  }
  EXPECT_EQ(previews.BuildCount(), 15);  // 12 oscillators and three switched-on layers
}

TEST(PreviewSetTest, OnlyChangedPreviewsWaitAndEachIsBuiltOnceWhenAskedFor) {
  auto only = [](std::initializer_list<int> indices) {
    std::bitset<PreviewSet::kCount> set;
    for (int i : indices) set[i] = true;
    return set;
  };
  const std::bitset<PreviewSet::kCount> all = std::bitset<PreviewSet::kCount>().set();
  const int osc4 = PreviewSet::OscillatorPreview(4), osc9 = PreviewSet::OscillatorPreview(9);
  const int layer1 = PreviewSet::LayerPreview(1), layer2 = PreviewSet::LayerPreview(2),
            layer3 = PreviewSet::LayerPreview(3);
  struct Case {
    std::string edit;
    std::function<void(GralmixSound&)> change;
    std::bitset<PreviewSet::kCount> changed;
    int builds;  // when every preview is then asked for
  };
  const std::vector<Case> cases = {
      {"nothing", [](GralmixSound&) {}, {}, 0},
      {"layer 1's FM frequency", [](GralmixSound& d) { d.layers[1].fm.frequency = 31.5; },
       only({osc4, layer1}), 2},
      {"layer 2's pan", [](GralmixSound& d) { d.layers[2].pan = 5; }, only({layer2}), 1},
      {"layer 2's envelope", [](GralmixSound& d) { d.layers[2].points[1].level = 7; },
       only({layer2}), 1},
      // The oscillator previews ignore the layer's switch; the layer preview has nothing to build.
      {"layer 2 switched off", [](GralmixSound& d) { d.layerEnabled[2] = false; }, only({layer2}),
       0},
      {"a wave of switched-off layer 3", [](GralmixSound& d) { d.layers[3].volume.type = 9; },
       only({osc9 + 2, layer3}), 1},
      {"\"None\" for layer 3's main wave", [](GralmixSound& d) { d.layers[3].main.type = 0; },
       only({osc9, layer3}), 0},
      {"the length", [](GralmixSound& d) { d.sampleCount = 11025; }, all, 15},
      {"8-bit quality", [](GralmixSound& d) { d.bitsPerSample = gmxio::GMXSAMPLEBIT_8; }, all, 15},
      // Mono reaches the layer previews only: the oscillator previews are mono already.
      {"mono quality", [](GralmixSound& d) { d.channels = gmxio::GMXCHANNEL_MONO; },
       only({PreviewSet::LayerPreview(0), layer1, layer2, layer3}), 3},
  };
  for (const Case& c : cases) {
    PreviewSet previews;
    GralmixSound fields = FourLayers();
    previews.Update(fields);
    for (int i = 0; i < PreviewSet::kCount; ++i) previews.Prepare(i);
    const long before = previews.BuildCount();
    c.change(fields);
    EXPECT_EQ(previews.Update(fields), c.changed) << c.edit;
    EXPECT_EQ(previews.BuildCount(), before) << c.edit << ": taking fields over builds nothing";
    for (int i = 0; i < PreviewSet::kCount; ++i)
      EXPECT_EQ(previews.IsUpToDate(i), !c.changed[i]) << c.edit << ", preview " << i;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < PreviewSet::kCount; ++i) previews.Prepare(i);
    EXPECT_EQ(previews.BuildCount() - before, c.builds) << c.edit;
    EXPECT_EQ(previews.Preview(osc9).pcmSize > 0, fields.layers[3].main.type != 0) << c.edit;
  }
}

TEST(PreviewSetTest, APreviewWaitingForItsBuildShowsNoStaleSound) {
  PreviewSet previews;
  GralmixSound fields = FourLayers();
  previews.Update(fields);
  const int k = PreviewSet::OscillatorPreview(0);
  previews.Prepare(k);
  GralmixSound* const address = &previews.Preview(k);
  fields.layers[0].main.frequency = 1000.0;
  previews.Update(fields);
  // Until it is built, the preview holds the new design and no built sound.
  EXPECT_EQ(&previews.Preview(k), address);
  EXPECT_EQ(previews.Preview(k).layers[0].main.frequency, 1000.0);
  EXPECT_EQ(previews.Preview(k).pcmSize, 0);
  previews.Prepare(k);
  EXPECT_EQ(previews.Preview(k).pcmSize, 22050 * 2);
}

}  // namespace
