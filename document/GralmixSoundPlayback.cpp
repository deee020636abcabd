#include "document/GralmixSound.h"

namespace gmxio {

// Placeholder until the audio output lands: nothing plays, so there is nothing to stop.
void GralmixSound::Stop() {}

void GralmixSound::Play(double /*ratio*/) { Stop(); }

}  // namespace gmxio
