// kestrune-cli vary: reproducible variations that stay within the editor's field ranges.
#include <cmath>

#include "PipelineFixture.h"

using namespace pipeline_test;

namespace {

// Load's result is not checked here; each test judges the design by the fields that come back.
gmxio::GralmixSound Load(const fs::path& path) {
  gmxio::GralmixSound sound;
  sound.Load(path.string());
  return sound;
}

// True when value lies on the grid of the given decimals.
bool OnDigits(double value, int decimals) {
  // Scales the value so the wanted decimals become whole, then checks that it is within 1e-6 of a
  // whole number. The tolerance absorbs binary error: 0.123 with 3 decimals scales to about 123.0
  // and passes, while 0.1234 scales to 123.4 and fails.
  const double scaled = value * std::pow(10.0, decimals);
  return std::fabs(scaled - std::round(scaled)) < 1e-6;
}

}  // namespace

// Run a uses the default seed with five variations rendered to WAV, run b uses seed 1 with three,
// and run c uses seed 2 with designs only. The test compares the three runs file by file.
TEST_F(PipelineTest, VariationsAreReproducibleBySeedAndDifferFromEachOther) {
  ASSERT_EQ(Run({"vary", KESTRUNE_EXAMPLES "/hit.gralmix", "--count", "5", "--outdir", "a",
                 "--render", "wav"})
                .status,
            0);
  ASSERT_EQ(Run({"vary", "-q", KESTRUNE_EXAMPLES "/hit.gralmix", "--count=3", "--outdir", "b",
                 "--render", "wav", "--seed", "1"})
                .status,
            0);
  ASSERT_EQ(Run({"vary", "-q", KESTRUNE_EXAMPLES "/hit.gralmix", "--count", "5", "--outdir", "c",
                 "--seed", "2"})
                .status,
            0);
  // Listing sorts the names, so each design comes just before its sound, because "hit-01.gralmix"
  // sorts before "hit-01.wav".
  const std::vector<std::string> names = {
      "hit-01.gralmix", "hit-01.wav",     "hit-02.gralmix", "hit-02.wav",     "hit-03.gralmix",
      "hit-03.wav",     "hit-04.gralmix", "hit-04.wav",     "hit-05.gralmix", "hit-05.wav"};
  EXPECT_EQ(Listing("a"), names);
  EXPECT_EQ(Listing("c").size(), 5u);  // designs only without --render
  // Names keep two digits up to 99 whatever the count, so a run of 100 starts with the run of 3.
  ASSERT_EQ(
      Run({"vary", "-q", KESTRUNE_EXAMPLES "/hit.gralmix", "--count", "100", "--outdir", "long"})
          .status,
      0);
  // A run of 100 writes 100 designs. The names checked below show two digits up to 99 and three
  // for 100, never "hit-001".
  EXPECT_EQ(Listing("long").size(), 100u);
  for (const char* name :
       {"hit-01.gralmix", "hit-09.gralmix", "hit-99.gralmix", "hit-100.gralmix"}) {
    EXPECT_TRUE(fs::exists(Path(std::string("long/") + name))) << name;
  }
  // The long run has no --seed, so its third design must match the third design of run b with seed
  // 1.
  EXPECT_EQ(Slurp(Path("long/hit-03.gralmix")), Slurp(Path("b/hit-03.gralmix")));
  for (int i = 1; i <= 5; ++i) {
    const std::string design = "hit-0" + std::to_string(i) + ".gralmix";
    const std::string sound = "hit-0" + std::to_string(i) + ".wav";
    SCOPED_TRACE(design);
    // The default seed is 1, and a shorter run is the start of a longer one.
    if (i <= 3) {
      // Run a has no --seed, so matching b for the first three indexes shows that the default seed
      // is 1 and that a shorter run is a prefix.
      EXPECT_EQ(Slurp(Path("a/" + design)), Slurp(Path("b/" + design)));
      EXPECT_EQ(Slurp(Path("a/" + sound)), Slurp(Path("b/" + sound)));
    }
    // Seed 2 must give a different design at every index, not just overall.
    EXPECT_NE(Slurp(Path("a/" + design)), Slurp(Path("c/" + design)));
    // The sound is the design's own build.
    ASSERT_EQ(Run({"render", "-q", "a/" + design, "-o", "check.wav"}).status, 0);
    // Each sound vary wrote must equal, byte for byte, a separate render of the design it wrote
    // beside it.
    EXPECT_EQ(Slurp(Path("check.wav")), Slurp(Path("a/" + sound)));
    // Comparing each sound with every earlier one makes the five sounds pairwise different.
    for (int j = 1; j < i; ++j) {
      EXPECT_NE(Slurp(Path("a/" + sound)), Slurp(Path("a/hit-0" + std::to_string(j) + ".wav")));
    }
  }
}

