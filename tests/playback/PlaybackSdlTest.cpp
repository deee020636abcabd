// Documents played end to end through SDL, on its disk driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "SdlDiskCapture.h"
#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"

namespace gmxio {
namespace {

// Each test runs on the real SDL device; SetUp clears any factory an earlier test left, and
// TearDown has nothing to undo because every test drops its device in WaitForTheEnd.
class PlaybackOnSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundPlayer::SetAudioDeviceFactory(nullptr);  // the real device
  }
  void TearDown() override {}

  // Waits for the end of the sound, then drops the device, which closes it and completes its
  // file.
  static void WaitForTheEnd() {
    // A fatal assertion here returns only from this helper, not from the calling test, so a
    // missing device still lets the test go on to read the capture and fail there.
    const AudioDevice* device = SoundPlayer::CurrentDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(WaitUntilPlayed(*device));
    // The device must be dropped before the capture is read; until then its file may lack the last
    // of the sound.
    SoundPlayer::SetAudioDeviceFactory(nullptr);
  }
};

// A document holding the given PCM as its built sound.
void SetBuiltSound(GralmixSound& sound, GMXCHANNEL channels, GMXSAMPLESPERSEC rate,
                   GMXSAMPLEBIT bits, const std::vector<std::uint8_t>& pcm) {
  sound.channels = channels;
  sound.samplesPerSecond = rate;
  sound.bitsPerSample = bits;
  // The 46 zero bytes stand where a build puts the header, so the PCM sits at the same offset 46
  // as in a built document and playback copies both alike.
  sound.image.assign(46, 0);
  sound.image.insert(sound.image.end(), pcm.begin(), pcm.end());
  sound.pcmOffset = 46;
  sound.pcmSize = static_cast<int>(pcm.size());
}

// True for an empty range too, so no silence before or after the sound also passes.
bool AllZero(std::vector<std::uint8_t>::const_iterator from,
             std::vector<std::uint8_t>::const_iterator to) {
  return std::all_of(from, to, [](std::uint8_t b) { return b == 0; });
}

TEST_F(PlaybackOnSdl, ABuiltSoundInTheDefaultQualityReachesTheDeviceByteForByte) {
  SdlDiskCapture capture("document");
  std::vector<std::uint8_t> pcm;
  {
    GralmixSound sound;
    // 11025 frames of the default stereo 16-bit quality, 4 bytes each, is the 44100 bytes checked
    // next.
    sound.sampleCount = 11025;
    sound.layerEnabled[1] = true;
    SoundLayer& layer = sound.layers[1];
    layer.main.type = 2;  // saw
    layer.main.frequency = 330.0;
    layer.main.volume = 80.0;
    layer.pan = -40;
    layer.points[0] = {true, 0.05, 100};
    layer.points[1] = {true, 0.1, 60};
    layer.points[2] = {true, 0.1, 0};
    sound.Build();
    ASSERT_EQ(sound.pcmSize, 11025 * 4);
    pcm.assign(sound.image.begin() + 46, sound.image.end());
    // A silent build would let std::search match the padding, so the PCM must hold some nonzero
    // byte.
    ASSERT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](std::uint8_t b) { return b != 0; }));

    // The sound is played and the device dropped inside this scope, so the document is destroyed
    // only after its sound has fully reached the file.
    SoundPlayer::Play(sound, 1.0);
    WaitForTheEnd();
  }
  const std::vector<std::uint8_t> written = capture.Read();
  // The exact PCM bytes must appear as one unbroken run in what the device wrote.
  const auto found = std::search(written.begin(), written.end(), pcm.begin(), pcm.end());
  ASSERT_NE(found, written.end()) << "the sound did not reach the device unchanged";
  // Only silence may come before and after the sound; anything else would mean the device was
  // given more than the document's PCM.
  EXPECT_TRUE(AllZero(written.begin(), found));
  EXPECT_TRUE(AllZero(found + static_cast<std::ptrdiff_t>(pcm.size()), written.end()));
}

// A constant level, so the heard sound is one nonzero stretch between silence.
struct HeardCase {
  GMXCHANNEL channels;
  GMXSAMPLESPERSEC rate;
  GMXSAMPLEBIT bits;
  double ratio;
  // Frames of PCM in the document; with the rate they give 0.1 to 3.2 seconds of data, e.g. 2205
  // at 11025 is 0.2 s.
  int frames;
  // The rate the device is opened at, the document's rate times the ratio cut to an integer: 11025
  // × 0.5 = 5512.5 gives 5512, and 44100 × 32 gives 1411200.
  int playedRate;
};

// Names each parameter in gtest's output, e.g. "1ch_11025Hz_8bit_ratio0.5".
void PrintTo(const HeardCase& c, std::ostream* out) {
  *out << c.channels << "ch_" << c.rate << "Hz_" << c.bits << "bit_ratio" << c.ratio;
}

