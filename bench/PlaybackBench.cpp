// How long SoundPlayer::Play and SoundPlayer::Stop hold the caller (the
// window) for a 10 s stereo sound, at the lowest, the unchanged and the
// highest keyboard ratio, on the SDL device. Run with SDL_AUDIODRIVER=dummy
// to need no sound card. Each call is timed on its own; the "median_ms"
// counter is the median call, "max_ms" the slowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ratios as sixteenths: 1/16 (key 0), 1 (key 48), 32 (key 108).
double RatioOf(const benchmark::State& state) {
  return state.range(0) / 16.0;
}

void TenSecondSound(gmxio::GralmixSound& sound) {
  sound.sampleCount = 441000;
  sound.layerEnabled[0] = true;
  gmxio::SoundLayer& layer = sound.layers[0];
  layer.main.type = 1;
  layer.main.frequency = 440.0;
  layer.main.volume = 100.0;
  layer.pan = 30;
  layer.points[0] = {true, 0.0, 100};
  layer.points[1] = {true, 10.0, 100};
  layer.points[2] = {true, 0.0, 0};
  sound.Build();  // stereo, 44100 Hz, 16 bits: 1764000 bytes of PCM
}

void Report(benchmark::State& state, std::vector<double>& seconds) {
  std::sort(seconds.begin(), seconds.end());
  if (seconds.empty()) return;
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
  state.counters["max_ms"] = seconds.back() * 1e3;
}

// Lets the sound play for 0 to 28 ms, so that calls meet the audio thread at
// every point of its 23 ms cycle, also while it converts.
void LetItPlay(int iteration) {
  std::this_thread::sleep_for(std::chrono::milliseconds(iteration * 7 % 29));
}

// Each play cuts off the one before, as when the user slides across the keys.
void BM_Play(benchmark::State& state) {
  gmxio::GralmixSound sound;
  TenSecondSound(sound);
  const double ratio = RatioOf(state);
  gmxio::SoundPlayer::Play(sound, ratio);  // the first play opens the device
  std::vector<double> seconds;
  for (auto _ : state) {
    LetItPlay(static_cast<int>(seconds.size()));
    const auto start = Clock::now();
    gmxio::SoundPlayer::Play(sound, ratio);
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
  }
  gmxio::SoundPlayer::Stop();
  Report(state, seconds);
}
BENCHMARK(BM_Play)->Arg(1)->Arg(16)->Arg(512)->UseManualTime()->Iterations(200)->Unit(
    benchmark::kMillisecond);

void BM_Stop(benchmark::State& state) {
  gmxio::GralmixSound sound;
  TenSecondSound(sound);
  gmxio::SoundPlayer::Play(sound, 1.0);  // the first play opens the device
  const double ratio = RatioOf(state);
  std::vector<double> seconds;
  for (auto _ : state) {
    gmxio::SoundPlayer::Play(sound, ratio);
    LetItPlay(static_cast<int>(seconds.size()));
    const auto start = Clock::now();
    gmxio::SoundPlayer::Stop();
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    seconds.push_back(took.count());
  }
  Report(state, seconds);
}
BENCHMARK(BM_Stop)->Arg(1)->Arg(16)->Arg(512)->UseManualTime()->Iterations(200)->Unit(
    benchmark::kMillisecond);

}  // namespace
