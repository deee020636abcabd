#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "document/AudioDevice.h"
#include "engine/BuildNoise.h"
#include "engine/NoiseBuilder.h"
#include "engine/PcmBytes.h"

namespace gmxio {

// The state every document shares: the engine's builder, the build quality last handed to the
// engine, the play buffer and the output device. It lives from the first document's construction
// to the last one's destruction (reference counted; every GralmixSound constructor acquires it,
// the destructor releases it). Documents may be made, built and destroyed on several threads at
// once (a batch renders on worker threads): the reference count and the build quality are kept
// under a lock and the builder's tables are only read while documents live. Playback and the
// device are for one thread (the user interface's).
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

  // Documents alive.
  int ReferenceCount() const;

  // The engine's tables; null while no document lives or when they could not be initialised
  // (every build then yields no sound).
  const noise::NoiseBuilder* Builder() const { return builder_.get(); }

  // Quality of the last valid build (initially stereo, 44100 Hz, 16 bits).
  noise::RenderQuality BuildQuality() const;
  void SetBuildQuality(const noise::RenderQuality& quality);

  // The play buffer: empty until the first play, then kPlayBufferSize bytes (never cleared:
  // every play copies its image in first) until the last document goes.
  const noise::PcmBytes& PlayBuffer() const { return playBuffer_; }
  // The play buffer, made on first use; nullptr when it cannot be allocated.
  std::uint8_t* EnsurePlayBuffer();

  // ---- Output device (playback) -------------------------------------------------------------
  // Made by the first play rather than with the state, so documents that never play never touch
  // the audio system; destroyed with the state.
  using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;
  // How the device is made: the audio plug-in (see AudioPluginLoader) unless replaced (tests record
  // instead of playing; an empty factory restores the plug-in). Drops the current device, which
  // stops what it plays.
  static void SetAudioDeviceFactory(AudioDeviceFactory factory);
  // The device, made on first use; nullptr when none could be made (see DeviceFailure).
  AudioDevice* OutputDevice();
  // The device if one was made, without making one.
  AudioDevice* CurrentDevice() const { return outputDevice_.get(); }
  // Why the last attempt to make the device failed; empty when it did not fail.
  const std::string& DeviceFailure() const { return deviceFailure_; }
  // -----------------------------------------------------------------------------------------------

 private:
  SoundSharedState() = default;

  mutable std::mutex lock_;  // guards referenceCount_, the setting up and freeing, buildQuality_
  int referenceCount_ = 0;
  noise::PcmBytes playBuffer_;
  std::unique_ptr<noise::NoiseBuilder> builder_;
  noise::RenderQuality buildQuality_;
  std::unique_ptr<AudioDevice> outputDevice_;
  std::string deviceFailure_;
  std::chrono::milliseconds releaseDelay_ = kDefaultReleaseDelay;
  AudioDeviceFactory deviceFactory_;
};

}  // namespace gmxio
