// Two threads reading, varying, making and rendering at once get the bytes one thread gets.
#include <thread>

#include "RuntimeSupport.h"

namespace {

using namespace runtime_test;

// Everything one pass makes: each example's render at two qualities and at a rate it is
// resampled to, a variation's and a generated design's bytes and render.
std::vector<Bytes> Pass(const std::vector<Bytes>& files, const kst_design* shared) {
  std::vector<Bytes> out;
  for (const Bytes& file : files) {
    const Design design = ReadDesign(file);
    out.push_back(Render(design.get(), {2, 44100, 16}));
    out.push_back(Render(design.get(), {1, 22050, 32}));
    out.push_back(Render(design.get(), {2, 48000, 16}));  // resampled
    kst_design* varied = nullptr;
    EXPECT_EQ(kst_vary(design.get(), 54, 0.5, &varied), KST_OK);
    const Design variation(varied);
    out.push_back(Written(variation.get()));
    out.push_back(Render(variation.get(), {1, 11025, 8}));
  }
  kst_design* made = nullptr;
  EXPECT_EQ(kst_generate("explosion", 99, &made), KST_OK);
  const Design generated(made);
  out.push_back(Written(generated.get()));
  out.push_back(Render(generated.get(), {2, 22050, 16}));
  // The same design rendered by both threads at once.
  out.push_back(Render(shared, {2, 44100, 16}));
  return out;
}

TEST(RuntimeThreads, TwoThreadsAtOnceGiveTheBytesOfOne) {
  std::vector<Bytes> files;
  for (const fs::path& example : Examples()) files.push_back(ReadAll(example));
  const Design shared = ReadDesign(files.front());
  // Alone first, then two at once, each started before the other's results exist.
  const std::vector<Bytes> alone = Pass(files, shared.get());
  std::vector<Bytes> first, second;
  std::thread a([&] { first = Pass(files, shared.get()); });
  std::thread b([&] { second = Pass(files, shared.get()); });
  a.join();
  b.join();
  ASSERT_EQ(first.size(), alone.size());
  ASSERT_EQ(second.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    EXPECT_FALSE(alone[i].empty()) << i;
    EXPECT_TRUE(first[i] == alone[i]) << i;
    EXPECT_TRUE(second[i] == alone[i]) << i;
  }
}

}  // namespace
