#include "SoundMeasures.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>
#include <memory>

#include "CodecLibraries.h"
#include "Resampler.h"

namespace kestrune_cli {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr std::size_t kGatingBlockFrames = SoundMeasures::kMeterRate * 4 / 10;  // 400 ms
constexpr std::size_t kMillisecondFrames = SoundMeasures::kMeterRate / 1000;

double Decibels(double ratio) {
  return ratio > 0 ? 20.0 * std::log10(ratio) : kMinusInfinity;
}

struct MeterDeleter {
  const CodecLibraries::Ebur128* api;
  void operator()(ebur128_state* state) const { api->destroy(&state); }
};

// The highest magnitude of each channel of an interleaved signal, each refined by the parabola
// through its neighbours (the signal is oversampled, so the peak lies close to a sample).
std::vector<double> Peaks(const std::vector<double>& signal, int channels) {
  std::vector<double> peaks(static_cast<std::size_t>(channels), 0.0);
  const std::size_t width = static_cast<std::size_t>(channels);
  const std::size_t frames = signal.size() / width;
  for (std::size_t c = 0; c < width; ++c) {
    std::size_t at = 0;
    double highest = -1;
    for (std::size_t f = 0; f < frames; ++f) {
      const double v = std::abs(signal[f * width + c]);
      if (v > highest) {
        highest = v;
        at = f;
      }
    }
    double peak = std::max(highest, 0.0);
    if (at > 0 && at + 1 < frames) {
      const double sign = signal[at * width + c] < 0 ? -1.0 : 1.0;
      const double a = sign * signal[(at - 1) * width + c], b = highest,
                   d = sign * signal[(at + 1) * width + c];
      const double curve = a - 2 * b + d;
      if (curve < 0) peak = std::max(peak, b - (a - d) * (a - d) / (8 * curve));
    }
    peaks[c] = peak;
  }
  return peaks;
}

// Integrated loudness of an interleaved signal at the meter's rate; wholeLength tells that it
// was shorter than a gating block and measured over every frame. NaN when the meter fails.
double Loudness(const CodecLibraries::Ebur128* api, const std::vector<double>& signal, int channels,
                bool& wholeLength) {
  const std::size_t frames = signal.size() / static_cast<std::size_t>(channels);
  wholeLength = frames < kGatingBlockFrames;
  if (frames == 0) return kMinusInfinity;
  std::unique_ptr<ebur128_state, MeterDeleter> meter(
      api->init(static_cast<unsigned>(channels),
                static_cast<unsigned long>(SoundMeasures::kMeterRate),
                EBUR128_MODE_I | EBUR128_MODE_M),
      MeterDeleter{api});
  if (!meter) return std::nan("");
  double lufs = kMinusInfinity;
  if (!wholeLength) {
    if (api->add_frames_double(meter.get(), signal.data(), frames) != EBUR128_SUCCESS ||
        api->loudness_global(meter.get(), &lufs) != EBUR128_SUCCESS) {
      return std::nan("");
    }
    return lufs;
  }
  // The meter's window counts whole milliseconds back from the last frame: silence in front
  // makes the sound a whole number of them, and its mean over the window is then scaled to the
  // sound's own length (silence in front leaves the weighting filters at rest).
  const std::size_t window = (frames + kMillisecondFrames - 1) / kMillisecondFrames;
  const std::size_t lead = window * kMillisecondFrames - frames;
  const std::vector<double> silence(lead * static_cast<std::size_t>(channels), 0.0);
  if ((lead > 0 && api->add_frames_double(meter.get(), silence.data(), lead) != EBUR128_SUCCESS) ||
      api->add_frames_double(meter.get(), signal.data(), frames) != EBUR128_SUCCESS ||
      api->loudness_window(meter.get(), static_cast<unsigned long>(window), &lufs) !=
          EBUR128_SUCCESS) {
    return std::nan("");
  }
  if (!std::isfinite(lufs)) return kMinusInfinity;
  return lufs + 10.0 * std::log10(static_cast<double>(window * kMillisecondFrames) / frames);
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
  const std::vector<double> normalized = Resampler::Normalized(sound);

  // The oversampled true peak costs as much as the rest together: it runs on a thread of its own
  // while this one measures everything else.
  std::future<bool> truePeak;
  std::vector<double> truePeaks;
  std::string truePeakFailure;
  if (frames > 0) {
    truePeak = std::async(std::launch::async, [&] {
      const int rate = std::max(kTruePeakRate, samplesPerSecond * 4);
      std::vector<double> oversampled;
      if (!Resampler::Resample(normalized, channels, samplesPerSecond, rate, true, oversampled,
                               truePeakFailure)) {
        return false;
      }
      truePeaks = Peaks(oversampled, channels);
      return true;
    });
  }
  const auto sample = [&](long long f, int c) {
    return sound.Value(static_cast<std::size_t>(f * channels + c));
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

  // Loudness, at the meter's rate.
  std::vector<double> metered;
  const bool resampled = Resampler::Resample(normalized, channels, samplesPerSecond, kMeterRate,
                                             true, metered, reason);
  const double lufs = resampled ? Loudness(api, metered, channels, wholeLength) : std::nan("");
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

}  // namespace kestrune_cli
