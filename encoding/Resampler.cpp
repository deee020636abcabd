#include "encoding/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <numeric>

#include "encoding/CodecLibraries.h"
#include "encoding/HalfBandUpsampler.h"
#include "encoding/MemoryHeadroom.h"

namespace encoding {

namespace {

// The meters' band: flat to 99.9 % of the lower rate's Nyquist frequency, stopped from 100.1 %
// (libsoxr's narrowest transition; files get its own 91.3 % to 100 %). The ideal band-limited
// signal keeps everything up to the Nyquist frequency, and a sound full of edges (a square wave
// at 11025 Hz) holds so much in the last half percent that a filter ending there under-reads
// its true peak by 0.3 dB. Centred on the Nyquist frequency, what the transition takes from the
// top of the band its mirror image gives back.
constexpr double kSteepPassband = 0.999;
constexpr double kSteepStopband = 1.001;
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
  return Resampler::ResampledFrames(frames, fromRate, toRate);
}

// What a resampler is for: files (doubles in and out, interleaved, libsoxr's very high quality),
// the loudness meter (floats, interleaved) or the true-peak meter (16-bit samples in, floats out,
// one array per channel), both at the meters' quality.
enum class Use { kFile, kMeter, kPeakStream };

soxr_quality_spec_t Quality(const CodecLibraries::Soxr* soxr, Use use) {
  if (use == Use::kFile) return soxr->quality_spec(SOXR_VHQ, 0);
  soxr_quality_spec_t quality = soxr->quality_spec(SOXR_16_BITQ, 0);
  quality.passband_end = kSteepPassband;
  quality.stopband_begin = kSteepStopband;
  return quality;
}

soxr_io_spec_t Io(const CodecLibraries::Soxr* soxr, Use use) {
  switch (use) {
    case Use::kFile:
      return soxr->io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    case Use::kMeter:
      return soxr->io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    case Use::kPeakStream:
      break;
  }
  return soxr->io_spec(SOXR_INT16_I, SOXR_FLOAT32_S);
}

std::string Failure(const char* what) {
  return std::string("cannot resample (") + what + ")";
}

// libsoxr's resamplers, kept once used: designing a steep filter costs more than running a short
// sound through it, and a batch asks for the same few rates again and again. A resampler is taken
// out while it works, so threads never share one.
class ResamplerPool {
 public:
  struct Key {
    int fromRate, toRate, channels;
    Use use;
    bool operator==(const Key& o) const {
      return fromRate == o.fromRate && toRate == o.toRate && channels == o.channels && use == o.use;
    }
  };

  static ResamplerPool& Instance() {
    static ResamplerPool pool;
    return pool;
  }

  ~ResamplerPool() {
    for (const Kept& kept : idle_) api_->destroy(kept.resampler);
  }

  // A resampler at the start of a sound, or nullptr with the reason.
  soxr_t Take(const CodecLibraries::Soxr* soxr, const Key& key, std::string& reason) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      api_ = soxr;
      for (std::size_t i = 0; i < idle_.size(); ++i) {
        if (idle_[i].key == key) {
          const soxr_t resampler = idle_[i].resampler;
          idle_.erase(idle_.begin() + static_cast<std::ptrdiff_t>(i));
          return resampler;
        }
      }
    }
    const soxr_io_spec_t io = Io(soxr, key.use);
    const soxr_quality_spec_t quality = Quality(soxr, key.use);
    const soxr_runtime_spec_t runtime = soxr->runtime_spec(1);
    soxr_error_t error = nullptr;
    const soxr_t resampler =
        soxr->create(key.fromRate, key.toRate, static_cast<unsigned>(key.channels), &error, &io,
                     &quality, &runtime);
    if (resampler == nullptr || error != nullptr) {
      if (resampler != nullptr) soxr->destroy(resampler);
      reason = Failure(error != nullptr ? error : "no resampler");
      return nullptr;
    }
    return resampler;
  }

  // Takes a resampler back for the next sound (one that failed is dropped).
  void Give(const CodecLibraries::Soxr* soxr, const Key& key, soxr_t resampler, bool failed) {
    if (failed || soxr->clear(resampler) != nullptr) {
      soxr->destroy(resampler);
      return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back({key, resampler});
    if (idle_.size() > kKept) {
      soxr->destroy(idle_.front().resampler);
      idle_.erase(idle_.begin());
    }
  }

 private:
  // Enough for every use at a batch's rates, from both of the meters' threads.
  static constexpr std::size_t kKept = 8;
  struct Kept {
    Key key;
    soxr_t resampler;
  };
  std::mutex mutex_;
  std::vector<Kept> idle_;
  const CodecLibraries::Soxr* api_ = nullptr;
};

