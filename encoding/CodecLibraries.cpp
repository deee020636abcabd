#include "encoding/CodecLibraries.h"

#include <dlfcn.h>

// The run-time names come from libraries-loaded-by-name.txt through the build.
#if !defined(KESTRUNE_SONAME_SNDFILE) || !defined(KESTRUNE_SONAME_EBUR128) || \
    !defined(KESTRUNE_SONAME_SOXR)
#error "the build names the libraries loaded by name (libraries-loaded-by-name.txt)"
#endif

namespace encoding {

namespace {

// A library opened by its run-time name, with its functions looked up.
class Library {
 public:
  explicit Library(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) failure_ = ::dlerror();
  }

  template <typename Function>
  void Find(Function& function, const char* name) {
    function = nullptr;
    if (handle_ == nullptr) return;
    function = reinterpret_cast<Function>(::dlsym(handle_, name));
    if (function == nullptr && failure_.empty()) {
      failure_ = std::string("no function ") + name + " in the library";
    }
  }

  // Empty once the library and every function looked up were found.
  const std::string& Failure() const { return failure_; }

 private:
  void* handle_;  // kept open for the life of the process
  std::string failure_;
};

// Opens the library the first time and fills its functions in; nullptr with the reason when the
// library or one of them is missing. Each Api type has its own one-time state.
template <typename Api, typename Fill>
const Api* LoadOnce(const char* soname, Fill fill, std::string& reason) {
  static std::string failure;
  static const Api* const api = [&]() -> const Api* {
    static Api functions;
    Library library(soname);
    fill(library, functions);
    failure = library.Failure();
    return failure.empty() ? &functions : nullptr;
  }();
  if (api == nullptr) reason = std::string("cannot load ") + soname + ": " + failure;
  return api;
}

}  // namespace

const CodecLibraries::SndFile* CodecLibraries::LoadSndFile(std::string& reason) {
  return LoadOnce<SndFile>(
      KESTRUNE_SONAME_SNDFILE,
      [](Library& library, SndFile& f) {
        library.Find(f.open_virtual, "sf_open_virtual");
        library.Find(f.command, "sf_command");
        library.Find(f.writef_float, "sf_writef_float");
        library.Find(f.writef_short, "sf_writef_short");
        library.Find(f.strerror, "sf_strerror");
        library.Find(f.close, "sf_close");
      },
      reason);
}

const CodecLibraries::Ebur128* CodecLibraries::LoadEbur128(std::string& reason) {
  return LoadOnce<Ebur128>(
      KESTRUNE_SONAME_EBUR128,
      [](Library& library, Ebur128& f) {
        library.Find(f.init, "ebur128_init");
        library.Find(f.add_frames_short, "ebur128_add_frames_short");
        library.Find(f.add_frames_float, "ebur128_add_frames_float");
        library.Find(f.loudness_global, "ebur128_loudness_global");
        library.Find(f.loudness_window, "ebur128_loudness_window");
        library.Find(f.destroy, "ebur128_destroy");
      },
      reason);
}

const CodecLibraries::Soxr* CodecLibraries::LoadSoxr(std::string& reason) {
  return LoadOnce<Soxr>(
      KESTRUNE_SONAME_SOXR,
      [](Library& library, Soxr& f) {
        library.Find(f.create, "soxr_create");
        library.Find(f.process, "soxr_process");
        library.Find(f.clear, "soxr_clear");
        library.Find(f.destroy, "soxr_delete");
        library.Find(f.quality_spec, "soxr_quality_spec");
        library.Find(f.io_spec, "soxr_io_spec");
        library.Find(f.runtime_spec, "soxr_runtime_spec");
      },
      reason);
}

}  // namespace encoding
