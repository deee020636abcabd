// The true-peak meter against the ideal band-limited interpolation, on sounds full of edges:
// square waves whose harmonics fold back over the whole band, up to its very top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "encoding/OutputSound.h"
#include "encoding/SoundMeasures.h"
#include "tests/encoding/SignalReference.h"

namespace {

TEST(TruePeakTest, ReadsWithinAFifthOfADecibelOfTheIdealPeakAtEveryRateAndLength) {
  const struct {
    int rate, bits;
    std::size_t frames;
    double hz;  // a plain square wave, its edges on the samples, or a sawtooth
    double amplitude;
    bool saw = false;
  } cases[] = {
      {11025, 8, 1323, 1600, 0.73},   // a blip as the generators make them
      {11025, 8, 3001, 2400, 0.5},    //
      {11025, 16, 2205, 3700, 0.6},   //
      {11025, 16, 513, 5000, 0.8},    // just past the exact interpolation of very short sounds
      {8000, 16, 1999, 1300, 0.7},    // a file resampled to the lowest rate offered
      {22050, 8, 2205, 4100, 0.6},    //
      {22050, 16, 3001, 7000, 0.5},   //
      {44100, 16, 2999, 11000, 0.7},  //
      {48000, 16, 1200, 15500, 0.6},  //
      {96000, 16, 2000, 20000, 0.5},  //
      // A harmonic within a tenth of a percent under the Nyquist frequency: a filter's
      // transition band there takes a strong part of the sound.
      {11025, 8, 1323, 11025 / 6.004, 0.7},
      {11025, 8, 1323, 11025 / 4.003, 0.7, true},
      {11025, 16, 2205, 11025 / 10.006, 0.7, true},
      {22050, 16, 2205, 22050 / 6.005, 0.7},
      {44100, 16, 1500, 44100 / 4.004, 0.7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.bits) + " bits, " +
                 std::to_string(c.frames) + " frames, " + std::to_string(c.hz) + " Hz");
    encoding::OutputSound sound;
    sound.Reset(1, c.rate, c.bits, c.frames);
    const int fullScale = sound.FullScale();
    std::vector<double> x;
    for (std::size_t f = 0; f < c.frames; ++f) {
      const double phase = std::fmod(c.hz * static_cast<double>(f) / c.rate, 1.0);
      const double shape = c.saw ? 2 * phase - 1 : (phase < 0.5 ? 1 : -1);
      const int v = static_cast<int>(std::lround(shape * c.amplitude * fullScale));
      sound.SetValue(f, v);
      x.push_back(static_cast<double>(v) / fullScale);
    }
    encoding::SoundMeasures m;
    std::string reason;
    ASSERT_TRUE(m.Measure(sound, reason)) << reason;
    const double ideal = signal_reference::Decibels(signal_reference::IdealTruePeak(x, 8));
    EXPECT_NEAR(m.truePeakDbtp, ideal, 0.2);
  }
}

}  // namespace
