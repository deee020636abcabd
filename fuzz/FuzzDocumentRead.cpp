// Feeds arbitrary bytes to the document reader; what it accepts is written back, read by the
// engine and built. The first byte picks the build quality; the rest is the design.

#include "design/GralmixSound.h"
#include "engine/DesignSource.h"
#include "engine/NoiseDesign.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Long designs are cut to keep every run fast.
constexpr int kMaxFuzzSamples = 8820;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  const std::vector<std::uint8_t> bytes(data + 1, data + size);

  gmxio::GralmixSound doc;
  try {
    doc.Read(bytes);
  } catch (const gmxio::KSTREXCEPTION&) {
    return 0;
  } catch (const std::out_of_range&) {
    return 0;
  }

  doc.sampleCount = std::min(doc.sampleCount, kMaxFuzzSamples);
  std::vector<std::uint8_t> written;
  doc.Write(written);

  // The engine accepts everything the document writes, unless the version is too new.
  noise::DesignSource source(written.data(), written.size());
  noise::NoiseDesign design;
  const int code = design.Read(source);
  Check(code == noise::ResultOk || code == noise::ResultVersionTooNew);

  // Written bytes read back into a fresh document without an exception.
  gmxio::GralmixSound copy;
  copy.Read(written);

  doc.channels = (pick & 1) ? gmxio::GMXCHANNEL_STEREO : gmxio::GMXCHANNEL_MONO;
  const auto& rates = gmxio::BuildQuality::kRates;
  doc.samplesPerSecond = rates[((pick >> 1) & 3) % rates.size()];
  doc.bitsPerSample = (pick & 8) ? gmxio::GMXSAMPLEBIT_16 : gmxio::GMXSAMPLEBIT_8;
  doc.Build();
  if (code != noise::ResultOk) {
    Check(!doc.HasSound() && doc.image.empty());
    return 0;
  }
  // The build renders exactly the frames of the (written, clamped) length.
  const long long frames =
      doc.sampleCount > 0 ? doc.sampleCount / (44100 / static_cast<int>(doc.samplesPerSecond)) : 0;
  const long long pcmBytes =
      frames * static_cast<int>(doc.channels) * static_cast<int>(doc.bitsPerSample) / 8;
  Check(doc.pcmSize == pcmBytes);
  if (pcmBytes > 0) {
    Check(doc.image.size() ==
          static_cast<std::size_t>(pcmBytes) + gmxio::GralmixSound::kWavHeaderSize);
  }
  return 0;
}
