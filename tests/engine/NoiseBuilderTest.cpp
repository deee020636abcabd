/*
 * Tests the tables NoiseBuilder fills in Init against fixed values, shapes and runs: one table of
 * kWaveTableLength 16-bit values per wave type, a shared random table and a float frequency table.
 * Each test starts from a builder the fixture has already initialised. The last test covers a
 * repeated Init, Release on both a live and a never-initialised builder, and Init again after
 * Release.
 */
#include "NoiseBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace noise;

namespace {

class NoiseBuilderTest : public ::testing::Test {
 protected:
  // The ASSERT stops a test whose builder failed to initialise before any table is read.
  void SetUp() override { ASSERT_TRUE(builder.Init()); }
  NoiseBuilder builder;
};

struct Entry {
  int type;
  int index;
  int value;
};

TEST_F(NoiseBuilderTest, ComputedWavesHitTheirTellingValues) {
  // Sine peaks near a quarter of the table (index 110) and bottoms near three quarters (index
  // 330). Saw starts at 32767 and changes sign between 220 and 221.
  const Entry entries[] = {
      {WaveSine, 0, 0},          {WaveSine, 110, 32766},
      {WaveSine, 220, 233},      {WaveSine, 330, -32765},
      {WaveSaw2, 0, 0},          {WaveSaw2, 1, 7446},
      {WaveSaw2, 110, 24716},    {WaveSaw2, 220, 0},
      {WaveRectan2, 14, 30368},  {WaveRectan2, 110, 24716},
      {WaveSaw, 0, 32767},       {WaveSaw, 220, 74},
      {WaveSaw, 221, -74},       {WaveSaw, 440, -32618},
      {WaveTriangle, 0, 0},      {WaveTriangle, 1, 297},
      {WaveTriangle, 55, 16383}, {WaveTriangle, 110, 32767},
      {WaveTriangle, 220, 0},    {WaveTriangle, 330, -32767},
      {WaveTriangle, 440, -295},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(builder.Table(e.type)[e.index], e.value)
        << WaveTypeName(e.type) << "[" << e.index << "]";
  }
}

TEST_F(NoiseBuilderTest, OvertoneWavesShapes) {
  const std::int16_t* saw2 = builder.Table(WaveSaw2);
  int top = 0, bottom = 0;
  for (int i = 0; i < kWaveTableLength; ++i) {
    top += saw2[i] == 32767;
    bottom += saw2[i] == -32767;
    // Saw2 is clipped: exactly indexes 5 to 75 hold 32767, which is 71 entries. Their mirrors 441
    // - i, indexes 366 to 436, hold -32767.
    EXPECT_EQ(saw2[i] == 32767, i >= 5 && i <= 75) << i;
    EXPECT_EQ(saw2[i] == -32767, i >= 366 && i <= 436) << i;
  }
  EXPECT_EQ(top, 71);
  EXPECT_EQ(bottom, 71);

  int peak = 0, peakAt = -1;
  const std::int16_t* rectan2 = builder.Table(WaveRectan2);
  for (int i = 0; i < kWaveTableLength; ++i) {
    if (rectan2[i] > peak) {
      peak = rectan2[i];
      peakAt = i;
    }
  }
  EXPECT_EQ(peak, 30368);
  EXPECT_EQ(peakAt, 14);

  for (int type : {WaveSine, WaveSaw2, WaveRectan2}) {
    const std::int16_t* t = builder.Table(type);
    // This checks odd symmetry about the table's middle: entry 441 - i is minus entry i, pairing 1
    // with 440 and 220 with 221. Entry 0 is not checked.
    for (int i = 1; i <= 440; ++i) {
      ASSERT_EQ(t[441 - i], -t[i]) << WaveTypeName(type) << " " << i;
    }
  }
}

TEST_F(NoiseBuilderTest, StepWavesAreRunsOfLiteralValues) {
  struct Runs {
    int type;
    std::vector<std::pair<int, int>> runs;  // value, length
  };
  const Runs cases[] = {
      {WaveNone, {{0, 441}}},
      {WaveRectangle, {{32767, 220}, {-32767, 221}}},
      {WaveRect3, {{32767, 147}, {-32767, 294}}},
      {WaveRect4, {{32767, 110}, {-32767, 331}}},
      {WaveRect8, {{32767, 55}, {-32767, 386}}},
      {WaveRect16, {{32767, 27}, {-32767, 414}}},
      {WaveSaw3, {{32767, 147}, {0, 147}, {-32767, 147}}},
      {WaveSaw4, {{32767, 110}, {10922, 110}, {-10922, 110}, {-32767, 111}}},
      {WaveSaw6, {{32767, 73}, {19661, 74}, {6553, 73}, {-6553, 74}, {-19661, 73}, {-32767, 74}}},
      {WaveSaw8,
       {{32767, 55},
        {23405, 55},
        {14043, 55},
        {4681, 55},
        {-4681, 55},
        {-14043, 55},
        {-23405, 55},
        {-32767, 56}}},
  };
  for (const Runs& c : cases) {
    std::vector<int> expected;
    // The runs expand into the full table. For Rect3, 147 copies of 32767 followed by 294 copies
    // of -32767 make 441 entries.
    for (auto run : c.runs) expected.insert(expected.end(), run.second, run.first);
    ASSERT_EQ(expected.size(), 441u) << WaveTypeName(c.type);
    const std::int16_t* t = builder.Table(c.type);
    for (int i = 0; i < kWaveTableLength; ++i) {
      ASSERT_EQ(t[i], expected[i]) << WaveTypeName(c.type) << "[" << i << "]";
    }
  }
}

TEST_F(NoiseBuilderTest, RandomTableSequence) {
  const std::int16_t* r = builder.RandomTable();
  const int start[] = {-13108, 4113, -8740, -4627, -13877, -18249, -32126, 14651};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[i], start[i]) << i;
  // Entries 44097 to 44099 are checked as well, so the random table holds at least 44100 values.
  // WaveRandom reads from that same table, while WaveRandom2 has none.
  EXPECT_EQ(r[44097], 28797);
  EXPECT_EQ(r[44098], 11098);
  EXPECT_EQ(r[44099], -10341);
  EXPECT_EQ(builder.Table(WaveRandom), r);
  EXPECT_EQ(builder.Table(WaveRandom2), nullptr);
}

