/*
 * Both BuildNoise overloads share BuildInto. It trims the buffer to the kept prefix, reads the
 * design from the source, and has the builder render into space it requests through a callback.
 * Any failure leaves the buffer at exactly offset bytes.
 */
#include "BuildNoise.h"

namespace noise {

namespace {

template <class Bytes>
BuildResult BuildInto(const NoiseBuilder* builder, const RenderQuality& quality,
                      DesignSource& source, Bytes& out, std::size_t offset) {
  // The buffer is trimmed before any check, so every early return below already leaves out at
  // offset bytes.
  out.resize(offset);
  if (builder == nullptr || !builder->IsReady()) return ResultNotReady;
  NoiseDesign design;
  const int read = design.Read(source);
  if (read != ResultOk) return static_cast<ResultCode>(read);
  // The builder calls this with its PCM byte count. The returned pointer, just past the prefix,
  // stays valid only until out is resized again.
  const auto place = [&out, offset](std::size_t bytes) {
    out.resize(offset + bytes);
    return out.data() + offset;
  };
  const int rendered = builder->RenderTo(design, quality.channels, quality.samplesPerSecond,
                                         quality.bitsPerSample, place);
  // A failed render may already have grown out, so it is cut back.
  if (rendered != ResultOk) out.resize(offset);
  return static_cast<ResultCode>(rendered);
}

}  // namespace

BuildResult BuildNoise(const NoiseBuilder* builder, const RenderQuality& quality,
                       DesignSource& source, std::vector<std::uint8_t>& pcm) {
  return BuildInto(builder, quality, source, pcm, 0);
}

BuildResult BuildNoise(const NoiseBuilder* builder, const RenderQuality& quality,
                       DesignSource& source, PcmBytes& out, std::size_t offset) {
  return BuildInto(builder, quality, source, out, offset);
}

}  // namespace noise
