// What playback asks of the output device, recorded by a device that plays nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "RecordingAudioDevice.h"
#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"

namespace gmxio {
namespace {

using Kind = AudioDeviceLog::Kind;

// One layer: a sine at full envelope level for the whole length.
void MakeDesign(GralmixSound& sound, double frequency, int sampleCount = 44100) {
  // The second envelope point's time is the length in seconds at 44100 frames per second: 44100
  // gives 1.0, 4410 gives 0.1.
  sound.sampleCount = sampleCount;
  sound.layerEnabled[0] = true;
  SoundLayer& layer = sound.layers[0];
  layer.main.type = 1;
  layer.main.frequency = frequency;
  layer.main.volume = 100.0;
  layer.points[0] = {true, 0.0, 100};
  layer.points[1] = {true, sampleCount / 44100.0, 100};
  layer.points[2] = {true, 0.0, 0};
}

// A fatal assertion here returns only from this helper; the tests rely on the 46-byte offset to
// find the PCM in the play buffer.
void Build(GralmixSound& sound, GMXCHANNEL channels, GMXSAMPLESPERSEC rate, GMXSAMPLEBIT bits) {
  sound.channels = channels;
  sound.samplesPerSecond = rate;
  sound.bitsPerSample = bits;
  sound.Build();
  ASSERT_GT(sound.pcmSize, 0);
  ASSERT_EQ(sound.pcmOffset, 46);
}

// The PCM is taken as everything from pcmOffset to the image's end.
std::vector<std::uint8_t> PcmOf(const GralmixSound& sound) {
  return std::vector<std::uint8_t>(sound.image.begin() + sound.pcmOffset, sound.image.end());
}

// The factory lambda holds this fixture's log, so TearDown must clear it; otherwise a later test's
// device would write to a destroyed log.
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundPlayer::SetAudioDeviceFactory(
        [this] { return std::make_unique<RecordingAudioDevice>(log); });
  }
  void TearDown() override { SoundPlayer::SetAudioDeviceFactory(nullptr); }

  // The player's own buffer; a prepared pointer inside it shows the device got a copy, not the
  // document's image.
  const std::uint8_t* PlayBuffer() const { return SoundPlayer::PlayBuffer().data(); }

  AudioDeviceLog log;
};

struct FormatCase {
  GMXCHANNEL channels;
  GMXSAMPLESPERSEC rate;
  GMXSAMPLEBIT bits;
  double ratio;
  int expectedRate;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.channels << "ch_" << c.rate << "Hz_" << c.bits << "bit_ratio" << c.ratio;
}

class PlaybackFormat : public Playback, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PlaybackFormat, OpensTheTransposedFormatAndSubmitsThePcmCopy) {
  const FormatCase c = GetParam();
  GralmixSound sound;
  MakeDesign(sound, 440.0);
  Build(sound, c.channels, c.rate, c.bits);
  const std::vector<std::uint8_t> pcm = PcmOf(sound);

  SoundPlayer::Play(sound, c.ratio);

  // A first play on a fresh device makes exactly these three calls; nothing is stopped because
  // nothing was opened.
  ASSERT_EQ(log.Sequence(), "open prepare write");
  const PcmFormat& format = log.Last(Kind::Open)->format;
  const int blockAlign = c.bits * c.channels / 8;
  EXPECT_EQ(format.channels, c.channels);
  EXPECT_EQ(format.samplesPerSecond, c.expectedRate);
  EXPECT_EQ(format.bitsPerSample, c.bits);
  EXPECT_EQ(format.blockAlign, blockAlign);
  // e.g. 4 bytes × 44100 = 176400 for stereo 16-bit at ratio 1.
  EXPECT_EQ(format.bytesPerSecond, blockAlign * c.expectedRate);

  const AudioDeviceLog::Call& prepared = *log.Last(Kind::Prepare);
  // The data handed to the device starts 46 bytes into the play buffer, past the copied header.
  EXPECT_EQ(prepared.data, PlayBuffer() + 46);
  // One second of sound, whatever the rate it is played at.
  EXPECT_EQ(prepared.length, static_cast<std::size_t>(c.rate) * blockAlign);
  EXPECT_EQ(prepared.length, static_cast<std::size_t>(sound.pcmSize));
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), prepared.data));
  EXPECT_TRUE(std::equal(sound.image.begin(), sound.image.begin() + 46, PlayBuffer()))
      << "the header is copied with the sound";
}

