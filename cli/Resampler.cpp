/*
 * Converts sample rates of output sounds. ReadOption reads --resample, with 0 meaning no
 * resampling. Convert scales the sound's integer samples to doubles relative to full scale,
 * resamples them through libsoxr at very high quality, and writes them back rounded and clamped at
 * the same bit depth. Resample with steep set either computes the exact sinc interpolation for
 * short inputs or widens libsoxr's passband. libsoxr is loaded on demand, and when it cannot be
 * loaded the call fails with a reason.
 */
#include "Resampler.h"

#include <algorithm>
#include <cmath>

#include "CodecLibraries.h"
#include "NumberOption.h"

namespace kestrune_cli {

namespace {

// The meters' passband: 99.5 % of the lower rate's Nyquist frequency (files get libsoxr's own
// 91.3 %, which keeps the transition band short).
constexpr double kSteepPassband = 0.995;
// Up to this many frames a meter's resampling is the ideal band-limited interpolation itself,
// cheap at that length: a filter's ringing matters most where the sound is all edges.
constexpr std::size_t kExactFrames = 512;
constexpr double kPi = 3.14159265358979323846;

// y(t) = sum x[n] sinc(t - n), t in input frames, with sin(pi (t - n)) = (-1)^n sin(pi t).
void Interpolate(const std::vector<double>& in, std::size_t channels, int fromRate, int toRate,
                 std::vector<double>& out) {
  const std::size_t frames = in.size() / channels;
  const std::size_t outFrames = out.size() / channels;
  for (std::size_t m = 0; m < outFrames; ++m) {
    // t is the output frame's position in input frames. Example: from 48000 to 44100, output frame
    // 441 lands at t = 480.
    const double t = static_cast<double>(m) * fromRate / toRate;
    // sin(pi t)/pi is computed once per output frame. The sign of each term alternates with n, so
    // the inner loop needs no sine calls. Input outside the given frames counts as zero.
    const double sine = std::sin(kPi * t) / kPi;
    for (std::size_t c = 0; c < channels; ++c) {
      double sum = 0;
      for (std::size_t n = 0; n < frames; ++n) {
        const double d = t - static_cast<double>(n);
        sum +=
            d == 0 ? in[n * channels + c] : (n % 2 == 0 ? sine : -sine) * in[n * channels + c] / d;
      }
      out[m * channels + c] = sum;
    }
  }
}

}  // namespace

bool Resampler::ReadOption(const CommandLine& args, int& rate, std::string& usageError) {
  rate = 0;
  // Without the option, rate stays 0.
  if (!args.Has("--resample")) return true;
  long long value = 0;
  if (!NumberOption::ReadInt(args, "--resample", kMinRate, kMaxRate, value, usageError)) {
    return false;
  }
  rate = static_cast<int>(value);
  return true;
}

std::vector<double> Resampler::Normalized(const OutputSound& sound) {
  std::vector<double> samples(sound.Samples());
  const double fullScale = sound.FullScale();
  // Dividing by FullScale maps full scale to 1.0. For example, with a FullScale of 32768, a sample
  // of -16384 becomes -0.5.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = sound.Value(i) / fullScale;
  return samples;
}

bool Resampler::Resample(const std::vector<double>& in, int channels, int fromRate, int toRate,
                         bool steep, std::vector<double>& out, std::string& reason) {
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  // Rounded to the nearest frame: 1000 frames from 44100 to 48000 gives 1088.4, so 1088 frames.
  const auto outFrames = static_cast<std::size_t>(
      std::llround(static_cast<double>(frames) * toRate / static_cast<double>(fromRate)));
  out.assign(outFrames * static_cast<std::size_t>(channels), 0.0);
  if (fromRate == toRate) {
    // Equal rates copy the input whole, replacing the zero-filled buffer.
    out = in;
    return true;
  }
  // An empty input or output leaves out zero-filled at outFrames.
  if (frames == 0 || outFrames == 0) return true;
  if (steep && frames <= kExactFrames) {
    Interpolate(in, static_cast<std::size_t>(channels), fromRate, toRate, out);
    return true;
  }
  const CodecLibraries::Soxr* soxr = CodecLibraries::LoadSoxr(reason);
  if (soxr == nullptr) return false;
  // Both sides are interleaved 64-bit floats, as the vectors hold.
  const soxr_io_spec_t io = soxr->io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  soxr_quality_spec_t quality = soxr->quality_spec(SOXR_VHQ, 0);
  if (steep) quality.passband_end = kSteepPassband;
  // libsoxr runs on one thread.
  const soxr_runtime_spec_t runtime = soxr->runtime_spec(1);
  std::size_t used = 0, made = 0;
  // out was sized to outFrames beforehand, so libsoxr writes at most that many frames into it.
  const soxr_error_t error =
      soxr->oneshot(fromRate, toRate, static_cast<unsigned>(channels), in.data(), frames, &used,
                    out.data(), outFrames, &made, &io, &quality, &runtime);
  if (error != nullptr) {
    reason = std::string("cannot resample (") + error + ")";
    return false;
  }
  return true;
}

bool Resampler::Convert(OutputSound& sound, int toRate, std::string& reason) {
  // Same rate: the sound is left untouched.
  if (toRate == sound.Rate()) return true;
  std::vector<double> resampled;
  if (!Resample(Normalized(sound), sound.Channels(), sound.Rate(), toRate, false, resampled,
                reason)) {
    return false;
  }
  const int fullScale = sound.FullScale();
  // Keeps the channels and bits and resizes to the new frame count.
  sound.Reset(sound.Channels(), toRate, sound.Bits(),
              resampled.size() / static_cast<std::size_t>(sound.Channels()));
  for (std::size_t i = 0; i < resampled.size(); ++i) {
    const double v = std::round(resampled[i] * fullScale);
    // The filter's overshoot is clamped to ±(FullScale−1) rather than wrapping. With a FullScale
    // of 32768 that is -32767 to 32767.
    sound.SetValue(i, static_cast<int>(std::clamp(v, 1.0 - fullScale, fullScale - 1.0)));
  }
  return true;
}

}  // namespace kestrune_cli
