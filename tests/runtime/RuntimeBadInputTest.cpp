// Bad input gives a status with words, never a crash, and leaves the caller's pointers alone.
#include <cerrno>
#include <cmath>

#include "RuntimeSupport.h"
#include "tests/engine/DesignBytes.h"

namespace {

using namespace runtime_test;

Bytes Hit() {
  // Every test here reads the same example design from the examples folder.
  return ReadAll(fs::path(KESTRUNE_EXAMPLES) / "hit.gralmix");
}

TEST(RuntimeBadInput, EveryCutOfADesignIsAStatus) {
  const Bytes whole = Hit();
  ASSERT_GT(whole.size(), 20u);
  // Every strict prefix of the file, from 0 bytes up to one short of the whole.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE("first " + std::to_string(size) + " bytes");
    // A sentinel that is no design, the loop counter's address; a failed read must leave it
    // unchanged.
    kst_design* design = reinterpret_cast<kst_design*>(&size);  // must stay as it is
    const kst_status status = kst_design_read(whole.data(), size, &design);
    // A read that succeeds is a failure, but its design is freed so the loop can go on.
    if (status == KST_OK) {
      ADD_FAILURE() << "a cut design was read";
      kst_design_free(design);
      continue;
    }
    EXPECT_TRUE(status == KST_ERROR_NOT_DESIGN || status == KST_ERROR_TRUNCATED) << status;
    EXPECT_EQ(design, reinterpret_cast<kst_design*>(&size));
  }
}

