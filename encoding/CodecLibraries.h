#pragma once

#include <ebur128.h>
#include <sndfile.h>
#include <soxr.h>

#include <string>

namespace encoding {

// libsndfile, libebur128 and libsoxr, loaded at their first use. Commands that need neither (render
// to WAV, info, --help) then start without them and without the codec libraries behind libsndfile,
// which would take longer to load than such a command takes to run.
class CodecLibraries {
 public:
  // The libsndfile functions the encoder calls.
  struct SndFile {
    decltype(&::sf_open_virtual) open_virtual;
    decltype(&::sf_command) command;
    decltype(&::sf_writef_float) writef_float;
    decltype(&::sf_writef_short) writef_short;
    decltype(&::sf_strerror) strerror;
    decltype(&::sf_close) close;
  };
  // The libebur128 functions the measures call.
  struct Ebur128 {
    decltype(&::ebur128_init) init;
    decltype(&::ebur128_add_frames_short) add_frames_short;
    decltype(&::ebur128_add_frames_float) add_frames_float;
    decltype(&::ebur128_loudness_global) loudness_global;
    decltype(&::ebur128_loudness_window) loudness_window;
    decltype(&::ebur128_destroy) destroy;
  };

  // The libsoxr functions the resampler calls.
  struct Soxr {
    decltype(&::soxr_create) create;
    decltype(&::soxr_process) process;
    decltype(&::soxr_clear) clear;
    decltype(&::soxr_delete) destroy;
    decltype(&::soxr_quality_spec) quality_spec;
    decltype(&::soxr_io_spec) io_spec;
    decltype(&::soxr_runtime_spec) runtime_spec;
  };

  // The loaded library, or nullptr with the reason (for instance the loader's "cannot open
  // shared object file"). Loaded once; safe to call from several threads.
  static const SndFile* LoadSndFile(std::string& reason);
  static const Ebur128* LoadEbur128(std::string& reason);
  static const Soxr* LoadSoxr(std::string& reason);
};

}  // namespace encoding
