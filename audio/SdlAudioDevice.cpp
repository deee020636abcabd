#include "audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace gmxio {

namespace {

// SDL's audio subsystem is started once for the whole process and stays up:
// only audio, and without SDL's own SIGINT/SIGTERM handlers, which would stop
// the program from ending on those signals.
bool StartSdlAudio() {
  static const bool started = [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }();
  return started;
}

bool IsPlayableFormat(const PcmFormat& format) {
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.samplesPerSecond <= 0) return false;
  return format.blockAlign == format.bitsPerSample * format.channels / 8;
}

constexpr std::size_t kDeviceFrameBytes =
    SdlAudioDevice::kDeviceChannels * SdlAudioDevice::kDeviceBits / 8;
constexpr std::size_t kSilenceFrames = 8192;  // one hand-over of silence at most

SDL_AudioFormat SdlFormatOf(int bitsPerSample) {
  // WAV data: 8-bit unsigned, 16-bit signed little-endian.
  return bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

}  // namespace

struct SdlAudioDevice::State {
  SDL_AudioDeviceID device = 0;
  bool deviceTried = false;

  // Used by the calling thread only.
  bool open = false;
  const std::uint8_t* preparedData = nullptr;
  std::size_t preparedLength = 0;

  // Read by the audio thread: written only while the device is locked.
  PcmFormat format;
  std::vector<std::uint8_t> silence;  // a block of silence in the sound's own format
  SDL_AudioStream* stream = nullptr;  // null: the sound is in the device's format
  const std::uint8_t* source = nullptr;
  std::size_t remaining = 0;     // source bytes not yet handed to the converter
  std::size_t owed = 0;          // device bytes of this sound not yet delivered
  std::size_t silenceFed = 0;    // source frames of silence handed over after the sound
  std::size_t silenceLimit = 0;  // more than the converter can ever hold back

  // Whether a written sound is still playing; the audio thread clears it and signals `ended`.
  // Taken inside the device lock, never the other way round.
  mutable std::mutex playingLock;
  std::condition_variable ended;
  bool playing = false;

  void SetPlaying(bool value) {
    {
      const std::lock_guard<std::mutex> hold(playingLock);
      playing = value;
    }
    if (!value) ended.notify_all();
  }

  bool EnsureDevice();
  void Fill(std::uint8_t* out, int length);
  std::size_t Convert(std::uint8_t* out, std::size_t length);

  static void SDLCALL FillCallback(void* userdata, Uint8* out, int length) {
    static_cast<State*>(userdata)->Fill(out, length);
  }
};

bool SdlAudioDevice::State::EnsureDevice() {
  if (device != 0) return true;
  // A missing driver or device stays missing: trying again at every play
  // would only slow down each key press.
  if (deviceTried) return false;
  deviceTried = true;
  if (!StartSdlAudio()) return false;

  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = kDeviceRate;
  want.format = SdlFormatOf(kDeviceBits);
  want.channels = kDeviceChannels;
  want.samples = kDeviceFrames;
  want.callback = &State::FillCallback;
  want.userdata = this;
  SDL_AudioSpec have;
  // No allowed changes: SDL converts to whatever the hardware takes, so the
  // callback always delivers the device's own quality.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  return device != 0;
}

// Delivers converted bytes, handing source bytes to the converter only as
// they are needed. Runs on the audio thread with the device locked.
//
// SDL's converter holds back the last source frames of every hand-over as
// context for the next one, and its flush loses them in some cases; so the
// sound is followed by silence until its whole length has come out, and
// whatever follows (converted silence) is never delivered.
std::size_t SdlAudioDevice::State::Convert(std::uint8_t* out, std::size_t length) {
  const std::size_t frameBytes = static_cast<std::size_t>(format.blockAlign);
  std::size_t done = 0;
  while (done < length) {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available > 0) {
      const int want = static_cast<int>(
          std::min<std::size_t>(static_cast<std::size_t>(available), length - done));
      const int got = SDL_AudioStreamGet(stream, out + done, want);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
      continue;
    }
    // Enough source frames for the rest of this buffer, plus a few.
    const std::size_t outFrames = (length - done) / kDeviceFrameBytes;
    const std::size_t frames = static_cast<std::size_t>(static_cast<double>(outFrames) *
                                                        format.samplesPerSecond / kDeviceRate) +
                               64;
    const std::uint8_t* from = source;
    std::size_t chunk = 0;
    if (remaining > 0) {
      chunk = std::min(remaining, frames * frameBytes);
    } else if (silenceFed < silenceLimit) {
      from = silence.data();
      chunk = std::min(silence.size(), frames * frameBytes);
    } else {
      break;  // the converter gave less than it should; end the sound here
    }
    if (SDL_AudioStreamPut(stream, from, static_cast<int>(chunk)) != 0) break;
    if (from == source) {
      source += chunk;
      remaining -= chunk;
    } else {
      silenceFed += chunk / frameBytes;
    }
  }
  return done;
}

