// The category generators: what a listener would name each category by, measured on the built
// sounds of many seeds; pinned designs against silent drift; the seeded sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "design/GralmixSound.h"
#include "engine/NoiseDesign.h"
#include "generators/SoundGenerator.h"

namespace {

using gmxio::GralmixSound;
using gmxio::SoundCategory;
using gmxio::SoundGenerator;

// The built sound as one mono signal (left plus right), at 44100 frames per second.
std::vector<double> Built(GralmixSound& design) {
  design.channels = gmxio::GMXCHANNEL_STEREO;
  design.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_44100;
  design.bitsPerSample = gmxio::GMXSAMPLEBIT_16;
  EXPECT_FALSE(design.Build());
  std::vector<double> mono;
  const std::uint8_t* pcm = design.image.data() + design.pcmOffset;
  for (int at = 0; at + 3 < design.pcmSize; at += 4) {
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
  return (a.last - a.first + 1) / 44100.0;
}

// Sign changes per frame between two frames (zero samples keep the last sign).
double CrossingRate(const std::vector<double>& x, std::size_t begin, std::size_t end) {
  int crossings = 0;
  int sign = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int s = x[i] > 0 ? 1 : x[i] < 0 ? -1 : 0;
    if (s != 0 && sign != 0 && s != sign) ++crossings;
    if (s != 0) sign = s;
  }
  return static_cast<double>(crossings) / static_cast<double>(end - begin);
}

// Pitch over the last fifth of the audible part against the first fifth, by crossing rates.
double PitchRatio(const std::vector<double>& x) {
  const Audible a = AudiblePart(x);
  const std::size_t fifth = (a.last - a.first) / 5;
  return CrossingRate(x, a.last - fifth, a.last) / CrossingRate(x, a.first, a.first + fifth);
}

// 1 minus the strongest normalised self-similarity at lags of 10 to 50 ms (the periods of tones
// from 20 to 100 Hz and their multiples) over 0.1 s from the loudest part: near 0 for a tone,
// near 1 for noise.
double Noisiness(const std::vector<double>& x) {
  const Audible a = AudiblePart(x);
  const std::size_t begin = a.first + (a.last - a.first) / 20, window = 4410;
  double best = 0;
  for (std::size_t lag = 441; lag <= 2205; lag += 7) {
    if (begin + window + lag > x.size()) break;
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = begin; i < begin + window; ++i) {
      xy += x[i] * x[i + lag];
      xx += x[i] * x[i];
      yy += x[i + lag] * x[i + lag];
    }
    if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
  }
  return 1 - best;
}

enum class Measure { PitchRatio, Seconds, Noisiness };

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

// One cycle of a tone: its middle (seconds) and its frequency (Hz).
struct Cycle {
  double at;
  double hz;
};

// The cycles of a tone between its rising zero crossings (each wave a tonal category plays
// crosses zero upwards once per cycle; zero samples keep the last sign), each crossing placed
// between its two samples by linear interpolation. Only cycles louder than a fiftieth of the
// peak count.
std::vector<Cycle> Cycles(const std::vector<double>& x) {
  double peak = 0;
  for (const double v : x) peak = std::max(peak, std::fabs(v));
  std::vector<double> crossings;  // in frames
  std::size_t lastNegative = 0;
  bool negative = false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] < 0) {
      negative = true;
      lastNegative = i;
    } else if (x[i] > 0 && negative) {
      negative = false;
      const double a = x[lastNegative], b = x[i];
      crossings.push_back(i == lastNegative + 1 ? lastNegative + -a / (b - a)
                                                : (lastNegative + i) / 2.0);
    }
  }
  std::vector<Cycle> cycles;
  for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
    double loudest = 0;
    const auto begin = static_cast<std::size_t>(crossings[k]);
    const auto end = static_cast<std::size_t>(crossings[k + 1]) + 1;
    for (std::size_t i = begin; i < end && i < x.size(); ++i) {
      loudest = std::max(loudest, std::fabs(x[i]));
    }
    if (loudest < peak / 50) continue;
    cycles.push_back({(crossings[k] + crossings[k + 1]) / 2 / 44100.0,
                      44100.0 / (crossings[k + 1] - crossings[k])});
  }
  return cycles;
}

