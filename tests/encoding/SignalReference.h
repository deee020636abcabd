#pragma once
// References for the resampler and the meters that share nothing with them: a direct
// windowed-sinc resampler and the ideal band-limited (sinc) interpolation between samples.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace signal_reference {

constexpr double kPi = 3.14159265358979323846;

// The modified Bessel function of the first kind, order 0, by its series.
inline double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    const double half = x / (2 * k);
    term *= half * half;
    sum += term;
  }
  return sum;
}

// A low-pass filter by the book: sinc at `cutoff` (cycles per input frame) under a Kaiser window
// `zeros` of the sinc's zero crossings wide on each side, evaluated directly at any distance. The
// window comes from a fine table: the filter is evaluated millions of times.
class WindowedSinc {
 public:
  // Kaiser's beta of 12: side lobes 120 dB down.
  WindowedSinc(double cutoff, int zeros)
      : cutoff_(cutoff), halfWidth_(zeros / (2 * cutoff)), window_(Table()) {}

  double HalfWidth() const { return halfWidth_; }
  double Cutoff() const { return cutoff_; }

  // The window alone at d input frames (0 past the half width).
  double Window(double d) const {
    const double r = std::abs(d) / halfWidth_;
    if (r >= 1) return 0;
    const double at = r * kTable;
    const auto i = static_cast<std::size_t>(at);
    return window_[i] + (window_[i + 1] - window_[i]) * (at - i);
  }

  // The filter's weight for a frame d input frames away.
  double operator()(double d) const {
    const double x = 2 * cutoff_ * d;
    return 2 * cutoff_ * Window(d) * (x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x));
  }

 private:
  static constexpr std::size_t kTable = 1 << 16;
  static const std::vector<double>& Table() {
    static const std::vector<double> table = [] {
      constexpr double beta = 12.0;
      std::vector<double> t(kTable + 2);
      for (std::size_t i = 0; i < t.size(); ++i) {
        const double r = std::min(1.0, static_cast<double>(i) / kTable);
        t[i] = BesselI0(beta * std::sqrt(1 - r * r)) / BesselI0(beta);
      }
      return t;
    }();
    return table;
  }
  double cutoff_, halfWidth_;
  const std::vector<double>& window_;
};

// One channel resampled from fromRate to toRate, output frame m at input time m * from / to:
// a low-pass at `band` of the lower rate's Nyquist frequency, the signal taken as silent outside
// its frames. Only the output frames listed in `at` are computed (the rest stay 0).
inline std::vector<double> Resample(const std::vector<double>& x, int fromRate, int toRate,
                                    std::size_t outFrames, const std::vector<std::size_t>& at,
                                    double band = 0.9, int zeros = 64) {
  const double ratio = std::min(1.0, static_cast<double>(toRate) / fromRate);
  const WindowedSinc filter(0.5 * ratio * band, zeros);
  std::vector<double> y(outFrames, 0.0);
  const auto frames = static_cast<long long>(x.size());
  for (const std::size_t m : at) {
    const double t = static_cast<double>(m) * fromRate / toRate;
    const auto first = std::max(0LL, static_cast<long long>(std::ceil(t - filter.HalfWidth())));
    const auto last =
        std::min(frames - 1, static_cast<long long>(std::floor(t + filter.HalfWidth())));
    // sin(w (t - n)) for successive n by rotation: one sine and cosine per output frame.
    const double w = 2 * kPi * filter.Cutoff();
    double s = std::sin(w * (t - first)), c = std::cos(w * (t - first));
    const double sd = std::sin(w), cd = std::cos(w);
    double sum = 0;
    for (long long n = first; n <= last; ++n) {
      const double d = t - static_cast<double>(n);
      const double sinc = std::abs(d) < 1e-9 ? w : s / d;
      sum += x[n] * filter.Window(d) * sinc / kPi;
      const double s1 = s * cd - c * sd;  // sin(w (d - 1))
      c = c * cd + s * sd;
      s = s1;
    }
    y[m] = sum;
  }
  return y;
}

// The highest magnitude of the ideal band-limited interpolation of one channel (the samples
// taken as silent outside), searched on a grid of `points` between samples and then refined by
// golden-section search around the best grid point. Quadratic in the length: short sounds only.
inline double IdealTruePeak(const std::vector<double>& x, int points = 16) {
  const auto value = [&](double u) {
    const double s = std::sin(kPi * u) / kPi;
    double sum = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
      const double d = u - static_cast<double>(n);
      sum += std::abs(d) < 1e-12 ? x[n] : (n % 2 == 0 ? s : -s) * x[n] / d;
    }
    return std::abs(sum);
  };
  double best = 0, bestAt = 0;
  // The interpolation rings past the ends too.
  const double from = -4, to = static_cast<double>(x.size()) + 3;
  for (double u = from; u <= to; u += 1.0 / points) {
    const double v = value(u);
    if (v > best) best = v, bestAt = u;
  }
  double a = bestAt - 1.0 / points, b = bestAt + 1.0 / points;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 40; ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (value(c) > value(d)) {
      b = d;
    } else {
      a = c;
    }
  }
  return std::max(best, value((a + b) / 2));
}

inline double Decibels(double ratio) {
  return 20 * std::log10(ratio);
}

}  // namespace signal_reference
