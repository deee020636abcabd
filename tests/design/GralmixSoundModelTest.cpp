/*
 * Checks the in-memory model of GralmixSound: the defaults of a new document, which fields
 * SameDesign compares, and how copying treats the built image. SameDesign covers the version, the
 * sample count and every layer field, whether or not the layer is enabled. It ignores the output
 * quality and the image. Copy construction leaves the image behind, while assignment takes it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "design/GralmixSound.h"

using gmxio::GralmixSound;

TEST(GralmixSoundModel, NewDocumentHasTheDefaults) {
  const GralmixSound s;
  EXPECT_EQ(s.version, 20120418);
  EXPECT_EQ(s.sampleCount, 44100);
  EXPECT_EQ(s.channels, 2);
  EXPECT_EQ(s.samplesPerSecond, 44100);
  EXPECT_EQ(s.bitsPerSample, 16);
  EXPECT_TRUE(s.image.empty());
  EXPECT_EQ(s.pcmSize, 0);
  EXPECT_EQ(s.pcmOffset, 0);
  // Disabled layers still hold full defaults, so enabling a slot gives these values until they are
  // edited.
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    EXPECT_FALSE(s.layerEnabled[l]);
    const gmxio::SoundLayer& layer = s.layers[l];
    EXPECT_EQ(layer.pan, 0);
    for (const auto& p : layer.points) {
      EXPECT_TRUE(p.enabled);
      EXPECT_EQ(p.time, 0.0);
      EXPECT_EQ(p.level, 0);
    }
    for (int k = 0; k < 3; ++k) {
      const gmxio::SoundOscillator& o = layer.Oscillator(k);
      EXPECT_EQ(o.type, 0);
      EXPECT_FALSE(o.reverse);
      EXPECT_EQ(o.frequency, 440.0);
      EXPECT_EQ(o.volume, 50.0);
      EXPECT_EQ(o.offset, 0.0);
    }
  }
  // The index accessor and the named oscillators are the same objects.
  EXPECT_EQ(&s.layers[2].Oscillator(0), &s.layers[2].main);
  EXPECT_EQ(&s.layers[2].Oscillator(1), &s.layers[2].fm);
  EXPECT_EQ(&s.layers[2].Oscillator(2), &s.layers[2].volume);
}

TEST(GralmixSoundModel, EveryDesignFieldCountsForSameDesign) {
  // Each change is applied to a fresh document. SameDesign must notice it in both argument orders,
  // including a change to a layer that is switched off.
  const std::vector<std::pair<std::string, std::function<void(GralmixSound&)>>> changes = {
      {"version", [](GralmixSound& s) { s.version = 20120417; }},
      {"sample count", [](GralmixSound& s) { s.sampleCount = 44101; }},
      {"layer switch", [](GralmixSound& s) { s.layerEnabled[3] = true; }},
      {"pan", [](GralmixSound& s) { s.layers[1].pan = -1; }},
      {"point enabled", [](GralmixSound& s) { s.layers[0].points[2].enabled = false; }},
      {"point time", [](GralmixSound& s) { s.layers[0].points[1].time = 0.001; }},
      {"point level", [](GralmixSound& s) { s.layers[0].points[0].level = 1; }},
      {"disabled layer's FM frequency", [](GralmixSound& s) { s.layers[2].fm.frequency = 440.1; }},
      {"main type", [](GralmixSound& s) { s.layers[0].main.type = 1; }},
      {"volume osc reverse", [](GralmixSound& s) { s.layers[3].volume.reverse = true; }},
      {"FM volume", [](GralmixSound& s) { s.layers[1].fm.volume = 49.9; }},
      {"main offset", [](GralmixSound& s) { s.layers[3].main.offset = 0.1; }},
  };
  const GralmixSound reference;
  for (const auto& [name, change] : changes) {
    GralmixSound changed;
    // Guards the premise that two fresh documents are the same design before the change.
    ASSERT_TRUE(GralmixSound::SameDesign(reference, changed));
    change(changed);
    EXPECT_FALSE(GralmixSound::SameDesign(reference, changed)) << name;
    EXPECT_FALSE(GralmixSound::SameDesign(changed, reference)) << name;
  }
}

TEST(GralmixSoundModel, QualityAndImageDoNotCountForSameDesign) {
  // Output quality and a built image are not part of the design, so changing either keeps two
  // documents equal.
  const std::vector<std::function<void(GralmixSound&)>> changes = {
      [](GralmixSound& s) { s.channels = gmxio::GMXCHANNEL_MONO; },
      [](GralmixSound& s) { s.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_11025; },
      [](GralmixSound& s) { s.bitsPerSample = gmxio::GMXSAMPLEBIT_8; },
      [](GralmixSound& s) { s.Build(); },
  };
  const GralmixSound reference;
  for (const auto& change : changes) {
    GralmixSound changed;
    change(changed);
    EXPECT_TRUE(GralmixSound::SameDesign(reference, changed));
  }
}

TEST(GralmixSoundModel, CopyHasNoSoundButAssignmentTakesTheImage) {
  GralmixSound built;
  built.sampleCount = 4410;
  built.layerEnabled[1] = true;
  built.layers[1].main.type = 2;
  built.channels = gmxio::GMXCHANNEL_MONO;
  built.Build();
  ASSERT_GT(built.pcmSize, 0);

  // Copy construction carries every design field and the quality but no image, so Pcm() is null
  // until the copy is built.
  const GralmixSound copy(built);
  EXPECT_TRUE(GralmixSound::SameDesign(copy, built));
  EXPECT_EQ(copy.channels, gmxio::GMXCHANNEL_MONO);
  EXPECT_TRUE(copy.image.empty());
  EXPECT_EQ(copy.pcmSize, 0);
  EXPECT_EQ(copy.pcmOffset, 0);
  EXPECT_EQ(copy.Pcm(), nullptr);

  GralmixSound assigned;
  // Assignment copies the image, and pcmOffset keeps the 46-byte header length.
  assigned = built;
  EXPECT_TRUE(GralmixSound::SameDesign(assigned, built));
  EXPECT_EQ(assigned.image, built.image);
  EXPECT_EQ(assigned.pcmSize, built.pcmSize);
  EXPECT_EQ(assigned.pcmOffset, 46);
  EXPECT_EQ(assigned.channels, gmxio::GMXCHANNEL_MONO);
}
