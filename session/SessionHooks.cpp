/*
 * Default hooks: Play sends the build to the sound player.
 */
#include "session/SessionHooks.h"

#include "playback/SoundPlayer.h"

namespace editing {

SessionHooks::~SessionHooks() = default;

void SessionHooks::Play(gmxio::GralmixSound& result) {
  gmxio::SoundPlayer::Play(result, 1.0);
}

}  // namespace editing
