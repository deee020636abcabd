#include "session/SessionHooks.h"

namespace editing {

SessionHooks::~SessionHooks() = default;

void SessionHooks::Play(gmxio::GralmixSound& result) {
  result.Play(1.0);
}

}  // namespace editing
