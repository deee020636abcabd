/*
 * Makes a random variation of a design: each enabled layer's pan and envelope points and each used
 * oscillator's frequency, volume and offset move by Next() × amount × width, then are clamped and
 * rounded to the field's range and digits. A seeded generator and a fixed visiting order make the
 * same seed give the same design; skipped layers and oscillators draw no numbers.
 */
#include "DesignVariation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestrune_cli {

namespace {

// The editor's field ranges and digits.
struct Field {
  double minimum;
  double maximum;
  int decimals;
};
constexpr Field kFrequency{0.0, 44100.0, 1};
constexpr Field kVolume{0.0, 200.0, 1};
constexpr Field kOffset{0.0, 100.0, 1};
constexpr Field kPointTime{0.0, 10.0, 3};
constexpr Field kPointLevel{0, 100, 0};
constexpr Field kPan{-100, 100, 0};

}  // namespace

DesignVariation::DesignVariation(double amount, std::uint64_t seed)
    : amount_(amount), state_(seed) {}

double DesignVariation::Next() {
  // SplitMix64: small, fast and the same everywhere.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // z >> 11 keeps 53 bits, so the product lies in [0, 2) and the result in [-1, 1); z >> 11 = 2^52
  // gives exactly 0.
  return static_cast<double>(z >> 11) * (1.0 / 4503599627370496.0) - 1.0;  // 2^52
}

double DesignVariation::FieldValue(double value, double minimum, double maximum, int decimals) {
  const double clamped = std::clamp(value, minimum, maximum);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, clamped);
  // Rounding through the printed text stores the value the editor shows; comparing with 0 also
  // catches -0.0.
  const double shown = std::strtod(text, nullptr);
  return shown == 0 ? 0.0 : shown;  // never "-0"
}

double DesignVariation::Spread(double value, double width, double minimum, double maximum,
                               int decimals) {
  return FieldValue(value + Next() * amount_ * width, minimum, maximum, decimals);
}

void DesignVariation::Apply(gmxio::GralmixSound& design) {
  for (int l = 0; l < gmxio::GralmixSound::kLayerCount; ++l) {
    if (!design.layerEnabled[l]) continue;
    gmxio::SoundLayer& layer = design.layers[l];
    // Example: pan 20, amount 0.1 and Next() = 0.5 give 20 + 0.5 × 0.1 × 200 = 30.
    layer.pan = static_cast<int>(
        Spread(layer.pan, kPan.maximum - kPan.minimum, kPan.minimum, kPan.maximum, kPan.decimals));
    for (gmxio::SoundEnvelopePoint& point : layer.points) {
      // The width is the time itself, so the change is relative and a zero time stays zero: amount
      // 0.1, time 0.5 and Next() = -0.4 give 0.48.
      point.time = Spread(point.time, point.time, kPointTime.minimum, kPointTime.maximum,
                          kPointTime.decimals);
      point.level =
          static_cast<int>(Spread(point.level, kPointLevel.maximum - kPointLevel.minimum,
                                  kPointLevel.minimum, kPointLevel.maximum, kPointLevel.decimals));
    }
    for (int j = 0; j < gmxio::SoundLayer::kOscillatorCount; ++j) {
      gmxio::SoundOscillator& osc = layer.Oscillator(j);
      if (osc.type == 0) continue;  // "None": nothing of it is heard or saved
      osc.frequency = Spread(osc.frequency, osc.frequency, kFrequency.minimum, kFrequency.maximum,
                             kFrequency.decimals);
      osc.volume = Spread(osc.volume, kVolume.maximum - kVolume.minimum, kVolume.minimum,
                          kVolume.maximum, kVolume.decimals);
      osc.offset = Spread(osc.offset, kOffset.maximum - kOffset.minimum, kOffset.minimum,
                          kOffset.maximum, kOffset.decimals);
    }
  }
}

}  // namespace kestrune_cli
