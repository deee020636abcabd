// kestrune-cli render into compressed formats, analyze, and loudness normalization.
#include <ebur128.h>

#include <cmath>
#include <memory>

#include "PipelineFixture.h"

using namespace pipeline_test;

namespace {

constexpr int kSine = 1, kRectangle = 3;

// Integrated loudness and highest true peak of a decoded file, measured here independently.
struct Loudness {
  double lufs = 0;
  double truePeakDbtp = -1000;
};

Loudness Measure(const Decoded& d) {
  Loudness result;
  ebur128_state* meter = ebur128_init(static_cast<unsigned>(d.info.channels),
                                      static_cast<unsigned long>(d.info.samplerate),
                                      EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  ebur128_add_frames_int(meter, d.samples.data(), static_cast<std::size_t>(d.info.frames));
  ebur128_loudness_global(meter, &result.lufs);
  for (int c = 0; c < d.info.channels; ++c) {
    double peak = 0;
    ebur128_true_peak(meter, static_cast<unsigned>(c), &peak);
    result.truePeakDbtp = std::max(result.truePeakDbtp, 20 * std::log10(peak));
  }
  ebur128_destroy(&meter);
  return result;
}

}  // namespace

TEST_F(PipelineTest, TheFormatComesFromTheExtensionOrTheFormatOption) {
  PutDesign("tone.gralmix", {{kSine, 440, 100}});
  const struct {
    std::vector<std::string> args;
    const char* file;
    int type;  // libsndfile's major format
  } cases[] = {
      {{"-o", "a.wav"}, "a.wav", SF_FORMAT_WAV},
      {{"-o", "a.flac"}, "a.flac", SF_FORMAT_FLAC},
      {{"-o", "a.OGG"}, "a.OGG", SF_FORMAT_OGG},
      {{"-o", "a.mp3"}, "a.mp3", SF_FORMAT_MPEG},
      {{"-o", "a.snd", "--format", "flac"}, "a.snd", SF_FORMAT_FLAC},
      {{"-o", "a.bin"}, "a.bin", SF_FORMAT_WAV},
      {{"--outdir", "d", "--format", "ogg"}, "d/tone.ogg", SF_FORMAT_OGG},
      {{"--outdir", "e", "--format=MP3", "--vbr-quality", "0.2"}, "e/tone.mp3", SF_FORMAT_MPEG},
      {{"--outdir", "f"}, "f/tone.wav", SF_FORMAT_WAV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"render", "tone.gralmix"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Decoded d = Decode(c.file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.format & SF_FORMAT_TYPEMASK, c.type);
    // The report line gives the size of the file written, not of the built sound.
    const std::string size = std::to_string(fs::file_size(Path(c.file))) + " bytes";
    EXPECT_NE(r.err.find(size), std::string::npos) << r.err;
  }
}

TEST_F(PipelineTest, FlacDecodesToExactlyTheWavSamples) {
  PutDesign("chord.gralmix", {{kSine, 440, 120, -40}, {kRectangle, 97.3, 60, 70}}, 0.7);
  for (const auto& quality :
       std::vector<std::vector<std::string>>{{},
                                             {"--rate", "11025", "--bits", "8", "--channels", "1"},
                                             {"--rate", "22050", "--bits", "8"}}) {
    std::vector<std::string> wav = {"render", "-q", "chord.gralmix", "-o", "c.wav"};
    std::vector<std::string> flac = {"render", "-q", "chord.gralmix", "-o", "c.flac"};
    wav.insert(wav.end(), quality.begin(), quality.end());
    flac.insert(flac.end(), quality.begin(), quality.end());
    ASSERT_EQ(Run(wav).status, 0);
    ASSERT_EQ(Run(flac).status, 0);
    const Decoded w = Decode("c.wav"), f = Decode("c.flac");
    ASSERT_TRUE(w.ok && f.ok);
    EXPECT_EQ(f.info.samplerate, w.info.samplerate);
    EXPECT_EQ(f.info.channels, w.info.channels);
    EXPECT_EQ(f.info.format & SF_FORMAT_SUBMASK,
              (w.info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 ? SF_FORMAT_PCM_S8
                                                                      : SF_FORMAT_PCM_16);
    EXPECT_EQ(f.samples, w.samples);
  }
}

TEST_F(PipelineTest, LossyFilesDecodeAtTheBuildRateChannelsAndLength) {
  PutDesign("tone.gralmix", {{kSine, 440, 100}}, 0.7);
  const struct {
    const char* format;
    const char* rate;
    const char* channels;
  } cases[] = {
      {"ogg", "44100", "2"}, {"ogg", "11025", "1"}, {"ogg", "22050", "2"},
      {"mp3", "44100", "2"}, {"mp3", "22050", "1"}, {"mp3", "11025", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.rate + " " + c.channels);
    const std::string name = std::string("t.") + c.format;
    ASSERT_EQ(Run({"render", "-q", "tone.gralmix", "-o", name, "--rate", c.rate, "--channels",
                   c.channels})
                  .status,
              0);
    const Decoded d = Decode(name);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.samplerate, std::stoi(c.rate));
    EXPECT_EQ(d.info.channels, std::stoi(c.channels));
    EXPECT_EQ(d.info.frames, static_cast<sf_count_t>(0.7 * std::stoi(c.rate)));
    // The sound survives: not silent, not louder than the source.
    const Loudness l = Measure(d);
    EXPECT_NEAR(l.lufs,
                Measure(Decode((Run({"render", "-q", "tone.gralmix", "-o", "ref.wav", "--rate",
                                     c.rate, "--channels", c.channels}),
                                "ref.wav")))
                    .lufs,
                0.5);
  }
  // A lower quality makes a smaller file.
  ASSERT_EQ(Run({"render", "-q", "tone.gralmix", "-o", "lo.ogg", "--vbr-quality", "0"}).status, 0);
  ASSERT_EQ(Run({"render", "-q", "tone.gralmix", "-o", "hi.ogg", "--vbr-quality", "1"}).status, 0);
  EXPECT_LT(fs::file_size(Path("lo.ogg")), fs::file_size(Path("hi.ogg")));
}

TEST_F(PipelineTest, AnalyzeReportsTheFiguresOfKnownSounds) {
  PutDesign("sine.gralmix", {{kSine, 441, 200}});
  PutDesign("silence.gralmix", {});
  PutDesign("clipped.gralmix", {{kRectangle, 441, 200}, {kRectangle, 441, 200}});
  PutDesign("left.gralmix", {{kSine, 441, 100, -100}});
  const Result r =
      Run({"analyze", "sine.gralmix", "silence.gralmix", "clipped.gralmix", "left.gralmix"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  // Split the array into its four objects.
  std::vector<std::string> objects;
  for (std::size_t at = r.out.find("\"file\""); at != std::string::npos;) {
    const std::size_t next = r.out.find("\"file\"", at + 1);
    objects.push_back(r.out.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  ASSERT_EQ(objects.size(), 4u) << r.out;
  const std::string &sine = objects[0], &silence = objects[1], &clipped = objects[2],
                    &left = objects[3];
  const double nan = std::nan("");
  const struct {
    const std::string* json;
    const char* key;
    int n;
    double expected;
    double tolerance;
  } cases[] = {
      {&sine, "durationSeconds", 0, 1.0, 0},
      {&sine, "frames", 0, 44100, 0},
      {&sine, "peakDbfs", 0, 0.0, 0.01},
      {&sine, "rmsDbfs", 1, -3.01, 0.01},  // a sine's RMS is 3 dB under its peak
      {&sine, "loudnessLufs", 0, -0.69, 0.05},
      {&sine, "truePeakDbtp", 0, 0.0, 0.05},
      {&sine, "dcOffset", 0, 0.0, 0.001},
      {&sine, "trailingSilenceSeconds", 0, 0.0, 0},
      {&silence, "peak", 1, 0, 0},
      {&silence, "peakDbfs", 0, nan, 0},
      {&silence, "loudnessLufs", 0, nan, 0},
      {&silence, "leadingSilenceSeconds", 0, 1.0, 0},
      {&silence, "trailingSilenceSeconds", 0, 1.0, 0},
      {&clipped, "peakDbfs", 0, 0.0, 0.001},
      {&clipped, "clippedSamples", 0, 44100, 0},  // every sample sits at one end of the range
      {&clipped, "clippedSamples", 1, 44100, 0},
      {&clipped, "rmsDbfs", 0, 0.0, 0.001},
      {&clipped, "leadingSilenceSeconds", 0, 0.0, 0},
      {&left, "peakDbfs", 0, -6.02, 0.01},
      {&left, "peakDbfs", 1, nan, 0},
      {&left, "rmsDbfs", 2, nan, 0},
      {&left, "clippedSamples", 1, 0, 0},
      {&left, "loudnessLufs", 0, -9.71, 0.05},  // one channel of two: 3 dB under both
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " #" + std::to_string(c.n) + " in " + c.json->substr(0, 40));
    const double v = JsonNumber(*c.json, c.key, c.n);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(v)) << v;
    } else {
      EXPECT_NEAR(v, c.expected, c.tolerance);
    }
  }
  EXPECT_NE(left.find("\"peak\": 0,"), std::string::npos);

  // An 8-bit mono build counts against 128, through the same meters.
  const Result eight =
      Run({"analyze", "clipped.gralmix", "sine.gralmix", "--bits", "8", "--channels", "1"});
  ASSERT_EQ(eight.status, 0) << eight.err;
  const std::size_t second = eight.out.find("\"file\"", eight.out.find("\"file\"") + 1);
  ASSERT_NE(second, std::string::npos) << eight.out;
  const std::string clipped8 = eight.out.substr(0, second), sine8 = eight.out.substr(second);
  EXPECT_EQ(JsonNumber(clipped8, "clippedSamples", 0), 44100);
  EXPECT_NEAR(JsonNumber(clipped8, "peakDbfs", 0), 0.0, 0.07);
  EXPECT_NEAR(JsonNumber(sine8, "rmsDbfs", 0), -3.01, 0.1);
  EXPECT_NEAR(JsonNumber(sine8, "truePeakDbtp", 0), 0.0, 0.1);
  EXPECT_EQ(JsonNumber(sine8, "frames", 0), 44100);
}

TEST_F(PipelineTest, NormalizationLandsOnItsTargetAndNeverClips) {
  PutDesign("quiet.gralmix", {{kSine, 330, 20}, {kRectangle, 110, 10, 50}}, 1.5);
  PutDesign("loud.gralmix", {{kRectangle, 220, 200}}, 1.0);
  enum Outcome { kLands, kHeld, kClips };
  const struct {
    const char* design;
    std::vector<std::string> flags;
    const char* key;  // the figure the target is for
    double target;
    Outcome outcome;
  } cases[] = {
      {"quiet.gralmix", {"--normalize-lufs", "-16"}, "loudnessLufs", -16, kLands},
      {"loud.gralmix", {"--normalize-lufs", "-23"}, "loudnessLufs", -23, kLands},
      {"quiet.gralmix", {"--normalize-peak", "-6"}, "samplePeakDbfs", -6, kLands},
      {"quiet.gralmix", {"--normalize-lufs", "-3"}, "loudnessLufs", -3, kHeld},
      {"quiet.gralmix", {"--normalize-peak", "0"}, "samplePeakDbfs", 0, kHeld},
      // Clipping costs loudness, so the target is approached but not reached.
      {"quiet.gralmix", {"--normalize-lufs", "0", "--allow-clipping"}, "loudnessLufs", 0, kClips},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.design) + " " + c.flags[0] + " " + c.flags[1]);
    std::vector<std::string> render = {"render", c.design, "-o", "n.wav"};
    std::vector<std::string> analyze = {"analyze", c.design};
    render.insert(render.end(), c.flags.begin(), c.flags.end());
    analyze.insert(analyze.end(), c.flags.begin(), c.flags.end());
    const Result written = Run(render);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err.find("held at a true peak") != std::string::npos, c.outcome == kHeld)
        << written.err;
    const Result a = Run(analyze);
    ASSERT_EQ(a.status, 0) << a.err;
    const double reached = JsonNumber(a.out, c.key);
    const double clipped =
        JsonNumber(a.out, "clippedSamples", 0) + JsonNumber(a.out, "clippedSamples", 1);
    if (c.outcome == kLands) {
      EXPECT_NEAR(reached, c.target, 0.1);
    }
    if (c.outcome == kHeld) {
      EXPECT_LT(reached, c.target - 0.1);
    }
    if (c.outcome == kClips) {
      EXPECT_GT(reached, -1.5);
    }
    EXPECT_EQ(clipped > 0, c.outcome == kClips);
    // The written file measures what analyze reports, and stays under the ceiling unless
    // clipping was allowed.
    const Loudness file = Measure(Decode("n.wav"));
    if (std::string(c.key) == "loudnessLufs") {
      EXPECT_NEAR(file.lufs, reached, 0.01);
    }
    if (c.outcome != kClips) {
      EXPECT_LE(file.truePeakDbtp, -0.99);
    }
  }
  // A lossy file lands on the target within the codec's error.
  ASSERT_EQ(Run({"render", "-q", "quiet.gralmix", "-o", "n.ogg", "--normalize-lufs", "-16"}).status,
            0);
  EXPECT_NEAR(Measure(Decode("n.ogg")).lufs, -16, 0.3);
  // Silence cannot be scaled to a loudness: it is written as built, and said so.
  PutDesign("silence.gralmix", {});
  const Result silent =
      Run({"render", "silence.gralmix", "-o", "s.flac", "--normalize-lufs", "-16"});
  EXPECT_EQ(silent.status, 0);
  EXPECT_NE(silent.err.find("silent: left as built"), std::string::npos) << silent.err;
}

