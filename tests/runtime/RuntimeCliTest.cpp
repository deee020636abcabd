// The library against the command-line tool built from the same tree: the same PCM as `render`
// writes behind the WAV header, the same designs as `vary` and `generate` write.
#include <nlohmann/json.hpp>

#include "RuntimeSupport.h"
#include "tests/cli/CliFolderTest.h"
#include "tests/engine/DesignBytes.h"

namespace {

using namespace runtime_test;
using cli_test::CliFolderTest;
using cli_test::Result;

// The bytes of a WAV file's data chunk (empty, with a failure, when there is none).
Bytes WavData(const Bytes& wav) {
  std::size_t at = 12;
  while (at + 8 <= wav.size()) {
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(wav[at + 4 + i]) << (8 * i);
    if (std::memcmp(wav.data() + at, "data", 4) == 0) {
      if (at + 8 + size > wav.size()) break;
      return Bytes(wav.begin() + at + 8, wav.begin() + at + 8 + size);
    }
    at += 8 + size + (size & 1);
  }
  ADD_FAILURE() << "no data chunk";
  return {};
}

class RuntimeCliTest : public CliFolderTest {};

TEST_F(RuntimeCliTest, EveryExampleAtEveryQualityRendersTheToolsPcm) {
  const std::vector<fs::path> examples = Examples();
  ASSERT_GE(examples.size(), 8u);
  for (const kst_format& format : Qualities()) {
    SCOPED_TRACE(Name(format));
    const std::string folder = "q" + std::to_string(format.channels) + "-" +
                               std::to_string(format.rate) + "-" + std::to_string(format.bits);
    std::vector<std::string> args = {"render", "-q"};
    for (const fs::path& example : examples) args.push_back(example.string());
    args.insert(args.end(),
                {"--outdir", folder, "--channels", std::to_string(format.channels), "--rate",
                 std::to_string(format.rate), "--bits", std::to_string(format.bits)});
    ASSERT_EQ(Run(args).status, 0);
    for (const fs::path& example : examples) {
      SCOPED_TRACE(example.filename().string());
      kst_design* read = nullptr;
      ASSERT_EQ(kst_design_read_file(example.c_str(), &read), KST_OK);
      const Design design(read);
      const Bytes expected = WavData(ReadAll(Path(folder) / (example.stem().string() + ".wav")));
      ASSERT_FALSE(expected.empty());
      EXPECT_TRUE(Render(design.get(), format) == expected);
    }
  }
}

// Other rates are a build at 44100 Hz resampled: the data of `render --rate 44100 --resample RATE`,
// and in float its 16-bit samples divided by 32768. 22051 Hz is no rate of the tables: its
// filters have no short ratio to lean on.
TEST_F(RuntimeCliTest, OtherRatesAreTheToolsBuildResampled) {
  const std::vector<fs::path> examples = Examples();
  for (const int rate : {8000, 22051, 48000, 192000}) {
    for (const kst_format& format : {kst_format{1, rate, 8}, kst_format{2, rate, 16}}) {
      SCOPED_TRACE(Name(format));
      const std::string folder = "r" + std::to_string(rate) + "-" + std::to_string(format.bits);
      std::vector<std::string> args = {"render", "-q"};
      for (const fs::path& example : examples) args.push_back(example.string());
      args.insert(args.end(), {"--outdir", folder, "--rate", "44100", "--resample",
                               std::to_string(rate), "--channels", std::to_string(format.channels),
                               "--bits", std::to_string(format.bits)});
      ASSERT_EQ(Run(args).status, 0);
      for (const fs::path& example : examples) {
        SCOPED_TRACE(example.filename().string());
        const Design design = ReadDesign(ReadAll(example));
        const Bytes expected = WavData(ReadAll(Path(folder) / (example.stem().string() + ".wav")));
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(Render(design.get(), format) == expected);
        if (format.bits != 16) continue;
        const Bytes pcm32 = Render(design.get(), {format.channels, rate, 32});
        ASSERT_EQ(pcm32.size(), expected.size() * 2);
        for (std::size_t i = 0; i < expected.size() / 2; ++i) {
          const int sample =
              static_cast<std::int16_t>(expected[2 * i] | (expected[2 * i + 1] << 8));
          float value = 0;
          std::memcpy(&value, pcm32.data() + 4 * i, 4);
          ASSERT_EQ(value, static_cast<float>(sample) / 32768.0f) << "sample " << i;
        }
      }
    }
  }
}

// Where the resampled length ends in exactly half a frame (hit.gralmix, 11025 frames, at
// 81586 Hz: 20396.5 frames) the library and the tool agree: the same bytes, or both refuse.
TEST_F(RuntimeCliTest, AHalfFrameLengthIsTheTools) {
  const fs::path hit = fs::path(KESTRUNE_EXAMPLES) / "hit.gralmix";
  const Result tool = Run(
      {"render", "-q", hit.string(), "--rate", "44100", "--resample", "81586", "-o", "half.wav"});
  const Design design = ReadDesign(ReadAll(hit));
  const kst_format format = {2, 81586, 16};
  size_t size = 0;
  ASSERT_EQ(kst_render_size(design.get(), &format, &size), KST_OK);
  Bytes pcm(size);
  const kst_status status = kst_render(design.get(), &format, pcm.data(), pcm.size());
  if (tool.status == 0) {
    EXPECT_EQ(status, KST_OK) << kst_status_text(status);
    EXPECT_TRUE(pcm == WavData(ReadAll(Path("half.wav"))));
  } else {
    EXPECT_EQ(status, KST_ERROR_RESAMPLER) << tool.err;
  }
}

// A design whose values lie beyond the fields' ranges: a variation starts from the values read,
// not from those the writer limits them to.
Bytes OutOfRangeDesign() {
  enginetest::DesignBytes b;
  b.Text("GRALMIX-").U32(20120418).Varint(480000).Varint(2);
  b.Raw({0x1C}).Varint(2).Varint(20).Varint(100).Varint(20000).Varint(60).Raw({0x64});
  b.Varint(1).Varint(0).Varint(600000).Varint(2500).Varint(1500);
  b.Raw({0x10}).Varint(4).Varint(1).Varint(3000).Varint(800).Varint(0);
  return b.bytes;
}

TEST_F(RuntimeCliTest, VariationsAreTheToolsForTheSameSeedAndAmount) {
  std::ofstream(Path("wide.gralmix"), std::ios::binary)
      .write(reinterpret_cast<const char*>(OutOfRangeDesign().data()),
             static_cast<std::streamsize>(OutOfRangeDesign().size()));
  std::vector<fs::path> inputs = Examples();
  inputs.push_back(Path("wide.gralmix"));
  const struct {
    std::uint64_t seed;
    double amount;
    const char* text;
  } cases[] = {
      {1, 0.1, "0.1"}, {54, 1.0, "1"}, {9000000000000000000ull, 0.37, "0.37"}, {7, 0.0, "0"}};
  for (const fs::path& input : inputs) {
    kst_design* read = nullptr;
    ASSERT_EQ(kst_design_read_file(input.c_str(), &read), KST_OK);
    const Design original(read);
    for (const auto& c : cases) {
      SCOPED_TRACE(input.filename().string() + " seed " + std::to_string(c.seed) + " amount " +
                   c.text);
      ASSERT_EQ(Run({"vary", "-q", input.string(), "--count", "1", "--seed", std::to_string(c.seed),
                     "--amount", c.text, "--outdir", "v"})
                    .status,
                0);
      kst_design* varied = nullptr;
      ASSERT_EQ(kst_vary(original.get(), c.seed, c.amount, &varied), KST_OK);
      const Design design(varied);
      EXPECT_EQ(Written(design.get()),
                ReadAll(Path("v") / (input.stem().string() + "-01.gralmix")));
    }
  }
}

// File K of `vary --count N --seed S` is kst_vary's variation with the seed S + (K - 1) * D * the
// generator's step, D the values one variation draws: 7 for each switched-on layer and 3 for each
// of its oscillators with a wave, as `info` shows them.
TEST_F(RuntimeCliTest, AVaryRunIsKstVaryWithSeedsAStepApart) {
  std::ofstream(Path("wide.gralmix"), std::ios::binary)
      .write(reinterpret_cast<const char*>(OutOfRangeDesign().data()),
             static_cast<std::streamsize>(OutOfRangeDesign().size()));
  std::vector<fs::path> inputs = Examples();
  inputs.push_back(Path("wide.gralmix"));
  constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
  const std::uint64_t seed = 9223372036854775000ull;  // the sum wraps around 2^64
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const Result info = Run({"info", input.string()});
    ASSERT_EQ(info.status, 0);
    std::uint64_t draws = 0;
    const nlohmann::json shown = nlohmann::json::parse(info.out);
    for (const auto& layer : shown["layers"]) {
      if (!layer["enabled"].get<bool>()) continue;
      draws += 7;
      for (const char* oscillator : {"main", "fm", "volume"}) {
        if (layer[oscillator]["type"] != "None") draws += 3;
      }
    }
    ASSERT_EQ(Run({"vary", "-q", input.string(), "--count", "3", "--seed", std::to_string(seed),
                   "--amount", "0.3", "--outdir", "run"})
                  .status,
              0);
    kst_design* read = nullptr;
    ASSERT_EQ(kst_design_read_file(input.c_str(), &read), KST_OK);
    const Design original(read);
    for (std::uint64_t k = 1; k <= 3; ++k) {
      kst_design* varied = nullptr;
      ASSERT_EQ(kst_vary(original.get(), seed + (k - 1) * draws * kStep, 0.3, &varied), KST_OK);
      const Design design(varied);
      EXPECT_EQ(Written(design.get()), ReadAll(Path("run") / (input.stem().string() + "-0" +
                                                              std::to_string(k) + ".gralmix")))
          << "file " << k;
    }
  }
}

