// Feeds arbitrary bytes to the runtime library's design reader (kst_design_read), as a game would
// hand it a file's contents. The first byte picks the format and the variation; the rest is the
// design. Whatever is read is written back, read again to the same bytes, varied and, when short,
// rendered into a buffer of exactly the size the library asks for.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrune.h"

namespace {

// Longer sounds are only measured, to keep every run fast: 0.2 s at the busiest format.
constexpr std::size_t kMaxRenderBytes = 8820 * 2 * 4;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::uint8_t> Written(const kst_design* design) {
  std::size_t size = 0;
  Check(kst_design_write(design, nullptr, 0, &size) == KST_OK);
  std::vector<std::uint8_t> bytes(size);
  std::size_t written = 0;
  Check(kst_design_write(design, bytes.data(), bytes.size(), &written) == KST_OK);
  Check(written == size);
  return bytes;
}

void RenderIfShort(const kst_design* design, const kst_format& format) {
  std::size_t size = 0;
  const kst_status status = kst_render_size(design, &format, &size);
  // A design of a newer version reads but does not render.
  Check(status == KST_OK || status == KST_ERROR_VERSION_TOO_NEW);
  if (status != KST_OK || size > kMaxRenderBytes) return;
  std::vector<std::uint8_t> pcm(size + 1);
  if (size > 0)
    Check(kst_render(design, &format, pcm.data(), size - 1) == KST_ERROR_BUFFER_TOO_SMALL);
  Check(kst_render(design, &format, pcm.data(), size) == KST_OK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  kst_design* design = nullptr;
  const kst_status read = kst_design_read(data + 1, size - 1, &design);
  if (read != KST_OK) {
    Check(design == nullptr);
    Check(read == KST_ERROR_NOT_DESIGN || read == KST_ERROR_OUT_OF_RANGE ||
          read == KST_ERROR_TRUNCATED || read == KST_ERROR_TOO_LARGE);
    return 0;
  }

  // What the library writes reads back to the same bytes.
  const std::vector<std::uint8_t> written = Written(design);
  kst_design* again = nullptr;
  Check(kst_design_read(written.data(), written.size(), &again) == KST_OK);
  Check(Written(again) == written);
  kst_design_free(again);

  static const int rates[3] = {11025, 22050, 44100};
  static const int bits[4] = {8, 16, 32, 16};
  const kst_format format = {(pick & 1) ? 2 : 1, rates[((pick >> 1) & 3) % 3],
                             bits[(pick >> 3) & 3]};
  RenderIfShort(design, format);

  kst_design* varied = nullptr;
  Check(kst_vary(design, pick, (pick >> 5) / 7.0, &varied) == KST_OK);
  RenderIfShort(varied, format);
  kst_design_free(varied);
  kst_design_free(design);
  return 0;
}
