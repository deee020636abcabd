// The SDL device under calls that race its audio thread: plays cut off at once, reopened in other
// formats, and buffers overwritten right after a reset. Run under ThreadSanitizer (see
// tools/sanitize-and-fuzz.sh) a field the audio thread reads but the caller writes without the
// device lock is reported; in any build a buffer read after its reset shows in the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "SdlDiskCapture.h"
#include "audio/SdlAudioDevice.h"

namespace gmxio {
namespace {

constexpr std::uint8_t kStale = 0xEE;  // what a buffer holds once its sound was reset

// Sound bytes that never equal kStale.
void FillSound(std::vector<std::uint8_t>& buffer, int round) {
  for (std::size_t i = 0; i < buffer.size(); ++i)
    buffer[i] = static_cast<std::uint8_t>(0x10 + (i * 5 + static_cast<std::size_t>(round)) % 0x60);
}

TEST(SdlAudioDeviceStress, NothingOfABufferIsReadAfterItsReset) {
  SdlDiskCapture capture("stress");
  // The device's own format (copied straight out of the buffer) and two converted ones.
  const PcmFormat formats[] = {PcmFormat::Of(2, 44100, 16), PcmFormat::Of(1, 11025, 8),
                               PcmFormat::Of(2, 88200, 16)};
  std::vector<std::uint8_t> buffer(44100 * 4);
  {
    SdlAudioDevice device;
    for (int round = 0; round < 150; ++round) {
      const PcmFormat& format = formats[round % 3];
      ASSERT_TRUE(device.Open(format));
      FillSound(buffer, round);
      ASSERT_TRUE(device.Prepare(buffer.data(), buffer.size()));
      ASSERT_TRUE(device.Write());
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 7)));
      if (round % 2 == 0) {
        device.Reset();
      } else {
        device.Close();  // resets too, and frees the converter the audio thread used
      }
      std::fill(buffer.begin(), buffer.end(), kStale);
    }
    // One last sound played to its end, woken by the device's own signal.
    ASSERT_TRUE(device.Open(formats[0]));
    FillSound(buffer, 0);
    ASSERT_TRUE(device.Prepare(buffer.data(), 4410 * 4));
    ASSERT_TRUE(device.Write());
    EXPECT_TRUE(device.IsPlaying());
    EXPECT_TRUE(device.WaitUntilPlayed(std::chrono::seconds(20)));
    EXPECT_FALSE(device.IsPlaying());
    device.Reset();
    EXPECT_TRUE(device.WaitUntilPlayed(std::chrono::milliseconds(0))) << "nothing left to wait for";
  }
  // Only the pass-through rounds copy buffer bytes unchanged; a stale run there means the
  // audio thread read the buffer after the reset returned.
  const std::vector<std::uint8_t> written = capture.Read();
  const std::vector<std::uint8_t> staleRun(16, kStale);
  EXPECT_EQ(std::search(written.begin(), written.end(), staleRun.begin(), staleRun.end()),
            written.end());
}

TEST(SdlAudioDeviceStress, WaitingEndsWithTheSoundNotBefore) {
  SdlDiskCapture capture("wait");
  std::vector<std::uint8_t> buffer(44100 * 4 / 2);  // 0.5 s, about 45 ms on the disk driver
  FillSound(buffer, 1);
  std::vector<std::uint8_t> written;
  {
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(PcmFormat::Of(2, 44100, 16)));
    ASSERT_TRUE(device.Prepare(buffer.data(), buffer.size()));
    ASSERT_TRUE(device.Write());
    ASSERT_TRUE(device.WaitUntilPlayed(std::chrono::seconds(20)));
    // Anything read from the buffer from now on would show as stale bytes.
    std::fill(buffer.begin(), buffer.end(), kStale);
  }
  FillSound(buffer, 1);
  // The whole sound had left the callback when the wait ended.
  written = capture.Read();
  EXPECT_NE(std::search(written.begin(), written.end(), buffer.begin(), buffer.end()),
            written.end());
}

}  // namespace
}  // namespace gmxio