// The length is the seconds `info` prints, of designs read, varied and made alike.
TEST_F(RuntimeCliTest, SecondsAreInfos) {
  enginetest::DesignBytes past;  // longer than a design is kept: 10 s
  past.Text("GRALMIX-").U32(20120418).Varint(480000).Varint(0);
  std::ofstream(Path("past.gralmix"), std::ios::binary)
      .write(reinterpret_cast<const char*>(past.bytes.data()),
             static_cast<std::streamsize>(past.bytes.size()));
  std::vector<fs::path> inputs = Examples();
  inputs.push_back(Path("past.gralmix"));
  ASSERT_EQ(Run({"vary", "-q", Examples().front().string(), "--count", "1", "--seed", "3",
                 "--amount", "1", "--outdir", "v"})
                .status,
            0);
  ASSERT_EQ(
      Run({"generate", "-q", "explosion", "--count", "1", "--seed", "3", "--outdir", "g"}).status,
      0);
  kst_design* made = nullptr;
  ASSERT_EQ(kst_generate("explosion", 3, &made), KST_OK);
  kst_design* read = nullptr;
  ASSERT_EQ(kst_design_read_file(Examples().front().c_str(), &read), KST_OK);
  const Design first(read);
  kst_design* varied = nullptr;
  ASSERT_EQ(kst_vary(first.get(), 3, 1.0, &varied), KST_OK);
  std::vector<std::pair<fs::path, Design>> cases;
  for (const fs::path& input : inputs) {
    kst_design* design = nullptr;
    ASSERT_EQ(kst_design_read_file(input.c_str(), &design), KST_OK);
    cases.emplace_back(input, Design(design));
  }
  cases.emplace_back(Path("v") / (Examples().front().stem().string() + "-01.gralmix"),
                     Design(varied));
  cases.emplace_back(Path("g") / "explosion-01.gralmix", Design(made));
  for (const auto& [file, design] : cases) {
    SCOPED_TRACE(file.filename().string());
    const Result info = Run({"info", file.string()});
    ASSERT_EQ(info.status, 0);
    double seconds = -1;
    ASSERT_EQ(kst_design_seconds(design.get(), &seconds), KST_OK);
    EXPECT_EQ(seconds, nlohmann::json::parse(info.out)["seconds"].get<double>());
  }
}

