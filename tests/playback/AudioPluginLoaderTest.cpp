// How playback finds its audio plug-in, and what a program sees when it cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "design/GralmixSound.h"
#include "playback/AudioPluginLoader.h"
#include "playback/SoundPlayer.h"

namespace gmxio {
namespace {

class AudioPluginLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundPlayer::SetAudioDeviceFactory(nullptr);
  }
  void TearDown() override {
    ::unsetenv(AudioPluginLoader::kEnvironmentVariable);
    SoundPlayer::SetAudioDeviceFactory(nullptr);
  }

  // Builds and plays a short sound; true when the device plays it.
  static bool PlaysASound() {
    GralmixSound sound;
    sound.sampleCount = 4410;
    sound.Build();
    SoundPlayer::Play(sound, 1.0);
    const bool playing = SoundPlayer::IsPlaying();
    SoundPlayer::Stop();
    return playing;
  }
};

TEST_F(AudioPluginLoaderTest, ThePluginOfTheBuildTreePlays) {
  const auto candidates = AudioPluginLoader::Candidates();
  ASSERT_FALSE(candidates.empty());
  EXPECT_NE(candidates.back().find(AudioPluginLoader::kFileName), std::string::npos);
  GralmixSound keep;
  EXPECT_TRUE(PlaysASound()) << SoundPlayer::AudioFailure();
  EXPECT_EQ(SoundPlayer::AudioFailure(), "");
}

TEST_F(AudioPluginLoaderTest, LooksBesideTheProgramThenInTheInstalledLibraryFolder) {
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  const std::string program(exe, static_cast<std::size_t>(n));
  const std::string folder = program.substr(0, program.rfind('/'));
  const auto candidates = AudioPluginLoader::Candidates();
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0], folder + "/libkestrune_audio_sdl.so");
  // Then the build tree's plug-in, as the marker beside this test program names it.
  EXPECT_EQ(candidates[2].substr(candidates[2].size() - 31), "/audio/libkestrune_audio_sdl.so");
  // bin/../lib/kestrune/plugins/ or bin/../lib/<arch>/kestrune/plugins/ of an installed tree,
  // whatever its place.
  const std::string installed = "/kestrune/plugins/libkestrune_audio_sdl.so";
  EXPECT_EQ(candidates[1].rfind(folder + "/../lib/", 0), 0u) << candidates[1];
  ASSERT_GT(candidates[1].size(), installed.size());
  EXPECT_EQ(candidates[1].substr(candidates[1].size() - installed.size()), installed);
}

// Only a program with the build tree's marker beside it looks in the build tree, for the plug-in
// the marker names by an absolute path; an installed program, with no marker, never does.
TEST_F(AudioPluginLoaderTest, OnlyAProgramOfTheBuildTreeLooksInTheBuildTree) {
  const std::string folder = ::testing::TempDir() + "kestrune-loader-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string marker = folder + "/" + AudioPluginLoader::kBuildTreeMarker;
  const std::string beside = folder + "/" + AudioPluginLoader::kFileName;
  const struct {
    const char* what;
    bool marked;
    std::string content;
    std::string expected;  // the build tree's candidate, "" for none
  } cases[] = {
      {"no marker (an installed program)", false, "", ""},
      {"a marker", true, "/build/audio/libkestrune_audio_sdl.so\n",
       "/build/audio/libkestrune_audio_sdl.so"},
      {"a marker without a line end", true, "/b/libkestrune_audio_sdl.so",
       "/b/libkestrune_audio_sdl.so"},
      {"an empty marker", true, "", ""},
      {"a relative path", true, "audio/libkestrune_audio_sdl.so\n", ""},
      {"the plug-in beside the program", true, beside + "\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(marker.c_str());
    if (c.marked) std::ofstream(marker) << c.content;
    const auto candidates = AudioPluginLoader::CandidatesBeside(folder);
    ASSERT_EQ(candidates.size(), c.expected.empty() ? 2u : 3u);
    EXPECT_EQ(candidates[0], beside);
    if (!c.expected.empty()) {
      EXPECT_EQ(candidates[2], c.expected);
    }
  }
  std::remove(marker.c_str());
  ::rmdir(folder.c_str());
}

TEST_F(AudioPluginLoaderTest, AMissingOrWrongPluginIsAReasonNotACrash) {
  const std::string notAModule =
      ::testing::TempDir() + "kestrune-not-a-plugin-" + std::to_string(::getpid()) + ".so";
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv(AudioPluginLoader::kEnvironmentVariable, c.path.c_str(), 1);
    ASSERT_EQ(AudioPluginLoader::Candidates(), std::vector<std::string>{c.path});
    GralmixSound keep;
    SoundPlayer::SetAudioDeviceFactory(nullptr);  // try loading again
    EXPECT_FALSE(PlaysASound());
    const std::string failure = SoundPlayer::AudioFailure();
    EXPECT_NE(failure.find(c.expected), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.path), std::string::npos) << failure;
    EXPECT_FALSE(SoundPlayer::IsPlaying());
    EXPECT_TRUE(SoundPlayer::WaitUntilPlayed(std::chrono::milliseconds(0)));
  }
  std::remove(notAModule.c_str());
}

}  // namespace
}  // namespace gmxio
