// Resampling for files against a direct windowed-sinc resampler: every rate offered, lengths from
// one frame to 10 s, a tone, a noise burst and a click.
#include "encoding/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "tests/encoding/SignalReference.h"

namespace {

using encoding::Resampler;
using signal_reference::kPi;

enum class Content { kTone, kNoise, kClick };

const char* Name(Content c) {
  return c == Content::kTone ? "tone" : c == Content::kNoise ? "noise burst" : "click";
}

// A sound of `frames` frames at `rate` with content up to `top` Hz. One of at least 40 ms is
// faded in and out over 20 ms, smoothly enough to hold nothing near either rate's Nyquist
// frequency; a shorter one is all edges.
std::vector<double> Make(Content content, std::size_t frames, int rate, double top, int channel) {
  std::vector<double> x(frames);
  const double seconds = static_cast<double>(frames) / rate;
  const double fade = seconds >= 0.04 ? 0.02 : 0.0;
  // Pseudo-random frequencies and phases for the noise burst: the same on every machine.
  std::uint32_t seed = 12345u + static_cast<std::uint32_t>(channel);
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  std::vector<double> hz(24), phase(24);
  for (std::size_t k = 0; k < hz.size(); ++k) {
    hz[k] = 40 + next() * (top - 40);
    phase[k] = 2 * kPi * next();
  }
  // A band-limited pulse a third of the way in.
  const double cutoff = top / rate;
  const signal_reference::WindowedSinc pulse(cutoff, 6);
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / rate;
    double v = 0;
    switch (content) {
      case Content::kTone:
        v = 0.8 * std::sin(2 * kPi * top * 0.7 * t + 0.3 + channel);
        break;
      case Content::kNoise:
        for (std::size_t k = 0; k < hz.size(); ++k) {
          v += 0.05 * std::sin(2 * kPi * hz[k] * t + phase[k]);
        }
        v *= std::exp(-3 * t);
        break;
      case Content::kClick:
        v = (channel == 0 ? 0.9 : -0.45) * pulse(static_cast<double>(f) - frames / 3) /
            (2 * cutoff);
        break;
    }
    const double edge = std::min(t, static_cast<double>(frames - 1 - f) / rate);
    if (edge < fade) v *= std::pow(std::sin(kPi / 2 * edge / fade), 4);
    x[f] = v;
  }
  return x;
}

// The largest difference between a resampled channel and its reference at the output frames in
// `at`, relative to the reference's peak there, in dB. With `band` > 0 both are first low-passed
// at that fraction of the output's Nyquist frequency (every output frame must then be in `at`).
double ErrorDb(const std::vector<double>& out, std::size_t channels, std::size_t channel,
               const std::vector<double>& ref, const std::vector<std::size_t>& at, double band) {
  std::vector<double> difference(ref.size()), reference = ref;
  for (std::size_t m = 0; m < ref.size(); ++m) {
    difference[m] = out[m * channels + channel] - ref[m];
  }
  if (band > 0) {
    const signal_reference::WindowedSinc lowPass(0.5 * band, 16);
    const auto reach = static_cast<long long>(lowPass.HalfWidth());
    std::vector<double> taps;
    for (long long k = -reach; k <= reach; ++k) taps.push_back(lowPass(static_cast<double>(k)));
    const auto filtered = [&](const std::vector<double>& x) {
      std::vector<double> y(x.size());
      const auto size = static_cast<long long>(x.size());
      for (long long m = 0; m < size; ++m) {
        double sum = 0;
        for (long long k = std::max(0LL, m - reach); k <= std::min(size - 1, m + reach); ++k) {
          sum += x[k] * taps[k - m + reach];
        }
        y[m] = sum;
      }
      return y;
    };
    difference = filtered(difference);
    reference = filtered(reference);
  }
  double worst = 0, peak = 0;
  for (const std::size_t m : at) {
    peak = std::max(peak, std::abs(reference[m]));
    worst = std::max(worst, std::abs(difference[m]));
  }
  if (worst == 0) return -std::numeric_limits<double>::infinity();  // also: no frames at all
  return signal_reference::Decibels(worst / peak);
}

}  // namespace

