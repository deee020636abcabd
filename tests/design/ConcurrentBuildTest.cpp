#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "design/GralmixSound.h"
#include "design/SoundEngine.h"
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
  // Threads make, build and drop their documents at once, round after round.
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

// In a process of its own (the test program started again for this test alone): documents made,
// copied, written, read and destroyed make no engine tables; the first builds, on four threads
// at once, make them once and build what one thread builds afterwards.
TEST(ConcurrentBuild, TheFirstBuildsOfAProcessMakeTheTablesOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const auto require = [](bool held, const char* what) {
          if (held) return;
          std::fprintf(stderr, "failed: %s\n", what);
          std::fflush(stderr);
          std::_Exit(1);
        };
        constexpr int kDesigns = 8;
        {
          GralmixSound a = Design(0);
          GralmixSound b(a);
          b = a;
          std::vector<std::uint8_t> bytes;
          b.Write(bytes);
          GralmixSound read;
          read.Read(bytes);
          require(GralmixSound::SameDesign(read, a), "the design reads back");
        }
        require(!gmxio::SoundEngine::TablesMade(), "no document makes the tables");

        std::vector<noise::PcmBytes> got(kDesigns);
        std::vector<const noise::NoiseBuilder*> builders(kDesigns);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
          threads.emplace_back([t, &got, &builders] {
            for (int i = t; i < kDesigns; i += 4) {
              GralmixSound s;
              s = Design(i);
              s.Build();
              got[i] = s.image;
              builders[i] = gmxio::SoundEngine::Builder();
            }
          });
        }
        for (std::thread& thread : threads) thread.join();
        require(gmxio::SoundEngine::TablesMade(), "the first build makes the tables");
        for (int i = 0; i < kDesigns; ++i) {
          require(builders[i] != nullptr && builders[i] == builders[0], "one set of tables");
          GralmixSound s;
          s = Design(i);
          s.Build();
          require(s.HasImage() && got[i] == s.image, "threads build what one thread builds");
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
