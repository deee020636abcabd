#include "design/SoundEngine.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace gmxio {

namespace {

std::atomic<bool> tablesMade{false};

// Never freed: a build on a thread the process did not wait for may still read the tables while
// it exits.
const noise::NoiseBuilder* MakeBuilder() {
  std::unique_ptr<noise::NoiseBuilder> builder(new (std::nothrow) noise::NoiseBuilder);
  try {
    if (builder && !builder->Init()) builder.reset();
  } catch (const std::bad_alloc&) {
    builder.reset();
  }
  tablesMade = true;
  return builder.release();
}

struct LastQuality {
  std::mutex lock;
  noise::RenderQuality quality;
};

LastQuality& Last() {
  static LastQuality last;
  return last;
}

}  // namespace

const noise::NoiseBuilder* SoundEngine::Builder() {
  static const noise::NoiseBuilder* const builder = MakeBuilder();
  return builder;
}

bool SoundEngine::TablesMade() {
  return tablesMade;
}

noise::RenderQuality SoundEngine::BuildQuality() {
  LastQuality& last = Last();
  const std::lock_guard<std::mutex> hold(last.lock);
  return last.quality;
}

void SoundEngine::SetBuildQuality(const noise::RenderQuality& quality) {
  LastQuality& last = Last();
  const std::lock_guard<std::mutex> hold(last.lock);
  last.quality = quality;
}

}  // namespace gmxio
