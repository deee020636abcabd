#include <gtest/gtest.h>

#include <chrono>

#include "document/SoundSharedState.h"

int main(int argc, char** argv) {
  // Nothing plays: the last document's end need not wait for a device.
  gmxio::SoundSharedState::SetReleaseDelay(std::chrono::milliseconds(0));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