TEST_F(NoiseBuilderTest, FrequencyTableIsNearestFloatOfPowersOfTwo) {
  const float* f = builder.FrequencyTable();
  // The table has 192 steps per octave. Index 1536 is 1.0, 1728 is 2.0 and 2304 is 16.0, while
  // index 0, eight octaves down, is 2^-8.
  const std::pair<int, float> entries[] = {
      {0, 0.00390625f},   {192, 0.0078125f}, {1535, 0.99639636f}, {1536, 1.0f},
      {1537, 1.0036167f}, {1728, 2.0f},      {2304, 16.0f},       {3071, 255.07747f},
  };
  for (auto e : entries) EXPECT_EQ(f[e.first], e.second) << e.first;
  // Each octave doubles exactly.
  for (int i = 192; i < kFrequencyTableLength; ++i) ASSERT_EQ(f[i], 2 * f[i - 192]) << i;
}

TEST_F(NoiseBuilderTest, InitTwiceKeepsTablesAndReleaseEmptiesSlots) {
  const std::int16_t* sine = builder.Table(WaveSine);
  std::vector<std::int16_t> copy(sine, sine + kWaveTableLength);
  EXPECT_TRUE(builder.Init());
  // A second Init keeps the same table pointer and the same contents.
  EXPECT_EQ(builder.Table(WaveSine), sine);
  EXPECT_EQ(std::memcmp(copy.data(), sine, sizeof(std::int16_t) * kWaveTableLength), 0);

  builder.Release();
  EXPECT_FALSE(builder.IsReady());
  for (int type = 0; type < kWaveTypeCount; ++type) EXPECT_EQ(builder.Table(type), nullptr);
  EXPECT_EQ(builder.RandomTable(), nullptr);
  EXPECT_EQ(builder.FrequencyTable(), nullptr);
  // Release is called again here, and also on a builder that was never initialised; neither call
  // may fail or make the builder ready.
  builder.Release();

  NoiseBuilder never;
  never.Release();
  EXPECT_FALSE(never.IsReady());

  EXPECT_TRUE(builder.Init());
  EXPECT_EQ(builder.Table(WaveSine)[110], 32766);
}

}  // namespace
