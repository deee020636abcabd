#pragma once

// Routes SDL audio to its disk driver, which writes every byte the device
// receives to a file (and silence while the device is paused or runs empty),
// faster than real time. SDL picks its driver when its audio starts, once per
// process, so every SDL test of a program uses this.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "playback/AudioDevice.h"

namespace gmxio {

inline void SetEnvironment(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}

class SdlDiskCapture {
 public:
  explicit SdlDiskCapture(const std::string& tag, std::string path = {}) : path_(std::move(path)) {
    if (path_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->test_suite_name()) + "-" + info->name();
      std::replace(name.begin(), name.end(), '/', '-');
      path_ = ::testing::TempDir() + "kestrune-" + tag + "-" + name + "-" +
              std::to_string(::getpid()) + ".raw";
    }
    SetEnvironment("SDL_AUDIODRIVER", "disk");
    SetEnvironment("SDL_DISKAUDIOFILE", path_);
    SetEnvironment("SDL_DISKAUDIODELAY",
                   "2");  // ms per 1024-frame buffer, about 11 times real time
  }
  ~SdlDiskCapture() { std::remove(path_.c_str()); }
  SdlDiskCapture(const SdlDiskCapture&) = delete;
  SdlDiskCapture& operator=(const SdlDiskCapture&) = delete;

  const std::string& Path() const { return path_; }

  std::vector<std::uint8_t> Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
  }

  // The file as 16-bit little-endian samples.
  std::vector<std::int16_t> ReadSamples() const {
    const std::vector<std::uint8_t> bytes = Read();
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
  }

 private:
  std::string path_;
};

// Waits until the device reports the sound played, at most a few seconds.
inline bool WaitUntilPlayed(const AudioDevice& device,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (device.IsPlaying()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Waits until the captured file holds the given byte.
inline bool WaitUntilWritten(const SdlDiskCapture& capture, std::uint8_t value,
                             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::vector<std::uint8_t> written = capture.Read();
    if (std::find(written.begin(), written.end(), value) != written.end()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace gmxio
