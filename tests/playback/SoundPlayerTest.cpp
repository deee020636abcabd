// What playback makes and when: nothing before the first play, whatever documents are made,
// copied, built and destroyed; the play buffer and the device from then on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "RecordingAudioDevice.h"
#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"

using gmxio::AudioDeviceLog;
using gmxio::GralmixSound;
using gmxio::RecordingAudioDevice;
using gmxio::SoundPlayer;

namespace {

// Ends the process with 0 when every check held, else names the first that failed.
void Require(bool held, const char* what) {
  if (held) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::fflush(stderr);
  std::_Exit(1);
}

// In a process of its own (the test program started again for this test alone), so that no
// earlier test has played.
TEST(SoundPlayer, NothingIsMadeBeforeTheFirstPlayAndEverythingStaysAfterIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AudioDeviceLog log;
        SoundPlayer::SetAudioDeviceFactory(
            [&log] { return std::make_unique<RecordingAudioDevice>(log); });
        auto sound = std::make_unique<GralmixSound>();
        sound->Build();
        Require(sound->pcmSize == 176400, "a second of stereo 16-bit sound is built");
        {
          GralmixSound copy(*sound);
          copy = *sound;
          GralmixSound other;
        }
        SoundPlayer::Stop();
        Require(SoundPlayer::PlayBuffer().empty(), "documents alone never make the play buffer");
        Require(SoundPlayer::CurrentDevice() == nullptr && log.devicesMade == 0,
                "documents alone never make a device");

        SoundPlayer::Play(*sound, 1.0);
        Require(SoundPlayer::PlayBuffer().size() == 2112000u,
                "the first play makes the play buffer");
        Require(log.devicesMade == 1 && SoundPlayer::CurrentDevice() != nullptr,
                "the first play makes the device");
        sound.reset();
        Require(log.Sequence() == "open prepare write", "destroying the sound stops nothing");
        Require(SoundPlayer::PlayBuffer().size() == 2112000u && log.devicesDestroyed == 0,
                "the buffer and the device outlive every document");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
