/*
 * Tests NoiseDesign::Read on inputs built field by field with DesignBytes and on a fixed example,
 * then tests Clamp, Release and WaveTypeName. Read takes the eight-byte magic, a four-byte
 * version, a varint sample count and a layer count byte. Then, for each layer, it reads a flags
 * varint whose bits select which records follow: an envelope, a pan byte and up to three
 * oscillators. Read stores values as read, with tenths turned into floats, and a failing read
 * leaves the design empty. Clamp is a separate step that brings enabled layers into range before
 * rendering.
 */
#include "DesignBytes.h"
#include "DesignSource.h"
#include "NoiseDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using enginetest::DesignBytes;
using namespace noise;

namespace {

// Wraps the builder's bytes in a fresh source and returns the result code from Read.
int ReadInto(NoiseDesign& design, const DesignBytes& d) {
  DesignSource source(d.bytes.data(), d.bytes.size());
  return design.Read(source);
}

// The worked example: 0.5 s, one layer, envelope (10 ms, 100), (200 ms, 50), (290 ms, 0),
// centred, Sine 440 Hz at 50 %.
const std::uint8_t kExample[] = {'G',  'R',  'A',  'L',  'M',  'I',  'X',  '-',  0x62, 0x03, 0x33,
                                 0x01, 0xA2, 0xAC, 0x01, 0x01, 0x14, 0x03, 0x0A, 0x64, 0xC8, 0x01,
                                 0x32, 0xA2, 0x02, 0x00, 0x01, 0x00, 0xB0, 0x22, 0xF4, 0x03, 0x00};

// Besides every field, the position must reach the end, so Read must consume the example exactly
// and leave no byte unread.
TEST(NoiseDesignTest, ReadsTheWorkedExample) {
  NoiseDesign design;
  DesignSource source(kExample, sizeof kExample);
  ASSERT_EQ(design.Read(source), ResultOk);
  EXPECT_EQ(design.sampleCount, 22050);
  ASSERT_EQ(design.LayerCount(), 1);
  const NoiseLayer& layer = design.layers[0];
  EXPECT_TRUE(layer.enabled);
  ASSERT_EQ(layer.envelope.size(), 3u);
  EXPECT_EQ(layer.envelope[0].x, 10);
  EXPECT_EQ(layer.envelope[0].level, 100);
  EXPECT_EQ(layer.envelope[1].x, 200);
  EXPECT_EQ(layer.envelope[1].level, 50);
  EXPECT_EQ(layer.envelope[2].x, 290);
  EXPECT_EQ(layer.envelope[2].level, 0);
  EXPECT_EQ(layer.pan, 0);
  EXPECT_EQ(layer.main.type, WaveSine);
  EXPECT_FALSE(layer.main.reverse);
  EXPECT_EQ(layer.main.frequency, 440.0f);
  EXPECT_EQ(layer.main.volume, 50.0f);
  EXPECT_EQ(layer.main.offset, 0.0f);
  EXPECT_EQ(layer.fm.type, WaveNone);
  EXPECT_EQ(layer.fm.volume, 0.0f);
  EXPECT_EQ(layer.volume.type, WaveNone);
  EXPECT_EQ(source.Position(), sizeof kExample);
}

struct CodeCase {
  const char* name;
  DesignBytes bytes;
  int code;
};

TEST(NoiseDesignTest, ResultCodes) {
  // Each case breaks or completes the input at one point. The magic's last character counts.
  // Version 0 passes, but one above the current version is too new. A layer count byte with its
  // high bit set is refused, even where as a varint it would read 1, and counts 5 and 127 are out
  // of range. Flags 0x01, or 0x84 0x03 whose varint is 388, are out of range, while 0x84 0x00
  // reads as 0x04. Wave type 17 fails before the rest of the oscillator is read, and bytes after
  // the last layer are ignored.
  const CodeCase cases[] = {
      {"empty", DesignBytes(), ResultDataEnded},
      {"seven bytes", DesignBytes().Text("GRALMIX"), ResultDataEnded},
      {"magic only", DesignBytes().Text("GRALMIX-"), ResultDataEnded},
      {"magic last char", DesignBytes().Text("GRALMIX_").U32(20120418).Varint(0).Raw({0}),
       ResultBadMagic},
      {"version missing a byte", DesignBytes().Text("GRALMIX-").Raw({0x62, 0x03, 0x33}),
       ResultDataEnded},
      {"current version", DesignBytes().Header(100, 0), ResultOk},
      {"newer version", DesignBytes().Header(100, 0, 20120419), ResultVersionTooNew},
      {"version 0", DesignBytes().Header(100, 0, 0), ResultOk},
      {"no sample count", DesignBytes().Text("GRALMIX-").U32(20120418), ResultDataEnded},
      {"six-byte sample count",
       DesignBytes().Text("GRALMIX-").U32(20120418).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0}),
       ResultDataEnded},
      {"no layer count", DesignBytes().Text("GRALMIX-").U32(20120418).Varint(5), ResultDataEnded},
      {"layer count 5", DesignBytes().Header(100, 5), ResultOutOfRange},
      {"layer count 127", DesignBytes().Header(100, 127), ResultOutOfRange},
      {"layer count 0x80", DesignBytes().Header(100, 0x80), ResultBadLayerCount},
      {"layer count 0x81 (as varint 1)", DesignBytes().Header(100, 0x81).Raw({0x00}),
       ResultBadLayerCount},
      {"missing layer", DesignBytes().Header(100, 2).Raw({0x00}), ResultDataEnded},
      {"flags 00", DesignBytes().Header(100, 1).Raw({0x00}), ResultOk},
      {"flags 01", DesignBytes().Header(100, 1).Raw({0x01}), ResultOutOfRange},
      // The flags are a varint: 84 continues into the next byte, whose bits land above 0x7F.
      {"flags 84 03", DesignBytes().Header(100, 1).Raw({0x84, 0x03}), ResultOutOfRange},
      {"flags 84 00 (a long form of 04)", DesignBytes().Header(100, 1).Raw({0x84, 0x00}).Varint(0),
       ResultOk},
      {"flags 0x80 as varint 128", DesignBytes().Header(100, 1).Raw({0x80, 0x01}),
       ResultOutOfRange},
      {"flags 84 without a following byte", DesignBytes().Header(100, 1).Raw({0x84}),
       ResultDataEnded},
      {"four points", DesignBytes().Header(100, 1).Raw({0x04}).Varint(4), ResultOutOfRange},
      {"zero points", DesignBytes().Header(100, 1).Raw({0x04}).Varint(0), ResultOk},
      {"point missing its level", DesignBytes().Header(100, 1).Raw({0x04}).Varint(1).Varint(5),
       ResultDataEnded},
      {"missing pan", DesignBytes().Header(100, 1).Raw({0x08}), ResultDataEnded},
      {"wave type 17", DesignBytes().Header(100, 1).Raw({0x10}).Osc(17, 1, 1), ResultOutOfRange},
      {"wave type 17 checked before the rest is read",
       DesignBytes().Header(100, 1).Raw({0x10}).Varint(17), ResultOutOfRange},
      {"huge wave type", DesignBytes().Header(100, 1).Raw({0x20}).Osc(0xFFFFFFFF, 1, 1),
       ResultOutOfRange},
      {"wave type 16", DesignBytes().Header(100, 1).Raw({0x40}).Osc(16, 1, 1), ResultOk},
      {"truncated oscillator", DesignBytes().Header(100, 1).Raw({0x10}).Varint(1).Varint(0),
       ResultDataEnded},
      {"truncated second oscillator",
       DesignBytes().Header(100, 1).Raw({0x30}).Osc(1, 4400, 500).Varint(1), ResultDataEnded},
      {"trailing bytes ignored", DesignBytes().Header(100, 1).Raw({0x00}).Text("anything at all"),
       ResultOk},
  };
  for (const CodeCase& c : cases) {
    NoiseDesign design;
    // A design that held layers before must be emptied by a failing read.
    design.layers.resize(2);
    design.layers[0].envelope.resize(3);
    EXPECT_EQ(ReadInto(design, c.bytes), c.code) << c.name;
    if (c.code != ResultOk) {
      EXPECT_EQ(design.LayerCount(), 0) << c.name;
      EXPECT_TRUE(design.layers.empty()) << c.name;
    }
  }
}