void SdlAudioDevice::State::Fill(std::uint8_t* out, int length) {
  const std::size_t size = std::min(static_cast<std::size_t>(length), owed);
  std::size_t produced = 0;
  if (size > 0) {
    if (stream == nullptr) {
      std::memcpy(out, source, size);
      source += size;
      produced = size;
    } else {
      produced = Convert(out, size);
    }
    owed = produced < size ? 0 : owed - produced;
  }
  // The sound counts as played once a whole buffer found nothing left, so
  // its last bytes have left the callback a buffer earlier.
  if (produced == 0) SetPlaying(false);
  std::memset(out + produced, 0, static_cast<std::size_t>(length) - produced);  // 16-bit silence
}

SdlAudioDevice::SdlAudioDevice() : state_(std::make_unique<State>()) {}

SdlAudioDevice::~SdlAudioDevice() {
  if (state_->device == 0) return;
  Reset();
  Close();
  SDL_CloseAudioDevice(state_->device);
}

bool SdlAudioDevice::Open(const PcmFormat& format) {
  Close();
  if (!IsPlayableFormat(format) || !state_->EnsureDevice()) return false;

  SDL_AudioStream* stream = nullptr;
  const bool passThrough = format.channels == kDeviceChannels &&
                           format.bitsPerSample == kDeviceBits &&
                           format.samplesPerSecond == kDeviceRate;
  if (!passThrough) {
    stream = SDL_NewAudioStream(SdlFormatOf(format.bitsPerSample),
                                static_cast<Uint8>(format.channels), format.samplesPerSecond,
                                SdlFormatOf(kDeviceBits), kDeviceChannels, kDeviceRate);
    if (stream == nullptr) return false;
  }
  std::vector<std::uint8_t> silence;
  std::size_t silenceLimit = 0;
  if (stream != nullptr) {
    const std::size_t frameBytes = static_cast<std::size_t>(format.blockAlign);
    silence.assign(kSilenceFrames * frameBytes, format.bitsPerSample == 8 ? 0x80 : 0x00);
    // The converter holds back up to 512 source frames, more when it lowers
    // the rate, and may keep as many again in its staging area.
    const std::size_t heldBack =
        512 * (static_cast<std::size_t>(format.samplesPerSecond) / kDeviceRate + 1);
    silenceLimit = 4 * heldBack + kSilenceFrames;
  }
  // Everything the audio thread reads changes under the device lock.
  SDL_LockAudioDevice(state_->device);
  state_->stream = stream;
  state_->owed = 0;
  state_->format = format;
  state_->silence.swap(silence);
  state_->silenceLimit = silenceLimit;
  SDL_UnlockAudioDevice(state_->device);
  state_->open = true;
  return true;
}

bool SdlAudioDevice::Prepare(const std::uint8_t* data, std::size_t length) {
  if (!state_->open || data == nullptr) return false;
  state_->preparedData = data;
  // Only whole frames reach the device.
  const std::size_t frameBytes = static_cast<std::size_t>(state_->format.blockAlign);
  state_->preparedLength = length - length % frameBytes;
  return true;
}

bool SdlAudioDevice::Write() {
  if (!state_->open || state_->preparedData == nullptr) return false;
  SDL_LockAudioDevice(state_->device);
  if (state_->stream != nullptr) SDL_AudioStreamClear(state_->stream);
  state_->source = state_->preparedData;
  state_->remaining = state_->preparedLength;
  state_->silenceFed = 0;
  if (state_->stream == nullptr) {
    state_->owed = state_->preparedLength;
  } else {
    // The whole sound at the device's rate.
    const std::uint64_t frames = state_->preparedLength / state_->format.blockAlign;
    state_->owed =
        static_cast<std::size_t>(frames * kDeviceRate /
                                 static_cast<std::uint64_t>(state_->format.samplesPerSecond)) *
        kDeviceFrameBytes;
  }
  state_->SetPlaying(true);  // until a buffer finds nothing left
  SDL_UnlockAudioDevice(state_->device);
  SDL_PauseAudioDevice(state_->device, 0);
  return true;
}

void SdlAudioDevice::Reset() {
  if (state_->device == 0) return;
  // Once the lock is held the audio thread is outside the callback, and
  // after the source is dropped it never reads the buffer again.
  SDL_LockAudioDevice(state_->device);
  state_->source = nullptr;
  state_->remaining = 0;
  state_->owed = 0;
  if (state_->stream != nullptr) SDL_AudioStreamClear(state_->stream);
  state_->SetPlaying(false);
  SDL_UnlockAudioDevice(state_->device);
  SDL_PauseAudioDevice(state_->device, 1);
}

void SdlAudioDevice::Close() {
  if (!state_->open) return;
  Reset();
  SDL_LockAudioDevice(state_->device);
  SDL_AudioStream* stream = state_->stream;
  state_->stream = nullptr;
  SDL_UnlockAudioDevice(state_->device);
  if (stream != nullptr) SDL_FreeAudioStream(stream);
  state_->preparedData = nullptr;
  state_->preparedLength = 0;
  state_->open = false;
}

bool SdlAudioDevice::IsPlaying() const {
  const std::lock_guard<std::mutex> hold(state_->playingLock);
  return state_->playing;
}

bool SdlAudioDevice::WaitUntilPlayed(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> hold(state_->playingLock);
  return state_->ended.wait_for(hold, limit, [this] { return !state_->playing; });
}

}  // namespace gmxio
