#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "document/GralmixSound.h"
#include "document/SoundSharedState.h"

using gmxio::GralmixSound;
using gmxio::SoundSharedState;

TEST(SoundSharedState, LivesFromTheFirstDocumentToTheLast) {
  const SoundSharedState& state = SoundSharedState::Instance();
  ASSERT_EQ(state.referenceCount, 0);
  EXPECT_TRUE(state.playBuffer.empty());
  EXPECT_EQ(state.builder, nullptr);
  {
    auto first = std::make_unique<GralmixSound>();
    EXPECT_EQ(state.referenceCount, 1);
    EXPECT_EQ(state.playBuffer.size(), 2112000u);
    ASSERT_NE(state.builder, nullptr);
    EXPECT_TRUE(state.builder->IsReady());
    const noise::NoiseBuilder* builder = state.builder.get();

    GralmixSound copy(*first);
    EXPECT_EQ(state.referenceCount, 2);
    copy = *first;
    EXPECT_EQ(state.referenceCount, 2);
    first.reset();
    EXPECT_EQ(state.referenceCount, 1);
    EXPECT_EQ(state.playBuffer.size(), 2112000u);
    EXPECT_EQ(state.builder.get(), builder);
  }
  EXPECT_EQ(state.referenceCount, 0);
  EXPECT_TRUE(state.playBuffer.empty());
  EXPECT_EQ(state.builder, nullptr);
  // A later document sets everything up again.
  GralmixSound again;
  again.Build();
  EXPECT_EQ(again.pcmSize, 176400);
}

TEST(SoundSharedState, OnlyTheLastDocumentWaitsBeforeFreeingTheBuffer) {
  EXPECT_EQ(SoundSharedState::kDefaultReleaseDelay, std::chrono::milliseconds(1000));
  const auto saved = SoundSharedState::ReleaseDelay();
  SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(40));
  using Clock = std::chrono::steady_clock;
  auto last = std::make_unique<GralmixSound>();
  { GralmixSound other; }  // not the last one: the state stays
  EXPECT_EQ(SoundSharedState::Instance().playBuffer.size(), 2112000u);
  const auto start = Clock::now();
  last.reset();
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  EXPECT_TRUE(SoundSharedState::Instance().playBuffer.empty());
  SoundSharedState::SetReleaseDelay(saved);
}