// 22050 × 0.0625 = 1378.125 is cut to 1378, and 44100 × 32 = 1411200.
INSTANTIATE_TEST_SUITE_P(
    Qualities, PlaybackFormat,
    ::testing::Values(
        FormatCase{GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16, 1.0, 44100},
        FormatCase{GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_22050, GMXSAMPLEBIT_16, 2.0, 44100},
        FormatCase{GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_8, 0.5, 5512},
        // the lowest and highest keys of the keyboard
        FormatCase{GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_16, 0.0625, 689},
        FormatCase{GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_8, 32.0, 1411200},
        FormatCase{GMXCHANNEL_MONO, GMXSAMPLESPERSEC_22050, GMXSAMPLEBIT_16, 0.0625, 1378}));

TEST_F(Playback, EveryPlayFirstStopsWhateverPlays) {
  GralmixSound first;
  GralmixSound second;
  MakeDesign(first, 440.0);
  MakeDesign(second, 880.0);
  Build(first, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16);
  Build(second, GMXCHANNEL_MONO, GMXSAMPLESPERSEC_22050, GMXSAMPLEBIT_8);

  SoundPlayer::Play(first, 1.0);
  SoundPlayer::Play(second, 1.0);
  SoundPlayer::Play(first, 0.5);
  // Each later play first resets and closes what was open, then opens anew.
  EXPECT_EQ(log.Sequence(),
            "open prepare write "
            "reset close open prepare write "
            "reset close open prepare write");
  // The last play is the first document at ratio 0.5: 44100 × 0.5 = 22050.
  EXPECT_EQ(log.Last(Kind::Open)->format.samplesPerSecond, 22050);

  log.calls.clear();
  SoundPlayer::Stop();
  SoundPlayer::Stop();
  // Stop resets and closes even when nothing plays, each time it is called.
  EXPECT_EQ(log.Sequence(), "reset close reset close");
}

TEST_F(Playback, AnUnbuiltDocumentOnlyStops) {
  GralmixSound built;
  MakeDesign(built, 440.0);
  Build(built, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16);
  GralmixSound neverBuilt;
  GralmixSound markedUnbuilt = built;  // a copy has no sound
  GralmixSound clearedByHand;
  clearedByHand = built;
  clearedByHand.pcmSize = 0;

  // Each round first plays the built document so there is something to stop; a document without
  // sound then only stops it and opens nothing.
  for (GralmixSound* silent : {&neverBuilt, &markedUnbuilt, &clearedByHand}) {
    SoundPlayer::Play(built, 1.0);
    log.calls.clear();
    SoundPlayer::Play(*silent, 1.0);
    EXPECT_EQ(log.Sequence(), "reset close");
  }
}

TEST_F(Playback, ChangingTheDocumentDuringPlaybackLeavesWhatPlays) {
  auto sound = std::make_unique<GralmixSound>();
  MakeDesign(*sound, 440.0);
  Build(*sound, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16);
  const std::vector<std::uint8_t> playing = PcmOf(*sound);

  SoundPlayer::Play(*sound, 1.0);
  // A copy of the call, not a pointer into the log, whose vector may reallocate as calls are
  // added.
  const AudioDeviceLog::Call prepared = *log.Last(Kind::Prepare);

  sound->layers[0].main.frequency = 1000.0;
  Build(*sound, GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_8);
  ASSERT_NE(PcmOf(*sound), playing);
  // The device's data lives in the play buffer, so neither a rebuild in another quality nor the
  // document's destruction changes what plays.
  EXPECT_TRUE(std::equal(playing.begin(), playing.end(), prepared.data)) << "after a rebuild";
  sound.reset();
  EXPECT_TRUE(std::equal(playing.begin(), playing.end(), prepared.data)) << "after its destruction";
  EXPECT_EQ(log.Sequence(), "open prepare write");
}

