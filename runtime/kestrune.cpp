// The C interface: designs as the document reads, writes, varies and makes them, rendered through
// DesignRenderer. No exception leaves these functions.
//
// Compiled twice: for the shared library, whose kst_ functions are its exports, and for the
// static one, where they are hidden (a program linking the archive reaches them all the same).
#ifdef KESTRUNE_ARCHIVE
#define KST_API __attribute__((visibility("hidden")))
#endif
#include "kestrune.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "design/GralmixSound.h"
#include "files/FileResult.h"
#include "generators/DesignVariation.h"
#include "generators/SoundGenerator.h"
#include "runtime/DesignRenderer.h"

struct kst_design {
  // The design as it was read or made, before the writer limits its values (a variation starts
  // from these, as the command line's does).
  gmxio::GralmixSound sound;
  // What the document's writer makes of it: the file's bytes, read once more for rendering, and
  // its length.
  std::vector<std::uint8_t> bytes;
  kestrune_runtime::DesignRenderer renderer;
  double seconds = 0;
};

namespace {

using kestrune_runtime::DesignRenderer;

#ifndef KESTRUNE_SONAME_SOXR
#error "the build names the resampler's run-time name (libraries-loaded-by-name.txt)"
#endif

#define KST_TEXT(x) #x
#define KST_VERSION_TEXT(major, minor, patch) \
  KST_TEXT(major) "." KST_TEXT(minor) "." KST_TEXT(patch)

// Takes a design made or read into `sound` and hands it out.
kst_status Finish(const gmxio::GralmixSound& sound, kst_design** out) {
  auto design = new kst_design();
  try {
    design->sound = sound;
    gmxio::GralmixSound written(sound);
    written.Write(design->bytes);
    design->seconds = written.LengthSeconds();
    // A design the engine refuses (of a newer version) is kept: it is written back as it came,
    // and every render says why it cannot be rendered. Memory that runs short fails it now.
    if (design->renderer.Read(design->bytes.data(), design->bytes.size()) ==
        DesignRenderer::Outcome::NoMemory) {
      throw std::bad_alloc();
    }
  } catch (...) {
    delete design;
    throw;
  }
  *out = design;
  return KST_OK;
}

kst_status ReadBytes(const std::vector<std::uint8_t>& bytes, kst_design** out) {
  gmxio::GralmixSound sound;
  try {
    sound.Read(bytes);
  } catch (gmxio::KSTREXCEPTION code) {
    return code == gmxio::KSTREXCEPTION_OUT_OF_RANGE ? KST_ERROR_OUT_OF_RANGE
                                                     : KST_ERROR_NOT_DESIGN;
  } catch (const std::out_of_range&) {
    return KST_ERROR_TRUNCATED;
  }
  return Finish(sound, out);
}

kst_status FromOutcome(DesignRenderer::Outcome outcome) {
  switch (outcome) {
    case DesignRenderer::Outcome::Ok:
      return KST_OK;
    case DesignRenderer::Outcome::UnsupportedFormat:
      return KST_ERROR_FORMAT;
    case DesignRenderer::Outcome::BufferTooSmall:
      return KST_ERROR_BUFFER_TOO_SMALL;
    case DesignRenderer::Outcome::VersionTooNew:
      return KST_ERROR_VERSION_TOO_NEW;
    case DesignRenderer::Outcome::NotDesign:
      return KST_ERROR_NOT_DESIGN;
    case DesignRenderer::Outcome::NoMemory:
      return KST_ERROR_NO_MEMORY;
    case DesignRenderer::Outcome::ResamplerFailed:
      return KST_ERROR_RESAMPLER;
    case DesignRenderer::Outcome::Failed:
      break;
  }
  return KST_ERROR_INTERNAL;
}

// Runs body, turning any exception into a status.
template <class Body>
kst_status Guarded(const Body& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return KST_ERROR_NO_MEMORY;
  } catch (...) {
    return KST_ERROR_INTERNAL;
  }
}

}  // namespace

