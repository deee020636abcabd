/*
 * Holds a sound design, converts it to and from its binary file form, and builds it into a WAV
 * image in memory. Write emits the magic, the version, the length and each enabled layer as a
 * flags byte, followed by the parts the flags announce, mostly as varints. Read reverses this
 * through a bounds-checked reader and throws on malformed data. Build writes the design, passes
 * those bytes to the engine at the document's build quality and puts a WAV header in front of the
 * PCM. Pcm, WriteWav and ExportWav read that image afterwards, and Write also limits values back
 * into the document.
 */
#include "design/GralmixSound.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "design/SoundEngine.h"
#include "design/WavHeader.h"
#include "engine/BuildNoise.h"
#include "engine/DesignLimits.h"
#include "engine/DesignSource.h"
#include "engine/EngineError.h"
#include "engine/NoiseDesign.h"
#include "files/AtomicFile.h"
#include "files/FileBytes.h"
#include "files/SoundFileWriter.h"

namespace gmxio {

namespace {

using noise::FieldId;
using noise::kDesignMagic;
using noise::Spec;
constexpr int kMaxPointLevel = static_cast<int>(Spec(FieldId::PointPercent).maximum);
constexpr double kMaxPointTime = Spec(FieldId::PointSeconds).maximum;
constexpr int kMaxWaveType = static_cast<int>(Spec(FieldId::WaveType).maximum);
constexpr int kMinPan = static_cast<int>(Spec(FieldId::Pan).minimum);
constexpr int kMaxPan = static_cast<int>(Spec(FieldId::Pan).maximum);

// Layer record flags.
constexpr std::uint8_t kHasEnvelope = 0x04;
constexpr std::uint8_t kHasPan = 0x08;
constexpr std::uint8_t kHasMain = 0x10;  // FM 0x20, volume 0x40

// Little-endian base 128 with seven bits per byte and the high bit set on every byte but the last:
// 300 becomes 0xAC 0x02. A 32-bit value takes at most five bytes.
void AppendVarint(std::vector<std::uint8_t>& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

// The low `bytes` bytes of value, least significant first.
void AppendLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// value x scale, rounded half away from zero, as a 64-bit integer whose low 32 bits are kept.
// Values a 64-bit integer cannot hold saturate (NaN gives 0) instead of being undefined.
std::uint32_t ScaledLow32(double value, double scale) {
  const double v = value * scale;
  const double r = v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
  // 2^63 exactly, the first value above INT64_MAX; the comparisons keep the cast within range.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  std::int64_t i = 0;
  if (std::isnan(r)) {
    i = 0;
  } else if (r >= kTwoTo63) {
    i = INT64_MAX;
  } else if (r < -kTwoTo63) {
    i = INT64_MIN;
  } else {
    i = static_cast<std::int64_t>(r);
  }
  // For example, 2.25 x 10 = 22.5 rounds to 23, and -1.5 x 10 gives -15, which is kept as
  // 0xFFFFFFF1.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(i));
}

// Limits v to lo..hi; NaN becomes lo.
double Limit(double v, double lo, double hi) {
  // The negated test is true both for NaN and for values below lo.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

// Sequential reader over design bytes.
class DesignReader {
 public:
  explicit DesignReader(const std::vector<std::uint8_t>& data) : data_(data) {}

  // A varint. Running off the end inside it throws the container's std::out_of_range; one that
  // would need a sixth byte is not a design.
  std::uint32_t Varint() {
    std::uint32_t value = 0;
    for (int i = 0;; ++i) {
      // Five bytes carry 35 bits, enough for any 32-bit value, so a sixth byte is refused.
      if (i == 5) throw KSTREXCEPTION_NOT_DESIGN;
      // at() throws std::out_of_range past the end of the data, which DesignReader::Parse words as
      // the file ending inside a value.
      const std::uint8_t b = data_.at(pos_++);
      // In the fifth byte, bits beyond the 32nd are shifted out and dropped.
      value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) return value;
    }
  }

  // One byte that must be there (a flags or pan byte).
  std::uint8_t Byte() {
    // A missing byte here is reported as not a design, unlike a varint cut short; U32 reads
    // through this too.
    if (pos_ >= data_.size()) throw KSTREXCEPTION_NOT_DESIGN;
    return data_[pos_++];
  }

  std::uint32_t U32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t pos_ = 0;
};

// Reads the fields in the order Write emits them. Reverse is on only for a varint of exactly 1.
// Values are held in tenths, so 4400 reads as 440.0.
void ReadOscillator(DesignReader& in, SoundOscillator& osc) {
  const std::uint32_t type = in.Varint();
  if (type > static_cast<std::uint32_t>(kMaxWaveType)) throw KSTREXCEPTION_OUT_OF_RANGE;
  osc.type = static_cast<int>(type);
  osc.reverse = in.Varint() == 1;
  osc.frequency = in.Varint() / 10.0;
  osc.volume = in.Varint() / 10.0;
  osc.offset = in.Varint() / 10.0;
}

bool SameOscillator(const SoundOscillator& a, const SoundOscillator& b) {
  return a.type == b.type && a.reverse == b.reverse && a.frequency == b.frequency &&
         a.volume == b.volume && a.offset == b.offset;
}

}  // namespace

SoundOscillator& SoundLayer::Oscillator(int index) {
  assert(index >= 0 && index < kOscillatorCount);
  // Indexes MAIN and FM pick their members, and any other index gives volume.
  return index == MAIN ? main : index == FM ? fm : volume;
}

const SoundOscillator& SoundLayer::Oscillator(int index) const {
  assert(index >= 0 && index < kOscillatorCount);
  return index == MAIN ? main : index == FM ? fm : volume;
}

GralmixSound::GralmixSound(const GralmixSound& other)
    : version(other.version),
      sampleCount(other.sampleCount),
      layerEnabled(other.layerEnabled),
      layers(other.layers),
      channels(other.channels),
      samplesPerSecond(other.samplesPerSecond),
      bitsPerSample(other.bitsPerSample) {}

GralmixSound& GralmixSound::operator=(const GralmixSound& other) {
  if (this == &other) return *this;
  version = other.version;
  sampleCount = other.sampleCount;
  layerEnabled = other.layerEnabled;
  layers = other.layers;
  image = other.image;
  pcmSize = other.pcmSize;
  pcmOffset = other.pcmOffset;
  channels = other.channels;
  samplesPerSecond = other.samplesPerSecond;
  bitsPerSample = other.bitsPerSample;
  return *this;
}

// Compares every point, enabled or not, plus the pan and all three oscillators; floating-point
// values must match exactly.
bool GralmixSound::SameLayer(const SoundLayer& a, const SoundLayer& b) {
  for (int p = 0; p < SoundLayer::kPointCount; ++p) {
    const SoundEnvelopePoint& pa = a.points[p];
    const SoundEnvelopePoint& pb = b.points[p];
    if (pa.enabled != pb.enabled || pa.time != pb.time || pa.level != pb.level) return false;
  }
  return a.pan == b.pan && SameOscillator(a.main, b.main) && SameOscillator(a.fm, b.fm) &&
         SameOscillator(a.volume, b.volume);
}

// Disabled layers are compared too, while the build quality and the image are not, so documents
// that differ only in quality count as the same design.
bool GralmixSound::SameDesign(const GralmixSound& a, const GralmixSound& b) {
  if (a.version != b.version || a.sampleCount != b.sampleCount ||
      a.layerEnabled != b.layerEnabled) {
    return false;
  }
  for (int l = 0; l < kLayerCount; ++l) {
    if (!SameLayer(a.layers[l], b.layers[l])) return false;
  }
  return true;
}

void GralmixSound::Write(std::vector<std::uint8_t>& out) {
  out.clear();
  // A count above kMaxSampleCount, or a negative one read as unsigned, is set to kMaxSampleCount
  // in the document before writing.
  if (static_cast<std::uint32_t>(sampleCount) > static_cast<std::uint32_t>(kMaxSampleCount)) {
    sampleCount = kMaxSampleCount;
  }
  // Writes every element of kDesignMagic, the same count that Read compares using sizeof.
  for (const char c : kDesignMagic) out.push_back(static_cast<std::uint8_t>(c));
  AppendLE(out, static_cast<std::uint32_t>(version), 4);
  AppendVarint(out, static_cast<std::uint32_t>(sampleCount));
  // Only enabled layers are counted and written. Read fills the first layerCount slots, so with
  // layers 0 and 2 enabled they are read back as layers 0 and 1.
  AppendVarint(
      out, static_cast<std::uint32_t>(std::count(layerEnabled.begin(), layerEnabled.end(), true)));

  for (int l = 0; l < kLayerCount; ++l) {
    if (!layerEnabled[l]) continue;
    SoundLayer& layer = layers[l];
    // Reserves the flags byte now and fills it at the end of the loop, once the layer's parts are
    // known.
    const std::size_t flagsAt = out.size();
    out.push_back(0);
    std::uint8_t flags = 0;

    const auto enabledPoints = std::count_if(layer.points.begin(), layer.points.end(),
                                             [](const SoundEnvelopePoint& p) { return p.enabled; });
    if (enabledPoints > 0) {
      AppendVarint(out, static_cast<std::uint32_t>(enabledPoints));
      for (SoundEnvelopePoint& point : layer.points) {
        if (!point.enabled) continue;
        // Seconds are written as whole milliseconds: 0.25 s becomes 250.
        AppendVarint(out, ScaledLow32(point.time, 1000.0));
        AppendVarint(out, static_cast<std::uint32_t>(point.level));
        // The point is limited after it was written: the file keeps the value as it was.
        point.time = Limit(point.time, Spec(FieldId::PointSeconds).minimum, kMaxPointTime);
        if (static_cast<std::uint32_t>(point.level) > static_cast<std::uint32_t>(kMaxPointLevel)) {
          point.level = kMaxPointLevel;
        }
      }
      flags |= kHasEnvelope;
    }

    // A pan of 0 writes no byte and sets no flag.
    if (layer.pan != 0) {
      layer.pan = std::clamp(layer.pan, kMinPan, kMaxPan);
      // Stored as one two's-complement byte, which Read sign-extends through int8_t: -5 travels as
      // 0xFB.
      out.push_back(static_cast<std::uint8_t>(layer.pan & 0xFF));
      flags |= kHasPan;
    }

    for (int k = 0; k < SoundLayer::kOscillatorCount; ++k) {
      SoundOscillator& osc = layer.Oscillator(k);
      // Type 0 means no oscillator: nothing is written and its flag stays clear.
      if (osc.type == 0) continue;
      AppendVarint(out, static_cast<std::uint32_t>(osc.type));
      AppendVarint(out, osc.reverse ? 1 : 0);
      // Each value is limited to its field's range and written in tenths.
      const auto limitAndWrite = [&out](double& value, FieldId id) {
        value = Limit(value, Spec(id).minimum, Spec(id).maximum);
        AppendVarint(out, ScaledLow32(value, 10.0));
      };
      limitAndWrite(osc.frequency, FieldId::Frequency);
      limitAndWrite(osc.volume, FieldId::Volume);
      limitAndWrite(osc.offset, FieldId::Offset);
      // Oscillator k sets bit kHasMain << k, the same shift that Read tests.
      flags |= static_cast<std::uint8_t>(kHasMain << k);
    }
    out[flagsAt] = flags;
  }
}

void GralmixSound::Read(const std::vector<std::uint8_t>& data) {
  // Refuses short input or a wrong magic before reading anything else.
  if (data.size() < 12 || std::memcmp(data.data(), kDesignMagic, sizeof kDesignMagic) != 0) {
    throw KSTREXCEPTION_NOT_DESIGN;
  }
  DesignReader in(data);
  // Moves the reader past the magic that was already compared.
  for (std::size_t i = 0; i < sizeof kDesignMagic; ++i) in.Byte();
  // No version check here: a newer version simply fails to build.
  version = static_cast<int>(in.U32());
  sampleCount = static_cast<int>(in.Varint());
  const std::uint32_t layerCount = in.Varint();
  // The layers read fill slots 0 to layerCount - 1, and the other slots keep whatever they held.
  if (layerCount > static_cast<std::uint32_t>(kLayerCount)) throw KSTREXCEPTION_OUT_OF_RANGE;

  for (std::uint32_t l = 0; l < layerCount; ++l) {
    layerEnabled[l] = true;
    SoundLayer& layer = layers[l];
    const std::uint8_t flags = in.Byte();  // unknown bits are ignored
    if (flags & kHasEnvelope) {
      const std::uint32_t pointCount = in.Varint();
      if (pointCount > static_cast<std::uint32_t>(SoundLayer::kPointCount)) {
        throw KSTREXCEPTION_OUT_OF_RANGE;
      }
      for (std::uint32_t p = 0; p < pointCount; ++p) {
        SoundEnvelopePoint& point = layer.points[p];
        point.enabled = true;
        // Milliseconds back to seconds, capped at the table's maximum: 250 gives 0.25. The level
        // is capped in the same way.
        point.time = std::min(in.Varint() / 1000.0, kMaxPointTime);
        point.level =
            static_cast<int>(std::min(in.Varint(), static_cast<std::uint32_t>(kMaxPointLevel)));
      }
    }
    if (flags & kHasPan) {
      layer.pan =
          std::clamp(static_cast<int>(static_cast<std::int8_t>(in.Byte())), kMinPan, kMaxPan);
    }
    for (int k = 0; k < SoundLayer::kOscillatorCount; ++k) {
      if (flags & (kHasMain << k)) ReadOscillator(in, layer.Oscillator(k));
    }
  }
}

void GralmixSound::Load(const std::string& fileName) {
  std::vector<std::uint8_t> bytes;
  // Any read failure, including a file that is too large, throws as not a design;
  // DesignReader::Load keeps the finer reasons.
  if (!ReadFile(fileName, bytes)) throw KSTREXCEPTION_NOT_DESIGN;
  Read(bytes);
}

FileResult GralmixSound::ReadFile(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
  return FileBytes::Read(fileName, kMaxDesignFileSize, bytes);
}

FileResult GralmixSound::Save(const std::string& fileName) {
  std::vector<std::uint8_t> bytes;
  // Goes through Write, so saving also applies Write's limits to the document.
  Write(bytes);
  return AtomicFile::Write(fileName, bytes.data(), bytes.size());
}

bool GralmixSound::IsValidQuality(int channels, int samplesPerSecond, int bitsPerSample) {
  return BuildQuality::IsValid(channels, samplesPerSecond, bitsPerSample);
}

bool GralmixSound::HasValidQuality() const {
  return IsValidQuality(channels, samplesPerSecond, bitsPerSample);
}

void GralmixSound::ClearImage() {
  image.clear();
  pcmSize = 0;
  pcmOffset = 0;
}

std::error_code GralmixSound::Build() {
  std::vector<std::uint8_t> design;
  Write(design);
  // The old image is dropped first, so every failure below leaves the document with no image.
  ClearImage();
  // A header must describe the PCM behind it, so a quality the engine cannot render at builds
  // nothing rather than data labelled with the wrong format.
  if (!HasValidQuality()) return noise::make_error_code(noise::ResultUnsupportedFormat);

  const noise::RenderQuality quality{channels, samplesPerSecond, bitsPerSample};
  SoundEngine::SetBuildQuality(quality);

  // The PCM goes straight behind the header's room in the image; the header follows it.
  noise::DesignSource source(design.data(), design.size());
  const noise::BuildResult result =
      noise::BuildNoise(SoundEngine::Builder(), quality, source, image, kWavHeaderSize);
  if (!result) {
    image.clear();
    return result.error();
  }

  // BuildNoise leaves kWavHeaderSize bytes free at the front, so the PCM length is the image size
  // less that room.
  const auto n = static_cast<std::uint32_t>(image.size() - kWavHeaderSize);
  WavHeader::Write(image.data(), channels, samplesPerSecond, bitsPerSample, n);
  pcmOffset = kWavHeaderSize;
  pcmSize = static_cast<int>(n);
  return {};
}

FileResult GralmixSound::WriteWav(const std::string& fileName) const {
  // Without an image nothing is written and NotBuilt is returned.
  if (!HasImage()) return FileResult::NotBuilt();
  return SoundFileWriter::Write(fileName, image.data(), image.size());
}

FileResult GralmixSound::ExportWav(const std::string& fileName) {
  // Build's error is not passed on; a failed build leaves no image, so WriteWav then returns
  // NotBuilt.
  Build();
  return WriteWav(fileName);
}

const std::uint8_t* GralmixSound::Pcm() const {
  // Null unless HasSound holds and the image holds pcmSize bytes from pcmOffset onward.
  if (!HasSound() || image.size() < static_cast<std::size_t>(pcmOffset) + pcmSize) return nullptr;
  return image.data() + pcmOffset;
}

}  // namespace gmxio