TEST_F(PipelineTest, BadFormatsNumbersAndInputsExitWithAReasonAndWriteNothing) {
  PutDesign("tone.gralmix", {{kSine, 440, 100}});
  const struct {
    std::vector<std::string> args;
    int status;
    const char* reason;
  } cases[] = {
      {{"render", "tone.gralmix", "-o", "a.wav", "--format", "aiff"}, 1, "unknown format \"aiff\""},
      {{"render", "tone.gralmix", "--outdir", "o", "--format", "opus"}, 1, "Opus takes only"},
      {{"render", "tone.gralmix", "-o", "a.opus", "--rate", "22050"},
       1,
       "not the build's 22050 Hz"},
      {{"render", "tone.gralmix", "-o", "a.wav", "--format", "flac"}, 1, "does not match a.wav"},
      {{"render", "tone.gralmix", "-o", "a.flac", "--vbr-quality", "0.5"},
       1,
       "--vbr-quality is for"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--vbr-quality", "1.5"}, 1, "from 0 to 1"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--vbr-quality", "0x1"}, 1, "from 0 to 1"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--normalize-lufs", "loud"}, 1, "from -70 to 0"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--normalize-lufs", "3"}, 1, "from -70 to 0"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--normalize-lufs", "nan"}, 1, "from -70 to 0"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--normalize-peak", "-1", "--normalize-lufs",
        "-16"},
       1,
       "not both"},
      {{"render", "tone.gralmix", "-o", "a.ogg", "--allow-clipping"},
       1,
       "--allow-clipping goes with"},
      // Every argument is checked before the output folder is made.
      {{"render", "tone.gralmix", "--outdir", "d", "--jobs", "abc"}, 1, "--jobs must be"},
      {{"render", "tone.gralmix", "--outdir", "d/e/f", "--jobs", "0"}, 1, "--jobs must be"},
      {{"render", "tone.gralmix", "--outdir", "d", "--channels", "3"}, 1, "--channels must be"},
      {{"render", "tone.gralmix", "--outdir", "d", "--normalize-lufs", "x"}, 1, "from -70 to 0"},
      // An option that does not apply to the format is refused alike for a file and a folder.
      {{"render", "tone.gralmix", "--outdir", "d", "--vbr-quality", "0.5"},
       1,
       "--vbr-quality is for ogg, opus and mp3, not wav\n"},
      {{"render", "tone.gralmix", "-o", "d.wav", "--vbr-quality", "0.5"},
       1,
       "--vbr-quality is for ogg, opus and mp3, not wav\n"},
      {{"render", "tone.gralmix", "--outdir", "d", "--format", "flac", "--vbr-quality", "0.5"},
       1,
       "--vbr-quality is for ogg, opus and mp3, not flac\n"},
      {{"analyze"}, 1, "at least one design file"},
      {{"analyze", "tone.gralmix", "--normalize-peak", ""}, 1, "--normalize-peak must be"},
      {{"render", "missing.gralmix", "-o", "a.ogg"}, 2, "missing.gralmix: cannot read the file"},
      {{"render", "a.ogg", "-o", "b.ogg"}, 2, "a.ogg: cannot read the file"},
      {{"analyze", "missing.gralmix"}, 2, "missing.gralmix: cannot read the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.rfind("kestrune-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(Listing(), std::vector<std::string>{"tone.gralmix"});
  }
}