TEST_F(PipelineTest, VariationsStayInTheFieldsRangesAndDigits) {
  // Every varied field starts at an end of its range; layer 1 is switched off, oscillators
  // without a wave keep odd values that must survive.
  gmxio::GralmixSound edge;
  // The length is 4410 samples.
  edge.sampleCount = 4410;
  // Layers 1 and 3 are switched off, so the test can check that vary leaves them untouched.
  edge.layerEnabled = {true, false, true, false};
  for (gmxio::SoundLayer& layer : edge.layers) {
    // The point times sit at 10.0 (the top of the range), 0.0 (the bottom) and 0.123 (on the
    // three-decimal grid). The levels sit at 100, 0 and 50.
    layer.points[0] = {true, 10.0, 100};
    layer.points[1] = {true, 0.0, 0};
    layer.points[2] = {true, 0.123, 50};
    layer.pan = -100;
    layer.main = {7, true, 44100.0, 200.0, 100.0};
    layer.fm = {0, false, 123.4, 5.6, 7.8};
    layer.volume = {2, false, 0.0, 0.0, 0.0};
  }
  // Layer 0 keeps pan -100 and layer 2 gets +100, so both ends of the pan range are tried.
  edge.layers[2].pan = 100;
  ASSERT_TRUE(edge.Save(Path("edge.gralmix").string()));
  // The test compares against the design as read back from the file, not the in-memory edge
  // design.
  const gmxio::GralmixSound original = Load(Path("edge.gralmix"));

  const struct {
    const char* amount;
    double a;
  } amounts[] = {{"1", 1.0}, {"0.1", 0.1}, {"0", 0.0}};
  for (const auto& amount : amounts) {
    SCOPED_TRACE(amount.amount);
    const std::string folder = std::string("v") + amount.amount;
    ASSERT_EQ(Run({"vary", "-q", "edge.gralmix", "--count", "12", "--amount", amount.amount,
                   "--outdir", folder})
                  .status,
              0);
    for (int i = 1; i <= 12; ++i) {
      // Builds the file name: i = 7 gives "edge-07.gralmix" and i = 10 gives "edge-10.gralmix".
      const std::string name = (i < 10 ? "edge-0" : "edge-") + std::to_string(i) + ".gralmix";
      const gmxio::GralmixSound v = Load(Path(folder + "/" + name));
      if (amount.a == 0) {
        EXPECT_TRUE(gmxio::GralmixSound::SameDesign(v, original));
        continue;
      }
      EXPECT_EQ(v.sampleCount, original.sampleCount);
      EXPECT_EQ(v.layerEnabled, original.layerEnabled);
      for (int l = 0; l < 4; ++l) {
        const gmxio::SoundLayer &got = v.layers[l], &was = original.layers[l];
        if (!original.layerEnabled[l]) {
          // Each switched-off layer is placed as layer 0 of two otherwise default designs, so
          // SameDesign judges that layer alone.
          gmxio::GralmixSound a, b;
          a.layers[0] = got;
          b.layers[0] = was;
          EXPECT_TRUE(gmxio::GralmixSound::SameDesign(a, b)) << "switched-off layer " << l;
          continue;
        }
        EXPECT_GE(got.pan, -100);
        EXPECT_LE(got.pan, 100);
        // Pan may move at most the amount times its range width of 200, plus 0.5 for rounding to
        // whole numbers. At amount 0.1 that is 20.5.
        EXPECT_LE(std::abs(got.pan - was.pan), amount.a * 200 + 0.5);
        for (int p = 0; p < 3; ++p) {
          EXPECT_GE(got.points[p].time, 0.0);
          EXPECT_LE(got.points[p].time, 10.0);
          EXPECT_TRUE(OnDigits(got.points[p].time, 3)) << got.points[p].time;
          // A time may move at most the amount times its own value, plus half a thousandth for
          // rounding. A time of 0.0 must therefore stay 0, and 10.0 at amount 0.1 may move up to
          // 1.0005.
          EXPECT_LE(std::fabs(got.points[p].time - was.points[p].time),
                    amount.a * was.points[p].time + 0.0005);
          EXPECT_GE(got.points[p].level, 0);
          EXPECT_LE(got.points[p].level, 100);
          // A level may move at most the amount times 100, plus 0.5 for whole-number rounding.
          EXPECT_LE(std::abs(got.points[p].level - was.points[p].level), amount.a * 100 + 0.5);
        }
        for (int j = 0; j < 3; ++j) {
          const gmxio::SoundOscillator &o = got.Oscillator(j), &w = was.Oscillator(j);
          EXPECT_EQ(o.type, w.type);
          EXPECT_EQ(o.reverse, w.reverse);
          // An oscillator of type 0 keeps its frequency, volume and offset exactly, even the odd
          // values the test gave them.
          if (w.type == 0) {
            EXPECT_EQ(o.frequency, w.frequency);
            EXPECT_EQ(o.volume, w.volume);
            EXPECT_EQ(o.offset, w.offset);
            continue;
          }
          const struct {
            double got, was, minimum, maximum, width;
          } fields[] = {{o.frequency, w.frequency, 0, 44100, amount.a * w.frequency},
                        {o.volume, w.volume, 0, 200, amount.a * 200},
                        {o.offset, w.offset, 0, 100, amount.a * 100}};
          for (const auto& f : fields) {
            EXPECT_GE(f.got, f.minimum);
            EXPECT_LE(f.got, f.maximum);
            EXPECT_TRUE(OnDigits(f.got, 1)) << f.got;
            EXPECT_LE(std::fabs(f.got - f.was), f.width + 0.05);
          }
        }
      }
    }
  }
  // With the largest amount the fields leave the ends of their ranges in some variations.
  bool moved = false;
  // The search stops at the first variation in v1 where all four fields that started at a range
  // end have moved inward; one such variation among the 12 is required.
  for (int i = 1; i <= 12 && !moved; ++i) {
    const std::string name = (i < 10 ? "edge-0" : "edge-") + std::to_string(i) + ".gralmix";
    const gmxio::GralmixSound v = Load(Path("v1/" + name));
    moved = v.layers[0].main.frequency < 44100 && v.layers[0].main.volume < 200 &&
            v.layers[0].pan > -100 && v.layers[2].pan < 100;
  }
  EXPECT_TRUE(moved);
}