class PlaybackOnSdlHeard : public PlaybackOnSdl, public ::testing::WithParamInterface<HeardCase> {};

TEST_P(PlaybackOnSdlHeard, LastsAsLongAsItsTransposedRateSays) {
  const HeardCase c = GetParam();
  SdlDiskCapture capture("heard");
  {
    // Bytes per frame: 16-bit stereo gives 4, 8-bit mono gives 1.
    const int blockAlign = c.bits * c.channels / 8;
    std::vector<std::uint8_t> pcm(static_cast<std::size_t>(c.frames) * blockAlign);
    // A constant nonzero level: 8-bit PCM is unsigned, so 0xE0 lies above its midpoint, and 16-bit
    // little-endian pairs 0x00, 0x30 make 0x3000 in every sample.
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = c.bits == 8 ? 0xE0 : (i % 2 == 0 ? 0x00 : 0x30);
    GralmixSound sound;
    SetBuiltSound(sound, c.channels, c.rate, c.bits, pcm);
    SoundPlayer::Play(sound, c.ratio);
    WaitForTheEnd();
  }
  const std::vector<std::int16_t> samples = capture.ReadSamples();
  const auto nonzero = [](std::int16_t v) { return v != 0; };
  const auto first = std::find_if(samples.begin(), samples.end(), nonzero);
  ASSERT_NE(first, samples.end()) << "nothing was heard";
  // base() of the reverse iterator points one past the last nonzero sample, so last - first counts
  // the whole heard stretch.
  const auto last = std::find_if(samples.rbegin(), samples.rend(), nonzero).base();
  // The capture holds two samples per frame, so half the sample count is the heard length in
  // frames.
  const double heardFrames = static_cast<double>(last - first) / 2.0;
  // Frames expected at 44100 after resampling, e.g. 2205 frames at 11025 gives 8820, and 141120 at
  // 1411200 gives 4410.
  const double expected = static_cast<double>(c.frames) * 44100.0 / c.playedRate;
  // The tolerance grows with the stretch: at 689 Hz one source frame is about 64 output frames,
  // giving about 130; at 44100 Hz and above it is 4.
  EXPECT_NEAR(heardFrames, expected, 2.0 * std::max(1.0, 44100.0 / c.playedRate) + 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Transposed, PlaybackOnSdlHeard,
    ::testing::Values(
        HeardCase{GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_8, 1.0, 2205, 11025},
        HeardCase{GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_8, 0.5, 1102, 5512},
        HeardCase{GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_22050, GMXSAMPLEBIT_16, 2.0, 4410, 44100},
        HeardCase{GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16, 1.5, 8820, 66150},
        HeardCase{GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_16, 0.0625, 689, 689},
        HeardCase{GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_8, 32.0, 141120,
                  1411200}));

TEST_F(PlaybackOnSdl, ASecondPlayCutsTheFirstOff) {
  SdlDiskCapture capture("second");
  // Ten seconds of 0x11 bytes, far longer than the test waits, so only a cut can end it.
  const std::vector<std::uint8_t> long_(44100 * 4 * 10, 0x11);  // 10 s
  const std::vector<std::uint8_t> short_(2205 * 4, 0x22);
  {
    GralmixSound first;
    GralmixSound second;
    SetBuiltSound(first, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16, long_);
    SetBuiltSound(second, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16, short_);
    SoundPlayer::Play(first, 1.0);
    // The second play must start only once some of the first has reached the file, or there would
    // be nothing to cut.
    ASSERT_TRUE(WaitUntilWritten(capture, 0x11));
    SoundPlayer::Play(second, 1.0);
    WaitForTheEnd();
  }
  const std::vector<std::uint8_t> written = capture.Read();
  // Some of the first sound was heard, but fewer than all its bytes, so it was cut off.
  const auto heardOfFirst = std::count(written.begin(), written.end(), 0x11);
  EXPECT_GT(heardOfFirst, 0);
  EXPECT_LT(heardOfFirst, static_cast<std::ptrdiff_t>(long_.size())) << "not cut off";
  // cutAt is just past the last byte of the first sound; between it and the first byte of the
  // second only silence may lie.
  const auto cutAt = std::find(written.rbegin(), written.rend(), 0x11).base();
  const auto secondAt = std::find(cutAt, written.end(), 0x22);
  EXPECT_TRUE(AllZero(cutAt, secondAt));
  // The second sound's bytes run unbroken until the first zero after them, and no 0x22 byte
  // appears anywhere else after it.
  EXPECT_EQ(std::find(secondAt, written.end(), 0) - secondAt,
            static_cast<std::ptrdiff_t>(short_.size()));
  EXPECT_EQ(std::count(secondAt, written.end(), 0x22), static_cast<std::ptrdiff_t>(short_.size()));
}

}  // namespace
}  // namespace gmxio
