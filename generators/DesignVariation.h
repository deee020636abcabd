#pragma once

#include <cstdint>

#include "design/DesignFields.h"
#include "design/GralmixSound.h"
#include "generators/SeededRandom.h"

namespace gmxio {

// Makes small random changes to a design: on every switched-on layer its pan, its envelope
// points' times and levels, and the frequency, volume and offset of every oscillator that has a
// wave. Volumes, offsets, levels and pan move by up to ±amount of their field's range;
// frequencies and envelope times, whose ranges (0 to 44100 Hz, 0 to 10 s) are far wider than
// any one sound uses, by up to ±amount of their own value. Each result is clamped to the
// field's range and rounded to its digits (DesignFields::Round), as the editor's fields do.
// Wave types, switches, the length and switched-off layers stay as they are. The same seed gives
// the same sequence of designs on every machine. The editor's Mutate and `vary` both use it.
class DesignVariation {
 public:
  static constexpr double kDefaultAmount = 0.1;

  DesignVariation(double amount, std::uint64_t seed);

  // Changes design in place; each call continues the random sequence.
  void Apply(GralmixSound& design);

 private:
  // The field moves by up to ±amount of width, then takes its rounding.
  void Spread(GralmixSound& design, const DesignFields::Field& field, double width);

  double amount_;
  SeededRandom random_;
};

}  // namespace gmxio
