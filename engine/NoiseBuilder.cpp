/*
 * Builds the lookup tables a render reads (wave shapes, a fixed random sequence and a pitch-factor
 * table) and renders a design into PCM bytes. Init fills the tables once and must succeed before
 * any render; Release frees them and returns the builder to not ready. RenderTo clamps the design,
 * checks the format, prepares a LayerState for each enabled layer, asks the caller's placement for
 * byte storage and has FrameRenderer fill it. Render wraps RenderTo with a PcmBuffer that owns the
 * bytes.
 */
#include "NoiseBuilder.h"

#include "FrameRenderer.h"
#include "LayerState.h"

#include <cmath>
#include <new>

namespace noise {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A wave value in -1..1 (limited first) becomes a table sample, truncated toward zero.
std::int16_t ToSample(double v) {
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  // The product is truncated, so 0.5 gives 16383 and 1 gives 32767; the table spans -32767..32767.
  return static_cast<std::int16_t>(v * 32767);
}

// Sum of sines of the given harmonics, each at amplitude 1/h.
void FillOvertones(std::vector<std::int16_t>& table, const int* harmonics, int count) {
  const double a = 128;
  for (int i = 0; i < kWaveTableLength; ++i) {
    double sum = 0;
    for (int k = 0; k < count; ++k) {
      const int h = harmonics[k];
      // Harmonic h has amplitude a / (h * 128) = 1/h. Sine uses only h = 1. Wherever a sum of
      // several harmonics leaves -1..1, ToSample limits it.
      sum += std::sin(2 * kPi * h * i / 441) * a / (h * 128);
    }
    sum = sum * 128 / 128;  // a volume factor of 1
    table[i] = ToSample(sum);
  }
}

void FillSaw(std::vector<std::int16_t>& table) {
  for (int i = 0; i < kWaveTableLength; ++i) {
    // Falls from 32767 at entry 0 in equal steps of 65534 / 441 per entry, truncated toward zero.
    table[i] = static_cast<std::int16_t>(32767 - static_cast<double>(i) * 65534 / 441);
  }
}

// Straight lines through (0, 0), (110, 128), (330, -128), (441, 0).
void FillTriangle(std::vector<std::int16_t>& table) {
  static const int px[] = {0, 110, 330, 441};
  static const int py[] = {0, 128, -128, 0};
  const int width = 441;
  for (int i = 0; i < kWaveTableLength; ++i) {
    const int x = i * width / 441;
    int k = 1;
    while (k < 3 && px[k] <= x) ++k;
    const int x0 = px[k - 1], y0 = py[k - 1], x1 = px[k], y1 = py[k];
    double y;
    if (x == x0) {
      y = y0;
    } else {
      y = y0 + static_cast<double>(y1 - y0) * (x - x0) / (x1 - x0);
    }
    // Scales y from -128..128 to -1..1, since the three factors multiply to 1/128. For example,
    // entry 55 gives y = 64, v = 0.5 and sample 16383.
    const double v = y * 128 * (1.0 / 128) * (1.0 / 128);
    table[i] = ToSample(v);
  }
}

struct Run {
  std::int16_t value;
  int length;
};

void FillRuns(std::vector<std::int16_t>& table, const Run* runs, int count) {
  int pos = 0;
  for (int r = 0; r < count; ++r) {
    // The runs must fill the table exactly. Each set given to this function adds up to 441, e.g.
    // 220 + 221.
    for (int j = 0; j < runs[r].length; ++j) table[pos++] = runs[r].value;
  }
}

void FillRandom(std::vector<std::int16_t>& table) {
  std::int32_t a = 0x4444;
  std::int32_t b = 0x8888;
  // Each entry is the byte-swapped low 16 bits of the sum of the two previous values. The start
  // values are fixed, so every Init yields the same sequence and renders repeat exactly.
  for (int i = 0; i < kRandomTableLength; ++i) {
    const std::int32_t s = static_cast<std::int16_t>(a) + b;
    const std::uint16_t low = static_cast<std::uint16_t>(s);
    const std::uint16_t w = static_cast<std::uint16_t>((low << 8) | (low >> 8));
    b = static_cast<std::int16_t>(a);
    a = static_cast<std::int16_t>(w);
    table[i] = static_cast<std::int16_t>(w);
  }
}

// Entry i is the float nearest to 2^((i - 1536) / 192); long double keeps the error far below
// half a float step, so the rounding to float is the correctly rounded one.
void FillFrequencies(std::vector<float>& table) {
  for (int i = 0; i < kFrequencyTableLength; ++i) {
    const long double exponent = static_cast<long double>(i - 1536) / 192;
    table[i] = static_cast<float>(std::exp2(exponent));
  }
}

}  // namespace

