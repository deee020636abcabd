#pragma once

#include "engine/BuildNoise.h"
#include "engine/NoiseBuilder.h"

namespace gmxio {

// The engine's tables every build reads, and the quality last handed to the engine. The tables
// are made by the first build in the process (on whichever thread comes first; the others wait
// for it) and kept until the process ends, so builds on any thread read them without a lock.
// Making or destroying a document touches none of this.
class SoundEngine {
 public:
  // The tables, made on first use; null when they could not be made (every build then yields
  // no sound).
  static const noise::NoiseBuilder* Builder();
  // Whether a build has set the tables up yet, or tried to (without doing it).
  static bool TablesMade();

  // Quality of the last valid build (initially stereo, 44100 Hz, 16 bits).
  static noise::RenderQuality BuildQuality();
  static void SetBuildQuality(const noise::RenderQuality& quality);
};

}  // namespace gmxio
