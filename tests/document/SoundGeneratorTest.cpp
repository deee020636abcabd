// The category generators: what a listener would name each category by, measured on the built
// sounds of many seeds; pinned designs against silent drift; the seeded sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/GralmixSound.h"
#include "document/SoundGenerator.h"

namespace {

using gmxio::GralmixSound;
using gmxio::SoundCategory;
using gmxio::SoundGenerator;

// The built sound as one mono signal (left plus right), at 44100 frames per second.
std::vector<double> Built(GralmixSound& design) {
  // Forcing stereo, 44100 Hz and 16 bits fixes the layout the loop below reads, four bytes per
  // frame, whatever quality the generator left.
  design.channels = gmxio::GMXCHANNEL_STEREO;
  design.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_44100;
  design.bitsPerSample = gmxio::GMXSAMPLEBIT_16;
  EXPECT_FALSE(design.Build());
  std::vector<double> mono;
  const std::uint8_t* pcm = design.image.data() + design.pcmOffset;
  // The bound skips a trailing partial frame.
  for (int at = 0; at + 3 < design.pcmSize; at += 4) {
    // Little-endian 16-bit: the high byte is shifted up and the cast to int16_t makes it signed,
    // so bytes 0x00, 0xFF give -256.
    const auto left = static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8);
    const auto right = static_cast<std::int16_t>(pcm[at + 2] | pcm[at + 3] << 8);
    mono.push_back(static_cast<double>(left) + right);
  }
  return mono;
}

// The frames from the first to the last one louder than a twentieth of the peak.
struct Audible {
  std::size_t first = 0;
  std::size_t last = 0;
};
// The threshold is relative to the peak, so loudness does not matter; a silent or empty signal
// finds nothing and leaves both ends at 0.
Audible AudiblePart(const std::vector<double>& x) {
  double peak = 0;
  for (const double v : x) peak = std::max(peak, std::fabs(v));
  Audible a;
  bool found = false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) <= peak / 20) continue;
    if (!found) a.first = i;
    found = true;
    a.last = i;
  }
  return a;
}

double Seconds(const std::vector<double>& x) {
  const Audible a = AudiblePart(x);
  // Both ends count: first 100 and last 4509 give 4410 frames, 0.1 s; a silent sound gives one
  // frame.
  return (a.last - a.first + 1) / 44100.0;
}

// Sign changes per frame between two frames (zero samples keep the last sign).
double CrossingRate(const std::vector<double>& x, std::size_t begin, std::size_t end) {
  int crossings = 0;
  int sign = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int s = x[i] > 0 ? 1 : x[i] < 0 ? -1 : 0;
    // A zero sample keeps the previous sign, so +, 0, - counts one crossing and 0, + counts none.
    if (s != 0 && sign != 0 && s != sign) ++crossings;
    if (s != 0) sign = s;
  }
  // A tone of f Hz crosses zero 2f times a second, so its rate is about 2f / 44100 per frame.
  return static_cast<double>(crossings) / static_cast<double>(end - begin);
}

// Pitch over the last fifth of the audible part against the first fifth, by crossing rates.
double PitchRatio(const std::vector<double>& x) {
  const Audible a = AudiblePart(x);
  // With the audible part spanning frames 0 to 10000, fifth is 2000 and frames 8000 to 10000 are
  // compared with 0 to 2000; a ratio above 1 means the pitch rose.
  const std::size_t fifth = (a.last - a.first) / 5;
  return CrossingRate(x, a.last - fifth, a.last) / CrossingRate(x, a.first, a.first + fifth);
}

// 1 minus the strongest normalised self-similarity at lags of 10 to 50 ms (the periods of tones
// from 20 to 100 Hz and their multiples) over 0.1 s from the loudest part: near 0 for a tone,
// near 1 for noise.
double Noisiness(const std::vector<double>& x) {
  const Audible a = AudiblePart(x);
  // The window starts a twentieth of the way into the audible part and holds 4410 frames, 0.1 s at
  // 44100.
  const std::size_t begin = a.first + (a.last - a.first) / 20, window = 4410;
  double best = 0;
  // 441 to 2205 frames are 10 to 50 ms at 44100; the step of 7 frames thins the search.
  for (std::size_t lag = 441; lag <= 2205; lag += 7) {
    // If no lag fits before the end, best stays 0 and the sound counts as pure noise.
    if (begin + window + lag > x.size()) break;
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = begin; i < begin + window; ++i) {
      xy += x[i] * x[i + lag];
      xx += x[i] * x[i];
      yy += x[i + lag] * x[i + lag];
    }
    // The normalised correlation lies between -1 and 1, so a negative one never beats the starting
    // 0.
    if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
  }
  return 1 - best;
}

enum class Measure { PitchRatio, Seconds, Noisiness };

