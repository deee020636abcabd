#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "design/GralmixSound.h"
#include "engine/PcmBytes.h"
#include "playback/AudioDevice.h"

namespace gmxio {

// Plays built sounds, one at a time in the process, through one output device. The play buffer
// and the device are made by the first play, so a program that never plays never touches the
// audio system, and they stay until the process ends (then what plays is stopped). Playback is
// for one thread (the user interface's, or a command's).
class SoundPlayer {
 public:
  // Holds the longest sound at the highest quality: 480000 frames x 4 bytes + the WAV header.
  static constexpr std::size_t kPlayBufferSize = 2112000;

  // Plays the sound's built image, transposed by ratio, after stopping what plays. The device
  // plays a copy, so the sound may change, be rebuilt or be destroyed while it plays. Without a
  // built sound it only stops.
  static void Play(const GralmixSound& sound, double ratio);
  static void Stop();
  // Whether the output device is still playing the last sound started.
  static bool IsPlaying();
  // Waits, without polling, until the sound started last has played to its end (true), or the
  // limit passed (false). True at once when nothing plays.
  static bool WaitUntilPlayed(std::chrono::milliseconds limit);
  // Why the last play had no output device (for instance a missing audio plug-in); empty when
  // the device exists.
  static std::string AudioFailure();

  // How the device is made: the audio plug-in (see AudioPluginLoader) unless replaced (tests record
  // instead of playing; an empty factory restores the plug-in). Drops the current device, which
  // stops what it plays.
  using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;
  static void SetAudioDeviceFactory(AudioDeviceFactory factory);
  // The device if one was made, without making one.
  static const AudioDevice* CurrentDevice();
  // The play buffer: empty until the first play, then kPlayBufferSize bytes (never cleared:
  // every play copies its image in first).
  static const noise::PcmBytes& PlayBuffer();
};

}  // namespace gmxio