TEST(NoiseDesignTest, AbsentPartsAreZero) {
  NoiseDesign design;
  // Layer 0 has flags 0x00. Layer 1 has only 0x10 with a Saw oscillator: frequency and volume of
  // 1000 tenths, an offset of 500 tenths and reverse set to 1.
  ASSERT_EQ(ReadInto(design, DesignBytes().Header(44100, 2).Raw({0x00}).Raw({0x10}).Osc(
                                 2, 1000, 1000, 500, 1)),
            ResultOk);
  ASSERT_EQ(design.LayerCount(), 2);
  // Every part a layer's flags leave out reads as zero: no envelope, pan 0, and oscillators all
  // zero and not reversed. Both layers are enabled.
  for (const NoiseLayer& layer : design.layers) {
    EXPECT_TRUE(layer.enabled);
    EXPECT_TRUE(layer.envelope.empty());
    EXPECT_EQ(layer.pan, 0);
    for (const Oscillator* osc : {&layer.fm, &layer.volume}) {
      EXPECT_EQ(osc->type, 0);
      EXPECT_EQ(osc->frequency, 0.0f);
      EXPECT_EQ(osc->volume, 0.0f);
      EXPECT_EQ(osc->offset, 0.0f);
      EXPECT_FALSE(osc->reverse);
    }
  }
  EXPECT_EQ(design.layers[0].main.type, 0);
  EXPECT_EQ(design.layers[1].main.type, WaveSaw);
  EXPECT_EQ(design.layers[1].main.offset, 50.0f);
  EXPECT_TRUE(design.layers[1].main.reverse);
}