// The pitch (log2 Hz) of the cycles between two times: their count over their whole length, so
// that a crossing placed a sample early or late matters once, not once per cycle.
double PitchBetween(const std::vector<Cycle>& cycles, double from, double to) {
  double count = 0, seconds = 0;
  for (const Cycle& c : cycles) {
    if (c.at < from || c.at > to) continue;
    count += 1;
    seconds += 1 / c.hz;
  }
  return std::log2(count / seconds);
}

// A straight line through the pitches (log2 Hz) of the cycles against time, fitted twice: the
// second time without the cycles more than a tenth of an octave off the first line.
struct Line {
  double at0 = 0, slope = 0;
};
Line PitchLine(const std::vector<Cycle>& cycles) {
  Line line;
  for (int pass = 0; pass < 2; ++pass) {
    double n = 0, st = 0, sp = 0, stt = 0, stp = 0;
    for (const Cycle& c : cycles) {
      const double p = std::log2(c.hz);
      if (pass == 1 && std::fabs(p - (line.at0 + line.slope * c.at)) > 0.1) continue;
      n += 1;
      st += c.at;
      sp += p;
      stt += c.at * c.at;
      stp += c.at * p;
    }
    line.slope = (n * stp - st * sp) / (n * stt - st * st);
    line.at0 = (sp - line.slope * st) / n;
  }
  return line;
}

// The pitch of the first layer alone at the sound's start and end, in Hz: a saw ramp moves it
// by equal steps of log pitch over time, so a line through its cycles is read at both ends; a
// stepped ramp (a rectangle or a stepped saw) holds a note at each end, read over the first and
// last tenth of the sound.
struct Ramp {
  double startHz, endHz;
};
Ramp FirstLayerRamp(const GralmixSound& design) {
  GralmixSound alone = design;
  for (int l = 1; l < GralmixSound::kLayerCount; ++l) alone.layerEnabled[l] = false;
  const std::vector<Cycle> cycles = Cycles(Built(alone));
  const double seconds = design.LengthSeconds();
  if (design.layers[0].fm.type == noise::WaveSaw) {
    const Line line = PitchLine(cycles);
    return {std::exp2(line.at0), std::exp2(line.at0 + line.slope * seconds)};
  }
  return {std::exp2(PitchBetween(cycles, 0, seconds / 10)),
          std::exp2(PitchBetween(cycles, seconds * 9 / 10, seconds))};
}

// What the README's table of categories promises for the tonal ones: where the first layer's
// pitch starts, and how far it moves by the end (in octaves, up or down), over many seeds.
TEST(SoundGeneratorTest, TonalCategoriesStartAndMoveAsTheirTableSays) {
  const struct {
    SoundCategory category;
    double lowestHz, highestHz;
    double leastOctaves, mostOctaves;  // negative: falling
  } cases[] = {
      {SoundCategory::Laser, 700, 2500, -2.5, -1.25},
      {SoundCategory::Jump, 150, 500, 1, 2},
      {SoundCategory::Powerup, 250, 700, 1, 2},
      {SoundCategory::Pickup, 700, 1800, 3 / 12.0, 7 / 12.0},  // a minor third to a fifth
  };
  // Measuring from zero crossings over a few milliseconds: within 1.5 % and 0.03 octaves.
  constexpr double kHz = 0.015, kOctaves = 0.03;
  for (const auto& c : cases) {
    const char* name = SoundGenerator::Name(c.category);
    SoundGenerator generator(27);
    double lowest = 1e9, highest = 0, least = 1e9, most = -1e9;
    for (int i = 0; i < 80; ++i) {
      GralmixSound design;
      generator.Generate(c.category, design);
      const Ramp ramp = FirstLayerRamp(design);
      const double octaves = std::log2(ramp.endHz / ramp.startHz);
      EXPECT_GE(ramp.startHz, c.lowestHz * (1 - kHz)) << name << " design " << i;
      EXPECT_LE(ramp.startHz, c.highestHz * (1 + kHz)) << name << " design " << i;
      EXPECT_GE(octaves, c.leastOctaves - kOctaves) << name << " design " << i;
      EXPECT_LE(octaves, c.mostOctaves + kOctaves) << name << " design " << i;
      lowest = std::min(lowest, ramp.startHz);
      highest = std::max(highest, ramp.startHz);
      least = std::min(least, octaves);
      most = std::max(most, octaves);
    }
    // The draws cover most of each range.
    const double width = c.highestHz - c.lowestHz, span = c.mostOctaves - c.leastOctaves;
    EXPECT_LE(lowest, c.lowestHz + width / 4) << name;
    EXPECT_GE(highest, c.highestHz - width / 4) << name;
    EXPECT_LE(least, c.leastOctaves + span / 3) << name;
    EXPECT_GE(most, c.mostOctaves - span / 3) << name;
    std::printf("%s: starts %.0f to %.0f Hz, moves %.3f to %.3f octaves\n", name, lowest, highest,
                least, most);
  }
}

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

