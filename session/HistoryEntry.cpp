#include "session/HistoryEntry.h"

#include <ctime>

namespace editing {

// The document's copy constructor copies the design and the quality and leaves the image out.
HistoryEntry::HistoryEntry(const std::string& name, bool saved, const gmxio::GralmixSound& document,
                           const std::string& path)
    : sound(document), name(name), path(path), saved(saved) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
  }
}

}  // namespace editing
