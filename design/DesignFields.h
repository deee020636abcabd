#pragma once

#include <array>
#include <bitset>
#include <string>

#include "design/GralmixSound.h"
#include "engine/FieldSpec.h"

namespace gmxio {

// Every field of a design, each named by its JSON Pointer into the design as `kestrune-cli info`
// prints it ("/sampleCount", "/layers/0/enabled", "/layers/1/envelope/2/seconds",
// "/layers/0/main/frequency"), with the row of the field table that describes it. Reading,
// setting and rounding a field, and finding the fields a pointer names, are all done here.
class DesignFields {
 public:
  // One field: a row of the field table at its place in the design.
  struct Field {
    noise::FieldId id = noise::FieldId::SampleCount;
    int layer = -1;       // a layer's fields: 0..3
    int oscillator = -1;  // an oscillator's fields: 0 main, 1 FM, 2 volume
    int point = -1;       // an envelope point's fields: 0..2

    const noise::FieldSpec& Spec() const { return noise::Spec(id); }
    bool operator==(const Field& other) const {
      return id == other.id && layer == other.layer && oscillator == other.oscillator &&
             point == other.point;
    }
    bool operator!=(const Field& other) const { return !(*this == other); }
  };

  static constexpr int kPointFieldCount = 3;       // enabled, seconds, percent
  static constexpr int kOscillatorFieldCount = 5;  // typeValue, reverse, frequency, volume, offset
  static constexpr int kLayerFieldCount = 2 + SoundLayer::kPointCount * kPointFieldCount +
                                          SoundLayer::kOscillatorCount * kOscillatorFieldCount;
  static constexpr int kCount = 1 + GralmixSound::kLayerCount * kLayerFieldCount;
  // A set of fields, by their place in All().
  using Mask = std::bitset<kCount>;

  // Every field, in the order `kestrune-cli info` prints them: the length, then per layer its
  // switch, pan, envelope points (enabled, seconds, percent) and oscillators (main, FM, volume:
  // typeValue, reverse, frequency, volume, offset).
  static const std::array<Field, kCount>& All();
  // The place of a field in All().
  static int IndexOf(const Field& field);

  static Field SampleCount() { return {noise::FieldId::SampleCount}; }
  static Field OfLayer(noise::FieldId id, int layer) { return {id, layer}; }
  static Field OfPoint(noise::FieldId id, int layer, int point) { return {id, layer, -1, point}; }
  static Field OfOscillator(noise::FieldId id, int layer, int oscillator) {
    return {id, layer, oscillator};
  }

  // The member names of the oscillators in a layer: "main", "fm", "volume".
  static const char* OscillatorName(int oscillator);
  // The field's JSON Pointer ("/layers/0/main/frequency").
  static std::string Pointer(const Field& field);
  // The fields a JSON Pointer names: one field, or every field of the object it names ("" the
  // whole design, "/layers/0", "/layers/0/envelope", "/layers/1/fm"). The names info prints
  // beside a field stand for it: "/seconds" for "/sampleCount" and ".../type" for
  // ".../typeValue". False, with the reason, for a pointer that names no field.
  static bool Resolve(const std::string& pointer, Mask& fields, std::string& reason);

  // A field's value as the design holds it (the length in samples; a switch 0 or 1, a wave type
  // its index).
  static double Get(const GralmixSound& design, const Field& field);
  // Sets a field to a value as the design holds it; whole-number fields take the value cut toward
  // zero. The value is not rounded: see Round.
  static void Set(GralmixSound& design, const Field& field, double value);

  // What a field keeps of a value (as the design holds it): limited to the field's range and
  // rounded to its decimals as shown (printed with that many decimals and read back, as the
  // editor's fields show it), then back in the design's unit. Not a number counts as the
  // minimum; never -0.
  static double Round(const noise::FieldSpec& spec, double value);
  // A shown value in the design's unit (the length's seconds as samples, rounded half away from
  // zero), and back.
  static double FromShown(const noise::FieldSpec& spec, double shown);
  static double ToShown(const noise::FieldSpec& spec, double value) {
    return value / spec.perShownUnit;
  }
  // Sets a field to its rounding of a value; returns whether the design changed.
  static bool SetRounded(GralmixSound& design, const Field& field, double value);
  // Every field of the design set to its rounding: the design as the editor shows it.
  static void RoundAll(GralmixSound& design);
  // The fields of mask take their values from source.
  static void CopyFields(const GralmixSound& source, const Mask& mask, GralmixSound& design);
  // A shown value as the editor writes it, with the field's decimals ("440.0").
  static std::string Text(const noise::FieldSpec& spec, double shown);
};

}  // namespace gmxio