// A long sound is compared frame by frame; a sound shorter than 40 ms is all edges, where each
// resampler's filter shapes the top of the band its own way, so there the two are compared in
// the band below 0.6 of the lower rate's Nyquist frequency. Either way a missing or silent frame,
// a shifted or scaled sound stands out by tens of dB.
TEST(ResamplerTest, EveryOfferedRateMatchesADirectWindowedSincResamplerAtEveryLength) {
  struct Row {
    int from, to, channels;
    std::vector<std::size_t> lengths;  // frames at the build's rate
  };
  const std::vector<std::size_t> kShort = {1, 2, 3, 7, 50, 441, 4409, 22051};
  std::vector<Row> rows;
  const int builds[] = {11025, 22050, 44100};
  std::size_t i = 0;
  for (const int to : Resampler::kOfferedRates) {
    for (const int from : builds) {
      if (from == to) continue;
      std::vector<std::size_t> lengths = kShort;
      // 10 s for some rows: the lowest and highest rates, each from every build rate.
      if (to == Resampler::kOfferedRates.front() || to == Resampler::kOfferedRates.back()) {
        lengths.push_back(static_cast<std::size_t>(from) * 10);
      }
      rows.push_back({from, to, ++i % 4 == 0 ? 2 : 1, lengths});
    }
  }
  for (const Row& row : rows) {
    for (const std::size_t frames : row.lengths) {
      for (const Content content : {Content::kTone, Content::kNoise, Content::kClick}) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to) + " Hz, " +
                     std::to_string(row.channels) + " ch, " + std::to_string(frames) + " frames, " +
                     Name(content));
        const double top = 0.3 * std::min(row.from, row.to);
        const auto width = static_cast<std::size_t>(row.channels);
        std::vector<std::vector<double>> channels;
        for (int c = 0; c < row.channels; ++c) {
          channels.push_back(Make(content, frames, row.from, top, c));
        }
        const auto resample = [&](const std::vector<std::vector<double>>& planes,
                                  std::vector<double>& out) {
          std::vector<double> in(planes[0].size() * width);
          for (std::size_t f = 0; f < planes[0].size(); ++f) {
            for (std::size_t c = 0; c < width; ++c) in[f * width + c] = planes[c][f];
          }
          std::string reason;
          EXPECT_TRUE(Resampler::Resample(in, row.channels, row.from, row.to, out, reason))
              << reason;
        };
        std::vector<double> out;
        resample(channels, out);
        const auto outFrames =
            static_cast<std::size_t>(std::llround(static_cast<double>(frames) * row.to / row.from));
        ASSERT_EQ(out.size(), outFrames * width);
        if (frames >= static_cast<std::size_t>(row.from) * 4 / 100) {
          // Every frame of a short sound; of a long one, both ends, the click's surroundings and
          // a frame in 211 between.
          std::vector<std::size_t> at;
          for (std::size_t m = 0; m < outFrames; ++m) {
            const std::size_t click = outFrames / 3;
            if (outFrames <= 8000 || m < 3000 || m + 3000 >= outFrames || m % 211 == 0 ||
                (m + 500 > click && m < click + 500)) {
              at.push_back(m);
            }
          }
          for (std::size_t c = 0; c < width; ++c) {
            const std::vector<double> ref =
                signal_reference::Resample(channels[c], row.from, row.to, outFrames, at);
            EXPECT_LE(ErrorDb(out, width, c, ref, at, 0), -80) << "channel " << c;
          }
          continue;
        }
        // All edges: the same sound with silence on both sides, as much as makes whole output
        // frames, shows what the filters ring beyond the ends. The short sound's own frames are
        // that sound's middle, and it agrees with the reference in the band.
        const std::size_t step = static_cast<std::size_t>(row.from / std::gcd(row.from, row.to));
        // Past the reference filter's reach (64 zero crossings of the lower rate).
        const auto reach = static_cast<std::size_t>(80.0 * row.from / std::min(row.from, row.to));
        const std::size_t pad = (reach + step - 1) / step * step;
        const std::size_t outPad = pad * row.to / row.from;
        std::vector<std::vector<double>> padded;
        for (const std::vector<double>& x : channels) {
          padded.emplace_back(pad, 0.0);
          padded.back().insert(padded.back().end(), x.begin(), x.end());
          padded.back().resize(frames + 2 * pad, 0.0);
        }
        std::vector<double> wide;
        resample(padded, wide);
        ASSERT_EQ(wide.size(), (outFrames + 2 * outPad) * width);
        const double band = 0.6 * std::min(row.from, row.to) / row.to;
        std::vector<std::size_t> every(outFrames + 2 * outPad);
        std::iota(every.begin(), every.end(), 0);
        for (std::size_t c = 0; c < width; ++c) {
          const std::vector<double> ref =
              signal_reference::Resample(padded[c], row.from, row.to, every.size(), every);
          EXPECT_LE(ErrorDb(wide, width, c, ref, every, band), -80) << "channel " << c;
          std::vector<double> middle(outFrames);
          std::vector<std::size_t> own(outFrames);
          for (std::size_t m = 0; m < outFrames; ++m) middle[m] = wide[(outPad + m) * width + c];
          std::iota(own.begin(), own.end(), 0);
          EXPECT_LE(ErrorDb(out, width, c, middle, own, 0), -120) << "channel " << c;
        }
      }
    }
  }
}
