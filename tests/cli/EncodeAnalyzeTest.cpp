// kestrune-cli render into compressed formats, analyze, and loudness normalization.
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "PipelineFixture.h"
#include "encoding/HalfBandUpsampler.h"
#include "encoding/OutputSound.h"
#include "encoding/SoundMeasures.h"
#include "tests/encoding/SignalReference.h"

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

// The frequency of a decoded channel by its zero crossings between 10 % and 90 % of its length.
double Pitch(const Decoded& d, int channel = 0) {
  const auto frames = static_cast<std::size_t>(d.info.frames);
  const std::size_t first = frames / 10, last = frames * 9 / 10;
  const std::size_t width = static_cast<std::size_t>(d.info.channels);
  std::size_t firstCrossing = 0, lastCrossing = 0;
  int crossings = 0;
  for (std::size_t f = first + 1; f < last; ++f) {
    const int a = d.samples[(f - 1) * width + channel], b = d.samples[f * width + channel];
    if ((a < 0) != (b < 0)) {
      if (crossings == 0) firstCrossing = f;
      lastCrossing = f;
      ++crossings;
    }
  }
  return (crossings - 1) / 2.0 * d.info.samplerate /
         static_cast<double>(lastCrossing - firstCrossing);
}

// A BS.1770 meter at 48 kHz with the standard's own K-weighting coefficients, and ideal
// band-limited (sinc) interpolation onto the meter's rate and onto a fine grid for the true peak:
// a reference that shares nothing with the tool's meters.
namespace reference {

constexpr double kPi = 3.14159265358979323846;

// The samples of one channel (full scale 1) interpolated onto `rate`'s grid over the same length:
// y(t) = sum x[n] sinc(t * fromRate - n), with sin(pi (u - n)) = (-1)^n sin(pi u).
std::vector<double> Interpolate(const std::vector<double>& x, int fromRate, int toRate,
                                std::size_t outFrames) {
  std::vector<double> y(outFrames);
  for (std::size_t m = 0; m < outFrames; ++m) {
    const double u = static_cast<double>(m) * fromRate / toRate;
    const double s = std::sin(kPi * u) / kPi;
    double sum = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
      const double d = u - static_cast<double>(n);
      if (d == 0) {
        sum += x[n];
      } else {
        sum += (n % 2 == 0 ? s : -s) * x[n] / d;
      }
    }
    y[m] = sum;
  }
  return y;
}

// The highest magnitude of the interpolated signal, 64 points between each two samples.
double TruePeakDb(const std::vector<double>& x) {
  double peak = 0;
  for (std::size_t k = 0; k < x.size() * 64; ++k) {
    const double u = static_cast<double>(k) / 64;
    const double s = std::sin(kPi * u) / kPi;
    double sum = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
      const double d = u - static_cast<double>(n);
      sum += d == 0 ? x[n] : (n % 2 == 0 ? s : -s) * x[n] / d;
    }
    peak = std::max(peak, std::abs(sum));
  }
  return 20 * std::log10(peak);
}