TEST(SoundGeneratorTest, TheFirstDesignOfSeedOneStaysTheSame) {
  const struct {
    SoundCategory category;
    const char* bytes;
  } cases[] = {
      {SoundCategory::Pickup,
       "4752414C4D49582D62033301A06E023C03036496015CA70100FE0700A66B89070003011F32003C03036496015C"
       "A70100FB0100F9A001A8040003011F3200"},
      {SoundCategory::Laser,
       "4752414C4D49582D62033301A06E033C030364830146BA0100020500893E89070002001FDC01007C0303648301"
       "46BA01001F0300841F83040002001FDC010007008E04D903007C030364830146BA0100110200927C9F04000200"
       "1FDC01000100DB01960300"},
      {SoundCategory::Explosion,
       "4752414C4D49582D62033301E4C603047C030964A20153FD0800F90800BA5FF2068B0402000723000400DD01DB"
       "04007C030164AA015CFD0800DB080091A201CE04F406020007050008008901BB03007C031164B50160E2080011"
       "0800877BB4048D03020007230004008702A205007C030264820163A40900F70400C685019505C7060200071A00"
       "0400F602C30300"},
      {SoundCategory::Powerup,
       "4752414C4D49582D62033301FAFE01033C030364A0044CC10100020E008E3B89070002010DB401007C030364A0"
       "044CC101001F0100C71D83040002010DB401000700DB019503007C030364A0044CC101001103009C769F040002"
       "010DB40100010058E30200"},
      {SoundCategory::Hit,
       "4752414C4D49582D62033301823E033C0300641C46980100020800A3D00189078B0402003735003C030264175F"
       "9B0100DD0400B7EC018304A7010200374E003C03016418349B01002804009BE10197039E020200370500"},
      {SoundCategory::Jump,
       "4752414C4D49582D62033301BD7F023C030564B7015CB60100FE0100922889070002011BB401003C030564B701"
       "5CB60100FB07009B3CA8040002011BB40100"},
      {SoundCategory::Blip,
       "4752414C4D49582D62033301BA22021C0303643D512400FB0100A57A8A06001C0303643D512400FC0A00B7B701"
       "F10300"},
  };
  for (const auto& c : cases) {
    GralmixSound design;
    SoundGenerator(1).Generate(c.category, design);
    EXPECT_EQ(Hex(design), c.bytes) << SoundGenerator::Name(c.category);
  }
}

TEST(SoundGeneratorTest, OneSeedGivesOneSequenceAndKeepsTheBuildQuality) {
  SoundGenerator a(5), b(5), other(6);
  GralmixSound x, y, z;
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
  EXPECT_EQ(SoundGenerator::NameList(), "pickup, laser, explosion, powerup, hit, jump, blip");
  SoundCategory category = SoundCategory::Blip;
  EXPECT_TRUE(SoundGenerator::FromName("explosion", category));
  EXPECT_EQ(category, SoundCategory::Explosion);
  for (const char* wrong : {"", "Explosion", "explosions", "coin"})
    EXPECT_FALSE(SoundGenerator::FromName(wrong, category)) << wrong;
}

}  // namespace
