#include "playback/SoundPlayer.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "playback/AudioPluginLoader.h"

namespace gmxio {

namespace {

// The play buffer and the device, from the first play to the end of the process.
struct PlayState {
  noise::PcmBytes buffer;  // declared first: the device, which may read it, goes first
  std::unique_ptr<AudioDevice> device;
  std::string failure;
  SoundPlayer::AudioDeviceFactory factory;

  ~PlayState() {
    if (device) {
      device->Reset();
      device->Close();
    }
  }

  // The device, made on first use; nullptr when none could be made (see failure).
  AudioDevice* Device() {
    if (device) return device.get();
    failure.clear();
    if (factory) {
      device = factory();
      if (!device) failure = "no audio device was made";
    } else {
      device = AudioPluginLoader::MakeDevice(failure);
    }
    return device.get();
  }

  // The play buffer, made on first use; nullptr when it cannot be allocated.
  std::uint8_t* Buffer() {
    if (buffer.empty()) {
      try {
        buffer.resize(SoundPlayer::kPlayBufferSize);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    }
    return buffer.data();
  }
};

PlayState& State() {
  static PlayState state;
  return state;
}

// Samples per second x ratio, truncated toward zero. A product that is not a
// positive rate the format can describe (zero, negative, NaN, or so large that
// the bytes per second overflow) gives 0, which every device refuses.
int TransposedRate(int samplesPerSecond, double ratio) {
  const double rate = samplesPerSecond * ratio;
  if (!(rate >= 1.0 && rate < INT_MAX / 4)) return 0;
  return static_cast<int>(rate);
}

}  // namespace

void SoundPlayer::Stop() {
  // Before the first play there is no device and nothing to stop.
  AudioDevice* device = State().device.get();
  if (device == nullptr) return;
  device->Reset();
  device->Close();
}

void SoundPlayer::Play(const GralmixSound& sound, double ratio) {
  Stop();
  // Only a quality a build produces describes PCM the device can take.
  if (sound.pcmSize <= 0 || !sound.HasValidQuality()) return;
  PlayState& state = State();
  // Made at the first play, so programs that never play never allocate it.
  std::uint8_t* buffer = state.Buffer();
  if (buffer == nullptr) return;

  // The device plays a copy. Never more than the buffer holds.
  const std::size_t copied = std::min(sound.image.size(), kPlayBufferSize);
  std::copy_n(sound.image.begin(), copied, buffer);
  if (sound.pcmOffset < 0 || static_cast<std::size_t>(sound.pcmOffset) >= copied) return;
  const std::size_t length = std::min(static_cast<std::size_t>(sound.pcmSize),
                                      copied - static_cast<std::size_t>(sound.pcmOffset));

  const PcmFormat format = PcmFormat::Of(
      sound.channels, TransposedRate(sound.samplesPerSecond, ratio), sound.bitsPerSample);

  AudioDevice* device = state.Device();
  if (device == nullptr || !device->Open(format)) return;
  if (device->Prepare(buffer + sound.pcmOffset, length)) device->Write();
}

bool SoundPlayer::IsPlaying() {
  const AudioDevice* device = State().device.get();
  return device != nullptr && device->IsPlaying();
}

bool SoundPlayer::WaitUntilPlayed(std::chrono::milliseconds limit) {
  AudioDevice* device = State().device.get();
  return device == nullptr || device->WaitUntilPlayed(limit);
}

std::string SoundPlayer::AudioFailure() {
  return State().failure;
}

void SoundPlayer::SetAudioDeviceFactory(AudioDeviceFactory factory) {
  PlayState& state = State();
  state.device.reset();
  state.failure.clear();
  state.factory = std::move(factory);
}

const AudioDevice* SoundPlayer::CurrentDevice() {
  return State().device.get();
}

const noise::PcmBytes& SoundPlayer::PlayBuffer() {
  return State().buffer;
}

}  // namespace gmxio