extern "C" {

kst_status kst_design_read(const void* bytes, size_t size, kst_design** out) {
  if (out == nullptr || (bytes == nullptr && size > 0)) return KST_ERROR_NULL_ARGUMENT;
  return Guarded([&]() -> kst_status {
    if (size > gmxio::GralmixSound::kMaxDesignFileSize) return KST_ERROR_TOO_LARGE;
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    return ReadBytes(std::vector<std::uint8_t>(begin, begin + size), out);
  });
}

kst_status kst_design_read_file(const char* path, kst_design** out) {
  if (path == nullptr || out == nullptr) return KST_ERROR_NULL_ARGUMENT;
  return Guarded([&]() -> kst_status {
    std::vector<std::uint8_t> bytes;
    const gmxio::FileResult read = gmxio::GralmixSound::ReadFile(path, bytes);
    if (read.error() == gmxio::FileResult::TooLarge().error()) return KST_ERROR_TOO_LARGE;
    if (!read) {
      // The system's reason, for the caller to tell.
      errno = read.error().category() == std::system_category() ? read.error().value() : EIO;
      return KST_ERROR_FILE;
    }
    return ReadBytes(bytes, out);
  });
}

void kst_design_free(kst_design* design) {
  delete design;
}

kst_status kst_design_seconds(const kst_design* design, double* seconds) {
  if (design == nullptr || seconds == nullptr) return KST_ERROR_NULL_ARGUMENT;
  *seconds = design->seconds;
  return KST_OK;
}

kst_status kst_render_size(const kst_design* design, const kst_format* format, size_t* bytes) {
  if (design == nullptr || format == nullptr || bytes == nullptr) return KST_ERROR_NULL_ARGUMENT;
  return Guarded([&]() -> kst_status {
    return FromOutcome(design->renderer.Size(format->channels, format->rate, format->bits, *bytes));
  });
}

kst_status kst_render(const kst_design* design, const kst_format* format, void* buffer,
                      size_t size) {
  if (design == nullptr || format == nullptr || (buffer == nullptr && size > 0)) {
    return KST_ERROR_NULL_ARGUMENT;
  }
  return Guarded([&]() -> kst_status {
    return FromOutcome(
        design->renderer.Render(format->channels, format->rate, format->bits, buffer, size));
  });
}

kst_status kst_vary(const kst_design* design, uint64_t seed, double amount, kst_design** out) {
  if (design == nullptr || out == nullptr) return KST_ERROR_NULL_ARGUMENT;
  if (!(amount >= 0.0 && amount <= 1.0)) return KST_ERROR_AMOUNT;
  return Guarded([&]() -> kst_status {
    gmxio::GralmixSound varied(design->sound);
    gmxio::DesignVariation(amount, seed).Apply(varied);
    return Finish(varied, out);
  });
}

kst_status kst_generate(const char* category, uint64_t seed, kst_design** out) {
  if (category == nullptr || out == nullptr) return KST_ERROR_NULL_ARGUMENT;
  return Guarded([&]() -> kst_status {
    gmxio::SoundCategory kind{};
    if (!gmxio::SoundGenerator::FromName(category, kind)) return KST_ERROR_UNKNOWN_CATEGORY;
    gmxio::GralmixSound made;
    gmxio::SoundGenerator(seed).Generate(kind, made);
    return Finish(made, out);
  });
}

const char* kst_category_name(int index) {
  if (index < 0 || index >= gmxio::SoundGenerator::kCategoryCount) return nullptr;
  return gmxio::SoundGenerator::Name(static_cast<gmxio::SoundCategory>(index));
}

kst_status kst_design_write(const kst_design* design, void* buffer, size_t size, size_t* written) {
  if (design == nullptr || written == nullptr) return KST_ERROR_NULL_ARGUMENT;
  const std::size_t needed = design->bytes.size();
  *written = needed;
  if (buffer == nullptr) return KST_OK;
  if (size < needed) return KST_ERROR_BUFFER_TOO_SMALL;
  std::memcpy(buffer, design->bytes.data(), needed);
  return KST_OK;
}

const char* kst_status_text(kst_status status) {
  switch (status) {
    case KST_OK:
      return "success";
    case KST_ERROR_NULL_ARGUMENT:
      return "a required argument is NULL";
    case KST_ERROR_NOT_DESIGN:
      return "not a design file";
    case KST_ERROR_OUT_OF_RANGE:
      return "a count or type out of range";
    case KST_ERROR_TRUNCATED:
      return "the file ends inside a value";
    case KST_ERROR_FILE:
      return "cannot read the file";
    case KST_ERROR_TOO_LARGE:
      return "not a design file (larger than 1 MiB)";
    case KST_ERROR_VERSION_TOO_NEW:
      return "the design is of a newer version than this library reads";
    case KST_ERROR_FORMAT:
      return "unsupported format (channels 1 or 2, rate 8000 to 192000, bits 8, 16 or 32)";
    case KST_ERROR_BUFFER_TOO_SMALL:
      return "the buffer is too small";
    case KST_ERROR_UNKNOWN_CATEGORY: {
      static const std::string text =
          "unknown category (one of " + gmxio::SoundGenerator::NameList() + ")";
      return text.c_str();
    }
    case KST_ERROR_AMOUNT:
      return "the amount must be from 0 to 1";
    case KST_ERROR_NO_MEMORY:
      return "out of memory";
    case KST_ERROR_INTERNAL:
      return "internal error";
    case KST_ERROR_RESAMPLER:
      return "cannot resample: " KESTRUNE_SONAME_SOXR " (libsoxr) is missing or failed";
    default:
      return "unknown status";
  }
}

const char* kst_version(void) {
  return KST_VERSION_TEXT(KST_VERSION_MAJOR, KST_VERSION_MINOR, KST_VERSION_PATCH);
}

unsigned long kst_version_number(void) {
  return KST_VERSION_MAJOR * 10000ul + KST_VERSION_MINOR * 100ul + KST_VERSION_PATCH;
}

}  // extern "C"
