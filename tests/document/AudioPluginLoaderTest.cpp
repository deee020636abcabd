// How playback finds its audio plug-in, and what a program sees when it cannot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "document/AudioPluginLoader.h"
#include "document/GralmixSound.h"
#include "document/SoundSharedState.h"

namespace gmxio {
namespace {

class AudioPluginLoaderTest : public ::testing::Test {
 protected:
  // The dummy SDL driver lets a plug-in that opens SDL audio run without sound hardware; a zero
  // release delay keeps destroying the last document from waiting, and a null factory leaves the
  // device to the plug-in loader.
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(0));
    SoundSharedState::SetAudioDeviceFactory(nullptr);
  }
  // Unsetting the variable puts Candidates back on its default search for the tests that follow,
  // and the release delay returns to its default.
  void TearDown() override {
    ::unsetenv(AudioPluginLoader::kEnvironmentVariable);
    SoundSharedState::SetAudioDeviceFactory(nullptr);
    SoundSharedState::SetReleaseDelay(SoundSharedState::kDefaultReleaseDelay);
  }

  // Builds and plays a short sound; true when the device plays it.
  static bool PlaysASound() {
    GralmixSound sound;
    sound.sampleCount = 4410;
    sound.Build();
    sound.Play(1.0);
    // IsPlaying is read before Stop, which ends the playback it reports.
    const bool playing = GralmixSound::IsPlaying();
    GralmixSound::Stop();
    return playing;
  }
};

TEST_F(AudioPluginLoaderTest, ThePluginOfTheBuildTreePlays) {
  // With the variable unset, the last candidate must name the plug-in file that the build tree
  // provides.
  const auto candidates = AudioPluginLoader::Candidates();
  ASSERT_FALSE(candidates.empty());
  EXPECT_NE(candidates.back().find(AudioPluginLoader::kFileName), std::string::npos);
  // keep holds a document alive so the shared state, and with it the loaded device and its failure
  // text, outlives the sound PlaysASound builds and drops.
  GralmixSound keep;
  EXPECT_TRUE(PlaysASound()) << GralmixSound::AudioFailure();
  EXPECT_EQ(GralmixSound::AudioFailure(), "");
}

TEST_F(AudioPluginLoaderTest, LooksBesideTheProgramThenInTheInstalledLibraryFolder) {
  char exe[4096];
  // readlink does not end the path with a zero byte, so the string is made from the n bytes it
  // reports.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  const std::string program(exe, static_cast<std::size_t>(n));
  const std::string folder = program.substr(0, program.rfind('/'));
  const auto candidates = AudioPluginLoader::Candidates();
  // Three candidates when the variable is unset; this test checks the first two and the earlier
  // test the last.
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0], folder + "/libkestrune_audio_sdl.so");
  // bin/../lib/kestrune/ or bin/../lib/<arch>/kestrune/ of an installed tree, whatever its place.
  EXPECT_EQ(candidates[1].rfind(folder + "/../lib/", 0), 0u) << candidates[1];
  // 34 is the length of the expected suffix, so this compares the candidate's tail.
  EXPECT_EQ(candidates[1].substr(candidates[1].size() - 34), "/kestrune/libkestrune_audio_sdl.so");
}

TEST_F(AudioPluginLoaderTest, AMissingOrWrongPluginIsAReasonNotACrash) {
  const std::string notAModule =
      ::testing::TempDir() + "kestrune-not-a-plugin-" + std::to_string(::getpid()) + ".so";
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before any load; the process id keeps parallel runs apart.
  std::ofstream(notAModule) << "not a shared object\n";
  const std::string missing = ::testing::TempDir() + "kestrune-no-such-plugin.so";
  const struct {
    const char* what;
    std::string path;
    const char* expected;
  } cases[] = {
      {"missing", missing, "no audio plug-in found (looked for "},
      {"not a module", notAModule, "cannot load the audio plug-in "},
      {"another version", KESTRUNE_WRONG_PLUGIN, "is of version 999, this program needs version"},
      // Only an absolute path to a regular file is loaded: a bare name would go through the
      // library search path, and a folder or device is no library.
      {"a bare name", "libz.so.1",
       "KESTRUNE_AUDIO_PLUGIN must be an absolute path to the plug-in (not \"libz.so.1\")"},
      {"a relative name", "./plugin.so",
       "KESTRUNE_AUDIO_PLUGIN must be an absolute path to the plug-in (not \"./plugin.so\")"},
      {"a folder", "/tmp", "the audio plug-in /tmp is not a regular file"},
      {"a device", "/dev/zero", "the audio plug-in /dev/zero is not a regular file"},
  };
  // Each case sets the variable, which replaces the whole search with that one path, whatever it
  // holds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv(AudioPluginLoader::kEnvironmentVariable, c.path.c_str(), 1);
    ASSERT_EQ(AudioPluginLoader::Candidates(), std::vector<std::string>{c.path});
    GralmixSound keep;
    SoundSharedState::SetAudioDeviceFactory(nullptr);  // try loading again
    EXPECT_FALSE(PlaysASound());
    const std::string failure = GralmixSound::AudioFailure();
    // The failure text must carry both the case's reason and the path that caused it.
    EXPECT_NE(failure.find(c.expected), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.path), std::string::npos) << failure;
    EXPECT_FALSE(GralmixSound::IsPlaying());
    // With nothing playing, a zero-length wait already reports the sound as played.
    EXPECT_TRUE(GralmixSound::WaitUntilPlayed(std::chrono::milliseconds(0)));
  }
  std::remove(notAModule.c_str());
}

}  // namespace
}  // namespace gmxio
