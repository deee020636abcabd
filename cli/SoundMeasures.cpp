#include "SoundMeasures.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <system_error>

#include "CodecLibraries.h"

namespace kestrune_cli {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr long long kGatingBlockMs = 400;

double Decibels(double ratio) {
  return ratio > 0 ? 20.0 * std::log10(ratio) : kMinusInfinity;
}

struct MeterDeleter {
  const CodecLibraries::Ebur128* api;
  void operator()(ebur128_state* state) const { api->destroy(&state); }
};

// The samples of a built sound, one at a time or, as 16-bit values for the meters, a stretch at
// a time, so that nothing needs a copy of the whole sound.
class FrameReader {
 public:
  static constexpr std::size_t kChunkFrames = 4096;

  explicit FrameReader(const gmxio::GralmixSound& sound)
      : pcm_(sound.Pcm()),
        eightBit_(sound.bitsPerSample == gmxio::GMXSAMPLEBIT_8),
        channels_(static_cast<std::size_t>(sound.channels)),
        frames_(pcm_ == nullptr ? 0
                                : static_cast<std::size_t>(sound.pcmSize) /
                                      (channels_ * (eightBit_ ? 1u : 2u))) {}

  std::size_t Frames() const { return frames_; }
  std::size_t Channels() const { return channels_; }

  // Reads up to kChunkFrames frames from first: all channels interleaved (channel < 0), or one.
  // Returns the number of frames read.
  std::size_t Read(std::size_t first, int channel, short* out) const {
    const std::size_t count = std::min(kChunkFrames, frames_ - std::min(first, frames_));
    const std::size_t width = channel < 0 ? channels_ : 1;
    const std::size_t from = channel < 0 ? 0 : static_cast<std::size_t>(channel);
    for (std::size_t f = 0; f < count; ++f) {
      for (std::size_t c = 0; c < width; ++c) {
        out[f * width + c] =
            static_cast<short>(Value((first + f) * channels_ + from + c) * (eightBit_ ? 256 : 1));
      }
    }
    return count;
  }

  // One sample's signed value: -128 to 127 at 8 bits, -32768 to 32767 at 16.
  int Value(std::size_t index) const {
    if (eightBit_) return pcm_[index] - 128;
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(pcm_[2 * index] | (pcm_[2 * index + 1] << 8)));
  }

 private:
  const std::uint8_t* pcm_;
  bool eightBit_;
  std::size_t channels_;
  std::size_t frames_;
};

// Feeds a meter the frames of one channel (or all, channel < 0); false when the meter fails.
bool Feed(const CodecLibraries::Ebur128* api, ebur128_state* meter, const FrameReader& reader,
          int channel) {
  std::vector<short> chunk(FrameReader::kChunkFrames * (channel < 0 ? reader.Channels() : 1));
  for (std::size_t first = 0; first < reader.Frames(); first += FrameReader::kChunkFrames) {
    const std::size_t n = reader.Read(first, channel, chunk.data());
    if (api->add_frames_short(meter, chunk.data(), n) != EBUR128_SUCCESS) return false;
  }
  return true;
}

// The true peak (linear, 1 = full scale) of one channel; NaN when the meter fails.
double TruePeak(const CodecLibraries::Ebur128* api, const FrameReader& reader, int channel,
                int rate) {
  std::unique_ptr<ebur128_state, MeterDeleter> meter(
      api->init(1, static_cast<unsigned long>(rate), EBUR128_MODE_TRUE_PEAK), MeterDeleter{api});
  double peak = 0;
  if (!meter || !Feed(api, meter.get(), reader, channel) ||
      api->true_peak(meter.get(), 0, &peak) != EBUR128_SUCCESS) {
    return std::nan("");
  }
  return peak;
}

}  // namespace

int SoundMeasures::FullScale(const gmxio::GralmixSound& sound) {
  return sound.bitsPerSample == gmxio::GMXSAMPLEBIT_8 ? 128 : 32768;
}