TEST_F(RuntimeCliTest, CategoriesAreTheToolsForTheSameSeed) {
  for (const char* category : {"pickup", "laser", "explosion", "powerup", "hit", "jump", "blip"}) {
    for (const std::uint64_t seed : {0ull, 1ull, 31337ull, 9223372036854775807ull}) {
      SCOPED_TRACE(std::string(category) + " seed " + std::to_string(seed));
      ASSERT_EQ(Run({"generate", "-q", category, "--count", "1", "--seed", std::to_string(seed),
                     "--outdir", "g", "--render", "wav"})
                    .status,
                0);
      kst_design* made = nullptr;
      ASSERT_EQ(kst_generate(category, seed, &made), KST_OK);
      const Design design(made);
      const std::string stem = std::string(category) + "-01";
      EXPECT_EQ(Written(design.get()), ReadAll(Path("g") / (stem + ".gralmix")));
      EXPECT_TRUE(Render(design.get(), {2, 44100, 16}) ==
                  WavData(ReadAll(Path("g") / (stem + ".wav"))));
    }
  }
}

// Without silence at either end.
Bytes Trimmed(const Bytes& bytes) {
  const auto nonzero = [](std::uint8_t b) { return b != 0; };
  const auto first = std::find_if(bytes.begin(), bytes.end(), nonzero);
  const auto last = std::find_if(bytes.rbegin(), bytes.rend(), nonzero).base();
  return first < last ? Bytes(first, last) : Bytes();
}