// A resampler from the pool for one sound, given back when done.
class Lease {
 public:
  Lease(const CodecLibraries::Soxr* soxr, const ResamplerPool::Key& key, std::string& reason)
      : soxr_(soxr), key_(key), resampler_(ResamplerPool::Instance().Take(soxr, key, reason)) {}
  ~Lease() {
    if (resampler_ != nullptr) ResamplerPool::Instance().Give(soxr_, key_, resampler_, failed_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  soxr_t Get() const { return resampler_; }
  void Failed() { failed_ = true; }

 private:
  const CodecLibraries::Soxr* soxr_;
  ResamplerPool::Key key_;
  soxr_t resampler_;
  bool failed_ = false;
};

// Runs a whole sound through a resampler into exactly `wanted` frames: the input, then as many
// calls without input as it takes to drain what the filters still hold. libsoxr writes only the
// frames it says it made; a sound it leaves short is a failure, never a silent tail.
constexpr std::size_t kStretchFrames = 8192;

template <typename Sample>
bool RunWhole(const CodecLibraries::Soxr* soxr, Lease& lease, const Sample* in, std::size_t frames,
              std::size_t width, Sample* out, std::size_t wanted, std::string& reason) {
  std::size_t taken = 0, done = 0;
  int idle = 0;  // calls in a row that neither took nor made a frame
  while (done < wanted && idle < 2) {
    const bool input = taken < frames;
    std::size_t used = 0, made = 0;
    // No more input (a null pointer) asks for the rest of what the filters hold.
    // The input goes in stretches: libsoxr copies what it is given into buffers of its own, and
    // a whole 10 s sound at once would make those as large as the sound.
    const std::size_t stretch = input ? std::min(frames - taken, kStretchFrames) : 0;
    const soxr_error_t error =
        soxr->process(lease.Get(), input ? in + taken * width : nullptr, stretch, &used,
                      out + done * width, wanted - done, &made);
    if (error != nullptr) {
      lease.Failed();
      reason = Failure(error);
      return false;
    }
    taken += used;
    done += made;
    idle = used == 0 && made == 0 ? idle + 1 : 0;
  }
  if (done < wanted) {
    lease.Failed();
    reason = Failure(
        ("libsoxr made " + std::to_string(done) + " of " + std::to_string(wanted) + " frames")
            .c_str());
    return false;
  }
  return true;
}

// Input frames of silence put in front of a sound: whole output frames at the new rate (so the
// grid stays the same), and at least kLeadFrames at the lower rate. libsoxr's first frames are
// made as if the filters had seen no past at all, which is off by as much as -40 dB from the
// sound with silence before it; after this much silence they are the same.
constexpr std::size_t kLeadFrames = 128;

std::size_t Lead(int fromRate, int toRate) {
  const auto step = static_cast<std::size_t>(fromRate / std::gcd(fromRate, toRate));
  const auto lower = static_cast<std::size_t>(std::min(fromRate, toRate));
  const std::size_t least =
      kLeadFrames * ((static_cast<std::size_t>(fromRate) + lower - 1) / lower);
  return (least + step - 1) / step * step;
}

// The output frames the silence in front makes.
std::size_t LeadOut(std::size_t lead, int fromRate, int toRate) {
  const int common = std::gcd(fromRate, toRate);
  return lead * static_cast<std::size_t>(toRate / common) /
         static_cast<std::size_t>(fromRate / common);
}

template <typename Sample>
bool ResampleWhole(const std::vector<Sample>& in, int channels, int fromRate, int toRate, Use use,
                   std::vector<Sample>& out, std::string& reason) {
  const CodecLibraries::Soxr* soxr = CodecLibraries::LoadSoxr(reason);
  if (soxr == nullptr) return false;
  Lease lease(soxr, {fromRate, toRate, channels, use}, reason);
  if (lease.Get() == nullptr) return false;
  const std::size_t width = static_cast<std::size_t>(channels);
  const std::size_t lead = Lead(fromRate, toRate);
  const std::size_t leadOut = LeadOut(lead, fromRate, toRate);
  std::vector<Sample> padded(lead * width, Sample{});
  padded.insert(padded.end(), in.begin(), in.end());
  std::vector<Sample> made(leadOut * width + out.size());
  // libsoxr does not survive an allocation that fails inside it: its own room is checked once our
  // buffers are made.
  if (!MemoryHeadroom::Available(MemoryHeadroom::kLibraryBytes)) {
    reason = MemoryHeadroom::kReason;
    return false;
  }
  if (!RunWhole(soxr, lease, padded.data(), padded.size() / width, width, made.data(),
                made.size() / width, reason)) {
    return false;
  }
  std::copy(made.begin() + static_cast<std::ptrdiff_t>(leadOut * width), made.end(), out.begin());
  return true;
}

}  // namespace

std::size_t Resampler::ResampledFrames(std::size_t frames, int fromRate, int toRate) {
  return static_cast<std::size_t>(
      std::llround(static_cast<double>(frames) * toRate / static_cast<double>(fromRate)));
}

bool Resampler::Resample(const std::vector<double>& in, int channels, int fromRate, int toRate,
                         std::vector<double>& out, std::string& reason) {
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  out.assign(OutFrames(frames, fromRate, toRate) * static_cast<std::size_t>(channels), 0.0);
  if (fromRate == toRate) {
    out = in;
    return true;
  }
  return out.empty() || frames == 0 ||
         ResampleWhole(in, channels, fromRate, toRate, Use::kFile, out, reason);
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
  return ResampleWhole(in, channels, fromRate, toRate, Use::kMeter, out, reason);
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
  Lease lease(soxr, {fromRate, soxrRate, channels, Use::kPeakStream}, reason);
  if (lease.Get() == nullptr) return false;
  const soxr_t resampler = lease.Get();
  soxr_error_t error = nullptr;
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
  // Silence in front, as for whole sounds; what it gives is skipped.
  const std::size_t lead = Lead(fromRate, soxrRate);
  const std::vector<std::int16_t> silence(lead * width, 0);
  std::size_t skip = LeadOut(lead, fromRate, soxrRate);
  std::size_t taken = 0, leadTaken = 0;
  while (soxrLeft > 0 && error == nullptr) {
    const bool leading = leadTaken < lead;
    const std::size_t count = leading ? lead - leadTaken : std::min(kChunkFrames, frames - taken);
    const std::int16_t* from = leading ? silence.data() + leadTaken * width : in + taken * width;
    std::size_t used = 0, made = 0;
    // No more input (a null pointer) asks for the rest of what the filters hold.
    error = soxr->process(resampler, count > 0 ? from : nullptr, count, &used, chunkPlanes.data(),
                          room, &made);
    (leading ? leadTaken : taken) += used;
    const std::size_t skipped = std::min(made, skip);
    skip -= skipped;
    made = std::min(made - skipped, soxrLeft);
    soxrLeft -= made;
    if (made > 0) {
      for (std::size_t c = 0; c < width; ++c) planes[c] = chunk[c].data() + skipped;
      if (doubled) {
        send(doubler.Process(planes.data(), made), true);
      } else {
        send(made, false);
      }
    }
    if (count == 0 && made + skipped == 0) break;
  }
  if (error != nullptr) {
    lease.Failed();
    reason = Failure(error);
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
