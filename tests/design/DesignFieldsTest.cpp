// The field table: every field of a design named by its pointer, reached, set and rounded
// through it, and pointers resolved to the fields they name.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "design/DesignFields.h"
#include "design/GralmixSound.h"

namespace {

using gmxio::DesignFields;
using gmxio::GralmixSound;
using noise::FieldId;

// Walks the table: each pointer must be unique, IndexOf must invert the position in All(), and a
// default design must hold each field's stored default.
TEST(DesignFieldsTest, EveryFieldHasOnePointerAndAPlaceAndADefault) {
  std::set<std::string> pointers;
  const GralmixSound fresh;
  for (int i = 0; i < DesignFields::kCount; ++i) {
    const DesignFields::Field& field = DesignFields::All()[static_cast<std::size_t>(i)];
    const std::string pointer = DesignFields::Pointer(field);
    EXPECT_TRUE(pointers.insert(pointer).second) << pointer;
    EXPECT_EQ(DesignFields::IndexOf(field), i) << pointer;
    EXPECT_EQ(DesignFields::Get(fresh, field), noise::StoredDefault(field.id)) << pointer;
  }
  // The count is 105: one sampleCount plus four layers of 26 fields each. A layer has enabled,
  // pan, three envelope points with three fields each, and three oscillators with five fields
  // each.
  EXPECT_EQ(DesignFields::kCount, 105);
  for (const char* pointer :
       {"/sampleCount", "/layers/0/enabled", "/layers/0/pan", "/layers/1/envelope/2/seconds",
        "/layers/1/envelope/2/percent", "/layers/1/envelope/2/enabled", "/layers/0/main/frequency",
        "/layers/3/fm/typeValue", "/layers/2/volume/volume", "/layers/3/volume/offset"}) {
    EXPECT_EQ(pointers.count(pointer), 1u) << pointer;
  }
}

TEST(DesignFieldsTest, SetThenGetReachesOnlyThatField) {
  GralmixSound design;
  for (const DesignFields::Field& field : DesignFields::All()) {
    // Works on a fresh copy for each field, so a change from one iteration cannot leak into the
    // next.
    GralmixSound changed = design;
    // A switch is flipped between 0 and 1, and any other field goes to its stored maximum. Both
    // values differ from the default, so the write is visible.
    const double value = field.Spec().kind == noise::FieldKind::Switch
                             ? 1 - DesignFields::Get(design, field)
                             : noise::StoredMaximum(field.id);
    DesignFields::Set(changed, field, value);
    EXPECT_EQ(DesignFields::Get(changed, field), value) << DesignFields::Pointer(field);
    for (const DesignFields::Field& other : DesignFields::All()) {
      if (other == field) continue;
      EXPECT_EQ(DesignFields::Get(changed, other), DesignFields::Get(design, other))
          << DesignFields::Pointer(field) << " moved " << DesignFields::Pointer(other);
    }
  }
  // The length is a count the format holds unsigned: a count past 2^31 reads as a long sound.
  design.sampleCount = -1;
  // A sampleCount of -1 has the bit pattern of 2^32 - 1, so reading it as unsigned gives
  // 4294967295, and setting that value back stores -1 again.
  EXPECT_EQ(DesignFields::Get(design, DesignFields::SampleCount()), 4294967295.0);
  DesignFields::Set(design, DesignFields::SampleCount(), 4294967295.0);
  EXPECT_EQ(design.sampleCount, -1);
}

// Each case passes a raw value through Round and expects the field's limits and decimals to be
// applied. For example, 466.16376 becomes 466.2 at one decimal, and 17 for a wave type is clamped
// to 16.
TEST(DesignFieldsTest, RoundLimitsAndRoundsLikeTheEditorsFields) {
  const struct {
    FieldId id;
    double value, kept;
  } cases[] = {
      {FieldId::Frequency, 44100.04, 44100.0},
      {FieldId::Offset, -0.04, 0.0},  // never -0
      {FieldId::Volume, 250.0, 200.0},
      {FieldId::PointSeconds, 0.1234, 0.123},
      {FieldId::Pan, -100.4, -100},
      {FieldId::Pan, 99.5, 100},
      {FieldId::Frequency, 466.16376, 466.2},
      {FieldId::Frequency, NAN, 0.0},
      {FieldId::PointPercent, 101, 100},
      {FieldId::WaveType, 17, 16},
      {FieldId::Reverse, 5, 1},
      // The length is held in samples and shown in seconds with two decimals: a count that is
      // no multiple of 441 comes back on the hundredths, and past 10 s it is 10 s.
      {FieldId::SampleCount, 44123, 44100},
      {FieldId::SampleCount, 44321, 44541},
      {FieldId::SampleCount, 4294967295.0, 441000},
  };
  for (const auto& c : cases) {
    const double kept = DesignFields::Round(noise::Spec(c.id), c.value);
    EXPECT_EQ(kept, c.kept) << noise::Spec(c.id).member << " " << c.value;
    // Rounding -0.04 to one decimal could yield -0.0, so every kept zero is also checked for a
    // clear sign bit.
    EXPECT_FALSE(kept == 0 && std::signbit(kept)) << noise::Spec(c.id).member << " " << c.value;
  }
  // Text shows one decimal for a frequency and two for the length.
  EXPECT_EQ(DesignFields::Text(noise::Spec(FieldId::Frequency), 440.0), "440.0");
  EXPECT_EQ(DesignFields::Text(noise::Spec(FieldId::SampleCount), 1.0), "1.00");
}

TEST(DesignFieldsTest, PointersNameFieldsOrWholeObjects) {
  // Resolves a pointer and returns the pointers of every field whose bit the mask sets, so the
  // expectations below can name fields rather than indexes.
  const auto resolve = [](const std::string& pointer) {
    DesignFields::Mask mask;
    std::string reason;
    EXPECT_TRUE(DesignFields::Resolve(pointer, mask, reason)) << pointer << ": " << reason;
    std::set<std::string> names;
    for (int i = 0; i < DesignFields::kCount; ++i)
      if (mask[static_cast<std::size_t>(i)])
        names.insert(DesignFields::Pointer(DesignFields::All()[static_cast<std::size_t>(i)]));
    return names;
  };
  for (const DesignFields::Field& field : DesignFields::All()) {
    const std::string pointer = DesignFields::Pointer(field);
    EXPECT_EQ(resolve(pointer), std::set<std::string>{pointer});
  }
  // The empty pointer names the whole design (105 fields), "/layers" names all but sampleCount
  // (104), and one layer names 26.
  EXPECT_EQ(resolve("").size(), 105u);
  EXPECT_EQ(resolve("/layers").size(), 104u);
  EXPECT_EQ(resolve("/layers/2").size(), 26u);
  EXPECT_EQ(resolve("/layers/1/envelope"),
            (std::set<std::string>{"/layers/1/envelope/0/enabled", "/layers/1/envelope/0/seconds",
                                   "/layers/1/envelope/0/percent", "/layers/1/envelope/1/enabled",
                                   "/layers/1/envelope/1/seconds", "/layers/1/envelope/1/percent",
                                   "/layers/1/envelope/2/enabled", "/layers/1/envelope/2/seconds",
                                   "/layers/1/envelope/2/percent"}));
  EXPECT_EQ(resolve("/layers/0/envelope/1"),
            (std::set<std::string>{"/layers/0/envelope/1/enabled", "/layers/0/envelope/1/seconds",
                                   "/layers/0/envelope/1/percent"}));
  EXPECT_EQ(resolve("/layers/3/fm"),
            (std::set<std::string>{"/layers/3/fm/typeValue", "/layers/3/fm/reverse",
                                   "/layers/3/fm/frequency", "/layers/3/fm/volume",
                                   "/layers/3/fm/offset"}));
  // The names info prints beside a field stand for it.
  EXPECT_EQ(resolve("/seconds"), std::set<std::string>{"/sampleCount"});
  // "/seconds" is accepted as an alias for sampleCount, and "type" for typeValue.
  EXPECT_EQ(resolve("/layers/0/main/type"), std::set<std::string>{"/layers/0/main/typeValue"});
}

TEST(DesignFieldsTest, APointerThatNamesNoFieldSaysWhy) {
  const struct {
    const char* pointer;
    const char* reason;
  } cases[] = {
      {"layers", "must start with \"/\""},
      {"/layers/4", "\"/layers\" has no \"4\" (its items are numbered 0 to 3)"},
      {"/layers/01", "\"/layers\" has no \"01\""},
      {"/layers/-", "\"/layers\" has no \"-\""},
      {"/layers/0/main/freq", "\"/layers/0/main\" has no \"freq\" (it holds type, typeValue,"},
      {"/layers/0/pan/x", "\"/layers/0/pan\" has no \"x\" (it is a value, not an object)"},
      {"/layers/0/envelope/3", "\"/layers/0/envelope\" has no \"3\""},
      {"/version", "the design has no \"version\""},
      {"/file", "the design has no \"file\""},
      {"/layers/0/", "\"/layers/0\" has no \"\""},
      {"/sample~2Count", "\"~\" must be followed by 0 or 1"},
  };
  for (const auto& c : cases) {
    DesignFields::Mask mask;
    // The mask starts full, so the test can check that a failed Resolve clears it rather than
    // leaving earlier bits.
    mask.set();
    std::string reason;
    EXPECT_FALSE(DesignFields::Resolve(c.pointer, mask, reason)) << c.pointer;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.pointer << ": " << reason;
    EXPECT_TRUE(mask.none()) << c.pointer;
  }
  // Escapes are read: "~1" is "/" and "~0" is "~", so no member matches them.
  DesignFields::Mask mask;
  std::string reason;
  // "~1" decodes to "/", so "/layers~10" is a single member named "layers/0", not a path into
  // layer 0.
  EXPECT_FALSE(DesignFields::Resolve("/layers~10", mask, reason));
  EXPECT_NE(reason.find("has no \"layers/0\""), std::string::npos) << reason;
}

TEST(DesignFieldsTest, RoundAllAndCopyFieldsWorkOnEveryField) {
  GralmixSound design;
  design.sampleCount = 44123;
  design.layers[2].fm.frequency = 466.16376;
  design.layers[3].points[1].time = 12.5;
  // RoundAll snaps the length to the hundredths, rounds the frequency to one decimal and clamps
  // the 12.5 s time to 10.
  DesignFields::RoundAll(design);
  EXPECT_EQ(design.sampleCount, 44100);
  EXPECT_EQ(design.layers[2].fm.frequency, 466.2);
  EXPECT_EQ(design.layers[3].points[1].time, 10.0);

  GralmixSound target;
  DesignFields::Mask mask;
  std::string reason;
  ASSERT_TRUE(DesignFields::Resolve("/layers/2/fm", mask, reason));
  // Only the fields the mask selects (layer 2's fm oscillator) are copied into the default target.
  DesignFields::CopyFields(design, mask, target);
  EXPECT_EQ(target.layers[2].fm.frequency, 466.2);
  EXPECT_EQ(target.layers[3].points[1].time, 0.0);  // not in the mask
}

}  // namespace
