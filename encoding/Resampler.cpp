#include "encoding/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "encoding/CodecLibraries.h"
#include "encoding/HalfBandUpsampler.h"

namespace encoding {

namespace {

// The meters' passband: 99.5 % of the lower rate's Nyquist frequency (files get libsoxr's own
// 91.3 %, which keeps the transition band short).
constexpr double kSteepPassband = 0.995;
// Up to this many frames a meter's resampling is the ideal band-limited interpolation itself,
// cheap at that length: a filter's ringing matters most where the sound is all edges.
constexpr std::size_t kExactFrames = 512;
constexpr double kPi = 3.14159265358979323846;

// y(t) = sum x[n] sinc(t - n), t in input frames, with sin(pi (t - n)) = (-1)^n sin(pi t).
void Interpolate(const std::vector<float>& in, std::size_t channels, int fromRate, int toRate,
                 std::vector<float>& out) {
  const std::size_t frames = in.size() / channels;
  const std::size_t outFrames = out.size() / channels;
  for (std::size_t m = 0; m < outFrames; ++m) {
    const double t = static_cast<double>(m) * fromRate / toRate;
    const double sine = std::sin(kPi * t) / kPi;
    for (std::size_t c = 0; c < channels; ++c) {
      double sum = 0;
      for (std::size_t n = 0; n < frames; ++n) {
        const double d = t - static_cast<double>(n);
        sum +=
            d == 0 ? in[n * channels + c] : (n % 2 == 0 ? sine : -sine) * in[n * channels + c] / d;
      }
      out[m * channels + c] = static_cast<float>(sum);
    }
  }
}

}  // namespace

std::vector<double> Resampler::Normalized(const OutputSound& sound) {
  std::vector<double> samples(sound.Samples());
  const double fullScale = sound.FullScale();
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = sound.Value(i) / fullScale;
  return samples;
}

namespace {

std::size_t OutFrames(std::size_t frames, int fromRate, int toRate) {
  return static_cast<std::size_t>(
      std::llround(static_cast<double>(frames) * toRate / static_cast<double>(fromRate)));
}

soxr_quality_spec_t Quality(const CodecLibraries::Soxr* soxr, bool forMeter) {
  soxr_quality_spec_t quality = soxr->quality_spec(forMeter ? SOXR_16_BITQ : SOXR_VHQ, 0);
  if (forMeter) quality.passband_end = kSteepPassband;
  return quality;
}

template <typename Sample>
bool Oneshot(const std::vector<Sample>& in, int channels, int fromRate, int toRate, bool forMeter,
             std::vector<Sample>& out, std::string& reason) {
  const CodecLibraries::Soxr* soxr = CodecLibraries::LoadSoxr(reason);
  if (soxr == nullptr) return false;
  const soxr_datatype_t type = sizeof(Sample) == 4 ? SOXR_FLOAT32_I : SOXR_FLOAT64_I;
  const soxr_io_spec_t io = soxr->io_spec(type, type);
  const soxr_quality_spec_t quality = Quality(soxr, forMeter);
  const soxr_runtime_spec_t runtime = soxr->runtime_spec(1);
  const std::size_t width = static_cast<std::size_t>(channels);
  std::size_t used = 0, made = 0;
  const soxr_error_t error =
      soxr->oneshot(fromRate, toRate, static_cast<unsigned>(channels), in.data(), in.size() / width,
                    &used, out.data(), out.size() / width, &made, &io, &quality, &runtime);
  if (error != nullptr) {
    reason = std::string("cannot resample (") + error + ")";
    return false;
  }
  return true;
}

}  // namespace

bool Resampler::Resample(const std::vector<double>& in, int channels, int fromRate, int toRate,
                         std::vector<double>& out, std::string& reason) {
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  out.assign(OutFrames(frames, fromRate, toRate) * static_cast<std::size_t>(channels), 0.0);
  if (fromRate == toRate) {
    out = in;
    return true;
  }
  return out.empty() || frames == 0 || Oneshot(in, channels, fromRate, toRate, false, out, reason);
}

bool Resampler::ResampleForMeter(const std::vector<float>& in, int channels, int fromRate,
                                 int toRate, std::vector<float>& out, std::string& reason) {
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  out.assign(OutFrames(frames, fromRate, toRate) * static_cast<std::size_t>(channels), 0.0f);
  if (fromRate == toRate) {
    out = in;
    return true;
  }
  if (out.empty() || frames == 0) return true;
  if (frames <= kExactFrames) {
    Interpolate(in, static_cast<std::size_t>(channels), fromRate, toRate, out);
    return true;
  }
  return Oneshot(in, channels, fromRate, toRate, true, out, reason);
}

namespace {

// Hands interleaved frames to a sink that takes one array per channel.
void SendPlanar(const std::vector<float>& frames, std::size_t width,
                const Resampler::PlaneSink& sink) {
  const std::size_t count = frames.size() / width;
  if (count == 0) return;
  std::vector<std::vector<float>> planes(width, std::vector<float>(count));
  std::vector<const float*> pointers;
  for (std::size_t c = 0; c < width; ++c) {
    for (std::size_t f = 0; f < count; ++f) planes[c][f] = frames[f * width + c];
    pointers.push_back(planes[c].data());
  }
  sink(pointers.data(), count);
}

}  // namespace

bool Resampler::StreamForMeter(const std::int16_t* in, std::size_t frames, int channels,
                               int fromRate, int toRate, const PlaneSink& sink,
                               std::string& reason) {
  const std::size_t width = static_cast<std::size_t>(channels);
  if (frames <= kExactFrames || fromRate == toRate) {
    std::vector<float> samples(frames * width), out;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      std::int16_t v = 0;  // copied: the samples may be the bytes of a WAV image
      std::memcpy(&v, reinterpret_cast<const unsigned char*>(in) + 2 * i, sizeof v);
      samples[i] = v / 32768.0f;
    }
    if (!ResampleForMeter(samples, channels, fromRate, toRate, out, reason)) return false;
    SendPlanar(out, width, sink);
    return true;
  }
  const CodecLibraries::Soxr* soxr = CodecLibraries::LoadSoxr(reason);
  if (soxr == nullptr) return false;
  // From four times the sound's rate on, libsoxr's part ends at half the rate.
  const bool doubled = toRate % 2 == 0 && toRate / 2 >= 2 * fromRate;
  const int soxrRate = doubled ? toRate / 2 : toRate;
  // 16-bit samples in, floats (full scale 1) out, one array per channel.
  const soxr_io_spec_t io = soxr->io_spec(SOXR_INT16_I, SOXR_FLOAT32_S);
  const soxr_quality_spec_t quality = Quality(soxr, true);
  const soxr_runtime_spec_t runtime = soxr->runtime_spec(1);
  soxr_error_t error = nullptr;
  const soxr_t resampler = soxr->create(fromRate, soxrRate, static_cast<unsigned>(channels), &error,
                                        &io, &quality, &runtime);
  if (resampler == nullptr || error != nullptr) {
    reason = std::string("cannot resample (") + (error ? error : "no resampler") + ")";
    return false;
  }
  HalfBandUpsampler doubler(channels);
  // The same length in time as the input, as the whole-sound resampling gives.
  std::size_t soxrLeft = OutFrames(frames, fromRate, soxrRate);
  std::size_t left = OutFrames(frames, fromRate, toRate);
  std::vector<const float*> planes(width);
  const auto send = [&](std::size_t count, bool fromDoubler) {
    if (fromDoubler) {
      for (std::size_t c = 0; c < width; ++c) planes[c] = doubler.Plane(static_cast<int>(c));
    }
    count = std::min(count, left);
    if (count > 0) sink(planes.data(), count);
    left -= count;
  };
  // Input a stretch at a time, with room for all it gives, so that nothing waits inside.
  constexpr std::size_t kChunkFrames = 4096;
  const std::size_t room = OutFrames(kChunkFrames, fromRate, soxrRate) + 1024;
  std::vector<std::vector<float>> chunk(width, std::vector<float>(room));
  std::vector<void*> chunkPlanes;
  for (std::vector<float>& plane : chunk) chunkPlanes.push_back(plane.data());
  std::size_t taken = 0;
  while (soxrLeft > 0 && error == nullptr) {
    const std::size_t count = std::min(kChunkFrames, frames - taken);
    std::size_t used = 0, made = 0;
    // No more input (a null pointer) asks for the rest of what the filters hold.
    error = soxr->process(resampler, count > 0 ? in + taken * width : nullptr, count, &used,
                          chunkPlanes.data(), room, &made);
    taken += used;
    made = std::min(made, soxrLeft);
    soxrLeft -= made;
    if (made > 0) {
      for (std::size_t c = 0; c < width; ++c) planes[c] = chunk[c].data();
      if (doubled) {
        send(doubler.Process(planes.data(), made), true);
      } else {
        send(made, false);
      }
    }
    if (count == 0 && made == 0) break;
  }
  soxr->destroy(resampler);
  if (error != nullptr) {
    reason = std::string("cannot resample (") + error + ")";
    return false;
  }
  if (doubled) send(doubler.Flush(), true);
  return true;
}

bool Resampler::Convert(OutputSound& sound, int toRate, std::string& reason) {
  if (toRate == sound.Rate()) return true;
  std::vector<double> resampled;
  if (!Resample(Normalized(sound), sound.Channels(), sound.Rate(), toRate, resampled, reason)) {
    return false;
  }
  const int fullScale = sound.FullScale();
  sound.Reset(sound.Channels(), toRate, sound.Bits(),
              resampled.size() / static_cast<std::size_t>(sound.Channels()));
  for (std::size_t i = 0; i < resampled.size(); ++i) {
    const double v = std::round(resampled[i] * fullScale);
    sound.SetValue(i, static_cast<int>(std::clamp(v, 1.0 - fullScale, fullScale - 1.0)));
  }
  return true;
}

}  // namespace encoding
