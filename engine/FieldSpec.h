#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "DesignLimits.h"
#include "NoiseDesign.h"

namespace noise {

// The field table: every kind of field a design has, one row each, with its limits, default,
// decimals, step, unit and the text that names it. The engine's clamp, the document's reader and
// writer, the editor's fields and their rounding, the generators, the variation and the command
// line all take these facts from here. Where a field lives in a design (its JSON Pointer, as
// `kestrune-cli info` prints it) is gmxio::DesignFields's, built on these rows.

// Every kind of field, in the order a design lists them: the length, then per layer its switch,
// its pan, its envelope points' fields and its oscillators' fields.
enum class FieldId : int {
  SampleCount,
  LayerEnabled,
  Pan,
  PointEnabled,
  PointSeconds,
  PointPercent,
  WaveType,
  Reverse,
  Frequency,
  Volume,
  Offset,
};
inline constexpr int kFieldIdCount = 11;

// What a field holds: a number with decimals, a whole number, an on/off switch, or one of the
// wave types (by its index).
enum class FieldKind { Number, Integer, Switch, Choice };

// The unit a field is shown in.
enum class FieldUnit { None, Seconds, Percent, Hertz };

// The text that names a field to the user; the ui layer's text tables word it.
enum class FieldText {
  Length,
  LayerEnable,
  Pan,
  EnvelopePoint,
  Seconds,
  Percent,
  WaveType,
  Reverse,
  Frequency,
  Volume,
  Offset,
};

struct FieldSpec {
  FieldId id;
  // The field's member name in a design's JSON form ("frequency").
  const char* member;
  FieldKind kind;
  // Limits, default, step: in the unit shown. A switch is 0 or 1, a choice an index.
  double minimum;
  double maximum;
  double defaultValue;  // the value a new document holds
  double step;          // one arrow step of the editor's field
  int decimals;         // the digits after the point a shown value keeps
  // The design holds the shown value times this (the length is shown in seconds and held in
  // samples at 44100 Hz); 1 for every other field.
  double perShownUnit;
  FieldUnit unit;
  FieldText text;
  // Stepping past one end of the range continues at the other (and a drag wraps around).
  bool wraps;
};

inline constexpr std::array<FieldSpec, kFieldIdCount> kFieldTable = {{
    {FieldId::SampleCount, "sampleCount", FieldKind::Integer, 0.0, 10.0, 1.0, 0.1, 2,
     DesignLimits::kSampleCountRate, FieldUnit::Seconds, FieldText::Length, false},
    {FieldId::LayerEnabled, "enabled", FieldKind::Switch, 0, 1, 0, 1, 0, 1, FieldUnit::None,
     FieldText::LayerEnable, false},
    {FieldId::Pan, "pan", FieldKind::Integer, -100, 100, 0, 1, 0, 1, FieldUnit::Percent,
     FieldText::Pan, false},
    {FieldId::PointEnabled, "enabled", FieldKind::Switch, 0, 1, 1, 1, 0, 1, FieldUnit::None,
     FieldText::EnvelopePoint, false},
    {FieldId::PointSeconds, "seconds", FieldKind::Number, 0.0, 10.0, 0.0, 0.001, 3, 1,
     FieldUnit::Seconds, FieldText::Seconds, false},
    {FieldId::PointPercent, "percent", FieldKind::Integer, 0, 100, 0, 1, 0, 1, FieldUnit::Percent,
     FieldText::Percent, false},
    {FieldId::WaveType, "typeValue", FieldKind::Choice, 0, kWaveTypeCount - 1, 0, 1, 0, 1,
     FieldUnit::None, FieldText::WaveType, false},
    {FieldId::Reverse, "reverse", FieldKind::Switch, 0, 1, 0, 1, 0, 1, FieldUnit::None,
     FieldText::Reverse, false},
    {FieldId::Frequency, "frequency", FieldKind::Number, 0.0, 44100.0, 440.0, 0.1, 1, 1,
     FieldUnit::Hertz, FieldText::Frequency, false},
    {FieldId::Volume, "volume", FieldKind::Number, 0.0, 200.0, 50.0, 0.1, 1, 1, FieldUnit::Percent,
     FieldText::Volume, false},
    {FieldId::Offset, "offset", FieldKind::Number, 0.0, 100.0, 0.0, 0.1, 1, 1, FieldUnit::Percent,
     FieldText::Offset, true},
}};

constexpr const FieldSpec& Spec(FieldId id) {
  return kFieldTable[static_cast<std::size_t>(id)];
}

// A field's limits and default as the design holds them (the length in samples).
constexpr double StoredMinimum(FieldId id) {
  return Spec(id).minimum * Spec(id).perShownUnit;
}
constexpr double StoredMaximum(FieldId id) {
  return Spec(id).maximum * Spec(id).perShownUnit;
}
constexpr double StoredDefault(FieldId id) {
  return Spec(id).defaultValue * Spec(id).perShownUnit;
}

// The envelope a layer of a new design shows, and the one a switched-off layer shows when a
// design is opened: (0.0 s, 100 %), (0.1 s, 100 %), (0.1 s, 100 %). A new document's points
// hold the defaults of the table (0.0 s, 0 %).
inline constexpr double kShownOffLayerSeconds[3] = {0.0, 0.1, 0.1};
inline constexpr int kShownOffLayerPercent[3] = {100, 100, 100};

// The engine's own units of the envelope's times: milliseconds.
inline constexpr std::int32_t kMaxEnvelopeMilliseconds =
    static_cast<std::int32_t>(Spec(FieldId::PointSeconds).maximum * 1000);

namespace field_table_checks {
constexpr bool RowsInIdOrder() {
  for (std::size_t i = 0; i < kFieldTable.size(); ++i)
    if (static_cast<std::size_t>(kFieldTable[i].id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "the table has one row per field id, in id order");
}  // namespace field_table_checks

}  // namespace noise
