#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "document/GralmixSound.h"
#include "engine/PcmBytes.h"

using gmxio::GralmixSound;

namespace {

// A design per index, so threads build different sounds at different qualities.
GralmixSound Design(int index) {
  GralmixSound s;
  s.sampleCount = 4410 * (1 + index % 4);
  s.layerEnabled[index % 4] = true;
  gmxio::SoundLayer& layer = s.layers[index % 4];
  layer.points[0] = {true, 0.01, 100};
  layer.points[1] = {true, 0.2, 40};
  layer.main.type = 1 + index % 16;
  layer.main.frequency = 110.0 * (1 + index % 7);
  layer.fm.type = 1 + (index * 5) % 16;
  layer.fm.frequency = 3.0 * (1 + index % 5);
  s.channels = index % 2 ? gmxio::GMXCHANNEL_MONO : gmxio::GMXCHANNEL_STEREO;
  s.samplesPerSecond = index % 3 ? gmxio::GMXSAMPLESPERSEC_44100 : gmxio::GMXSAMPLESPERSEC_22050;
  s.bitsPerSample = index % 5 ? gmxio::GMXSAMPLEBIT_16 : gmxio::GMXSAMPLEBIT_8;
  return s;
}

}  // namespace

TEST(ConcurrentBuild, DocumentsOnSeveralThreadsBuildWhatOneThreadBuilds) {
  constexpr int kDesigns = 24;
  std::vector<noise::PcmBytes> expected(kDesigns);
  for (int i = 0; i < kDesigns; ++i) {
    GralmixSound s = Design(i);
    s = Design(i);  // the copy constructor leaves the quality; assignment keeps it
    s.Build();
    ASSERT_TRUE(s.HasImage()) << i;
    expected[i] = s.image;
  }
  // No document outlives a round here, so the shared state is set up and freed while other
  // threads make and drop theirs.
  for (int round = 0; round < 3; ++round) {
    std::vector<noise::PcmBytes> got(kDesigns);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([t, &got] {
        for (int i = t; i < kDesigns; i += 4) {
          GralmixSound s;
          s = Design(i);
          s.Build();
          got[i] = s.image;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kDesigns; ++i) EXPECT_TRUE(got[i] == expected[i]) << "design " << i;
  }
}
