#include <gtest/gtest.h>

#include <chrono>

#include "document/SoundSharedState.h"

int main(int argc, char** argv) {
  // Tests destroy the last document all the time; nothing plays, so skip the device wait.
  gmxio::SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(0));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