TEST_F(PipelineTest, BadVaryArgumentsExitWithAReasonAndWriteNothing) {
  // Writes a valid design so that each case fails for its argument alone.
  PutDesign("tone.gralmix", {{1, 440, 100}});
  const struct {
    std::vector<std::string> args;
    int status;
    const char* reason;
  } cases[] = {
      {{"tone.gralmix", "--outdir", "v"}, 1, "needs --count"},
      {{"tone.gralmix", "--count", "3"}, 1, "needs --outdir"},
      {{"tone.gralmix", "tone.gralmix", "--count", "3", "--outdir", "v"}, 1, "exactly one design"},
      {{"tone.gralmix", "--count", "0", "--outdir", "v"}, 1, "--count must be a whole number"},
      {{"tone.gralmix", "--count", "2.5", "--outdir", "v"}, 1, "--count must be a whole number"},
      {{"tone.gralmix", "--count", "3", "--amount", "1.5", "--outdir", "v"}, 1, "from 0 to 1"},
      {{"tone.gralmix", "--count", "3", "--seed", "-1", "--outdir", "v"}, 1, "--seed must be"},
      {{"tone.gralmix", "--count", "3", "--outdir", "v", "--render", "aiff"}, 1, "unknown format"},
      {{"tone.gralmix", "--count", "3", "--outdir", "v", "--render", "opus", "--resample", "22050"},
       1,
       "Opus takes only 8000, 12000, 16000, 24000 or 48000 Hz, not --resample 22050"},
      {{"tone.gralmix", "--count", "3", "--outdir", "v", "--normalize-lufs", "-16"},
       1,
       "go with --render"},
      {{"missing.gralmix", "--count", "3", "--outdir", "v"}, 2, "cannot read the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> args = {"vary"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, c.status);
    // An rfind at position 0 that returns 0 means stderr starts with the tool's prefix.
    EXPECT_EQ(r.err.rfind("kestrune-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // After every case the folder must still hold only the input design, with no folder "v" and no
    // partial output.
    EXPECT_EQ(Listing(), std::vector<std::string>{"tone.gralmix"});
  }
}

TEST_F(PipelineTest, HelpListsEveryCommand) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  // Each command must appear both in a usage line ("\n  kestrune-cli <command> ") and at the start
  // of its own description line.
  for (const char* command : {"render", "analyze", "vary", "generate", "play", "info"}) {
    EXPECT_NE(r.out.find(std::string("\n  kestrune-cli ") + command + " "), std::string::npos)
        << command;
    EXPECT_NE(r.out.find(std::string("\n") + command + " "), std::string::npos)
        << command << " is not described";
  }
}
