/*
 * Loads libsndfile and libebur128 at run time by their sonames and fills a static table of
 * function pointers for each. Each loader does its lookup once, on its first call, and caches
 * either the table or the failure text, so every later call gives the same answer and sets reason
 * again when loading failed.
 */
#include "CodecLibraries.h"

#include <dlfcn.h>

namespace kestrune_cli {

namespace {

// A library opened by its run-time name, with its functions looked up.
class Library {
 public:
  // RTLD_NOW resolves every symbol at open time, so a broken library fails here rather than at a
  // later call; RTLD_LOCAL keeps its symbols from resolving libraries loaded later.
  explicit Library(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) failure_ = ::dlerror();
  }

  template <typename Function>
  void Find(Function& function, const char* name) {
    // Nulled first so that a missing function never leaves an old pointer behind; only the first
    // failure's text is kept.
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

}  // namespace

const CodecLibraries::SndFile* CodecLibraries::LoadSndFile(std::string& reason) {
  static std::string failure;
  static const SndFile* const api = []() -> const SndFile* {
    static SndFile functions;
    Library library("libsndfile.so.1");
    library.Find(functions.open_virtual, "sf_open_virtual");
    library.Find(functions.command, "sf_command");
    library.Find(functions.writef_float, "sf_writef_float");
    library.Find(functions.writef_short, "sf_writef_short");
    library.Find(functions.strerror, "sf_strerror");
    library.Find(functions.close, "sf_close");
    failure = library.Failure();
    // One missing function rejects the whole table, even when the others were found.
    return failure.empty() ? &functions : nullptr;
  }();
  if (api == nullptr) reason = "cannot load libsndfile: " + failure;
  return api;
}

const CodecLibraries::Ebur128* CodecLibraries::LoadEbur128(std::string& reason) {
  static std::string failure;
  static const Ebur128* const api = []() -> const Ebur128* {
    static Ebur128 functions;
    Library library("libebur128.so.1");
    library.Find(functions.init, "ebur128_init");
    library.Find(functions.add_frames_short, "ebur128_add_frames_short");
    library.Find(functions.loudness_global, "ebur128_loudness_global");
    library.Find(functions.loudness_window, "ebur128_loudness_window");
    library.Find(functions.true_peak, "ebur128_true_peak");
    library.Find(functions.destroy, "ebur128_destroy");
    failure = library.Failure();
    return failure.empty() ? &functions : nullptr;
  }();
  if (api == nullptr) reason = "cannot load libebur128: " + failure;
  return api;
}

}  // namespace kestrune_cli