// Integrated loudness of channels at 48 kHz: gated 400 ms blocks every 100 ms, or the mean over
// every frame of a sound shorter than one block.
double Loudness48k(const std::vector<std::vector<double>>& channels) {
  const std::size_t frames = channels.front().size();
  std::vector<std::vector<double>> z;
  for (const std::vector<double>& x : channels) {
    std::vector<double> y(frames);
    const double b1[3] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
    const double a1[3] = {1, -1.69065929318241, 0.73248077421585};
    const double b2[3] = {1, -2, 1};
    const double a2[3] = {1, -1.99004745483398, 0.99007225036621};
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, w1 = 0, w2 = 0, v1 = 0, v2 = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double w = b1[0] * x[i] + b1[1] * x1 + b1[2] * x2 - a1[1] * y1 - a1[2] * y2;
      x2 = x1, x1 = x[i], y2 = y1, y1 = w;
      const double v = b2[0] * w + b2[1] * w1 + b2[2] * w2 - a2[1] * v1 - a2[2] * v2;
      w2 = w1, w1 = w, v2 = v1, v1 = v;
      y[i] = v * v;
    }
    z.push_back(y);
  }
  const auto blockPower = [&](std::size_t first, std::size_t length) {
    double sum = 0;
    for (const std::vector<double>& y : z) {
      double s = 0;
      for (std::size_t i = first; i < first + length; ++i) s += y[i];
      sum += s / length;
    }
    return sum;
  };
  const auto lufs = [](double power) { return -0.691 + 10 * std::log10(power); };
  if (frames < 19200) return lufs(blockPower(0, frames));
  std::vector<double> blocks;
  for (std::size_t first = 0; first + 19200 <= frames; first += 4800) {
    const double p = blockPower(first, 19200);
    if (lufs(p) > -70) blocks.push_back(p);
  }
  double mean = 0;
  for (const double p : blocks) mean += p / blocks.size();
  const double relative = lufs(mean) - 10;
  double sum = 0;
  int count = 0;
  for (const double p : blocks) {
    if (lufs(p) > relative) sum += p, ++count;
  }
  return lufs(sum / count);
}

}  // namespace reference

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
      {{"-o", "a"}, "a", SF_FORMAT_WAV},  // no extension: WAV
      {{"-o", "a.bin", "--format", "wav"}, "a.bin", SF_FORMAT_WAV},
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
  // Half a cycle of a 2 Hz sine at half scale: its mean is 0.5 * 2 / pi above zero.
  PutDesign("positive.gralmix", {{kSine, 2, 100}}, 0.25);
  const Result r = Run({"analyze", "sine.gralmix", "silence.gralmix", "clipped.gralmix",
                        "left.gralmix", "positive.gralmix"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  // Split the array into its four objects.
  std::vector<std::string> objects;
  for (std::size_t at = r.out.find("\"file\""); at != std::string::npos;) {
    const std::size_t next = r.out.find("\"file\"", at + 1);
    objects.push_back(r.out.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  ASSERT_EQ(objects.size(), 5u) << r.out;
  const std::string &sine = objects[0], &silence = objects[1], &clipped = objects[2],
                    &left = objects[3], &positive = objects[4];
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
      {&left, "rmsDbfs", 0, -9.03, 0.01},  // a half-scale sine: 6.02 + 3.01 dB under full scale
      {&left, "rmsDbfs", 1, nan, 0},       // the silent channel's, not 0 dB
      {&positive, "dcOffset", 0, 0.3183, 0.002},
      {&positive, "dcOffset", 1, 0.3183, 0.002},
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
    // The line gives the gain, and the level reached beside the target, told apart.
    if (c.outcome == kHeld) {
      EXPECT_NE(written.err.find(", gain +"), std::string::npos) << written.err;
      const std::string target = c.target == 0 ? "instead of 0.00 dBFS" : "instead of -3.00 LUFS";
      EXPECT_NE(written.err.find(target), std::string::npos) << written.err;
    }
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
  // At 8 bits the rounding can push the true peak up: the ceiling still holds by the reference's
  // ideal band-limited peak, and a target rounding cannot reach fails instead of writing silence.
  PutDesign("buzz.gralmix", {{kRectangle, 1900, 150}, {kSine, 4700, 60}}, 0.05);
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--normalize-peak", "0"}, {"--normalize-lufs", "-1"}}) {
    SCOPED_TRACE(flags[0]);
    std::vector<std::string> args = {"render", "buzz.gralmix", "-o",    "b.wav",      "--bits",
                                     "8",      "--rate",       "11025", "--channels", "1"};
    args.insert(args.end(), flags.begin(), flags.end());
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("held at a true peak of -1.0 dBTP"), std::string::npos) << r.err;
    const Decoded d = Decode("b.wav");
    ASSERT_TRUE(d.ok);
    std::vector<double> x;
    for (const int v : d.samples) x.push_back(v / 2147483648.0);
    EXPECT_LE(reference::TruePeakDb(x), -1.0);
  }
  // At 8 bits the level moves in steps too. A result lands within 0.1 LU of the target, or the
  // line says where it landed and why, as the ceiling's does: the coin cut to 0.05 s once
  // reached -23.39 LUFS for -23 and said only its gain.
  {
    gmxio::GralmixSound coin;
    coin.Load(std::string(KESTRUNE_EXAMPLES) + "/coin.gralmix");
    coin.sampleCount = 2205;
    ASSERT_TRUE(coin.Save(Path("coin.gralmix").string()));
  }
  int heldByRounding = 0;
  for (const char* target : {"-23", "-16", "-20", "-10"}) {
    SCOPED_TRACE(target);
    const std::vector<std::string> flags = {"--normalize-lufs", target, "--bits", "8",
                                            "--channels",       "1"};
    std::vector<std::string> render = {"render", "coin.gralmix", "-o", "c.wav"};
    std::vector<std::string> analyze = {"analyze", "coin.gralmix"};
    render.insert(render.end(), flags.begin(), flags.end());
    analyze.insert(analyze.end(), flags.begin(), flags.end());
    const Result written = Run(render);
    ASSERT_EQ(written.status, 0) << written.err;
    const Result a = Run(analyze);
    ASSERT_EQ(a.status, 0) << a.err;
    const double reached = JsonNumber(a.out, "loudnessLufs");
    if (std::abs(reached - std::stod(target)) <= 0.1) {
      EXPECT_EQ(written.err.find("held"), std::string::npos) << written.err;
      continue;
    }
    ++heldByRounding;
    char line[120];
    std::snprintf(line, sizeof line,
                  "held by rounding to 8 bits: reaches %.2f LUFS instead of %s.00 LUFS", reached,
                  target);
    EXPECT_NE(written.err.find(line), std::string::npos) << written.err;
    EXPECT_NE(a.err.find(line), std::string::npos) << a.err;
  }
  EXPECT_GT(heldByRounding, 0);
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
      {{"render", "tone.gralmix", "--outdir", "o", "--format", "opus", "--resample", "44100"},
       1,
       "Opus takes only 8000, 12000, 16000, 24000 or 48000 Hz, not --resample 44100"},
      {{"render", "tone.gralmix", "-o", "a.opus", "--resample", "22050"},
       1,
       "not --resample 22050"},
      {{"render", "tone.gralmix", "-o", "x.aiff"},
       1,
       "cannot write x.aiff: unknown extension \".aiff\" (wav, flac, ogg, opus or mp3, or give "
       "--format)"},
      {{"render", "tone.gralmix", "-o", "a.wav", "--resample", "7999"},
       1,
       "--resample must be a whole number from 8000 to 192000"},
      {{"analyze", "tone.gralmix", "--resample", "192001"},
       1,
       "--resample must be a whole number from 8000 to 192000"},
      {{"render", "tone.gralmix", "-o", "a.wav", "--normalize-lufs", "-50", "--bits", "8"},
       2,
       "tone.gralmix: cannot normalize to -50.0 LUFS at 8 bits: gain -43.29 dB leaves only "
       "silence"},
      {{"render", "tone.gralmix", "-o", "a.wav", "--normalize-peak", "-96"},
       2,
       "tone.gralmix: cannot normalize to -96.0 dBFS at 16 bits: gain -89.98 dB reaches -90.31 "
       "dBFS"},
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

// The meters against the reference, on sounds made sample by sample: every rate and length,
// whole-length loudness under 400 ms, and true peaks between the samples.
TEST(SoundMeasuresTest, LoudnessAndTruePeakAgreeWithTheReferenceAtEveryRateAndLength) {
  using reference::kPi;
  const auto sine = [](double amplitude, double hz, int rate, double phase = 0) {
    return
        [=](std::size_t f, int) { return amplitude * std::sin(2 * kPi * hz * f / rate + phase); };
  };
  const struct {
    const char* what;
    int rate, bits, channels;
    std::size_t frames;
    std::function<double(std::size_t, int)> content;  // full scale 1, clipped to it
    bool truePeak;  // the true peak's reference is quadratic in the length: short sounds only
    double lufsTolerance = 0.05;
  } cases[] = {
      {"0.4 s at 11025 Hz: no complete block at that rate", 11025, 16, 1, 4410,
       sine(0.5, 1000, 11025), false},
      {"3 frames at 11025 Hz, under 1 ms", 11025, 16, 1, 3,
       [](std::size_t f, int) {
         return std::vector<double>{0.5, -0.3, 0.2}[f];
       },
       true},
      {"17.8 ms with a sudden attack", 44100, 16, 2, 785,
       [](std::size_t f, int c) {
         return (c == 0 ? 0.8 : 0.4) * std::sin(2 * kPi * 1000 * f / 44100.0);
       },
       true},
      {"1 s at 11025 Hz: a multiple of 0.1 s", 11025, 16, 1, 11025,
       [](std::size_t f, int) {
         const double t = f / 11025.0;
         return 0.7 * std::exp(-3 * t) * std::sin(2 * kPi * 440 * t);
       },
       false},
      {"clipped near Nyquist at 11025 Hz", 11025, 16, 1, 551, sine(2.0, 5000, 11025, 0.3), true},
      // At the top of the band the meters' resampling filter is at the end of its passband: the
      // true peak still holds, the loudness is within 0.1 LU.
      {"a tone at 99 % of Nyquist", 11025, 16, 1, 600, sine(0.5, 5457, 11025, 0.7), true, 0.05},
      {"20 kHz between the samples at 44100 Hz", 44100, 16, 1, 441, sine(0.9, 20000, 44100, 1.0),
       true},
      {"8 bits, stereo at 22050 Hz", 22050, 8, 2, 5512,
       [](std::size_t f, int c) {
         return c == 0 ? 0.6 * std::sin(2 * kPi * 300 * f / 22050.0)
                       : 0.3 * std::sin(2 * kPi * 3000 * f / 22050.0);
       },
       false},
      {"0.5 s at 44100 Hz, stereo", 44100, 16, 2, 22050,
       [](std::size_t f, int c) {
         const double t = f / 44100.0;
         return c == 0 ? 0.5 * std::sin(2 * kPi * 150 * t) * std::sin(2 * kPi * 3 * t)
                       : 0.4 * std::sin(2 * kPi * 9000 * t);
       },
       false},
      {"0.6 s of 8 bits at 11025 Hz, mono", 11025, 8, 1, 6615, sine(0.25, 2500, 11025), false},
      // Sounds full of edges with a harmonic just under the Nyquist frequency, where the meter's
      // resampling filter has its transition: loudness within 0.05 LU of the 48 kHz reference
      // (0.067 LU off at most once), the true peak within 0.2 dB.
      {"a square wave at 11025 Hz in 8 bits, its 3rd harmonic at the top", 11025, 8, 1, 6615,
       [](std::size_t f, int) { return std::fmod(f / 6.004, 1.0) < 0.5 ? 0.7 : -0.7; }, false},
      {"a sawtooth at 11025 Hz, its 2nd harmonic at the top", 11025, 16, 1, 3307,
       [](std::size_t f, int) { return 1.4 * std::fmod(f / 4.003, 1.0) - 0.7; }, true},
      {"a square wave at 22050 Hz, 0.5 s", 22050, 16, 2, 11025,
       [](std::size_t f, int c) {
         return (std::fmod(f / 6.005, 1.0) < 0.5 ? 0.6 : -0.6) * (c == 0 ? 1 : 0.5);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    encoding::OutputSound sound;
    sound.Reset(c.channels, c.rate, c.bits, c.frames);
    const int fullScale = sound.FullScale();
    std::vector<std::vector<double>> channels(static_cast<std::size_t>(c.channels));
    for (std::size_t f = 0; f < c.frames; ++f) {
      for (int ch = 0; ch < c.channels; ++ch) {
        const double v = std::clamp(std::round(std::clamp(c.content(f, ch), -1.0, 1.0) * fullScale),
                                    1.0 - fullScale, fullScale - 1.0);
        sound.SetValue(f * c.channels + ch, static_cast<int>(v));
        channels[static_cast<std::size_t>(ch)].push_back(v / fullScale);
      }
    }
    encoding::SoundMeasures m;
    std::string reason;
    ASSERT_TRUE(m.Measure(sound, reason)) << reason;
    const auto frames48k = static_cast<std::size_t>(std::llround(c.frames * 48000.0 / c.rate));
    std::vector<std::vector<double>> at48k;
    for (const auto& x : channels)
      at48k.push_back(reference::Interpolate(x, c.rate, 48000, frames48k));
    EXPECT_NEAR(m.loudnessLufs, reference::Loudness48k(at48k), c.lufsTolerance);
    EXPECT_EQ(m.wholeLength, frames48k < 19200);
    if (c.truePeak) {
      double peak = -1000;
      for (const auto& x : channels) peak = std::max(peak, reference::TruePeakDb(x));
      EXPECT_NEAR(m.truePeakDbtp, peak, 0.2);
    }
  }

  // The reference itself: a full-scale 997 Hz sine at 48 kHz reads -3.01 LUFS, and so does the
  // tool, at 48 kHz and at 44100 Hz.
  std::vector<double> tone(48000);
  for (std::size_t f = 0; f < tone.size(); ++f) tone[f] = std::sin(2 * kPi * 997 * f / 48000.0);
  EXPECT_NEAR(reference::Loudness48k({tone}), -3.01, 0.01);
  for (const int rate : {48000, 44100}) {
    encoding::OutputSound sound;
    sound.Reset(1, rate, 16, static_cast<std::size_t>(rate));
    for (int f = 0; f < rate; ++f) {
      sound.SetValue(f, static_cast<int>(std::round(32767 * std::sin(2 * kPi * 997 * f / rate))));
    }
    encoding::SoundMeasures m;
    std::string reason;
    ASSERT_TRUE(m.Measure(sound, reason)) << reason;
    EXPECT_NEAR(m.loudnessLufs, -3.01, 0.01) << rate;
    EXPECT_NEAR(m.truePeakDbtp, 0.0, 0.01) << rate;
  }

  // A long sound crosses many of the resampler's stretches. A tone at a quarter of the rate with
  // its samples all at 45 degrees off its crests reads 3 dB lower on the samples than between
  // them; faded in and out, it has no edge to ring. A fault at a stretch's edge would stand out.
  for (const int channels : {1, 2}) {
    encoding::OutputSound sound;
    const std::size_t frames = 30011, fade = 2000;
    sound.Reset(channels, 44100, 16, frames);
    for (std::size_t f = 0; f < frames; ++f) {
      const double edge = std::min(1.0, static_cast<double>(std::min(f, frames - 1 - f)) / fade);
      const double gain = 0.9 * std::sin(kPi / 2 * edge) * std::sin(kPi / 2 * edge);
      for (int c = 0; c < channels; ++c) {
        const double v = gain * 32768 * std::sin(kPi / 2 * f + kPi / 4 + kPi * c);
        sound.SetValue(f * channels + c, static_cast<int>(std::round(v)));
      }
    }
    encoding::SoundMeasures m;
    std::string reason;
    ASSERT_TRUE(m.Measure(sound, reason)) << reason;
    EXPECT_NEAR(m.samplePeakDbfs, -3.925, 0.01) << channels;
    EXPECT_NEAR(m.truePeakDbtp, -0.915, 0.02) << channels;
  }
}

// The meter's last doubling of the rate: every frame kept, halfway frames on the band-limited
// signal, the same whatever stretches the signal comes in.
TEST(HalfBandUpsamplerTest, KeepsTheFramesAndInterpolatesHalfwayInAnyStretches) {
  using reference::kPi;
  constexpr std::size_t kFrames = 1000;
  // Channel 0 a tone at 0.23 of the rate (the top of the band it is made for), channel 1 constant.
  const auto signal = [](double f, int c) {
    return c == 0 ? 0.8 * std::sin(2 * kPi * 0.23 * f + 0.4) : 0.5;
  };
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames));
  for (std::size_t f = 0; f < kFrames; ++f) {
    for (int c = 0; c < 2; ++c) in[c][f] = static_cast<float>(signal(static_cast<double>(f), c));
  }
  const auto run = [&](const std::vector<std::size_t>& stretches) {
    encoding::HalfBandUpsampler doubler(2);
    std::vector<std::vector<float>> out(2);
    const auto take = [&](std::size_t made) {
      for (int c = 0; c < 2; ++c)
        out[c].insert(out[c].end(), doubler.Plane(c), doubler.Plane(c) + made);
    };
    std::size_t at = 0;
    for (const std::size_t count : stretches) {
      const float* planes[] = {in[0].data() + at, in[1].data() + at};
      take(doubler.Process(planes, count));
      at += count;
    }
    take(doubler.Flush());
    return out;
  };
  const auto whole = run({kFrames});
  ASSERT_EQ(whole[0].size(), 2 * kFrames);
  for (const auto& stretches : std::vector<std::vector<std::size_t>>{
           {1, 2, 3, 994}, {7, 500, 493}, {999, 1}, {0, 15, 16, 17, 952}}) {
    const auto pieces = run(stretches);
    ASSERT_EQ(pieces[0].size(), 2 * kFrames);
    for (std::size_t i = 0; i < 2 * kFrames; ++i) {
      ASSERT_NEAR(pieces[0][i], whole[0][i], 1e-6) << i;
      ASSERT_NEAR(pieces[1][i], whole[1][i], 1e-6) << i;
    }
  }
  // Away from the ends (where the signal is taken as silent beyond them) the halfway frames lie
  // on the signal.
  for (std::size_t i = 40; i < 2 * kFrames - 40; ++i) {
    for (int c = 0; c < 2; ++c) {
      ASSERT_NEAR(whole[c][i], signal(i / 2.0, c), 1e-4) << c << " " << i;
    }
  }
}

TEST_F(PipelineTest, OpusAndResampledFilesKeepTheLengthAndThePitch) {
  PutDesign("tone.gralmix", {{kSine, 441, 100}}, 0.5);
  const struct {
    std::vector<std::string> args;
    const char* file;
    int rate;
    sf_count_t frames;
    sf_count_t slack;  // Opus codes 20 ms frames
    const char* report;
  } cases[] = {
      {{"-o", "a.opus"}, "a.opus", 48000, 24000, 960, "48000 Hz, 16 bits"},
      {{"-o", "b.opus", "--rate", "11025", "--channels", "1"},
       "b.opus",
       48000,
       24000,
       960,
       "resampled from 11025 Hz for Opus"},
      {{"-o", "c.opus", "--resample", "24000"}, "c.opus", 24000, 12000, 480, "24000 Hz"},
      {{"-o", "d.wav", "--resample", "48000"}, "d.wav", 48000, 24000, 0, "0.500 s, 2 ch, 48000 Hz"},
      {{"-o", "e.flac", "--resample", "8000", "--bits", "8"}, "e.flac", 8000, 4000, 0, "8000 Hz"},
      {{"-o", "f.wav", "--resample", "96000", "--rate", "22050"},
       "f.wav",
       96000,
       48000,
       0,
       "96000 Hz"},
      {{"-o", "g.mp3", "--resample", "32000"}, "g.mp3", 32000, 16000, 1152, "32000 Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"render", "tone.gralmix"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
    const Decoded d = Decode(c.file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info.samplerate, c.rate);
    EXPECT_NEAR(static_cast<double>(d.info.frames), static_cast<double>(c.frames),
                static_cast<double>(c.slack));
    EXPECT_NEAR(Pitch(d), 441, 1);
  }
  // analyze measures the resampled sound.
  const Result a = Run({"analyze", "tone.gralmix", "--resample", "48000"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(JsonNumber(a.out, "samplesPerSecond"), 48000);
  EXPECT_EQ(JsonNumber(a.out, "frames"), 24000);

  // Short generated sounds taken down to low rates keep every frame: blip-24 once came out
  // silent at 11025 Hz, blip-07 with its last half zeroed.
  ASSERT_EQ(Run({"generate", "blip", "--count", "24", "--seed", "1", "--outdir", "b"}).status, 0);
  const std::string coin = std::string(KESTRUNE_EXAMPLES) + "/coin.gralmix";
  const struct {
    std::vector<std::string> args;
    long long frames;
    double samplePeakDbfs, trailingSilence;  // the coin ends in 23 ms of silence as built
  } pinned[] = {
      {{"b/blip-24.gralmix", "--resample", "11025"}, 551, -6.569, 0},
      {{"b/blip-07.gralmix", "--resample", "11025"}, 1433, -3.052, 0},
      {{"b/blip-24.gralmix", "--resample", "8000"}, 400, -6.839, 0},
      {{coin, "--rate", "11025", "--resample", "48000"}, 23998, -6.372, 0.0231},
  };
  for (const auto& p : pinned) {
    SCOPED_TRACE(p.args[0] + " " + p.args[2]);
    std::vector<std::string> args = {"analyze"};
    args.insert(args.end(), p.args.begin(), p.args.end());
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonNumber(r.out, "frames"), p.frames);
    EXPECT_NEAR(JsonNumber(r.out, "samplePeakDbfs"), p.samplePeakDbfs, 0.01);
    EXPECT_NEAR(JsonNumber(r.out, "trailingSilenceSeconds"), p.trailingSilence, 0.0001);
  }
}

TEST_F(PipelineTest, AnEmptyBuildWritesAFileThatDecodesOrFails) {
  PutDesign("empty.gralmix", {{kSine, 441, 100}}, 0.0);
  PutDesign("three.gralmix", {{kSine, 441, 100}}, 3 / 44100.0);  // no frame at 11025 Hz
  const struct {
    const char* design;
    const char* file;
    int status;
    const char* reason;
  } cases[] = {
      {"empty.gralmix", "e.wav", 0, nullptr},
      {"empty.gralmix", "e.ogg", 0, nullptr},
      {"empty.gralmix", "e.flac", 2, "an empty flac file would not decode"},
      {"empty.gralmix", "e.mp3", 2, "an empty mp3 file would not decode"},
      {"empty.gralmix", "e.opus", 2, "an empty opus file would not decode"},
      {"three.gralmix", "t.wav", 0, nullptr},
      {"three.gralmix", "t.flac", 2, "an empty flac file would not decode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Result r = Run({"render", c.design, "-o", c.file, "--rate", "11025"});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.reason != nullptr) {
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(Path(c.file)));
      continue;
    }
    const Decoded d = Decode(c.file);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.info.frames, 0);
  }
  const Result a = Run({"analyze", "empty.gralmix", "three.gralmix", "--rate", "11025"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(JsonNumber(a.out, "frames", 1), 0);
  EXPECT_TRUE(std::isnan(JsonNumber(a.out, "loudnessLufs", 1)));
}

// The true peak of built sounds, pinned, and for a short one against the ideal band-limited
// peak of the written samples: a blip at 11025 Hz in 8 bits once read 0.3 dB under it.
TEST_F(PipelineTest, TheTruePeakOfBuiltSoundsIsPinnedAndIdeal) {
  ASSERT_EQ(Run({"generate", "blip", "--count", "3", "--seed", "11", "--outdir", "b"}).status, 0);
  const std::vector<std::string> quality = {"--rate", "11025", "--bits", "8", "--channels", "1"};
  std::vector<std::string> render = {"render", "b/blip-03.gralmix", "-o", "b.wav"};
  std::vector<std::string> analyze = {"analyze", "b/blip-03.gralmix"};
  render.insert(render.end(), quality.begin(), quality.end());
  analyze.insert(analyze.end(), quality.begin(), quality.end());
  ASSERT_EQ(Run(render).status, 0);
  const Result blip = Run(analyze);
  ASSERT_EQ(blip.status, 0) << blip.err;
  EXPECT_EQ(JsonNumber(blip.out, "truePeakDbtp"), -1.555);  // -1.841 before
  const Decoded d = Decode("b.wav");
  ASSERT_TRUE(d.ok);
  std::vector<double> x;
  for (const int v : d.samples) x.push_back(v / 2147483648.0);
  const double ideal = signal_reference::Decibels(signal_reference::IdealTruePeak(x));
  EXPECT_NEAR(ideal, -1.540, 0.001);
  EXPECT_NEAR(JsonNumber(blip.out, "truePeakDbtp"), ideal, 0.2);
  // Held at the ceiling, it stays under it by the ideal meter.
  render.insert(render.end(), {"--normalize-lufs", "-1"});
  const Result held = Run(render);
  ASSERT_EQ(held.status, 0) << held.err;
  EXPECT_NE(held.err.find("held at a true peak of -1.0 dBTP"), std::string::npos) << held.err;
  const Decoded loud = Decode("b.wav");
  ASSERT_TRUE(loud.ok);
  x.clear();
  for (const int v : loud.samples) x.push_back(v / 2147483648.0);
  EXPECT_LE(signal_reference::Decibels(signal_reference::IdealTruePeak(x)), -1.0);

  const Result siren = Run({"analyze", std::string(KESTRUNE_EXAMPLES) + "/siren.gralmix"});
  ASSERT_EQ(siren.status, 0) << siren.err;
  EXPECT_EQ(JsonNumber(siren.out, "truePeakDbtp"), 0.684);  // 0.644 before
}