TEST(NoiseDesignTest, ReadsValuesAndClampsThemBeforeRendering) {
  NoiseDesign design;
  // Tenths trace into floats: 441001 becomes 44100.1 Hz and 2500 becomes a volume of 250. The
  // envelope point -1 is written as the varint of 0xFFFFFFFF and read back as -1. The raw pan byte
  // 0x80 reads as -128, and 0x9C as -100.
  ASSERT_EQ(ReadInto(design, DesignBytes()
                                 .Header(500000, 3)
                                 // Layer 0: out-of-range envelope, pan -128, oversized oscillators.
                                 .Raw({0x7C})
                                 .Envelope({{20000, 150}, {-1, -1}, {10000, 100}})
                                 .Raw({0x80})
                                 .Osc(4, 441001, 2500, 1001, 2)
                                 .Osc(8, 4401, 2000, 1000, 1)
                                 .Osc(16, 0, 0, 0, 0)
                                 // Layer 1: pan 100.
                                 .Raw({0x08, 0x64})
                                 // Layer 2: pan -100 and odd tenths.
                                 .Raw({0x18, 0x9C})
                                 .Osc(1, 1, 3, 7)),
            ResultOk);
  EXPECT_EQ(design.sampleCount, 500000);
  const NoiseLayer& l0 = design.layers[0];
  EXPECT_EQ(l0.pan, -128);
  EXPECT_EQ(l0.envelope[0].x, 20000);
  EXPECT_EQ(l0.envelope[1].x, -1);  // 0xFFFFFFFF seen as a signed value
  EXPECT_EQ(l0.envelope[1].level, -1);
  EXPECT_EQ(l0.main.frequency, static_cast<float>(44100.1));
  EXPECT_EQ(l0.main.volume, 250.0f);
  EXPECT_EQ(l0.main.offset, static_cast<float>(100.1));
  EXPECT_TRUE(l0.main.reverse);  // any non-zero value
  EXPECT_EQ(l0.fm.frequency, static_cast<float>(440.1));
  EXPECT_EQ(design.layers[1].pan, 100);
  EXPECT_EQ(design.layers[2].pan, -100);
  EXPECT_EQ(design.layers[2].main.frequency, static_cast<float>(0.1));
  EXPECT_EQ(design.layers[2].main.volume, static_cast<float>(0.3));
  EXPECT_EQ(design.layers[2].main.offset, static_cast<float>(0.7));

  // Clamp caps the sample count at 480000, envelope x at 10000 and envelope level at 100, and
  // raises negative envelope values to 0. It limits pan to ±100, frequency to 44100, volume to 200
  // and offset to 100. The 0.1 Hz frequency is kept, so no minimum frequency is applied.
  design.Clamp();
  EXPECT_EQ(design.sampleCount, 480000);
  EXPECT_EQ(l0.pan, -100);
  EXPECT_EQ(l0.envelope[0].x, 10000);
  EXPECT_EQ(l0.envelope[0].level, 100);
  EXPECT_EQ(l0.envelope[1].x, 0);
  EXPECT_EQ(l0.envelope[1].level, 0);
  EXPECT_EQ(l0.main.frequency, 44100.0f);
  EXPECT_EQ(l0.main.volume, 200.0f);
  EXPECT_EQ(l0.main.offset, 100.0f);
  EXPECT_EQ(l0.fm.volume, 200.0f);
  EXPECT_EQ(design.layers[1].pan, 100);
  EXPECT_EQ(design.layers[2].main.frequency, static_cast<float>(0.1));
}

