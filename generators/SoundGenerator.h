#pragma once

#include <cstdint>
#include <string>

#include "design/GralmixSound.h"
#include "generators/SeededRandom.h"

namespace gmxio {

// The kinds of sound a generator makes, in the order the editor shows their buttons.
enum class SoundCategory { Pickup, Laser, Explosion, Powerup, Hit, Jump, Blip };

// Makes whole designs that sound like a category: each category draws its length, its number of
// layers, their waves, frequencies, pitch ramp, envelopes, pans and volumes from ranges of its
// own. Every value is drawn as a whole number of the field's smallest step, so the same seed
// gives the same designs on every machine, and a design is already on the editor's digits.
class SoundGenerator {
 public:
  static constexpr int kCategoryCount = 7;

  explicit SoundGenerator(std::uint64_t seed) : random_(seed) {}

  // Replaces design with a new one of the category; each call continues the random sequence.
  // The build quality of design stays as it is.
  void Generate(SoundCategory category, GralmixSound& design);

  // The category's name on the command line ("pickup", "laser", ...).
  static const char* Name(SoundCategory category);
  // The category of a name, or false for a name that is none of them.
  static bool FromName(const std::string& name, SoundCategory& category);
  // Every name, in order, separated by ", ".
  static std::string NameList();

 private:
  SeededRandom random_;
};

}  // namespace gmxio
