// The SDL output device end to end, on SDL's disk driver: what reaches the
// device is written to a file, with silence wherever the device ran empty or
// paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "SdlDiskCapture.h"
#include "audio/SdlAudioDevice.h"

namespace gmxio {
namespace {

// 16-bit stereo frames with no zero byte, each frame different from its neighbours.
std::vector<std::uint8_t> Stereo16Pattern(std::size_t frames) {
  std::vector<std::uint8_t> data(frames * 4);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / 4) % 255);
  return data;
}

void PlayToEnd(AudioDevice& device, const PcmFormat& format,
               const std::vector<std::uint8_t>& data) {
  ASSERT_TRUE(device.Open(format));
  ASSERT_TRUE(device.Prepare(data.data(), data.size()));
  ASSERT_TRUE(device.Write());
  ASSERT_TRUE(WaitUntilPlayed(device));
  device.Reset();
  device.Close();
}

TEST(SdlAudioDevice, SoundInDeviceQualityArrivesByteForByte) {
  SdlDiskCapture capture("passthrough");
  const std::vector<std::uint8_t> pcm = Stereo16Pattern(4410);
  {
    SdlAudioDevice device;
    PlayToEnd(device, PcmFormat::Of(2, 44100, 16), pcm);
  }
  const std::vector<std::uint8_t> written = capture.Read();
  const auto found = std::search(written.begin(), written.end(), pcm.begin(), pcm.end());
  ASSERT_NE(found, written.end()) << "the sound did not reach the device unchanged";
  EXPECT_EQ((found - written.begin()) % 4, 0);
  EXPECT_TRUE(std::all_of(written.begin(), found, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(found + static_cast<std::ptrdiff_t>(pcm.size()), written.end(),
                          [](std::uint8_t b) { return b == 0; }));
}

// A constant level, so the converted sound is one nonzero stretch between
// the silence; its length shows the rate it was played at.
struct ConvertedCase {
  int channels;
  int rate;
  int bits;
  std::size_t frames;
};

void PrintTo(const ConvertedCase& c, std::ostream* out) {
  *out << c.channels << "ch_" << c.rate << "Hz_" << c.bits << "bit_" << c.frames << "frames";
}

class SdlAudioDeviceConversion : public ::testing::TestWithParam<ConvertedCase> {};

TEST_P(SdlAudioDeviceConversion, PlaysForTheLengthOfItsRate) {
  const ConvertedCase c = GetParam();
  const PcmFormat format = PcmFormat::Of(c.channels, c.rate, c.bits);
  std::vector<std::uint8_t> pcm(c.frames * static_cast<std::size_t>(format.blockAlign));
  for (std::size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = c.bits == 8 ? 200 : (i % 2 == 0 ? 0x00 : 0x40);  // +0.5625 or +0.5 of full scale

  SdlDiskCapture capture("convert");
  {
    SdlAudioDevice device;
    PlayToEnd(device, format, pcm);
  }
  const std::vector<std::int16_t> frames = capture.ReadSamples();
  const auto nonzero = [](std::int16_t v) { return v != 0; };
  const auto first = std::find_if(frames.begin(), frames.end(), nonzero);
  ASSERT_NE(first, frames.end()) << "nothing was heard";
  const auto last = std::find_if(frames.rbegin(), frames.rend(), nonzero).base();
  const double heard = static_cast<double>(last - first) / 2.0;
  const double expected = static_cast<double>(c.frames) * 44100.0 / c.rate;
  // The resampler's filter reaches a few source frames past either end.
  const double slack = 2.0 * std::max(1.0, 44100.0 / c.rate) + 2.0;
  EXPECT_NEAR(heard, expected, slack);

  // The middle holds the level, in both channels.
  const std::ptrdiff_t middle = ((last - first) / 4) * 2;
  const double level = c.bits == 8 ? 72.0 / 128.0 * 32768.0 : 16384.0;
  EXPECT_NEAR(first[middle], level, level * 0.02);
  EXPECT_NEAR(first[middle + 1], level, level * 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SdlAudioDeviceConversion,
    ::testing::Values(ConvertedCase{1, 5512, 8, 2756},        // 8-bit mono, half of 11025
                      ConvertedCase{2, 22050, 8, 11025},      // 8-bit stereo
                      ConvertedCase{1, 44100, 16, 4410},      // mono in device rate
                      ConvertedCase{2, 88200, 16, 44100},     // an octave up
                      ConvertedCase{1, 689, 8, 689},          // lowest key of 11025 Hz
                      ConvertedCase{2, 1411200, 16, 282240},  // highest key of 44100 Hz
                      // lengths at which SDL's own flush would drop the end
                      ConvertedCase{2, 1411200, 8, 141120}, ConvertedCase{1, 5512, 16, 14112}));

TEST(SdlAudioDevice, ResetCutsTheSoundOffAndTheNextWritePlaysFromItsStart) {
  const PcmFormat format = PcmFormat::Of(2, 44100, 16);
  const std::vector<std::uint8_t> first(44100 * 4 * 10, 0x11);  // 10 s
  const std::vector<std::uint8_t> second(2205 * 4, 0x22);
  SdlDiskCapture capture("cut");
  {
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(format));
    ASSERT_TRUE(device.Prepare(first.data(), first.size()));
    ASSERT_TRUE(device.Write());
    ASSERT_TRUE(WaitUntilWritten(capture, 0x11));
    device.Reset();
    device.Close();
    PlayToEnd(device, format, second);
  }
  const std::vector<std::uint8_t> written = capture.Read();
  const std::size_t heardOfFirst =
      static_cast<std::size_t>(std::count(written.begin(), written.end(), 0x11));
  EXPECT_GT(heardOfFirst, 0u);
  EXPECT_LT(heardOfFirst, first.size()) << "the first sound was not cut off";
  // After the first sound: silence, then the whole second sound, then silence.
  const auto cutAt = std::find(written.rbegin(), written.rend(), 0x11).base();
  const auto secondAt = std::find(cutAt, written.end(), 0x22);
  EXPECT_TRUE(std::all_of(cutAt, secondAt, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::count(secondAt, written.end(), 0x22), static_cast<std::ptrdiff_t>(second.size()));
  const auto secondEnd = std::find(secondAt, written.end(), 0);
  EXPECT_EQ(secondEnd - secondAt, static_cast<std::ptrdiff_t>(second.size()))
      << "the second sound was broken up";
}

TEST(SdlAudioDevice, RefusedFormatsAndUnopenedCallsAreHarmless) {
  SdlDiskCapture capture("refused");
  SdlAudioDevice device;
  const std::vector<std::uint8_t> pcm(400, 1);
  EXPECT_FALSE(device.Prepare(pcm.data(), pcm.size()));
  EXPECT_FALSE(device.Write());
  device.Reset();
  device.Close();
  EXPECT_FALSE(device.IsPlaying());
  for (const PcmFormat& format : {PcmFormat::Of(3, 44100, 16), PcmFormat::Of(2, 44100, 24),
                                  PcmFormat::Of(2, 0, 16), PcmFormat::Of(1, -5, 8)}) {
    EXPECT_FALSE(device.Open(format));
    EXPECT_FALSE(device.Write());
  }
  EXPECT_FALSE(device.IsPlaying());
}

TEST(SdlAudioDevice, WithoutAUsableDeviceNothingPlaysAndNothingHangs) {
  SdlDiskCapture capture("unwritable", "/nonexistent-folder/kestrune-audio.raw");
  SdlAudioDevice device;
  const std::vector<std::uint8_t> pcm = Stereo16Pattern(441);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(device.Open(PcmFormat::Of(2, 44100, 16)));
    EXPECT_FALSE(device.Prepare(pcm.data(), pcm.size()));
    EXPECT_FALSE(device.Write());
    EXPECT_FALSE(device.IsPlaying());
    device.Reset();
    device.Close();
  }
}

TEST(SdlAudioDeviceNoDriver, NothingPlaysAndNothingHangs) {
  // SDL's audio starts once per process, so this runs in a fresh one.
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
        SdlAudioDevice device;
        const std::vector<std::uint8_t> pcm = Stereo16Pattern(441);
        const bool opened = device.Open(PcmFormat::Of(2, 44100, 16));
        const bool written = device.Prepare(pcm.data(), pcm.size()) && device.Write();
        device.Reset();
        device.Close();
        std::exit(!opened && !written && !device.IsPlaying() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gmxio
