// The library against the command-line tool built from the same tree: the same PCM as `render`
// writes behind the WAV header, the same designs as `vary` and `generate` write.
#include "RuntimeSupport.h"
#include "tests/cli/CliFolderTest.h"
#include "tests/engine/DesignBytes.h"

namespace {

using namespace runtime_test;
using cli_test::CliFolderTest;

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