// The sample count bytes are 80 80 80 80 0F: the fifth byte's 0x0F lands at bit 28, giving
// 0xF0000000. The trailing 00 is the layer count.
TEST(NoiseDesignTest, FiveByteSampleCountKeepsItsTopBits) {
  NoiseDesign design;
  ASSERT_EQ(
      ReadInto(
          design,
          DesignBytes().Text("GRALMIX-").U32(20120418).Raw({0x80, 0x80, 0x80, 0x80, 0x0F, 0x00})),
      ResultOk);
  EXPECT_EQ(static_cast<std::uint32_t>(design.sampleCount), 0xF0000000u);
}

TEST(NoiseDesignTest, ClampSkipsDisabledLayersAndMendsOddValues) {
  NoiseDesign design;
  design.sampleCount = 480001;
  design.layers.resize(2);
  design.layers[0].enabled = false;
  design.layers[0].pan = 300;
  design.layers[0].main.frequency = 1e9f;
  design.layers[1].enabled = true;
  design.layers[1].main.type = 17;
  design.layers[1].fm.type = -3;
  design.layers[1].main.frequency = -5.0f;
  design.layers[1].main.volume = 200.5f;
  design.layers[1].volume.offset = -0.0f;
  design.Clamp();
  EXPECT_EQ(design.sampleCount, 480000);
  EXPECT_EQ(design.layers[0].pan, 300);
  EXPECT_EQ(design.layers[0].main.frequency, 1e9f);
  EXPECT_EQ(design.layers[1].main.type, WaveNone);
  EXPECT_EQ(design.layers[1].fm.type, WaveNone);
  EXPECT_EQ(design.layers[1].main.frequency, 0.0f);
  EXPECT_EQ(design.layers[1].main.volume, 200.0f);
  EXPECT_FALSE(std::signbit(design.layers[1].volume.offset));
}

// Release empties a design that was read, and a second Release on the empty design still leaves
// zero layers.
TEST(NoiseDesignTest, ReleaseEmptiesAndIsSafeTwice) {
  NoiseDesign design;
  DesignSource source(kExample, sizeof kExample);
  ASSERT_EQ(design.Read(source), ResultOk);
  design.Release();
  EXPECT_EQ(design.LayerCount(), 0);
  design.Release();
  EXPECT_EQ(design.LayerCount(), 0);
}

TEST(NoiseDesignTest, WaveTypeNames) {
  const char* names[] = {"None",    "Sine",     "Saw",     "Rectangle", "Random", "Saw2",
                         "Rectan2", "Triangle", "Random2", "Rect_3",    "Rect_4", "Rect_8",
                         "Rect_16", "Saw_3",    "Saw_4",   "Saw_6",     "Saw_8"};
  // The name table must hold exactly kWaveTypeCount entries, and indexes -1 and 17, just outside
  // it, give null.
  static_assert(sizeof names / sizeof names[0] == kWaveTypeCount, "17 names");
  for (int i = 0; i < kWaveTypeCount; ++i) EXPECT_STREQ(WaveTypeName(i), names[i]);
  EXPECT_EQ(WaveTypeName(-1), nullptr);
  EXPECT_EQ(WaveTypeName(17), nullptr);
}

}  // namespace
