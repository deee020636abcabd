#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/AudioDevice.h"
#include "engine/BuildNoise.h"
#include "engine/NoiseBuilder.h"

namespace gmxio {

// The state every document shares: the engine's builder, the build quality last handed to the
// engine, the play buffer and the output device. It lives from the first document's construction
// to the last one's destruction (reference counted; every GralmixSound constructor acquires it,
// the destructor releases it). Used from the user-interface thread only, hence no lock.
class SoundSharedState {
 public:
  // Holds the longest sound at the highest quality: 480000 frames x 4 bytes + the WAV header.
  static constexpr std::size_t kPlayBufferSize = 2112000;
  static constexpr std::chrono::milliseconds kDefaultReleaseDelay{1000};

  static SoundSharedState& Instance();

  // Called by every document constructor / by the destructor.
  static void Acquire();
  static void Release();

  // How long the last release waits after stopping playback before it frees the play buffer, so
  // that the device no longer reads it. Tests that destroy documents often shorten it.
  static void SetReleaseDelay(std::chrono::milliseconds delay);
  static std::chrono::milliseconds ReleaseDelay();

  int referenceCount = 0;
  // kPlayBufferSize bytes while any document lives; empty if it could not be allocated.
  std::vector<std::uint8_t> playBuffer;
  // Absent when the tables could not be initialised: every build then yields no sound.
  std::unique_ptr<noise::NoiseBuilder> builder;
  // Quality of the last valid build (initially stereo, 44100 Hz, 16 bits).
  noise::RenderQuality buildQuality;

  // ---- Output device (playback) -------------------------------------------------------------
  // Made by the first play rather than with the state, so documents that never play never touch
  // the audio system; destroyed with the state. Null until then.
  std::unique_ptr<AudioDevice> outputDevice;
  using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;
  // How the device is made: the SDL device unless replaced (tests record instead of playing; an
  // empty factory restores SDL). Drops the current device, which stops what it plays.
  static void SetAudioDeviceFactory(AudioDeviceFactory factory);
  // The device, made on first use.
  AudioDevice* OutputDevice();
  // -----------------------------------------------------------------------------------------------

 private:
  SoundSharedState() = default;
  std::chrono::milliseconds releaseDelay_ = kDefaultReleaseDelay;
  AudioDeviceFactory deviceFactory_;
};

}  // namespace gmxio
