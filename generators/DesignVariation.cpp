#include "generators/DesignVariation.h"

#include "design/DesignFields.h"
#include "engine/FieldSpec.h"

namespace gmxio {

using noise::FieldId;
using Fields = DesignFields;

namespace {

// The width a field moves by at amount 1: its range.
double RangeWidth(FieldId id) {
  return noise::Spec(id).maximum - noise::Spec(id).minimum;
}

}  // namespace

DesignVariation::DesignVariation(double amount, std::uint64_t seed)
    : amount_(amount), random_(seed) {}

void DesignVariation::Spread(GralmixSound& design, const DesignFields::Field& field, double width) {
  const double value = Fields::Get(design, field);
  Fields::SetRounded(design, field, value + random_.NextSigned() * amount_ * width);
}

void DesignVariation::Apply(GralmixSound& design) {
  for (int l = 0; l < GralmixSound::kLayerCount; ++l) {
    if (!design.layerEnabled[l]) continue;
    SoundLayer& layer = design.layers[l];
    Spread(design, Fields::OfLayer(FieldId::Pan, l), RangeWidth(FieldId::Pan));
    for (int p = 0; p < SoundLayer::kPointCount; ++p) {
      // A time moves by up to the amount of its own value.
      Spread(design, Fields::OfPoint(FieldId::PointSeconds, l, p), layer.points[p].time);
      Spread(design, Fields::OfPoint(FieldId::PointPercent, l, p),
             RangeWidth(FieldId::PointPercent));
    }
    for (int j = 0; j < SoundLayer::kOscillatorCount; ++j) {
      const SoundOscillator& osc = layer.Oscillator(j);
      if (osc.type == 0) continue;  // "None": nothing of it is heard or saved
      // A frequency moves by up to the amount of its own value.
      Spread(design, Fields::OfOscillator(FieldId::Frequency, l, j), osc.frequency);
      Spread(design, Fields::OfOscillator(FieldId::Volume, l, j), RangeWidth(FieldId::Volume));
      Spread(design, Fields::OfOscillator(FieldId::Offset, l, j), RangeWidth(FieldId::Offset));
    }
  }
}

}  // namespace gmxio