std::vector<int> SoundMeasures::Samples(const gmxio::GralmixSound& sound) {
  const FrameReader reader(sound);
  std::vector<int> samples(reader.Frames() * static_cast<std::size_t>(sound.channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = reader.Value(i);
  return samples;
}

bool SoundMeasures::Measure(const gmxio::GralmixSound& sound, std::string& reason) {
  if (!sound.HasImage()) {
    reason = "no built sound to measure";
    return false;
  }
  const CodecLibraries::Ebur128* api = CodecLibraries::LoadEbur128(reason);
  if (api == nullptr) return false;
  channels = sound.channels;
  samplesPerSecond = sound.samplesPerSecond;
  bitsPerSample = sound.bitsPerSample;
  const int fullScale = FullScale(sound);
  const FrameReader reader(sound);
  frames = static_cast<long long>(reader.Frames());
  seconds = static_cast<double>(frames) / samplesPerSecond;

  // The oversampled true peak costs several times the rest together: each channel's runs on a
  // thread of its own while this one measures everything else (or on this one, later, when the
  // system will not start a thread).
  std::vector<std::future<double>> truePeaks;
  for (int c = 0; c < channels; ++c) {
    std::launch where = std::launch::async;
    try {
      truePeaks.push_back(std::async(where, TruePeak, api, std::cref(reader), c, samplesPerSecond));
    } catch (const std::system_error&) {
      where = std::launch::deferred;
      truePeaks.push_back(std::async(where, TruePeak, api, std::cref(reader), c, samplesPerSecond));
    }
  }
  const auto sample = [&](long long f, int c) {
    return reader.Value(static_cast<std::size_t>(f * channels + c));
  };

  // Plain figures per channel.
  perChannel.assign(static_cast<std::size_t>(channels), Channel{});
  for (int c = 0; c < channels; ++c) {
    Channel& ch = perChannel[static_cast<std::size_t>(c)];
    double sum = 0, squares = 0;
    for (long long f = 0; f < frames; ++f) {
      const int v = sample(f, c);
      if (std::abs(v) > std::abs(ch.peak)) ch.peak = v;
      if (std::abs(v) >= fullScale - 1) ++ch.clipped;
      sum += v;
      squares += static_cast<double>(v) * v;
    }
    ch.peakDbfs = Decibels(std::abs(ch.peak) / static_cast<double>(fullScale));
    ch.dcOffset = frames > 0 ? sum / frames / fullScale : 0.0;
    ch.rmsDbfs = frames > 0 ? Decibels(std::sqrt(squares / frames) / fullScale) : kMinusInfinity;
  }

  // Silence at both ends.
  auto silentFrame = [&](long long f) {
    for (int c = 0; c < channels; ++c) {
      if (sample(f, c) != 0) return false;
    }
    return true;
  };
  long long lead = 0;
  while (lead < frames && silentFrame(lead)) ++lead;
  long long trail = 0;
  while (trail < frames - lead && silentFrame(frames - 1 - trail)) ++trail;
  if (lead == frames) trail = frames;
  leadingSilenceSeconds = static_cast<double>(lead) / samplesPerSecond;
  trailingSilenceSeconds = static_cast<double>(trail) / samplesPerSecond;

  // Loudness and true peak. The momentary mode keeps the last 400 ms, enough for a window over
  // the whole of a shorter sound.
  const long long lengthMs = frames * 1000 / samplesPerSecond;
  wholeLength = lengthMs < kGatingBlockMs;
  std::unique_ptr<ebur128_state, MeterDeleter> meter(
      api->init(static_cast<unsigned>(channels), static_cast<unsigned long>(samplesPerSecond),
                EBUR128_MODE_I | EBUR128_MODE_M),
      MeterDeleter{api});
  if (!meter || !Feed(api, meter.get(), reader, -1)) {
    for (auto& peak : truePeaks) peak.wait();
    reason = "the loudness meter failed";
    return false;
  }
  loudnessLufs = kMinusInfinity;
  if (wholeLength) {
    double lufs = kMinusInfinity;
    if (lengthMs > 0 && api->loudness_window(meter.get(), static_cast<unsigned long>(lengthMs),
                                             &lufs) == EBUR128_SUCCESS) {
      loudnessLufs = lufs;
    }
  } else {
    double lufs = kMinusInfinity;
    if (api->loudness_global(meter.get(), &lufs) == EBUR128_SUCCESS) loudnessLufs = lufs;
  }
  if (!std::isfinite(loudnessLufs)) loudnessLufs = kMinusInfinity;

  samplePeakDbfs = kMinusInfinity;
  truePeakDbtp = kMinusInfinity;
  for (int c = 0; c < channels; ++c) {
    Channel& ch = perChannel[static_cast<std::size_t>(c)];
    const double peak = truePeaks[static_cast<std::size_t>(c)].get();
    if (std::isnan(peak)) {
      reason = "the true-peak meter failed";
      return false;
    }
    ch.truePeakDbtp = Decibels(peak);
    samplePeakDbfs = std::max(samplePeakDbfs, ch.peakDbfs);
    truePeakDbtp = std::max(truePeakDbtp, ch.truePeakDbtp);
  }
  return true;
}

}  // namespace kestrune_cli