TEST(RuntimeBadInput, DesignsTheReaderRefusesHaveTheirReason) {
  enginetest::DesignBytes fiveLayers;
  fiveLayers.Header(44100, 5);
  enginetest::DesignBytes badWave;
  badWave.Header(44100, 1).Raw({0x10}).Osc(17, 4400, 500);
  enginetest::DesignBytes newer;
  newer.Header(44100, 1, 20990101).Raw({0x10}).Osc(1, 4400, 500);
  enginetest::DesignBytes notOurs;
  notOurs.Text("RIFF----WAVEfmt ");
  const struct {
    const char* what;
    Bytes bytes;
    kst_status read;
  } cases[] = {
      {"five layers", fiveLayers.bytes, KST_ERROR_OUT_OF_RANGE},
      {"wave type 17", badWave.bytes, KST_ERROR_OUT_OF_RANGE},
      {"not a design", notOurs.bytes, KST_ERROR_NOT_DESIGN},
      {"larger than 1 MiB", Bytes(1024 * 1024 + 1, 'G'), KST_ERROR_TOO_LARGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kst_design* design = nullptr;
    EXPECT_EQ(kst_design_read(c.bytes.data(), c.bytes.size(), &design), c.read);
    EXPECT_EQ(design, nullptr);
    // Each refusal's text differs from the text of success.
    EXPECT_STRNE(kst_status_text(c.read), kst_status_text(KST_OK));
  }
  // A newer version reads (and is written back as it came) but does not render.
  const Design design = ReadDesign(newer.bytes);
  const kst_format format = {2, 44100, 16};
  size_t size = 0;
  EXPECT_EQ(kst_render_size(design.get(), &format, &size), KST_ERROR_VERSION_TOO_NEW);
  Bytes buffer(1000);
  EXPECT_EQ(kst_render(design.get(), &format, buffer.data(), buffer.size()),
            KST_ERROR_VERSION_TOO_NEW);
}

TEST(RuntimeBadInput, ArgumentsOutsideTheInterfaceAreStatuses) {
  const Design design = ReadDesign(Hit());
  const kst_format good = {2, 44100, 16};
  size_t needed = 0;
  ASSERT_EQ(kst_render_size(design.get(), &good, &needed), KST_OK);
  ASSERT_GT(needed, 4u);
  // Eight extra bytes, all filled with 0xAB, show afterwards which bytes a call wrote.
  Bytes buffer(needed + 8, 0xAB);
  kst_design* out = nullptr;
  size_t size = 0;

  // NULL wherever a pointer is needed.
  EXPECT_EQ(kst_design_read(nullptr, 10, &out), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_design_read(buffer.data(), buffer.size(), nullptr), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_design_read_file(nullptr, &out), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_design_read_file(KESTRUNE_EXAMPLES "/hit.gralmix", nullptr),
            KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_render_size(nullptr, &good, &size), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_render_size(design.get(), nullptr, &size), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_render_size(design.get(), &good, nullptr), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_render(nullptr, &good, buffer.data(), needed), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_render(design.get(), nullptr, buffer.data(), needed), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_render(design.get(), &good, nullptr, needed), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_vary(nullptr, 1, 0.1, &out), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_vary(design.get(), 1, 0.1, nullptr), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_generate(nullptr, 1, &out), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_generate("hit", 1, nullptr), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_design_write(nullptr, buffer.data(), buffer.size(), &size),
            KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_design_write(design.get(), buffer.data(), buffer.size(), nullptr),
            KST_ERROR_NULL_ARGUMENT);
  double seconds = 0;
  EXPECT_EQ(kst_design_seconds(nullptr, &seconds), KST_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(kst_design_seconds(design.get(), nullptr), KST_ERROR_NULL_ARGUMENT);
  // Freeing null is allowed and does nothing visible.
  kst_design_free(nullptr);
  // None of the failing calls above wrote to out.
  EXPECT_EQ(out, nullptr);

  // A buffer one byte short is refused before anything is written.
  EXPECT_EQ(kst_render(design.get(), &good, buffer.data(), needed - 1), KST_ERROR_BUFFER_TOO_SMALL);
  // 32-bit samples need twice the bytes of 16-bit, so needed × 2 − 1 is one short.
  kst_format asFloat = good;
  asFloat.bits = 32;
  EXPECT_EQ(kst_render(design.get(), &asFloat, buffer.data(), needed * 2 - 1),
            KST_ERROR_BUFFER_TOO_SMALL);
  // Neither short call touched the buffer.
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
  // A larger one is written only as far as the sound goes.
  EXPECT_EQ(kst_render(design.get(), &good, buffer.data(), buffer.size()), KST_OK);
  // Bytes past the sound's size keep their 0xAB.
  EXPECT_TRUE(
      std::all_of(buffer.begin() + needed, buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
  const Bytes file = Written(design.get());
  // A short buffer is refused, but size is still set to the bytes the file needs.
  EXPECT_EQ(kst_design_write(design.get(), buffer.data(), file.size() - 1, &size),
            KST_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, file.size());

  // Formats, categories and amounts outside the interface.
  for (const kst_format& format :
       {kst_format{0, 44100, 16}, kst_format{3, 44100, 16}, kst_format{2, 7999, 16},
        kst_format{2, 192001, 16}, kst_format{2, 44100, 24}, kst_format{2, -1, 8},
        kst_format{1, 11025, 0}, kst_format{1, 48000, 24}}) {
    SCOPED_TRACE(Name(format));
    EXPECT_EQ(kst_render_size(design.get(), &format, &size), KST_ERROR_FORMAT);
    EXPECT_EQ(kst_render(design.get(), &format, buffer.data(), buffer.size()), KST_ERROR_FORMAT);
  }
  // Category names must match exactly: an empty name, other case, a trailing space or an unknown
  // word are all refused.
  for (const char* name : {"", "coin", "Hit", "hit ", "explosions"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kst_generate(name, 1, &out), KST_ERROR_UNKNOWN_CATEGORY);
  }
  // The text for an unknown category names a known one, "pickup".
  EXPECT_NE(std::string(kst_status_text(KST_ERROR_UNKNOWN_CATEGORY)).find("pickup"),
            std::string::npos);
  // Amounts just outside 0 to 1, NaN and infinity are all refused.
  for (const double amount : {-0.01, 1.01, std::nan(""), HUGE_VAL}) {
    EXPECT_EQ(kst_vary(design.get(), 1, amount, &out), KST_ERROR_AMOUNT);
  }
  EXPECT_EQ(out, nullptr);

  // Files that cannot be read, with the system's reason in errno.
  errno = 0;
  EXPECT_EQ(kst_design_read_file("/nonexistent/kestrune/x.gralmix", &out), KST_ERROR_FILE);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(kst_design_read_file("/", &out), KST_ERROR_FILE);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(out, nullptr);
}

TEST(RuntimeBadInput, EveryStatusHasItsOwnWords) {
  std::vector<std::string> texts;
  // Statuses are taken as contiguous from KST_OK to KST_ERROR_RESAMPLER.
  for (kst_status s = KST_OK; s <= KST_ERROR_RESAMPLER; ++s) texts.push_back(kst_status_text(s));
  std::vector<std::string> unique = texts;
  std::sort(unique.begin(), unique.end());
  // After sorting, std::unique returning the end means no two statuses share a text.
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
  // Values outside the range share one text, and that text belongs to no known status.
  EXPECT_STREQ(kst_status_text(-5), kst_status_text(1000));
  EXPECT_EQ(std::find(texts.begin(), texts.end(), kst_status_text(1000)), texts.end());
}

}  // namespace
