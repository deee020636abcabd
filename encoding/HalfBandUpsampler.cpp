#include "encoding/HalfBandUpsampler.h"

#include <cmath>
#include <cstring>

namespace encoding {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The Kaiser window's shape: with eight frames a side, this one keeps the passband flattest.
constexpr double kBeta = 11.5;

// The modified Bessel function of the first kind, order 0, by its series.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    const double half = x / (2 * k);
    term *= half * half;
    sum += term;
  }
  return sum;
}

std::array<float, HalfBandUpsampler::kSide> MakeTaps() {
  constexpr std::size_t side = HalfBandUpsampler::kSide;
  std::array<double, side> taps{};
  double sum = 0;
  for (std::size_t j = 0; j < side; ++j) {
    // sinc(j + 1/2), windowed: the weight of the frames j before and j + 1 after the halfway point.
    const double t = static_cast<double>(j) + 0.5;
    const double window =
        BesselI0(kBeta * std::sqrt(1 - (t / side) * (t / side))) / BesselI0(kBeta);
    taps[j] = (j % 2 == 0 ? 1.0 : -1.0) / (kPi * t) * window;
    sum += 2 * taps[j];
  }
  // A constant signal stays exactly constant.
  std::array<float, side> result{};
  for (std::size_t j = 0; j < side; ++j) result[j] = static_cast<float>(taps[j] / sum);
  return result;
}

using Vector4 = float __attribute__((vector_size(16)));

Vector4 Load4(const float* at) {
  Vector4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

const std::array<float, HalfBandUpsampler::kSide>& HalfBandUpsampler::Taps() {
  static const std::array<float, kSide> taps = MakeTaps();
  return taps;
}

HalfBandUpsampler::HalfBandUpsampler(int channels)
    : in_(static_cast<std::size_t>(channels), std::vector<float>(kSide - 1, 0.0f)),
      out_(static_cast<std::size_t>(channels)) {}

std::size_t HalfBandUpsampler::Process(const float* const* planes, std::size_t count) {
  for (std::size_t c = 0; c < in_.size(); ++c)
    in_[c].insert(in_[c].end(), planes[c], planes[c] + count);
  return Run();
}

std::size_t HalfBandUpsampler::Flush() {
  for (std::vector<float>& in : in_) in.resize(in.size() + kSide, 0.0f);
  return Run();
}

// Frame n of the signal is at kSide - 1 in a channel's array; every frame with kSide frames after
// it is done, and the kSide - 1 frames before the first one not done stay for the next call.
std::size_t HalfBandUpsampler::Run() {
  const std::array<float, kSide>& taps = Taps();
  std::array<Vector4, kSide> tapVectors;
  for (std::size_t j = 0; j < kSide; ++j) tapVectors[j] = Vector4{} + taps[j];
  const std::size_t size = in_.empty() ? 0 : in_[0].size();
  const std::size_t ready = size >= 2 * kSide ? size - (2 * kSide - 1) : 0;
  halfway_.resize(ready);
  for (std::size_t c = 0; c < in_.size(); ++c) {
    std::vector<float>& in = in_[c];
    const float* x = in.data() + (kSide - 1);
    // Halfway between x[n] and x[n + 1], four n at a time in the toolkit-free vector type of
    // the compiler (SSE or NEON), as the compiler alone does not vectorize it at -O2.
    std::size_t n = 0;
    for (; n + 4 <= ready; n += 4) {
      Vector4 sum{};
#pragma GCC unroll 8
      for (std::size_t j = 0; j < kSide; ++j) {
        sum += tapVectors[j] * (Load4(x + n - j) + Load4(x + n + 1 + j));
      }
      std::memcpy(halfway_.data() + n, &sum, sizeof sum);
    }
    for (; n < ready; ++n) {
      float sum = 0;
      for (std::size_t j = 0; j < kSide; ++j) sum += taps[j] * (x[n - j] + x[n + 1 + j]);
      halfway_[n] = sum;
    }
    std::vector<float>& out = out_[c];
    out.resize(2 * ready);
    for (std::size_t n = 0; n < ready; ++n) {
      out[2 * n] = x[n];
      out[2 * n + 1] = halfway_[n];
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(ready));
  }
  return 2 * ready;
}

}  // namespace encoding
