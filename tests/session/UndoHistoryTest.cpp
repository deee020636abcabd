// The undo steps of a design, without a window: where the line of states begins and ends, what
// a new edit after undos drops, and that unchanged layers are shared.

#include <gtest/gtest.h>

#include "session/UndoHistory.h"

using gmxio::GralmixSound;
using gmxio::UndoHistory;

namespace {

GralmixSound WithFrequency(double frequency, int layer = 0) {
  GralmixSound sound;
  for (int l = 0; l < 4; ++l) {
    sound.layerEnabled[l] = true;
    sound.layers[l].main = {1, false, 100.0 * (l + 1), 50.0, 0.0};
  }
  sound.layers[layer].main.frequency = frequency;
  return sound;
}

double Frequency(const GralmixSound& sound, int layer = 0) {
  return sound.layers[layer].main.frequency;
}

TEST(UndoHistoryTest, UndoAndRedoWalkTheStepsAndStopAtBothEnds) {
  UndoHistory history;
  EXPECT_FALSE(history.CanUndo());
  history.Reset(WithFrequency(1.0));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Record(WithFrequency(1.0)));  // the same design is no step
  EXPECT_TRUE(history.Record(WithFrequency(2.0)));
  EXPECT_TRUE(history.Record(WithFrequency(3.0)));
  EXPECT_EQ(history.StateCount(), 3u);

  // Each row: the command, then the frequency shown and what can be done next.
  const struct {
    char command;  // 'u' undo, 'r' redo
    double shown;
    bool canUndo, canRedo;
  } steps[] = {
      {'u', 2.0, true, true}, {'u', 1.0, false, true}, {'u', 1.0, false, true},
      {'r', 2.0, true, true}, {'r', 3.0, true, false}, {'r', 3.0, true, false},
      {'u', 2.0, true, true},
  };
  for (const auto& step : steps) {
    const GralmixSound shown = step.command == 'u' ? history.Undo() : history.Redo();
    EXPECT_EQ(Frequency(shown), step.shown);
    EXPECT_EQ(history.CanUndo(), step.canUndo);
    EXPECT_EQ(history.CanRedo(), step.canRedo);
  }
  // A new edit after the undo drops the redo step; the steps behind stay.
  EXPECT_TRUE(history.Record(WithFrequency(7.0)));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.StateCount(), 3u);
  EXPECT_EQ(Frequency(history.Undo()), 2.0);
  EXPECT_EQ(Frequency(history.Undo()), 1.0);
  // Reset starts a new design: nothing to undo or redo.
  history.Reset(WithFrequency(9.0));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(Frequency(history.Current()), 9.0);
}

TEST(UndoHistoryTest, AStateIsTheWholeDesignExactly) {
  UndoHistory history;
  GralmixSound before = WithFrequency(440.0);
  before.layerEnabled[3] = false;  // a switched-off layer keeps its values too
  before.layers[3].pan = -17;
  before.layers[2].points[1] = {true, 0.123, 77};
  before.sampleCount = 12345;
  before.layers[1].fm = {9, true, 0.1, 199.9, 99.9};
  history.Reset(before);
  GralmixSound after = before;
  after.sampleCount = 44100;
  history.Record(after);
  const GralmixSound shown = history.Undo();
  EXPECT_TRUE(GralmixSound::SameDesign(shown, before));
  EXPECT_EQ(shown.layers[3].pan, -17);
  EXPECT_TRUE(GralmixSound::SameDesign(history.Redo(), after));
}

TEST(UndoHistoryTest, StepsShareTheLayersTheyDoNotChange) {
  UndoHistory history;
  GralmixSound design = WithFrequency(1.0);
  history.Reset(design);
  const std::size_t first = history.MemoryBytes();
  for (int i = 2; i <= 1001; ++i) {
    design.layers[i % 4].main.frequency = i;  // one layer per step
    ASSERT_TRUE(history.Record(design));
  }
  const std::size_t perStep = (history.MemoryBytes() - first) / 1000;
  // One layer (a few hundred bytes) per step, not four.
  EXPECT_LT(perStep, sizeof(gmxio::SoundLayer) * 2);
  EXPECT_GT(perStep, sizeof(gmxio::SoundLayer));
  // Dropping redo steps gives their layers back.
  for (int i = 0; i < 500; ++i) history.Undo();
  design = history.Current();
  design.layers[1].main.frequency = 5000.0;
  history.Record(design);
  EXPECT_LT(history.MemoryBytes(), first + 502 * perStep);
}

}  // namespace