// Rising categories must end at least 1.15 times higher in pitch, a laser must fall to 0.7 or
// below, three categories are judged by audible length and an explosion by noisiness.
TEST(SoundGeneratorTest, EveryCategorySoundsLikeItsNameOverManySeeds) {
  const struct {
    SoundCategory category;
    Measure measure;
    double lowest, highest;
  } cases[] = {
      {SoundCategory::Jump, Measure::PitchRatio, 1.15, 8},
      {SoundCategory::Powerup, Measure::PitchRatio, 1.15, 8},
      {SoundCategory::Laser, Measure::PitchRatio, 0, 0.7},
      {SoundCategory::Pickup, Measure::Seconds, 0.1, 0.45},
      {SoundCategory::Blip, Measure::Seconds, 0.03, 0.15},
      {SoundCategory::Hit, Measure::Seconds, 0.05, 0.25},
      {SoundCategory::Explosion, Measure::Noisiness, 0.6, 1},
  };
  for (const auto& c : cases) {
    // A fresh generator on the same seed for each category makes its 40 designs a fixed set, so a
    // failure repeats.
    SoundGenerator generator(20261216);
    for (int i = 0; i < 40; ++i) {
      GralmixSound design;
      generator.Generate(c.category, design);
      const std::vector<double> sound = Built(design);
      const double value = c.measure == Measure::PitchRatio ? PitchRatio(sound)
                           : c.measure == Measure::Seconds  ? Seconds(sound)
                                                            : Noisiness(sound);
      EXPECT_GE(value, c.lowest) << SoundGenerator::Name(c.category) << " design " << i;
      EXPECT_LE(value, c.highest) << SoundGenerator::Name(c.category) << " design " << i;
    }
  }
}

// Taking the design by value lets Write run on a copy; each byte becomes two uppercase hex digits,
// and digits holds those two plus the terminator.
std::string Hex(GralmixSound design) {
  std::vector<std::uint8_t> bytes;
  design.Write(bytes);
  std::string text;
  char digits[3];
  for (const std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

// Pins the serialised first design each category gives from seed 1, so any change in generation or
// in Write's byte layout shows here.
TEST(SoundGeneratorTest, TheFirstDesignOfSeedOneStaysTheSame) {
  const struct {
    SoundCategory category;
    const char* bytes;
  } cases[] = {
      {SoundCategory::Pickup,
       "4752414C4D49582D62033301A06E023C03036496015CA70100FE0700EF5C89070003011F4B003C03036496015C"
       "A70100FB0100A68B01A8040003011F4B00"},
      {SoundCategory::Laser,
       "4752414C4D49582D62033301A06E033C030364830146BA0100020500957589070002001FC801007C0303648301"
       "46BA01001F0300CA3A83040002001FC8010007008E04D903007C030364830146BA0100110200AAEA019F040002"
       "001FC801000100DB01960300"},
      {SoundCategory::Explosion,
       "4752414C4D49582D62033301E4C603047C030964A20153FD0800F90800BA5FF2068B0402000723000400DD01DB"
       "04007C030164AA015CFD0800DB080091A201CE04F406020007050008008901BB03007C031164B50160E2080011"
       "0800877BB4048D03020007230004008702A205007C030264820163A40900F70400C685019505C7060200071A00"
       "0400F602C30300"},
      {SoundCategory::Powerup,
       "4752414C4D49582D62033301FAFE01033C030364A0044CC10100020E00932389070002010D8501007C030364A0"
       "044CC101001F0100C91183040002010D8501000700DB019503007C030364A0044CC10100110300A6469F040002"
       "010D850100010058E30200"},
      {SoundCategory::Hit,
       "4752414C4D49582D62033301823E033C0300641C46980100020800A3D00189078B0402003735003C030264175F"
       "9B0100DD0400B7EC018304A7010200374E003C03016418349B01002804009BE10197039E020200370500"},
      {SoundCategory::Jump,
       "4752414C4D49582D62033301BD7F023C030564B7015CB60100FE0100EF1789070002011B8501003C030564B701"
       "5CB60100FB0700E623A8040002011B850100"},
      {SoundCategory::Blip,
       "4752414C4D49582D62033301BA22021C0303643D512400FB0100A57A8A06001C0303643D512400FC0A00B7B701"
       "F10300"},
  };
  for (const auto& c : cases) {
    GralmixSound design;
    // A new generator per case makes every design the first of its sequence.
    SoundGenerator(1).Generate(c.category, design);
    EXPECT_EQ(Hex(design), c.bytes) << SoundGenerator::Name(c.category);
  }
}

TEST(SoundGeneratorTest, OneSeedGivesOneSequenceAndKeepsTheBuildQuality) {
  SoundGenerator a(5), b(5), other(6);
  GralmixSound x, y, z;
  // The quality set here must survive all three Generate calls, as the checks after the loop
  // require.
  x.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_11025;
  x.channels = gmxio::GMXCHANNEL_MONO;
  for (int i = 0; i < 3; ++i) {
    a.Generate(SoundCategory::Laser, x);
    b.Generate(SoundCategory::Laser, y);
    other.Generate(SoundCategory::Laser, z);
    EXPECT_TRUE(GralmixSound::SameDesign(x, y)) << i;
    EXPECT_FALSE(GralmixSound::SameDesign(x, z)) << i;
  }
  EXPECT_EQ(x.samplesPerSecond, gmxio::GMXSAMPLESPERSEC_11025);
  EXPECT_EQ(x.channels, gmxio::GMXCHANNEL_MONO);
  // Each call is a new design.
  GralmixSound next = x;
  a.Generate(SoundCategory::Laser, next);
  EXPECT_FALSE(GralmixSound::SameDesign(x, next));
}

TEST(SoundGeneratorTest, NamesOnTheCommandLine) {
  // The list's order and its separator must match exactly.
  EXPECT_EQ(SoundGenerator::NameList(), "pickup, laser, explosion, powerup, hit, jump, blip");
  SoundCategory category = SoundCategory::Blip;
  EXPECT_TRUE(SoundGenerator::FromName("explosion", category));
  EXPECT_EQ(category, SoundCategory::Explosion);
  // Names match exactly, so a capitalised, plural or unknown name and the empty string are all
  // rejected.
  for (const char* wrong : {"", "Explosion", "explosions", "coin"})
    EXPECT_FALSE(SoundGenerator::FromName(wrong, category)) << wrong;
}

}  // namespace
