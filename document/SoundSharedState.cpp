#include "document/SoundSharedState.h"

#include <new>
#include <thread>

#include "document/AudioPluginLoader.h"
#include "document/GralmixSound.h"

namespace gmxio {

SoundSharedState& SoundSharedState::Instance() {
  static SoundSharedState state;
  return state;
}

void SoundSharedState::Acquire() {
  SoundSharedState& s = Instance();
  const std::lock_guard<std::mutex> hold(s.lock_);
  if (s.referenceCount_++ > 0) return;  // only the first document sets the state up
  // Without a builder the documents still work as editable data; they just never produce a
  // sound. The play buffer is made by the first play.
  try {
    s.builder_ = std::make_unique<noise::NoiseBuilder>();
    if (!s.builder_->Init()) {
      s.builder_->Release();
      s.builder_.reset();
    }
  } catch (const std::bad_alloc&) {
    s.builder_.reset();
  }
}

void SoundSharedState::Release() {
  SoundSharedState& s = Instance();
  const std::lock_guard<std::mutex> hold(s.lock_);
  if (s.referenceCount_ <= 0) return;
  if (--s.referenceCount_ != 0) return;

  if (!s.playBuffer_.empty()) {
    GralmixSound::Stop();
    // The device may still be reading the buffer for a moment after it was stopped.
    if (s.releaseDelay_.count() > 0) std::this_thread::sleep_for(s.releaseDelay_);
  }
  noise::PcmBytes().swap(s.playBuffer_);
  // Output device: closed with the state.
  s.outputDevice_.reset();
  s.deviceFailure_.clear();
  if (s.builder_) {
    s.builder_->Release();
    s.builder_.reset();
  }
}

int SoundSharedState::ReferenceCount() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return referenceCount_;
}

noise::RenderQuality SoundSharedState::BuildQuality() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return buildQuality_;
}

void SoundSharedState::SetBuildQuality(const noise::RenderQuality& quality) {
  const std::lock_guard<std::mutex> hold(lock_);
  buildQuality_ = quality;
}

std::uint8_t* SoundSharedState::EnsurePlayBuffer() {
  if (playBuffer_.empty()) {
    try {
      playBuffer_.resize(kPlayBufferSize);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return playBuffer_.data();
}

void SoundSharedState::SetReleaseDelay(std::chrono::milliseconds delay) {
  Instance().releaseDelay_ = delay;
}

std::chrono::milliseconds SoundSharedState::ReleaseDelay() {
  return Instance().releaseDelay_;
}

void SoundSharedState::SetAudioDeviceFactory(AudioDeviceFactory factory) {
  SoundSharedState& s = Instance();
  s.outputDevice_.reset();
  s.deviceFailure_.clear();
  s.deviceFactory_ = std::move(factory);
}

AudioDevice* SoundSharedState::OutputDevice() {
  if (outputDevice_) return outputDevice_.get();
  deviceFailure_.clear();
  if (deviceFactory_) {
    outputDevice_ = deviceFactory_();
    if (!outputDevice_) deviceFailure_ = "no audio device was made";
  } else {
    outputDevice_ = AudioPluginLoader::MakeDevice(deviceFailure_);
  }
  return outputDevice_.get();
}

}  // namespace gmxio
