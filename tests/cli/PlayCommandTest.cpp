// kestrune-cli play, run on SDL's disk driver (which writes what reaches the device to a file)
// or on a driver that does not exist.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PlayResult {
  int status;
  std::string err;
};

class PlayCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kestrune-play-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool with SDL audio on the given driver; the disk driver writes to Captured().
  // `environment` is put before the command as it is (e.g. "NAME='value'").
  PlayResult Run(const std::string& driver, const std::vector<std::string>& args,
                 const std::string& environment = "") const {
    std::string command = environment + " SDL_AUDIODRIVER='" + driver + "' SDL_DISKAUDIOFILE='" +
                          Captured().string() + "' SDL_DISKAUDIODELAY=2 '" KESTRUNE_CLI "'";
    for (const std::string& a : args) command += " '" + a + "'";
    const fs::path err = dir_ / "stderr";
    command += " >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(err)};
  }

  fs::path Captured() const { return dir_ / "device.raw"; }
  static std::string Example(const char* name) {
    return std::string(KESTRUNE_EXAMPLES) + "/" + name + ".gralmix";
  }

  fs::path dir_;
};

TEST_F(PlayCommandTest, TheRenderedSoundReachesTheDeviceByteForByte) {
  const fs::path wav = dir_ / "coin.wav";
  const std::string render = std::string("'" KESTRUNE_CLI "' render -q '") + Example("coin") +
                             "' -o '" + wav.string() + "'";
  ASSERT_EQ(std::system(render.c_str()), 0);
  const std::string pcm = Slurp(wav).substr(46);
  ASSERT_FALSE(pcm.empty());

  const PlayResult r = Run("disk", {"play", Example("coin")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("coin.gralmix: playing 0.500 s at ratio 1 (2 ch, 44100 Hz, 16 bits)"),
            std::string::npos)
      << r.err;
  const std::string written = Slurp(Captured());
  const std::size_t at = written.find(pcm);
  ASSERT_NE(at, std::string::npos) << "the sound did not reach the device unchanged";
  const auto silent = [](char c) { return c == 0; };
  EXPECT_TRUE(std::all_of(written.begin(), written.begin() + at, silent));
  EXPECT_TRUE(std::all_of(written.begin() + at + pcm.size(), written.end(), silent));
}

TEST_F(PlayCommandTest, ATransposedPlayLastsLongerAtALowerRatio) {
  // The quality options and the ratio reach the device: 1 s of 8-bit mono at 11025 Hz played
  // at 0.5 leaves at least 2 s at the device's 44100 Hz stereo (176400 bytes a second).
  const PlayResult r = Run("disk", {"play", Example("coin"), "--ratio", "0.5", "--rate", "11025",
                                    "--channels", "1", "--bits", "8", "-q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("playing"), std::string::npos) << "--quiet";
  const std::string written = Slurp(Captured());
  const auto first = written.find_first_not_of('\0');
  const auto last = written.find_last_not_of('\0');
  ASSERT_NE(first, std::string::npos);
  // coin is 0.5 s: 1 s at ratio 0.5, within its own silent start and end.
  EXPECT_GT(last - first, 176400u * 8 / 10);
  EXPECT_LE(last - first, 176400u);
}

TEST_F(PlayCommandTest, WithoutAnAudioOutputItSaysSoAndExitsWithThree) {
  const PlayResult r = Run("no-such-driver", {"play", Example("coin"), "-q"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("nothing was played: no audio output could be opened"), std::string::npos)
      << r.err;
}

TEST_F(PlayCommandTest, TheEndsOfTheRatioRangePlay) {
  for (const char* ratio : {"0.0625", "16"}) {
    SCOPED_TRACE(ratio);
    const PlayResult r = Run("disk", {"play", Example("coin"), "--ratio", ratio});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST_F(PlayCommandTest, AMissingOrUnsuitableAudioPlugInIsExitThreeWithItsReason) {
  // A junk library under a system library's name: a relative name is refused before anything
  // loads, with or without a slash.
  std::ofstream(dir_ / "libz.so.1") << "junk";
  const struct {
    std::string plugin;
    std::string reason;
  } cases[] = {
      {(dir_ / "none.so").string(),
       "nothing was played: no audio plug-in found (looked for " + (dir_ / "none.so").string()},
      {"libz.so.1",
       "nothing was played: KESTRUNE_AUDIO_PLUGIN must be an absolute path to the plug-in (not "
       "\"libz.so.1\")"},
      {"./libz.so.1",
       "nothing was played: KESTRUNE_AUDIO_PLUGIN must be an absolute path to the plug-in (not "
       "\"./libz.so.1\")"},
      {dir_.string(),
       "nothing was played: the audio plug-in " + dir_.string() + " is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plugin);
    const PlayResult r =
        Run("disk", {"play", Example("coin"), "-q"}, "KESTRUNE_AUDIO_PLUGIN='" + c.plugin + "'");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Captured()));
  }
}

// Each command loads only the libraries it needs: play the audio plug-in and through it the
// audio library, encoding libsndfile, measuring libebur128 and libsoxr, resampling libsoxr;
// rendering to WAV at the build's rate none of them. The
// dynamic loader's own log says which libraries a run loaded.
TEST_F(PlayCommandTest, EachCommandLoadsOnlyTheLibrariesItNeeds) {
  const fs::path wav = dir_ / "coin.wav";
  const fs::path flac = dir_ / "coin.flac";
  const char* const kLibraries[] = {"libkestrune_audio_sdl",
                                    "libSDL2",
                                    "libasound",
                                    "libpulse",
                                    "libsndfile",
                                    "libFLAC",
                                    "libebur128",
                                    "libsoxr"};
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> loads;
  } cases[] = {
      {{"render", "-q", Example("coin"), "-o", wav.string()}, {}},
      {{"render", "-q", Example("coin"), Example("bell"), "--outdir", dir_.string()}, {}},
      {{"info", Example("coin")}, {}},
      {{"--help"}, {}},
      {{"render", "-q", Example("coin"), "-o", flac.string()}, {"libsndfile", "libFLAC"}},
      {{"analyze", Example("coin")}, {"libebur128", "libsoxr"}},
      {{"render", "-q", Example("coin"), "-o", wav.string(), "--resample", "48000"}, {"libsoxr"}},
      {{"play", "-q", Example("coin"), "--ratio", "16"}, {"libkestrune_audio_sdl", "libSDL2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const PlayResult r = Run("dummy", c.args, "LD_DEBUG=libs");
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
    for (const char* library : kLibraries) {
      const bool expected = std::find(c.loads.begin(), c.loads.end(), library) != c.loads.end();
      // The audio library brings a sound server's client, which may bring libsndfile.
      if (!expected && c.args.front() == "play") continue;
      EXPECT_EQ(r.err.find(library) != std::string::npos, expected) << library;
    }
  }
}

TEST_F(PlayCommandTest, BadArgumentsAndFiles) {
  const char* const kRatioRange = "--ratio must be a number from 0.0625 to 16";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"play"}, 1, "play needs a design file"},
      {{"play", Example("coin"), Example("bell")}, 1, "play takes a single design file"},
      {{"play", Example("coin"), "--ratio", "0"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "-2"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "nan"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "2x"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "100"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "16.001"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "0.0624"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "1e308"}, 1, kRatioRange},
      {{"play", Example("coin"), "--ratio", "1e-308"}, 1, kRatioRange},
      {{"play", Example("coin"), "--rate", "48000"}, 1, "--rate must be one of"},
      {{"play", (dir_ / "missing.gralmix").string()}, 2, "cannot read the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const PlayResult r = Run("disk", c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Captured())) << "nothing may reach the device";
  }
}

}  // namespace
