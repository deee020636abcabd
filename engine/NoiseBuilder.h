#pragma once

#include "NoiseDesign.h"
#include "PcmBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace noise {

constexpr int kWaveTableLength = 441;  // one cycle: 100 Hz at 44100 samples per second
constexpr int kRandomTableLength = 44100;
constexpr int kFrequencyTableLength = 3072;  // 192 pitch steps per octave, 1.0 at entry 1536

// Owns the wave tables, the random table and the pitch-factor table, and renders designs.
class NoiseBuilder {
 public:
  // Builds every table; true at once when already ready.
  bool Init();
  // Frees every table and clears the ready state; safe on a builder that never became ready.
  void Release();
  bool IsReady() const { return ready_; }

  // The table of a wave type (441 entries; 44100 for Random); nullptr for Random2,
  // out-of-range types or when not ready.
  const std::int16_t* Table(int waveType) const;
  const std::int16_t* RandomTable() const;  // 44100 entries
  const float* FrequencyTable() const;      // 3072 entries

  // Clamps the design in place and renders it; nullptr when not ready, on an unsupported
  // format (bits other than 8/16, channels other than 1/2, a rate below 1) or out of memory.
  std::unique_ptr<PcmBuffer> Render(NoiseDesign& design, int channels, int samplesPerSecond,
                                    int bitsPerSample) const;

  // The same with a reason: a ResultCode (0 on success), for callers that want to know.
  std::unique_ptr<PcmBuffer> Render(NoiseDesign& design, int channels, int samplesPerSecond,
                                    int bitsPerSample, int& resultCode) const;

  // Where a render puts its bytes: given their number, returns the first of that many writable
  // bytes (nullptr, or a thrown std::bad_alloc, for out of memory).
  using Placement = std::function<std::uint8_t*(std::size_t bytes)>;

  // Clamps the design in place and renders it straight into the caller's storage, which it asks
  // for once the size is known and then writes in full. Returns a ResultCode (0 on success);
  // frameCount, when given, receives the number of frames written.
  int RenderTo(NoiseDesign& design, int channels, int samplesPerSecond, int bitsPerSample,
               const Placement& place, int* frameCount = nullptr) const;

 private:
  void FillTables();

  bool ready_ = false;
  std::vector<std::int16_t> slots_[kWaveTypeCount];
  std::vector<float> frequencies_;
};

}  // namespace noise
