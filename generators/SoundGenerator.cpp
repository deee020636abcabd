#include "generators/SoundGenerator.h"

#include <algorithm>
#include <array>

#include "engine/DesignLimits.h"
#include "engine/FieldSpec.h"
#include "engine/NoiseDesign.h"

namespace gmxio {

namespace {

using Limits = noise::DesignLimits;

struct Range {
  int lowest;
  int highest;
};

// A short list of wave types to pick from (0 ends it).
using Waves = std::array<int, 4>;

// How a category's sounds are drawn. Frequencies are in tenths of a hertz, volumes in tenths of
// a percent, times in milliseconds, lengths in hundredths of a second: the fields' own digits.
using noise::FieldId;
static_assert(noise::Spec(FieldId::Frequency).decimals == 1 &&
                  noise::Spec(FieldId::Volume).decimals == 1 &&
                  noise::Spec(FieldId::Offset).decimals == 1 &&
                  noise::Spec(FieldId::PointSeconds).decimals == 3 &&
                  noise::Spec(FieldId::SampleCount).decimals == 2,
              "the recipes draw every value on its field's digits");
struct Recipe {
  SoundCategory category;
  const char* name;
  Range lengthMs;
  Range layers;
  Waves mainWaves;
  // The first layer's main oscillator: for noise layers its frequency, for tonal layers the
  // pitch the sound starts at (the oscillator's frequency is the middle of the ramp).
  Range frequency;
  // A layer after the first: true draws its own frequency from the range (noise layers), false
  // plays the first layer's frequency at an interval above or below (tonal layers).
  bool independentLayers;
  // The pitch ramp: the FM oscillator runs one cycle over the whole sound. "Saw" falls, so it
  // makes the pitch fall; reversed it rises. No wave means no ramp.
  Waves rampWaves;
  bool rampReversed;
  // How far the pitch moves from start to end: for noise layers the FM volume (tenths of a
  // percent), for tonal ones in whole semitones.
  Range rampVolume;
  // The envelope: rises to 100 % in the attack, moves to the sustain level by the end of the
  // hold (a share of the length in percent), then falls to 0 at the end of the sound.
  Range attackMs;
  Range holdPercent;
  Range sustainLevel;
  Range mainVolume;  // the first layer's; the others play at 40 to 80 % of it
  // A volume oscillator on some layers (a tremolo or a rumble).
  int tremoloChance;  // percent
  Waves tremoloWaves;
  Range tremoloFrequency;
  Range tremoloVolume;
};

constexpr std::array<Recipe, SoundGenerator::kCategoryCount> kRecipes = {{
    {SoundCategory::Pickup,
     "pickup",
     {150, 450},
     {1, 2},
     {noise::WaveRectangle, noise::WaveRect4, noise::WaveSine, noise::WaveTriangle},
     {7000, 18000},
     false,
     {noise::WaveRectangle},
     true,
     {3, 7},
     {0, 5},
     {40, 70},
     {60, 100},
     {600, 1000},
     0,
     {},
     {0, 0},
     {0, 0}},
    {SoundCategory::Laser,
     "laser",
     {150, 450},
     {1, 3},
     {noise::WaveSaw, noise::WaveRectangle, noise::WaveRect8, noise::WaveSaw2},
     {7000, 25000},
     false,
     {noise::WaveSaw},
     false,
     {16, 30},
     {0, 10},
     {10, 50},
     {50, 100},
     {600, 1000},
     30,
     {noise::WaveSine, noise::WaveTriangle},
     {200, 600},
     {200, 600}},
    {SoundCategory::Explosion,
     "explosion",
     {700, 1800},
     {2, 4},
     {noise::WaveRandom, noise::WaveRandom2},
     {2000, 25000},
     true,
     {noise::WaveSaw},
     false,
     {0, 80},
     {0, 20},
     {5, 20},
     {70, 100},
     {500, 1000},
     50,
     {noise::WaveRandom2, noise::WaveRandom},
     {100, 400},
     {300, 800}},
    {SoundCategory::Powerup,
     "powerup",
     {400, 1000},
     {1, 3},
     {noise::WaveRectangle, noise::WaveSine, noise::WaveTriangle, noise::WaveSaw4},
     {2500, 7000},
     false,
     {noise::WaveSaw8, noise::WaveSaw},
     true,
     {13, 24},
     {0, 10},
     {50, 80},
     {60, 100},
     {600, 1000},
     50,
     {noise::WaveSine, noise::WaveTriangle},
     {80, 250},
     {200, 500}},
    {SoundCategory::Hit,
     "hit",
     {80, 250},
     {1, 3},
     {noise::WaveRandom, noise::WaveRandom2},
     {8000, 50000},
     true,
     {noise::WaveSaw},
     false,
     {0, 120},
     {0, 2},
     {0, 20},
     {50, 100},
     {600, 1000},
     0,
     {},
     {0, 0},
     {0, 0}},
    {SoundCategory::Jump,
     "jump",
     {200, 500},
     {1, 2},
     {noise::WaveRectangle, noise::WaveRect3, noise::WaveTriangle, noise::WaveSine},
     {1500, 5000},
     false,
     {noise::WaveSaw},
     true,
     {13, 24},
     {0, 10},
     {40, 80},
     {60, 100},
     {600, 1000},
     0,
     {},
     {0, 0},
     {0, 0}},
    {SoundCategory::Blip,
     "blip",
     {40, 150},
     {1, 2},
     {noise::WaveRectangle, noise::WaveSine, noise::WaveTriangle, noise::WaveRect4},
     {4000, 16000},
     false,
     {},
     false,
     {0, 0},
     {0, 3},
     {20, 70},
     {60, 100},
     {600, 1000},
     0,
     {},
     {0, 0},
     {0, 0}},
}};

const Recipe& RecipeOf(SoundCategory category) {
  return kRecipes[static_cast<std::size_t>(category)];
}

int Pick(SeededRandom& random, const Waves& waves) {
  const auto count = std::count_if(waves.begin(), waves.end(), [](int w) { return w != 0; });
  return waves[static_cast<std::size_t>(random.Between(0, static_cast<int>(count) - 1))];
}

int Draw(SeededRandom& random, const Range& range) {
  return random.Between(range.lowest, range.highest);
}

// Intervals of a tonal layer against the first: octave up, fifth up, octave down, a slight
// detune; as numerator and denominator.
constexpr std::array<std::array<int, 2>, 4> kIntervals = {{{2, 1}, {3, 2}, {1, 2}, {101, 100}}};

double Tenths(int tenths) {
  return tenths / 10.0;
}

// 2^(k/24) in ten-thousandths: the ratio of k quarter tones, up to 30.
constexpr std::array<int, 31> kQuarterTones = {
    10000, 10293, 10595, 10905, 11225, 11554, 11892, 12241, 12599, 12968, 13348,
    13740, 14142, 14557, 14983, 15422, 15874, 16339, 16818, 17311, 17818, 18340,
    18877, 19431, 20000, 20586, 21189, 21810, 22449, 23107, 23784};

// An FM oscillator at full scale moves the pitch by 12800 / 3072 octaves (the engine's pitch
// table has 3072 FM units to the octave) each way, so at a volume of v percent the pitch spans
// v semitones from one extreme to the other.
constexpr int kFmVolumePerSemitone = 10;  // tenths of a percent

// The frequency (tenths of a hertz) of a ramp's middle that starts at start and moves by
// semitones, up when rising.
int RampMiddle(int start, int semitones, bool rising) {
  const int ratio = kQuarterTones[static_cast<std::size_t>(semitones)];
  return rising ? (start * ratio + 5000) / 10000 : (start * 10000 + ratio / 2) / ratio;
}

}  // namespace

const char* SoundGenerator::Name(SoundCategory category) {
  return RecipeOf(category).name;
}

bool SoundGenerator::FromName(const std::string& name, SoundCategory& category) {
  for (const Recipe& recipe : kRecipes) {
    if (name == recipe.name) {
      category = recipe.category;
      return true;
    }
  }
  return false;
}

std::string SoundGenerator::NameList() {
  std::string list;
  for (const Recipe& recipe : kRecipes)
    list += (list.empty() ? "" : ", ") + std::string(recipe.name);
  return list;
}

void SoundGenerator::Generate(SoundCategory category, GralmixSound& design) {
  const Recipe& recipe = RecipeOf(category);
  GralmixSound fresh;
  fresh.channels = design.channels;
  fresh.samplesPerSecond = design.samplesPerSecond;
  fresh.bitsPerSample = design.bitsPerSample;

  // Whole hundredths of a second, as the editor's length field shows them.
  const int lengthMs =
      10 * random_.Between(recipe.lengthMs.lowest / 10, recipe.lengthMs.highest / 10);
  fresh.sampleCount = lengthMs * (Limits::kSampleCountRate / 100) / 10;
  const int layerCount = Draw(random_, recipe.layers);

  // One ramp for the whole sound: one FM cycle lasts at least the sound (its frequency in tenths
  // of a hertz rounded down), so the pitch moves one way from start to end.
  SoundOscillator ramp;
  int rampSemitones = 0;
  if (recipe.rampWaves[0] != 0) {
    ramp.type = Pick(random_, recipe.rampWaves);
    ramp.reverse = recipe.rampReversed;
    ramp.frequency = Tenths(std::max(1, Limits::kSampleCountRate * 10 / fresh.sampleCount));
    const int drawn = Draw(random_, recipe.rampVolume);
    rampSemitones = recipe.independentLayers ? 0 : drawn;
    ramp.volume = Tenths(recipe.independentLayers ? drawn : drawn * kFmVolumePerSemitone);
    ramp.offset = 0.0;
  }
  // A tone starts at the drawn pitch: its oscillator sits in the middle of the ramp.
  const int start = Draw(random_, recipe.frequency);
  const int firstFrequency = recipe.independentLayers || ramp.type == 0
                                 ? start
                                 : RampMiddle(start, rampSemitones, recipe.rampReversed);
  const int firstVolume = Draw(random_, recipe.mainVolume);

  for (int l = 0; l < layerCount; ++l) {
    fresh.layerEnabled[l] = true;
    SoundLayer& layer = fresh.layers[l];
    const bool first = l == 0;

    layer.main.type = Pick(random_, recipe.mainWaves);
    int frequency = firstFrequency;
    if (!first && recipe.independentLayers) {
      frequency = Draw(random_, recipe.frequency);
    } else if (!first) {
      const auto& interval = kIntervals[static_cast<std::size_t>(random_.Between(0, 3))];
      frequency = firstFrequency * interval[0] / interval[1];
    }
    layer.main.frequency = Tenths(frequency);
    layer.main.volume = Tenths(first ? firstVolume : firstVolume * random_.Between(40, 80) / 100);
    // Noise layers start at different places of the noise, or they would play the same noise.
    const bool noise =
        layer.main.type == noise::WaveRandom || layer.main.type == noise::WaveRandom2;
    layer.main.offset = noise ? Tenths(random_.Between(0, 999)) : 0.0;
    layer.main.reverse = false;

    if (ramp.type != 0) {
      layer.fm = ramp;
      // Noise layers of their own bend each by their own amount.
      if (!first && recipe.independentLayers)
        layer.fm.volume = Tenths(Draw(random_, recipe.rampVolume));
    }
    if (recipe.tremoloChance > 0 && random_.Chance(recipe.tremoloChance)) {
      layer.volume.type = Pick(random_, recipe.tremoloWaves);
      layer.volume.frequency = Tenths(Draw(random_, recipe.tremoloFrequency));
      layer.volume.volume = Tenths(Draw(random_, recipe.tremoloVolume));
      layer.volume.offset = 0.0;
    }

    if (first || recipe.independentLayers) {
      const int attack = std::min(Draw(random_, recipe.attackMs), lengthMs);
      const int holdEnd = std::max(attack, lengthMs * Draw(random_, recipe.holdPercent) / 100);
      constexpr int kFullLevel = static_cast<int>(noise::Spec(FieldId::PointPercent).maximum);
      layer.points[0] = {true, attack / 1000.0, kFullLevel};
      layer.points[1] = {true, (holdEnd - attack) / 1000.0, Draw(random_, recipe.sustainLevel)};
      layer.points[2] = {true, (lengthMs - holdEnd) / 1000.0, 0};
    } else {
      layer.points = fresh.layers[0].points;  // tonal layers sound as one voice
    }
    layer.pan = first ? random_.Between(-10, 10) : random_.Between(-40, 40);
  }
  design = fresh;
}

}  // namespace gmxio
