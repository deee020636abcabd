#include "generators/DesignVariation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/DesignLimits.h"

namespace gmxio {

using Limits = noise::DesignLimits;

DesignVariation::DesignVariation(double amount, std::uint64_t seed)
    : amount_(amount), random_(seed) {}

double DesignVariation::FieldValue(double value, double minimum, double maximum, int decimals) {
  const double clamped = std::clamp(value, minimum, maximum);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, clamped);
  const double shown = std::strtod(text, nullptr);
  return shown == 0 ? 0.0 : shown;  // never "-0"
}

double DesignVariation::Spread(double value, double width, double minimum, double maximum,
                               int decimals) {
  return FieldValue(value + random_.NextSigned() * amount_ * width, minimum, maximum, decimals);
}

void DesignVariation::Apply(GralmixSound& design) {
  const double panWidth = Limits::kMaxPan - Limits::kMinPan;
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    if (!design.layerEnabled[l]) continue;
    SoundLayer& layer = design.layers[l];
    layer.pan = static_cast<int>(Spread(layer.pan, panWidth, Limits::kMinPan, Limits::kMaxPan, 0));
    for (SoundEnvelopePoint& point : layer.points) {
      point.time = Spread(point.time, point.time, 0.0, Limits::kMaxEnvelopeSeconds,
                          Limits::kEnvelopeSecondsDecimals);
      point.level = static_cast<int>(
          Spread(point.level, Limits::kMaxEnvelopeLevel, 0, Limits::kMaxEnvelopeLevel, 0));
    }
    for (int j = 0; j < SoundLayer::kOscillatorCount; ++j) {
      SoundOscillator& osc = layer.Oscillator(j);
      if (osc.type == 0) continue;  // "None": nothing of it is heard or saved
      osc.frequency = Spread(osc.frequency, osc.frequency, 0.0, Limits::kMaxFrequency,
                             Limits::kOscillatorDecimals);
      osc.volume = Spread(osc.volume, Limits::kMaxVolume, 0.0, Limits::kMaxVolume,
                          Limits::kOscillatorDecimals);
      osc.offset = Spread(osc.offset, Limits::kMaxOffset, 0.0, Limits::kMaxOffset,
                          Limits::kOscillatorDecimals);
    }
  }
}

}  // namespace gmxio
