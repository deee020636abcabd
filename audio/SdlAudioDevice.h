#pragma once

#include <memory>

#include "playback/AudioDevice.h"

namespace gmxio {

// The output device on SDL2 audio.
//
// Closing an SDL device waits for two or three of its buffers, which at a low
// transposed rate takes seconds. So one SDL device stays open for the life of
// this object at the program's default quality (44100 Hz, 16-bit, stereo),
// paused while nothing plays, and each sound reaches it through a converter
// from the sound's own channels, bits and rate. A sound already in that
// quality passes through unchanged. The audio thread converts only as much as
// each device buffer needs, so opening and writing cost the same for every
// rate and length.
//
// The SDL device is opened at the first Open, so an object that never plays
// never touches SDL. When SDL has no usable driver or device, every Open
// fails and nothing plays.
//
// The audio thread runs the fill callback with the device locked; every field
// it reads is written only under that lock, and the end of a sound is
// signalled to WaitUntilPlayed from the callback.
class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kDeviceRate = 44100;
  static constexpr int kDeviceChannels = 2;
  static constexpr int kDeviceBits = 16;
  static constexpr int kDeviceFrames = 1024;  // frames per device buffer

  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open(const PcmFormat& format) override;
  bool Prepare(const std::uint8_t* data, std::size_t length) override;
  bool Write() override;
  void Reset() override;
  void Close() override;
  bool IsPlaying() const override;
  bool WaitUntilPlayed(std::chrono::milliseconds limit) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gmxio