bool NoiseBuilder::Init() {
  // A second Init after a success does nothing. After Release, Init builds the tables again.
  if (ready_) return true;
  try {
    frequencies_.assign(kFrequencyTableLength, 0.0f);
    FillFrequencies(frequencies_);
    for (int type = 0; type < kWaveTypeCount; ++type) {
      // WaveRandom2's slot stays empty, so Table gives nullptr for it. Its oscillators are kind 2
      // and read RandomTable instead.
      if (type == WaveRandom2) continue;  // both random kinds read the random table
      const int length = type == WaveRandom ? kRandomTableLength : kWaveTableLength;
      slots_[type].assign(length, 0);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Filling writes into storage that is already sized, so it stays outside the try.
  FillTables();
  ready_ = true;
  return true;
}

void NoiseBuilder::FillTables() {
  static const int sine[] = {1};
  static const int saw2[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  static const int rectan2[] = {1, 3, 5, 7, 9, 11, 13, 15};
  FillOvertones(slots_[WaveSine], sine, 1);
  FillOvertones(slots_[WaveSaw2], saw2, 16);
  FillOvertones(slots_[WaveRectan2], rectan2, 8);
  FillSaw(slots_[WaveSaw]);
  FillTriangle(slots_[WaveTriangle]);

  static const Run none[] = {{0, 441}};
  static const Run rectangle[] = {{32767, 220}, {-32767, 221}};
  static const Run rect3[] = {{32767, 147}, {-32767, 294}};
  static const Run rect4[] = {{32767, 110}, {-32767, 331}};
  static const Run rect8[] = {{32767, 55}, {-32767, 386}};
  static const Run rect16[] = {{32767, 27}, {-32767, 414}};
  static const Run saw3[] = {{32767, 147}, {0, 147}, {-32767, 147}};
  static const Run saw4[] = {{32767, 110}, {10922, 110}, {-10922, 110}, {-32767, 111}};
  static const Run saw6[] = {{32767, 73}, {19661, 74},  {6553, 73},
                             {-6553, 74}, {-19661, 73}, {-32767, 74}};
  static const Run saw8[] = {{32767, 55}, {23405, 55},  {14043, 55},  {4681, 55},
                             {-4681, 55}, {-14043, 55}, {-23405, 55}, {-32767, 56}};
  FillRuns(slots_[WaveNone], none, 1);
  FillRuns(slots_[WaveRectangle], rectangle, 2);
  FillRuns(slots_[WaveRect3], rect3, 2);
  FillRuns(slots_[WaveRect4], rect4, 2);
  FillRuns(slots_[WaveRect8], rect8, 2);
  FillRuns(slots_[WaveRect16], rect16, 2);
  FillRuns(slots_[WaveSaw3], saw3, 3);
  FillRuns(slots_[WaveSaw4], saw4, 4);
  FillRuns(slots_[WaveSaw6], saw6, 6);
  FillRuns(slots_[WaveSaw8], saw8, 8);

  FillRandom(slots_[WaveRandom]);
}

void NoiseBuilder::Release() {
  ready_ = false;
  // Swapping with an empty vector releases the memory, which clear would keep.
  std::vector<float>().swap(frequencies_);
  for (auto& slot : slots_) std::vector<std::int16_t>().swap(slot);
}

const std::int16_t* NoiseBuilder::Table(int waveType) const {
  if (!ready_ || waveType < 0 || waveType >= kWaveTypeCount) return nullptr;
  const auto& slot = slots_[waveType];
  // An empty slot, such as WaveRandom2's, also gives nullptr.
  return slot.empty() ? nullptr : slot.data();
}

const std::int16_t* NoiseBuilder::RandomTable() const {
  return ready_ ? slots_[WaveRandom].data() : nullptr;
}

const float* NoiseBuilder::FrequencyTable() const {
  return ready_ ? frequencies_.data() : nullptr;
}

std::unique_ptr<PcmBuffer> NoiseBuilder::Render(NoiseDesign& design, int channels,
                                                int samplesPerSecond, int bitsPerSample) const {
  int code = ResultOk;
  // The result code is discarded; callers that need the reason for a null result use the other
  // overload.
  return Render(design, channels, samplesPerSecond, bitsPerSample, code);
}

std::unique_ptr<PcmBuffer> NoiseBuilder::Render(NoiseDesign& design, int channels,
                                                int samplesPerSecond, int bitsPerSample,
                                                int& resultCode) const {
  std::unique_ptr<PcmBuffer> buffer;
  try {
    buffer = std::make_unique<PcmBuffer>();
  } catch (const std::bad_alloc&) {
    resultCode = ResultOutOfMemory;
    return nullptr;
  }
  // The placement sizes the buffer's own vector, so the rendered bytes end up owned by the
  // PcmBuffer.
  const auto place = [&buffer](std::size_t bytes) {
    buffer->data.resize(bytes);
    return buffer->data.data();
  };
  resultCode =
      RenderTo(design, channels, samplesPerSecond, bitsPerSample, place, &buffer->sampleCount);
  // On failure the unique_ptr drops the buffer, along with any bytes already placed.
  if (resultCode != ResultOk) return nullptr;
  buffer->channels = channels;
  buffer->samplesPerSecond = samplesPerSecond;
  buffer->bitsPerSample = bitsPerSample;
  return buffer;
}

int NoiseBuilder::RenderTo(NoiseDesign& design, int channels, int samplesPerSecond,
                           int bitsPerSample, const Placement& place, int* frameCount) const {
  if (!ready_) return ResultNotReady;
  // Clamp runs before the format checks, so the caller's design is clamped even when the call then
  // fails.
  design.Clamp();
  if (channels < 1 || channels > 2 || samplesPerSecond < 1) return ResultUnsupportedFormat;
  if (bitsPerSample != 8 && bitsPerSample != 16) return ResultUnsupportedBits;
  // Frames at the requested rate: sampleCount is held at 44100 Hz, so 44100 samples at 22050 Hz
  // give 22050 frames. The cast below drops any fraction.
  const double frames = design.sampleCount / (44100.0 / samplesPerSecond);
  // A negative length (a sample count above 2^31 in the file) cannot be allocated.
  if (!(frames >= 0) || frames >= 2147483647.0) return ResultOutOfMemory;
  // Written as !(frames >= 0), the test also rejects NaN, and the upper bound keeps this cast
  // within int.
  const int count = static_cast<int>(frames);
  try {
    // There is one state per layer, in design order. Disabled layers keep the default state with
    // enabled false, and Render skips them.
    std::vector<LayerState> states(design.layers.size());
    const std::int16_t* tables[kWaveTypeCount];
    for (int type = 0; type < kWaveTypeCount; ++type) tables[type] = Table(type);
    for (std::size_t i = 0; i < states.size(); ++i) {
      // Disabled layers are neither clamped nor rendered; their values may be anything.
      if (!design.layers[i].enabled) continue;
      states[i].Prepare(design.layers[i], samplesPerSecond, tables, RandomTable(),
                        FrequencyTable());
    }

    // Converting to size_t before multiplying keeps the product out of int arithmetic. For
    // example, 441000 frames * 2 channels * 16 / 8 gives 1764000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(channels) *
                              static_cast<std::size_t>(bitsPerSample) / 8;
    std::uint8_t* out = place(bytes);
    // With zero bytes, a null placement is accepted and the render stores no frames.
    if (out == nullptr && bytes > 0) return ResultOutOfMemory;

    // Every frame is stored, so the storage needs no clearing first.
    FrameRenderer renderer(RandomTable(), FrequencyTable());
    renderer.Render(states, channels, bitsPerSample, count, out);
    // frameCount is optional; a null pointer skips reporting the count.
    if (frameCount != nullptr) *frameCount = count;
    return ResultOk;
  } catch (const std::bad_alloc&) {
    return ResultOutOfMemory;
  }
}

}  // namespace noise