// Images a build never makes, as an assignment or a caller may leave them.
TEST_F(Playback, NeverReadsOrCopiesPastTheImageOrTheBuffer) {
  const std::size_t bufferSize = SoundPlayer::kPlayBufferSize;
  struct Case {
    const char* what;
    std::size_t imageSize;
    int pcmSize;
    int pcmOffset;
    std::size_t expectedLength;  // 0: nothing is prepared
  };
  // Larger than the buffer: the copy stops at its end, leaving its size minus 46. PCM past the
  // image: 400, what the image holds after the offset. An offset outside the image prepares
  // nothing.
  const Case cases[] = {
      {"larger than the buffer", bufferSize + 4000, static_cast<int>(bufferSize + 4000 - 46), 46,
       bufferSize - 46},
      {"PCM size beyond the image", 46 + 400, 4000, 46, 400},
      {"offset beyond the image", 46 + 400, 400, 5000, 0},
      {"negative offset", 46 + 400, 400, -2, 0},
  };
  GralmixSound sound;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sound.image.assign(c.imageSize, 0x5A);
    // The last image byte is marked so the test can tell whether the copy reached the image's end.
    sound.image.back() = 0x7E;
    sound.pcmSize = c.pcmSize;
    sound.pcmOffset = c.pcmOffset;
    log.calls.clear();
    SoundPlayer::Play(sound, 1.0);
    if (c.expectedLength == 0) {
      EXPECT_EQ(log.Last(Kind::Prepare), nullptr);
      continue;
    }
    const AudioDeviceLog::Call* prepared = log.Last(Kind::Prepare);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->data, PlayBuffer() + c.pcmOffset);
    EXPECT_EQ(prepared->length, c.expectedLength);
    // When the image fits, the last prepared byte is the marked 0x7E; when the buffer cuts it, the
    // copy stops short of it and a 0x5A byte ends it.
    EXPECT_EQ(prepared->data[prepared->length - 1], c.imageSize <= bufferSize ? 0x7E : 0x5A);
  }
}

TEST_F(Playback, RatiosWithoutAPlayableRateAreRefusedByTheDevice) {
  GralmixSound sound;
  MakeDesign(sound, 440.0, 4410);
  Build(sound, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // None of these gives a usable integer rate: 1e-5 × 44100 is 0.441, 1e300 is far past the int
  // range, and zero, negatives, NaN and infinities have none.
  for (double ratio : {0.0, -1.0, 1e-5, nan, inf, -inf, 1e300}) {
    SCOPED_TRACE(ratio);
    SoundPlayer::Play(sound, ratio);
    const PcmFormat& format = log.Last(Kind::Open)->format;
    EXPECT_EQ(format.samplesPerSecond, 0);
    EXPECT_EQ(format.bytesPerSecond, 0);
  }
}

TEST_F(Playback, TheDeviceIsMadeOnceAndNoDocumentStopsIt) {
  {
    GralmixSound sound;
    MakeDesign(sound, 440.0, 4410);
    Build(sound, GMXCHANNEL_STEREO, GMXSAMPLESPERSEC_44100, GMXSAMPLEBIT_16);
    // Stop before any play makes no device.
    SoundPlayer::Stop();
    EXPECT_EQ(log.devicesMade, 0) << "documents that never play never make a device";

    auto other = std::make_unique<GralmixSound>(sound);
    SoundPlayer::Play(sound, 1.0);
    EXPECT_EQ(log.devicesMade, 1);
    // Destroying a copy, and at scope end the played document itself, must not reset or close the
    // device.
    other.reset();
  }
  EXPECT_EQ(log.Sequence(), "open prepare write") << "destroying documents stops nothing";
  EXPECT_EQ(log.devicesDestroyed, 0);
  // The play buffer keeps its full size once made, whatever document was played.
  EXPECT_EQ(SoundPlayer::PlayBuffer().size(), SoundPlayer::kPlayBufferSize);
  SoundPlayer::Stop();
  EXPECT_EQ(log.Sequence(), "open prepare write reset close");

  GralmixSound again;
  MakeDesign(again, 440.0, 4410);
  Build(again, GMXCHANNEL_MONO, GMXSAMPLESPERSEC_11025, GMXSAMPLEBIT_8);
  // Ratio 2 on 11025 opens at 22050 on the same device, which was made once and kept.
  SoundPlayer::Play(again, 2.0);
  EXPECT_EQ(log.devicesMade, 1) << "one device serves every play";
  EXPECT_EQ(log.Last(Kind::Open)->format.samplesPerSecond, 22050);
}

}  // namespace
}  // namespace gmxio
