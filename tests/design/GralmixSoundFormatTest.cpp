/*
 * Pins down the byte format that Write produces and Read accepts. Design puts a 12-byte prefix
 * before the given bytes, holding the magic and the version. After it come a varint sample count,
 * a one-byte layer count and one record per enabled layer. Each record opens with a flags byte and
 * holds only the parts that are set. Write limits out-of-range values in the document itself; it
 * writes most values already limited but writes envelope points raw. Read fills layers from slot 0
 * and limits only points and pan. The last tests sort malformed inputs by the exception they
 * throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "tests/files/FileTestUtil.h"

using doctest::Bytes;
using doctest::Design;
using gmxio::GralmixSound;

namespace {

Bytes Written(GralmixSound& s) {
  Bytes out{1, 2, 3};  // Write clears whatever was there
  s.Write(out);
  return out;
}

// The bytes after the layer count of a document with only layer 0 enabled.
Bytes FirstLayerRecord(GralmixSound& s) {
  // Skipping 16 bytes assumes a 3-byte sample-count varint, which the default 44100 gives, plus
  // the one layer-count byte.
  const Bytes all = Written(s);
  return Bytes(all.begin() + 16, all.end());
}

}  // namespace

TEST(GralmixSoundFormat, DefaultDocumentWritesSixteenBytes) {
  GralmixSound s;
  // The 12-byte prefix is followed by the three-byte varint of the default 44100 samples and a
  // layer count of zero.
  EXPECT_EQ(Written(s), Design({0xC4, 0xD8, 0x02, 0x00}));
}

TEST(GralmixSoundFormat, WritesTheWorkedExample) {
  GralmixSound s;
  s.sampleCount = 22050;
  s.layerEnabled[0] = true;
  auto& layer = s.layers[0];
  layer.points[0] = {true, 0.010, 100};
  layer.points[1] = {true, 0.200, 50};
  layer.points[2] = {true, 0.290, 0};
  layer.main.type = 1;
  layer.main.frequency = 440.0;
  layer.main.volume = 50.0;
  layer.main.offset = 0.0;
  // Times are written in milliseconds, and frequency and volume in tenths. So 0.200 s becomes 200,
  // 440 Hz becomes 4400 and volume 50 becomes 500.
  EXPECT_EQ(Written(s), Design({0xA2, 0xAC, 0x01, 0x01, 0x14, 0x03, 0x0A, 0x64, 0xC8, 0x01, 0x32,
                                0xA2, 0x02, 0x00, 0x01, 0x00, 0xB0, 0x22, 0xF4, 0x03, 0x00}));
}

TEST(GralmixSoundFormat, SampleCountAboveTenSecondsIsLimitedInTheDocument) {
  const struct {
    int count;
    Bytes varint;
    int after;
  } cases[] = {
      {500000, {0xA8, 0xF5, 0x1A}, 441000},
      {441000, {0xA8, 0xF5, 0x1A}, 441000},
      {-1, {0xA8, 0xF5, 0x1A}, 441000},  // negative counts are huge when taken as unsigned
      {0, {0x00}, 0},
      {127, {0x7F}, 127},
      {128, {0x80, 0x01}, 128},
  };
  // The varint holds 7 bits per byte, low group first, so 127 fits in one byte and 128 needs two.
  // Counts above 441000 are limited both in the bytes and in the document.
  for (const auto& c : cases) {
    GralmixSound s;
    s.sampleCount = c.count;
    const Bytes out = Written(s);
    // The slice drops the 12-byte prefix and the final layer-count byte, leaving only the
    // sample-count varint.
    EXPECT_EQ(Bytes(out.begin() + 12, out.end() - 1), c.varint) << c.count;
    EXPECT_EQ(s.sampleCount, c.after) << c.count;
  }
}

TEST(GralmixSoundFormat, EnabledLayerWritesItsPointsRoundedHalfAwayFromZero) {
  GralmixSound s;
  s.layerEnabled[0] = true;
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x04, 0x03, 0, 0, 0, 0, 0, 0}));
  // 0.0005 s is 0.5 ms, which rounds up to 1. Each point is a time varint followed by a one-byte
  // level.
  for (auto& p : s.layers[0].points) p.time = 0.0005;
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x04, 0x03, 1, 0, 1, 0, 1, 0}));
  // Disabled points are left out and counted out.
  s.layers[0].points[1].enabled = false;
  s.layers[0].points[2].time = 0.0015;
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x04, 0x02, 1, 0, 2, 0}));
  for (auto& p : s.layers[0].points) p.enabled = false;
  // With every point disabled the envelope part is left out entirely rather than written with a
  // zero count.
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x00}));
}

TEST(GralmixSoundFormat, ScaledValuesRoundHalfAwayFromZero) {
  const struct {
    double frequency;
    Bytes varint;
  } cases[] = {
      {440.05, {0xB1, 0x22}},  // 4401
      {440.04, {0xB0, 0x22}},  // 4400
      {0.05, {0x01}},         {0.0, {0x00}}, {44100.0, {0xA8, 0xF5, 0x1A}},
  };
  for (const auto& c : cases) {
    GralmixSound s;
    s.layerEnabled[0] = true;
    // The points are disabled so the record holds only the main oscillator: type 3, reverse 0, the
    // frequency varint, then volume 50.0 as 500 tenths and offset 0.
    for (auto& p : s.layers[0].points) p.enabled = false;
    s.layers[0].main.type = 3;
    s.layers[0].main.frequency = c.frequency;
    Bytes expected = {0x10, 0x03, 0x00};
    expected.insert(expected.end(), c.varint.begin(), c.varint.end());
    expected.insert(expected.end(), {0xF4, 0x03, 0x00});
    EXPECT_EQ(FirstLayerRecord(s), expected) << c.frequency;
  }
  GralmixSound s;
  s.layerEnabled[0] = true;
  s.layers[0].main.type = 1;
  s.layers[0].main.frequency = 440.05;
  Bytes bytes;
  s.Write(bytes);
  GralmixSound back;
  back.Read(bytes);
  // The stored 4401 tenths read back as 440.1, so one write and read moves a value to the nearest
  // tenth.
  EXPECT_EQ(back.layers[0].main.frequency, 440.1);
}

TEST(GralmixSoundFormat, PanAndOscillatorsAreWrittenWhenSetAndLimitedInTheDocument) {
  GralmixSound s;
  s.layerEnabled[0] = true;
  for (auto& p : s.layers[0].points) p.enabled = false;
  s.layers[0].pan = -100;
  // Pan is one signed byte, and -100 is 0x9C in two's complement.
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x08, 0x9C}));
  s.layers[0].pan = 150;
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x08, 0x64}));
  // An out-of-range pan is limited in the document too, not only in the written byte.
  EXPECT_EQ(s.layers[0].pan, 100);

  s.layers[0].pan = 0;
  s.layers[0].volume.type = 16;
  s.layers[0].volume.reverse = true;
  s.layers[0].volume.frequency = 50000.0;
  s.layers[0].volume.volume = -3.0;
  s.layers[0].volume.offset = 100.04;
  // The volume oscillator is written already limited. The frequency becomes 44100.0 (441000
  // tenths), the volume 0, and the offset is rounded to 1000 tenths. The checks below show the
  // same values stored back into the layer.
  EXPECT_EQ(FirstLayerRecord(s), Bytes({0x40, 0x10, 0x01, 0xA8, 0xF5, 0x1A, 0x00, 0xE8, 0x07}));
  EXPECT_EQ(s.layers[0].volume.frequency, 44100.0);
  EXPECT_EQ(s.layers[0].volume.volume, 0.0);
  EXPECT_EQ(s.layers[0].volume.offset, 100.0);
}

TEST(GralmixSoundFormat, EnvelopePointIsLimitedAfterItWasWritten) {
  GralmixSound s;
  s.layerEnabled[0] = true;
  s.layers[0].points[0] = {true, 12.0, 150};
  s.layers[0].points[1] = {true, -0.002, 0};
  // Unlike pan and oscillators, points go out with their raw values and are limited in the
  // document only afterwards. So these bytes hold a 12000 ms time and a negative one.
  EXPECT_EQ(FirstLayerRecord(s),
            Bytes({0x04, 0x03, 0xE0, 0x5D, 0x96, 0x01,                 // 12000, 150
                   0xFE, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x00, 0x00}));  // -2 as 32 bits
  EXPECT_EQ(s.layers[0].points[0].time, 10.0);
  EXPECT_EQ(s.layers[0].points[0].level, 100);
  EXPECT_EQ(s.layers[0].points[1].time, 0.0);
}

TEST(GralmixSoundFormat, ReadsLayersIntoTheFirstSlotsAndLeavesTheRestAlone) {
  // Two layers: the first with only an envelope of one point, the second with a main
  // oscillator and no FM oscillator.
  GralmixSound s;
  s.Read(Design({0xC4, 0xD8, 0x02, 0x02, 0x04, 0x01, 0xE8, 0x07, 0x50,     // 1 point: 1000 ms, 80 %
                 0x18, 0xF6, 0x07, 0x01, 0x88, 0x27, 0xE8, 0x07, 0x05}));  // pan -10, Sine
  EXPECT_TRUE(s.layerEnabled[0]);
  EXPECT_TRUE(s.layerEnabled[1]);
  EXPECT_FALSE(s.layerEnabled[2]);
  EXPECT_FALSE(s.layerEnabled[3]);
  EXPECT_EQ(s.layers[0].points[0].time, 1.0);
  EXPECT_EQ(s.layers[0].points[0].level, 80);
  EXPECT_EQ(s.layers[1].pan, -10);
  EXPECT_EQ(s.layers[1].main.type, 7);
  EXPECT_TRUE(s.layers[1].main.reverse);
  EXPECT_EQ(s.layers[1].main.frequency, 500.0);
  EXPECT_EQ(s.layers[1].main.volume, 100.0);
  EXPECT_EQ(s.layers[1].main.offset, 0.5);
  // Whatever the bytes do not mention keeps the fresh document's values.
  GralmixSound expected;
  expected.layerEnabled = s.layerEnabled;
  expected.layers[0].points[0] = s.layers[0].points[0];
  expected.layers[1].pan = s.layers[1].pan;
  expected.layers[1].main = s.layers[1].main;
  EXPECT_TRUE(GralmixSound::SameDesign(expected, s));
  // Layer 1 had no FM part, so its FM oscillator keeps the defaults instead of being reset to
  // zeros.
  EXPECT_EQ(s.layers[1].fm.type, 0);
  EXPECT_EQ(s.layers[1].fm.frequency, 440.0);
  EXPECT_EQ(s.layers[1].fm.volume, 50.0);
  EXPECT_EQ(s.layers[1].fm.offset, 0.0);
}

TEST(GralmixSoundFormat, ReaderTakesWhatTheEngineWouldRefuseAndLimitsPointsAndPan) {
  GralmixSound s;
  Bytes bytes = Design({0x00, 0x01,
                        0x8C,                                // unknown bit 0x80 ignored
                        0x01, 0xA0, 0x9C, 0x01, 0xC8, 0x01,  // 20000 ms, 200 %
                        0x80,                                // pan -128
                        0x55});                              // trailing byte ignored
  // Byte 11 is the last byte of the version in the prefix. Read stores a newer version without
  // refusing it, and only Build later refuses it.
  bytes[11] = 0x02;  // version 0x02330362, newer than supported
  s.Read(bytes);
  EXPECT_EQ(s.version, 0x02330362);
  EXPECT_EQ(s.sampleCount, 0);
  // Read limits the point to 10 s and level 100 and the pan to -100, as Write does.
  EXPECT_EQ(s.layers[0].points[0].time, 10.0);
  EXPECT_EQ(s.layers[0].points[0].level, 100);
  EXPECT_EQ(s.layers[0].pan, -100);

  // Reverse 2 is not reversed; oscillator values are not limited.
  GralmixSound t;
  // The FM part carries values beyond the limits Write applies, and Read keeps them as given.
  t.Read(Design({0x00, 0x01, 0x20, 0x02, 0x02, 0xA9, 0xF5, 0x1A, 0xC4, 0x13, 0xD1, 0x0F}));
  EXPECT_FALSE(t.layers[0].fm.reverse);
  EXPECT_EQ(t.layers[0].fm.frequency, 44100.1);
  EXPECT_EQ(t.layers[0].fm.volume, 250.0);
  EXPECT_EQ(t.layers[0].fm.offset, 200.1);
}

TEST(GralmixSoundFormat, BadBytesThrowTheDocumentedErrors) {
  // NotDesign and OutOfRange name the two KSTREXCEPTION values expected. EndsInValue expects
  // std::out_of_range instead. The cases show the split: cutting off a flags or pan byte counts as
  // not a design, while cutting off inside the sample count, a point or an oscillator throws
  // std::out_of_range.
  enum Expect { NotDesign, OutOfRange, EndsInValue };
  Bytes shortMagic = {'G', 'R', 'A', 'L', 'M', 'I', 'X', '-', 0x62, 0x03, 0x33};
  Bytes wrongMagic = Design({0x00, 0x00});
  wrongMagic[7] = '_';
  const struct {
    const char* name;
    Bytes bytes;
    Expect expect;
  } cases[] = {
      {"empty", {}, NotDesign},
      {"11 bytes", shortMagic, NotDesign},
      {"wrong magic", wrongMagic, NotDesign},
      {"ends where the flags belong", Design({0x00, 0x02, 0x00}), NotDesign},
      {"ends where the pan belongs", Design({0x00, 0x01, 0x08}), NotDesign},
      {"varint of six bytes", Design({0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00}), NotDesign},
      {"five layers", Design({0x00, 0x05}), OutOfRange},
      {"huge layer count", Design({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), OutOfRange},
      {"four points", Design({0x00, 0x01, 0x04, 0x04}), OutOfRange},
      {"wave type 17", Design({0x00, 0x01, 0x10, 0x11, 0, 0, 0, 0}), OutOfRange},
      {"ends inside the sample count", Design({0x80}), EndsInValue},
      {"nothing after the version", Design({}), EndsInValue},
      {"ends inside a point", Design({0x00, 0x01, 0x04, 0x01, 0x05}), EndsInValue},
      {"oscillator of type and reverse only", Design({0x00, 0x01, 0x10, 0x01, 0x00}), EndsInValue},
  };
  for (const auto& c : cases) {
    GralmixSound s;
    try {
      s.Read(c.bytes);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (gmxio::KSTREXCEPTION e) {
      EXPECT_EQ(e, c.expect == NotDesign ? gmxio::KSTREXCEPTION_NOT_DESIGN
                                         : gmxio::KSTREXCEPTION_OUT_OF_RANGE)
          << c.name;
      // Reaching here in an EndsInValue case means the reader threw its own exception where
      // std::out_of_range was expected.
      EXPECT_NE(c.expect, EndsInValue) << c.name;
    } catch (const std::out_of_range&) {
      EXPECT_EQ(c.expect, EndsInValue) << c.name;
    }
  }
  // Type 16 and three points are the largest accepted values.
  GralmixSound ok;
  EXPECT_NO_THROW(ok.Read(Design({0x00, 0x01, 0x14, 0x03, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0})));
  EXPECT_EQ(ok.layers[0].main.type, 16);
}

TEST(GralmixSoundFormat, EnabledLayersAreWrittenOneAfterAnotherAndReadBackFirst) {
  GralmixSound s;
  s.layerEnabled[1] = true;
  s.layers[1].main.type = 2;
  s.layerEnabled[3] = true;
  s.layers[3].pan = 25;
  Bytes bytes;
  s.Write(bytes);
  // Byte 15 is the layer count, after the 12-byte prefix and the 3-byte varint of the default
  // 44100 samples.
  EXPECT_EQ(bytes[15], 2);
  GralmixSound back;
  back.Read(bytes);
  EXPECT_TRUE(back.layerEnabled[0]);
  EXPECT_TRUE(back.layerEnabled[1]);
  EXPECT_FALSE(back.layerEnabled[2]);
  EXPECT_FALSE(back.layerEnabled[3]);
  EXPECT_EQ(back.layers[0].main.type, 2);
  EXPECT_EQ(back.layers[1].pan, 25);
  EXPECT_EQ(back.layers[3].pan, 0);
}

TEST(GralmixSoundFormat, RoundTripKeepsADesignInRange) {
  GralmixSound s;
  s.sampleCount = 123456;
  s.layerEnabled = {true, true, false, true};
  int n = 0;
  // The modulo steps keep every value inside the writer's limits. They give times up to 10.000 s,
  // levels up to 100, types 1 to 16, frequencies up to 44100.0, volumes up to 200.0 and offsets up
  // to 100.0. The pans are -50, -100 and 61 for layers 0, 1 and 3.
  for (int l : {0, 1, 3}) {
    auto& layer = s.layers[l];
    layer.pan = l == 1 ? -100 : 37 * l - 50;
    for (auto& p : layer.points) {
      p.time = (++n * 1237 % 10001) / 1000.0;
      p.level = n * 17 % 101;
    }
    for (int k = 0; k < 3; ++k) {
      auto& o = layer.Oscillator(k);
      o.type = (l * 3 + k) % 16 + 1;
      o.reverse = (k + l) % 2 == 1;
      o.frequency = (n * 7919 % 441001) / 10.0;
      o.volume = (n * 131 % 2001) / 10.0;
      o.offset = (n * 71 % 1001) / 10.0;
      ++n;
    }
  }
  const GralmixSound before(s);
  Bytes bytes;
  s.Write(bytes);
  EXPECT_TRUE(GralmixSound::SameDesign(before, s));  // nothing needed limiting
  // Layer 3 comes back as layer 2.
  GralmixSound expected(before);
  expected.layerEnabled = {true, true, true, false};
  expected.layers[2] = before.layers[3];
  expected.layers[3] = gmxio::SoundLayer();
  GralmixSound back;
  back.Read(bytes);
  EXPECT_TRUE(GralmixSound::SameDesign(expected, back));
  Bytes again;
  back.Write(again);
  // Writing the read-back design gives the same bytes, so the format is stable once a design is in
  // range and packed into the first slots.
  EXPECT_EQ(again, bytes);
}
