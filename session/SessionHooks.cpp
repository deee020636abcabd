#include "session/SessionHooks.h"

namespace editing {

SessionHooks::~SessionHooks() = default;

void SessionHooks::Play(gmxio::GralmixSound& result) {
  result.Play(1.0);
}

void SessionHooks::AddHistoryEntry(const std::string&, bool, const gmxio::GralmixSound&,
                                   const std::string&) {}

}  // namespace editing
