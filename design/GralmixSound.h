#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "design/BuildQuality.h"
#include "design/WavHeader.h"
#include "engine/DesignLimits.h"
#include "engine/FieldSpec.h"
#include "engine/PcmBytes.h"
#include "files/FileResult.h"

namespace gmxio {

// Thrown by value when design bytes cannot be read.
enum KSTREXCEPTION {
  KSTREXCEPTION_NOT_DESIGN = 0,   // not a design, or it ends where a flags/pan byte belongs
  KSTREXCEPTION_OUT_OF_RANGE = 1  // more than 4 layers, more than 3 points, wave type above 16
};

// The fields' limits, defaults and decimals are the field table's (engine/FieldSpec.h); every
// field is named and reached through DesignFields.

struct SoundEnvelopePoint {
  // Only enabled points are written.
  bool enabled = noise::StoredDefault(noise::FieldId::PointEnabled) != 0;
  // Seconds: length of the segment that ends at this point.
  double time = noise::StoredDefault(noise::FieldId::PointSeconds);
  int level = static_cast<int>(noise::StoredDefault(noise::FieldId::PointPercent));  // percent
};

struct SoundOscillator {
  // Wave type; 0 ("None") means absent and not written.
  int type = static_cast<int>(noise::StoredDefault(noise::FieldId::WaveType));
  bool reverse = noise::StoredDefault(noise::FieldId::Reverse) != 0;
  double frequency = noise::StoredDefault(noise::FieldId::Frequency);  // hertz
  double volume = noise::StoredDefault(noise::FieldId::Volume);        // percent
  double offset = noise::StoredDefault(noise::FieldId::Offset);        // percent
};

struct SoundLayer {
  static constexpr int kPointCount = 3;
  static constexpr int kOscillatorCount = 3;
  enum OscillatorIndex { MAIN = 0, FM = 1, VOLUME = 2 };

  std::array<SoundEnvelopePoint, kPointCount> points;
  int pan = static_cast<int>(noise::StoredDefault(noise::FieldId::Pan));  // percent, left to right
  SoundOscillator main;
  SoundOscillator fm;
  SoundOscillator volume;

  // The oscillators by index: 0 main, 1 FM, 2 volume.
  SoundOscillator& Oscillator(int index);
  const SoundOscillator& Oscillator(int index) const;
};

// The editable design, its build quality and the WAV image of its last build: plain data. Builds
// read the engine's tables (see SoundEngine); playing a built sound is SoundPlayer's.
class GralmixSound {
 public:
  static constexpr int kLayerCount = 4;
  static constexpr int kCurrentVersion = static_cast<int>(noise::DesignLimits::kVersion);
  // The rate sample counts are counted at.
  static constexpr int kSamplesPerSecond = noise::DesignLimits::kSampleCountRate;
  // 10 s, the longest the document writes (the engine itself renders up to 480000).
  static constexpr int kMaxSampleCount =
      static_cast<int>(noise::StoredMaximum(noise::FieldId::SampleCount));
  static constexpr int kWavHeaderSize = static_cast<int>(WavHeader::kSize);
  static constexpr std::size_t kMaxDesignFileSize = 1024 * 1024;

  GralmixSound() = default;
  // A copy has no built sound.
  GralmixSound(const GralmixSound& other);
  // Copies everything, the built image included.
  GralmixSound& operator=(const GralmixSound& other);
  virtual ~GralmixSound() = default;

  // Design fields.
  int version = kCurrentVersion;
  // At 44100 Hz, whatever the build rate.
  int sampleCount = static_cast<int>(noise::StoredDefault(noise::FieldId::SampleCount));
  std::array<bool, kLayerCount> layerEnabled{};  // the table's default: off
  std::array<SoundLayer, kLayerCount> layers;

  // Result of the last build: a 46-byte header followed by pcmSize bytes of PCM.
  // pcmSize 0 means "no built sound" (a caller may set it to 0 to mark that). The image keeps its
  // capacity across builds, so rebuilding a sound of the same size allocates nothing.
  noise::PcmBytes image;
  int pcmSize = 0;
  int pcmOffset = 0;

  // Build quality.
  GMXCHANNEL channels = GMXCHANNEL_STEREO;
  GMXSAMPLESPERSEC samplesPerSecond = GMXSAMPLESPERSEC_44100;
  GMXSAMPLEBIT bitsPerSample = GMXSAMPLEBIT_16;

  // Same version, length, layer switches and layers (disabled ones too); quality and image are
  // not compared. Doubles compare exactly.
  static bool SameDesign(const GralmixSound& a, const GralmixSound& b);
  // Same points (switched-off ones too), pan and oscillators: the layer part of SameDesign.
  static bool SameLayer(const SoundLayer& a, const SoundLayer& b);

  // Serializes the design into out (cleared first). Clamps some of the document's values while
  // writing, so it changes the document.
  void Write(std::vector<std::uint8_t>& out);
  // Parses design bytes into this document; meant for a fresh document. Throws KSTREXCEPTION, or
  // std::out_of_range when the data ends inside a variable-length value. On a throw the document
  // is partly overwritten and should be discarded.
  void Read(const std::vector<std::uint8_t>& data);
  // Reads a design file's bytes (one open, at most 1 MiB + 1 byte read, so a FIFO works). Fails
  // with the system's reason, or FileResult::TooLarge() above 1 MiB.
  static FileResult ReadFile(const std::string& fileName, std::vector<std::uint8_t>& bytes);
  // Reads a design file. A missing, unreadable or over-large (above 1 MiB) file throws
  // KSTREXCEPTION_NOT_DESIGN; reader exceptions pass through. ReadFile then Read says why.
  void Load(const std::string& fileName);
  // Writes the design file through AtomicFile: an existing file is replaced whole or not at all
  // (a device or FIFO is written into). Converts to true when written; else message() says why
  // ("No space left on device", "Permission denied", ...).
  FileResult Save(const std::string& fileName);

  // Renders the design at this document's quality straight into the image behind its header. On
  // failure (invalid quality, version newer than supported, no engine, out of memory) the
  // document has no built sound and the result says why (in the engine's error category).
  std::error_code Build();
  // Builds, then writes the WAV image like Save. Writes nothing and fails with
  // FileResult::NotBuilt() when the build fails, or with the system's reason.
  FileResult ExportWav(const std::string& fileName);
  // Writes the current image (no build). FileResult::NotBuilt() without an image.
  FileResult WriteWav(const std::string& fileName) const;

  // Convenience views of the built sound.
  bool HasSound() const { return pcmSize > 0; }
  // True when the image is a complete WAV file from a successful build; a design of zero length
  // builds a 46-byte image without samples, which is still a valid file to export.
  bool HasImage() const {
    return pcmOffset == kWavHeaderSize && pcmSize >= 0 &&
           image.size() ==
               static_cast<std::size_t>(kWavHeaderSize) + static_cast<std::size_t>(pcmSize);
  }
  const std::uint8_t* Pcm() const;  // nullptr without a built sound
  static bool IsValidQuality(int channels, int samplesPerSecond, int bitsPerSample);
  bool HasValidQuality() const;
  double LengthSeconds() const { return sampleCount / static_cast<double>(kSamplesPerSecond); }

 private:
  void ClearImage();
};

}  // namespace gmxio