// The example game renders at the device's rate: through SDL's disk driver (whose device takes
// the rate it is asked for, 48000 Hz, as the system tells no other) the device receives the
// variation `vary --render wav --rate 44100 --resample 48000` writes, between silences.
TEST_F(RuntimeCliTest, TheExampleGamePlaysAtTheDevicesRate) {
  const fs::path laser = fs::path(KESTRUNE_EXAMPLES) / "laser.gralmix";
  const Result played = Shell(
      "printf '\\nq\\n' | SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=played.raw "
      "SDL_VIDEODRIVER=dummy '" KESTRUNE_PLAY_VARIATIONS "' '" +
      laser.string() + "' --seed 12 --amount 0.4");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("Playing at 48000 Hz."), std::string::npos) << played.out;
  ASSERT_EQ(Run({"vary", "-q", laser.string(), "--count", "1", "--seed", "12", "--amount", "0.4",
                 "--outdir", "v", "--render", "wav", "--rate", "44100", "--resample", "48000"})
                .status,
            0);
  const Bytes expected = Trimmed(WavData(ReadAll(Path("v") / "laser-01.wav")));
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_TRUE(Trimmed(ReadAll(Path("played.raw"))) == expected);
}

// On a system without libsoxr the example game plays nothing at 48000 Hz and says why: each
// render is KST_ERROR_RESAMPLER, and nothing crashes.
TEST_F(RuntimeCliTest, WithoutLibsoxrOtherRatesAreAStatus) {
  const fs::path laser = fs::path(KESTRUNE_EXAMPLES) / "laser.gralmix";
  const Result played = Shell(
      "printf '\\n\\nq\\n' | LD_PRELOAD='" KESTRUNE_WITHOUT_LIBSOXR
      "' "
      "ASAN_OPTIONS=verify_asan_link_order=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=played.raw "
      "SDL_VIDEODRIVER=dummy '" KESTRUNE_PLAY_VARIATIONS "' '" +
      laser.string() + "' --seed 12");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("Playing at 48000 Hz."), std::string::npos) << played.out;
  const std::string refusal = kst_status_text(KST_ERROR_RESAMPLER);
  EXPECT_NE(played.err.find("variation 12: " + refusal), std::string::npos) << played.err;
  EXPECT_NE(played.err.find("variation 13: " + refusal), std::string::npos) << played.err;
  EXPECT_TRUE(Trimmed(ReadAll(Path("played.raw"))).empty());
}

// The category names are those the tool lists, in its order, and each makes a design.
TEST_F(RuntimeCliTest, CategoryNamesAreTheTools) {
  const Result unknown = Run({"generate", "-q", "coin", "--count", "1", "--outdir", "g"});
  ASSERT_NE(unknown.status, 0);
  std::string names;
  for (int i = 0; kst_category_name(i) != nullptr; ++i) {
    names += (i > 0 ? ", " : "") + std::string(kst_category_name(i));
    kst_design* made = nullptr;
    EXPECT_EQ(kst_generate(kst_category_name(i), 1, &made), KST_OK) << kst_category_name(i);
    kst_design_free(made);
  }
  EXPECT_NE(unknown.err.find("(one of " + names + ")"), std::string::npos) << unknown.err;
  EXPECT_EQ(kst_category_name(-1), nullptr);
}

// 32-bit float is each 16-bit sample divided by 32768, written out here sample by sample.
TEST_F(RuntimeCliTest, FloatIsTheSixteenBitSoundScaled) {
  for (const fs::path& example : Examples()) {
    SCOPED_TRACE(example.filename().string());
    const Design design = ReadDesign(ReadAll(example));
    for (int channels : {1, 2}) {
      const Bytes pcm16 = Render(design.get(), {channels, 22050, 16});
      const Bytes pcm32 = Render(design.get(), {channels, 22050, 32});
      ASSERT_EQ(pcm32.size(), pcm16.size() * 2);
      for (std::size_t i = 0; i < pcm16.size() / 2; ++i) {
        const int sample = static_cast<std::int16_t>(pcm16[2 * i] | (pcm16[2 * i + 1] << 8));
        float value = 0;
        std::memcpy(&value, pcm32.data() + 4 * i, 4);
        ASSERT_EQ(value, static_cast<float>(sample) / 32768.0f) << "sample " << i;
      }
    }
  }
}

}  // namespace
