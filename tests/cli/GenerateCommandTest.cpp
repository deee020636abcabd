// kestrune-cli generate: designs of a category, reproducible by seed, with their sounds.
#include "PipelineFixture.h"
#include "generators/SoundGenerator.h"

using namespace pipeline_test;

namespace {

// Reads the whole file as text and copies it byte for byte, so that it can be compared with the
// buffer that GralmixSound::Write fills.
std::vector<std::uint8_t> Bytes(const fs::path& path) {
  const std::string text = Slurp(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Three runs: the default seed with sounds rendered into a, seed 1 with two designs into b (using
// the --count=2 spelling), and seed 2 into c.
TEST_F(PipelineTest, GenerateWritesTheSeedsDesignsAndTheirSounds) {
  ASSERT_EQ(Run({"generate", "jump", "--count", "3", "--outdir", "a", "--render", "wav"}).status,
            0);
  ASSERT_EQ(Run({"generate", "-q", "jump", "--count=2", "--outdir", "b", "--seed", "1"}).status, 0);
  ASSERT_EQ(Run({"generate", "-q", "jump", "--count", "2", "--outdir", "c", "--seed", "2"}).status,
            0);
  EXPECT_EQ(Listing("a"),
            (std::vector<std::string>{"jump-01.gralmix", "jump-01.wav", "jump-02.gralmix",
                                      "jump-02.wav", "jump-03.gralmix", "jump-03.wav"}));
  // Generate is called once per design, in file order, so design i is compared with the i-th draw
  // from one generator started at the same seed.
  gmxio::SoundGenerator generator(1);  // the default seed
  for (int i = 1; i <= 3; ++i) {
    const std::string design = "jump-0" + std::to_string(i) + ".gralmix";
    SCOPED_TRACE(design);
    gmxio::GralmixSound expected;
    generator.Generate(gmxio::SoundCategory::Jump, expected);
    std::vector<std::uint8_t> bytes;
    expected.Write(bytes);
    EXPECT_EQ(Bytes(Path("a/" + design)), bytes);
    // Only the first two designs exist in b and c. b, at seed 1, must repeat a's first two, so a
    // shorter count gives a prefix of a longer one; c, at seed 2, must differ.
    if (i <= 2) {
      EXPECT_EQ(Slurp(Path("b/" + design)), Slurp(Path("a/" + design)));  // a shorter run
      EXPECT_NE(Slurp(Path("c/" + design)), Slurp(Path("a/" + design)));
    }
    // Rendering a saved design again must give the same bytes as the sound that generate --render
    // wav wrote beside it.
    ASSERT_EQ(Run({"render", "-q", "a/" + design, "-o", "check.wav"}).status, 0);
    EXPECT_EQ(Slurp(Path("check.wav")), Slurp(Path("a/jump-0" + std::to_string(i) + ".wav")));
  }
}

// Every bad argument set must exit with status 1, name its reason after the tool's prefix, and
// leave the empty test folder empty, so --outdir g is never created.
TEST_F(PipelineTest, BadGenerateArgumentsExitWithAReasonAndWriteNothing) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"coin", "--count", "3", "--outdir", "g"},
       "unknown category \"coin\" (one of pickup, laser, explosion, powerup, hit, jump, blip)"},
      {{"--count", "3", "--outdir", "g"}, "exactly one category"},
      {{"hit", "laser", "--count", "3", "--outdir", "g"}, "exactly one category"},
      {{"hit", "--outdir", "g"}, "needs --count"},
      {{"hit", "--count", "3"}, "needs --outdir"},
      {{"hit", "--count", "1000", "--outdir", "g"}, "--count must be a whole number"},
      {{"hit", "--count", "3", "--seed", "x", "--outdir", "g"}, "--seed must be"},
      {{"hit", "--count", "3", "--outdir", "g", "--rate", "11025"}, "go with --render"},
      {{"hit", "--count", "3", "--outdir", "g", "--render", "opus", "--resample", "11025"},
       "Opus takes only 8000, 12000, 16000, 24000 or 48000 Hz, not --resample 11025"},
      {{"hit", "--count", "3", "--outdir", "g", "--resample", "48000"}, "go with --render"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> args = {"generate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 can only match at the very start, so this is 0 exactly when the
    // message begins with the prefix.
    EXPECT_EQ(r.err.rfind("kestrune-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(Listing().empty());
  }
}

}  // namespace
