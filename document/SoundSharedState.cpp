#include "document/SoundSharedState.h"

#include <new>
#include <thread>

#include "document/GralmixSound.h"
#include "document/SdlAudioDevice.h"

namespace gmxio {

SoundSharedState& SoundSharedState::Instance() {
  static SoundSharedState state;
  return state;
}

void SoundSharedState::Acquire() {
  SoundSharedState& s = Instance();
  if (s.referenceCount++ > 0) return;  // only the first document sets the state up
  // Without a buffer or builder the documents still work as editable data; they just never
  // produce a sound.
  try {
    s.playBuffer.assign(kPlayBufferSize, 0);
  } catch (const std::bad_alloc&) {
    s.playBuffer.clear();
  }
  try {
    s.builder = std::make_unique<noise::NoiseBuilder>();
    if (!s.builder->Init()) {
      s.builder->Release();
      s.builder.reset();
    }
  } catch (const std::bad_alloc&) {
    s.builder.reset();
  }
  // Output device: made by the first play (OutputDevice), not here.
}

void SoundSharedState::Release() {
  SoundSharedState& s = Instance();
  if (s.referenceCount <= 0) return;
  if (--s.referenceCount != 0) return;

  if (!s.playBuffer.empty()) {
    GralmixSound::Stop();
    // The device may still be reading the buffer for a moment after it was stopped.
    if (s.releaseDelay_.count() > 0) std::this_thread::sleep_for(s.releaseDelay_);
  }
  std::vector<std::uint8_t>().swap(s.playBuffer);
  // Output device: closed with the state.
  s.outputDevice.reset();
  if (s.builder) {
    s.builder->Release();
    s.builder.reset();
  }
}

void SoundSharedState::SetReleaseDelay(std::chrono::milliseconds delay) {
  Instance().releaseDelay_ = delay;
}

std::chrono::milliseconds SoundSharedState::ReleaseDelay() {
  return Instance().releaseDelay_;
}

void SoundSharedState::SetAudioDeviceFactory(AudioDeviceFactory factory) {
  SoundSharedState& s = Instance();
  s.outputDevice.reset();
  s.deviceFactory_ = std::move(factory);
}

AudioDevice* SoundSharedState::OutputDevice() {
  if (!outputDevice)
    outputDevice = deviceFactory_ ? deviceFactory_() : std::make_unique<SdlAudioDevice>();
  return outputDevice.get();
}

}  // namespace gmxio
