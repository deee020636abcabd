#include "encoding/SoundMeasures.h"

#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <numeric>
#include <system_error>

#include "encoding/CodecLibraries.h"
#include "encoding/Resampler.h"

namespace encoding {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

double Decibels(double ratio) {
  return ratio > 0 ? 20.0 * std::log10(ratio) : kMinusInfinity;
}

struct MeterDeleter {
  const CodecLibraries::Ebur128* api;
  void operator()(ebur128_state* state) const { api->destroy(&state); }
};

// The highest magnitude of each channel of a signal fed a stretch at a time, one array per
// channel, each refined by the parabola through its neighbours (the signal is oversampled, so
// the peak lies close to a sample).
class PeakTracker {
 public:
  explicit PeakTracker(int channels) : channels_(static_cast<std::size_t>(channels)) {}

  void Add(const float* const* planes, std::size_t count) {
    if (count == 0) return;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
      Channel& ch = channels_[c];
      const float* x = planes[c];
      const auto at = [&](std::size_t f) { return static_cast<double>(x[f]); };
      if (ch.awaitingRight) {
        ch.right = at(0);
        ch.hasRight = true;
        ch.awaitingRight = false;
      }
      // The stretch's highest magnitude first; only a new highest is looked at more closely.
      const float highest = Highest(x, count);
      if (highest > ch.highest) {
        std::size_t f = 0;
        while (std::abs(x[f]) != highest) ++f;
        ch.highest = highest;
        ch.value = at(f);
        ch.hasLeft = seen_ + f > 0;
        ch.left = f > 0 ? at(f - 1) : ch.previous;
        ch.hasRight = f + 1 < count;
        ch.awaitingRight = !ch.hasRight;
        if (ch.hasRight) ch.right = at(f + 1);
      }
      ch.previous = at(count - 1);
    }
    seen_ += count;
  }

  double Peak(int channel) const {
    const Channel& ch = channels_[static_cast<std::size_t>(channel)];
    double peak = ch.highest;
    if (ch.hasLeft && ch.hasRight) {
      const double sign = ch.value < 0 ? -1.0 : 1.0;
      const double a = sign * ch.left, b = ch.highest, d = sign * ch.right;
      const double curve = a - 2 * b + d;
      if (curve < 0) peak = std::max(peak, b - (a - d) * (a - d) / (8 * curve));
    }
    return peak;
  }

 private:
  // The highest magnitude of count values. An oversampled sound is millions of them, so they are
  // read in lanes of eight that the compiler turns into vector instructions.
  static float Highest(const float* x, std::size_t count) {
    constexpr std::size_t kLanes = 8;
    std::array<float, kLanes> lanes{};
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
      for (std::size_t k = 0; k < kLanes; ++k) {
        const float magnitude = std::abs(x[i + k]);
        lanes[k] = lanes[k] < magnitude ? magnitude : lanes[k];
      }
    }
    float highest = 0;
    for (const float lane : lanes) highest = std::max(highest, lane);
    for (; i < count; ++i) highest = std::max(highest, std::abs(x[i]));
    return highest;
  }

  struct Channel {
    double highest = 0, value = 0, left = 0, right = 0, previous = 0;
    bool hasLeft = false, hasRight = false, awaitingRight = false;
  };
  std::vector<Channel> channels_;
  std::size_t seen_ = 0;
};

// The rate loudness is measured at: the sound's own where the meter's filters match the
// standard's and its 400 ms blocks and 100 ms steps are whole frames, else the meter's rate.
int LoudnessRate(int rate) {
  return rate >= 44100 && rate % 10 == 0 ? rate : SoundMeasures::kMeterRate;
}

// Integrated loudness of an interleaved signal; wholeLength tells that it was shorter than a
// gating block and measured over every frame. NaN when the meter fails.
// The signal a meter reads: floats (full scale 1) or 16-bit samples, interleaved.
struct MeterInput {
  const float* floats = nullptr;
  const std::int16_t* shorts = nullptr;
  std::size_t frames = 0;

  bool AddTo(const CodecLibraries::Ebur128* api, ebur128_state* meter) const {
    return (floats != nullptr ? api->add_frames_float(meter, floats, frames)
                              : api->add_frames_short(meter, shorts, frames)) == EBUR128_SUCCESS;
  }
};

double Loudness(const CodecLibraries::Ebur128* api, const MeterInput& signal, int rate,
                int channels, bool& wholeLength) {
  const std::size_t frames = signal.frames;
  const auto urate = static_cast<std::size_t>(rate);
  wholeLength = frames < urate * 4 / 10;
  if (frames == 0) return kMinusInfinity;
  std::unique_ptr<ebur128_state, MeterDeleter> meter(
      api->init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                EBUR128_MODE_I | EBUR128_MODE_M),
      MeterDeleter{api});
  if (!meter) return std::nan("");
  double lufs = kMinusInfinity;
  if (!wholeLength) {
    if (!signal.AddTo(api, meter.get()) ||
        api->loudness_global(meter.get(), &lufs) != EBUR128_SUCCESS) {
      return std::nan("");
    }
    return lufs;
  }
  // The meter's window counts whole milliseconds back from the last frame: silence in front
  // makes the sound a whole number of them, and its mean over the window is then scaled to the
  // sound's own length (silence in front leaves the weighting filters at rest).
  const std::size_t quantum = urate / std::gcd(urate, std::size_t{1000});  // frames
  const std::size_t padded = (frames + quantum - 1) / quantum * quantum;
  const std::size_t lead = padded - frames;
  const std::vector<float> silence(lead * static_cast<std::size_t>(channels), 0.0f);
  if ((lead > 0 && api->add_frames_float(meter.get(), silence.data(), lead) != EBUR128_SUCCESS) ||
      !signal.AddTo(api, meter.get()) ||
      api->loudness_window(meter.get(), static_cast<unsigned long>(padded * 1000 / urate), &lufs) !=
          EBUR128_SUCCESS) {
    return std::nan("");
  }
  if (!std::isfinite(lufs)) return kMinusInfinity;
  return lufs + 10.0 * std::log10(static_cast<double>(padded) / frames);
}

}  // namespace

