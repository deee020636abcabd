/*
 * Checks the state that GralmixSound documents share. It appears with the first document and keeps
 * one builder while any document lives. It makes its play buffer only on the first play, and it is
 * freed when the last document goes, after the release delay only if something was played. The
 * fixture installs a factory whose RecordingAudioDevice objects write into its log, so device
 * calls read back as one sequence, and removes it afterwards. Each test sets the static release
 * delay it needs and restores a delay at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "RecordingAudioDevice.h"
#include "document/GralmixSound.h"
#include "document/SoundSharedState.h"

using gmxio::AudioDeviceLog;
using gmxio::GralmixSound;
using gmxio::RecordingAudioDevice;
using gmxio::SoundSharedState;

namespace {

// Plays on a recording device for the life of the fixture.
class SoundSharedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory hands each device this fixture's log, which is why TearDown clears the factory
    // before the log goes.
    SoundSharedState::SetAudioDeviceFactory(
        [this] { return std::make_unique<RecordingAudioDevice>(log); });
  }
  void TearDown() override { SoundSharedState::SetAudioDeviceFactory(nullptr); }

  static void PlayOneSecond(GralmixSound& sound) {
    sound.Build();
    ASSERT_EQ(sound.pcmSize, 176400);
    sound.Play(1.0);
  }

  AudioDeviceLog log;
};

TEST_F(SoundSharedStateTest, LivesFromTheFirstDocumentToTheLast) {
  SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(0));
  const SoundSharedState& state = SoundSharedState::Instance();
  // The test must start with no document alive, so the state is still empty.
  ASSERT_EQ(state.ReferenceCount(), 0);
  EXPECT_TRUE(state.PlayBuffer().empty());
  EXPECT_EQ(state.Builder(), nullptr);
  {
    auto first = std::make_unique<GralmixSound>();
    EXPECT_EQ(state.ReferenceCount(), 1);
    ASSERT_NE(state.Builder(), nullptr);
    EXPECT_TRUE(state.Builder()->IsReady());
    const noise::NoiseBuilder* builder = state.Builder();
    first->Build();
    EXPECT_TRUE(state.PlayBuffer().empty()) << "a build alone never makes the play buffer";

    GralmixSound copy(*first);
    EXPECT_EQ(state.ReferenceCount(), 2);
    // Copy construction adds a reference; assigning to a live document does not.
    copy = *first;
    EXPECT_EQ(state.ReferenceCount(), 2);
    PlayOneSecond(copy);
    EXPECT_EQ(state.PlayBuffer().size(), 2112000u) << "the first play makes the play buffer";
    first.reset();
    EXPECT_EQ(state.ReferenceCount(), 1);
    EXPECT_EQ(state.PlayBuffer().size(), 2112000u);
    // The builder made for the first document stays while any document lives.
    EXPECT_EQ(state.Builder(), builder);
  }
  EXPECT_EQ(state.ReferenceCount(), 0);
  EXPECT_TRUE(state.PlayBuffer().empty());
  EXPECT_EQ(state.Builder(), nullptr);
  // Once the count returns to zero, the device is gone too.
  EXPECT_EQ(state.CurrentDevice(), nullptr);
  // A later document sets everything up again.
  GralmixSound again;
  again.Build();
  EXPECT_EQ(again.pcmSize, 176400);
  SoundSharedState::SetReleaseDelay(SoundSharedState::kDefaultReleaseDelay);
}

TEST_F(SoundSharedStateTest, OnlyTheLastDocumentWaitsAndOnlyAfterAPlay) {
  EXPECT_EQ(SoundSharedState::kDefaultReleaseDelay, std::chrono::milliseconds(1000));
  const auto saved = SoundSharedState::ReleaseDelay();
  SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(40));
  using Clock = std::chrono::steady_clock;
  auto last = std::make_unique<GralmixSound>();
  PlayOneSecond(*last);
  { GralmixSound other; }  // not the last one: the state stays
  EXPECT_EQ(SoundSharedState::Instance().PlayBuffer().size(), 2112000u);
  auto start = Clock::now();
  last.reset();
  // Destroying the last document after a play takes at least the 40 ms delay.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  EXPECT_TRUE(SoundSharedState::Instance().PlayBuffer().empty());
  // The device is opened, fed and closed once, in this order.
  EXPECT_EQ(log.Sequence(), "open prepare write reset close");

  // Without a play there is no buffer the device could read, so nothing to wait for.
  SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(5000));
  start = Clock::now();
  { GralmixSound never; }
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
  SoundSharedState::SetReleaseDelay(saved);
}

}  // namespace
