#include <algorithm>
#include <climits>
#include <cstddef>

#include "document/AudioDevice.h"
#include "document/GralmixSound.h"
#include "document/SoundSharedState.h"

namespace gmxio {

namespace {

// Samples per second x ratio, truncated toward zero. A product that is not a
// positive rate the format can describe (zero, negative, NaN, or so large that
// the bytes per second overflow) gives 0, which every device refuses.
int TransposedRate(int samplesPerSecond, double ratio) {
  const double rate = samplesPerSecond * ratio;
  if (!(rate >= 1.0 && rate < INT_MAX / 4)) return 0;
  return static_cast<int>(rate);
}

}  // namespace

void GralmixSound::Stop() {
  // Before the first play there is no device and nothing to stop.
  AudioDevice* device = SoundSharedState::Instance().CurrentDevice();
  if (device == nullptr) return;
  device->Reset();
  device->Close();
}

void GralmixSound::Play(double ratio) {
  Stop();
  // Only a quality a build produces describes PCM the device can take.
  if (pcmSize <= 0 || !HasValidQuality()) return;
  SoundSharedState& shared = SoundSharedState::Instance();
  // Made at the first play, so programs that never play never allocate it.
  std::uint8_t* buffer = shared.EnsurePlayBuffer();
  if (buffer == nullptr) return;

  // The device plays a copy, so this document may change, be rebuilt or be
  // destroyed while its sound plays. Never more than the buffer holds.
  const std::size_t copied = std::min(image.size(), SoundSharedState::kPlayBufferSize);
  std::copy_n(image.begin(), copied, buffer);
  if (pcmOffset < 0 || static_cast<std::size_t>(pcmOffset) >= copied) return;
  const std::size_t length =
      std::min(static_cast<std::size_t>(pcmSize), copied - static_cast<std::size_t>(pcmOffset));

  const PcmFormat format =
      PcmFormat::Of(channels, TransposedRate(samplesPerSecond, ratio), bitsPerSample);

  AudioDevice* device = shared.OutputDevice();
  if (device == nullptr || !device->Open(format)) return;
  if (device->Prepare(buffer + pcmOffset, length)) device->Write();
}

bool GralmixSound::IsPlaying() {
  const AudioDevice* device = SoundSharedState::Instance().CurrentDevice();
  return device != nullptr && device->IsPlaying();
}

bool GralmixSound::WaitUntilPlayed(std::chrono::milliseconds limit) {
  AudioDevice* device = SoundSharedState::Instance().CurrentDevice();
  return device == nullptr || device->WaitUntilPlayed(limit);
}

std::string GralmixSound::AudioFailure() {
  return SoundSharedState::Instance().DeviceFailure();
}

}  // namespace gmxio