bool SoundMeasures::Measure(const OutputSound& sound, std::string& reason) {
  if (!sound.HasImage()) {
    reason = "no built sound to measure";
    return false;
  }
  const CodecLibraries::Ebur128* api = CodecLibraries::LoadEbur128(reason);
  if (api == nullptr) return false;
  channels = sound.Channels();
  samplesPerSecond = sound.Rate();
  bitsPerSample = sound.Bits();
  const int fullScale = sound.FullScale();
  frames = static_cast<long long>(sound.Frames());
  seconds = sound.Seconds();
  std::vector<std::int16_t> storage;
  const std::int16_t* samples16 = sound.Samples16(storage);

  // The oversampled true peak costs as much as the rest together: it runs on a thread of its own
  // while this one measures everything else (or on this one, later, when the system will not
  // start a thread).
  std::future<bool> truePeak;
  std::vector<double> truePeaks;
  std::string truePeakFailure;
  if (frames > 0) {
    const auto measureTruePeak = [&] {
      const int rate = std::max(kTruePeakRate, samplesPerSecond * 4);
      PeakTracker tracker(channels);
      if (!Resampler::StreamForMeter(
              samples16, static_cast<std::size_t>(frames), channels, samplesPerSecond, rate,
              [&](const float* const* planes, std::size_t count) { tracker.Add(planes, count); },
              truePeakFailure)) {
        return false;
      }
      for (int c = 0; c < channels; ++c) truePeaks.push_back(tracker.Peak(c));
      return true;
    };
    try {
      truePeak = std::async(std::launch::async, measureTruePeak);
    } catch (const std::system_error&) {
      truePeak = std::async(std::launch::deferred, measureTruePeak);
    }
  }
  // The samples in the sound's own steps: the 16-bit view holds 8-bit samples times 256.
  const bool eightBits = bitsPerSample == 8;
  const auto* sampleBytes = reinterpret_cast<const unsigned char*>(samples16);
  const auto sample = [&](long long f, int c) {
    std::int16_t v = 0;  // copied: the samples may be the bytes of a WAV image
    std::memcpy(&v, sampleBytes + 2 * (f * channels + c), sizeof v);
    return eightBits ? v / 256 : int{v};
  };

  // Plain figures per channel. The sums are whole numbers, exact in any order.
  perChannel.assign(static_cast<std::size_t>(channels), Channel{});
  for (int c = 0; c < channels; ++c) {
    Channel& ch = perChannel[static_cast<std::size_t>(c)];
    long long sum = 0, squares = 0, clipped = 0;
    int peak = 0;
    for (long long f = 0; f < frames; ++f) {
      const int v = sample(f, c);
      if (std::abs(v) > std::abs(peak)) peak = v;
      if (std::abs(v) >= fullScale - 1) ++clipped;
      sum += v;
      squares += static_cast<long long>(v) * v;
    }
    ch.peak = peak;
    ch.clipped = clipped;
    ch.peakDbfs = Decibels(std::abs(ch.peak) / static_cast<double>(fullScale));
    ch.dcOffset = frames > 0 ? static_cast<double>(sum) / frames / fullScale : 0.0;
    ch.rmsDbfs = frames > 0 ? Decibels(std::sqrt(static_cast<double>(squares) / frames) / fullScale)
                            : kMinusInfinity;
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

  // Loudness.
  const int loudnessRate = LoudnessRate(samplesPerSecond);
  MeterInput metered{nullptr, samples16, static_cast<std::size_t>(frames)};
  std::vector<float> resampledCopy;
  bool resampled = true;
  if (loudnessRate != samplesPerSecond) {
    std::vector<float> normalized(sound.Samples());
    for (std::size_t i = 0; i < normalized.size(); ++i) {
      normalized[i] = static_cast<float>(sound.Value(i)) / static_cast<float>(fullScale);
    }
    resampled = Resampler::ResampleForMeter(normalized, channels, samplesPerSecond, loudnessRate,
                                            resampledCopy, reason);
    metered = {resampledCopy.data(), nullptr,
               resampledCopy.size() / static_cast<std::size_t>(channels)};
  }
  const double lufs =
      resampled ? Loudness(api, metered, loudnessRate, channels, wholeLength) : std::nan("");
  const bool peaksRead = !truePeak.valid() || truePeak.get();
  if (!resampled) return false;
  if (std::isnan(lufs)) {
    reason = "the loudness meter failed";
    return false;
  }
  loudnessLufs = std::isfinite(lufs) ? lufs : kMinusInfinity;
  if (!peaksRead) {
    reason = truePeakFailure;
    return false;
  }

  samplePeakDbfs = kMinusInfinity;
  truePeakDbtp = kMinusInfinity;
  for (int c = 0; c < channels; ++c) {
    Channel& ch = perChannel[static_cast<std::size_t>(c)];
    // The band-limited signal passes through every sample, so it peaks at least as high.
    const double samplePeak = std::abs(ch.peak) / static_cast<double>(fullScale);
    const double peak = truePeaks.empty() ? 0.0 : truePeaks[static_cast<std::size_t>(c)];
    ch.truePeakDbtp = Decibels(std::max(peak, samplePeak));
    samplePeakDbfs = std::max(samplePeakDbfs, ch.peakDbfs);
    truePeakDbtp = std::max(truePeakDbtp, ch.truePeakDbtp);
  }
  return true;
}

}  // namespace encoding
