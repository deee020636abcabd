// The shared library's file: what it exports and what it needs.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "RuntimeSupport.h"

namespace {

using namespace runtime_test;

// Runs a shell command through popen and collects its whole standard output in 4096-byte chunks; a
// command that fails to start gives an empty string with no test failure, while one that exits
// nonzero fails the test but still returns what it printed.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char chunk[4096];
  for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

TEST(RuntimeLibrary, ExportsTheCInterfaceAndNothingElse) {
  // Each line of `nm -D --defined-only` reads as address, kind and name, so three tokens are taken
  // per symbol.
  std::istringstream lines(Output("nm -D --defined-only '" KESTRUNE_LIBRARY "'"));
  std::set<std::string> exported;
  for (std::string address, kind, name; lines >> address >> kind >> name;) {
    exported.insert(name);
  }
  const std::set<std::string> expected = {
      "kst_category_name",  "kst_design_free",  "kst_design_read", "kst_design_read_file",
      "kst_design_seconds", "kst_design_write", "kst_generate",    "kst_render",
      "kst_render_size",    "kst_status_text",  "kst_vary",        "kst_version",
      "kst_version_number"};
  // Set equality fails on an extra export as well as a missing one.
  EXPECT_EQ(exported, expected);
}

// Rendering needs only to read a design file: nothing of the file layer's writing is linked in.
TEST(RuntimeLibrary, ImportsNoFileWriting) {
#ifdef KESTRUNE_SANITIZED
  GTEST_SKIP() << "the sanitizers' registration of every object's globals keeps all their code";
#endif
  // Undefined symbols have no address, so two tokens per line; the name is cut at '@' to drop a
  // version suffix such as "@GLIBC_2.2.5".
  std::istringstream lines(Output("nm -D --undefined-only '" KESTRUNE_LIBRARY "'"));
  std::set<std::string> imported;
  for (std::string kind, name; lines >> kind >> name;)
    imported.insert(name.substr(0, name.find('@')));
  // Finding `read` shows the listing was parsed at all, so the absences checked below cannot pass
  // on empty output.
  ASSERT_TRUE(imported.count("read"));
  for (const char* call : {"fsync", "syncfs", "renameat", "openat", "linkat", "unlinkat",
                           "fdopendir", "write", "sigaction"}) {
    EXPECT_FALSE(imported.count(call)) << call;
  }
}

TEST(RuntimeLibrary, NeedsOnlyTheCAndCxxRuntime) {
  std::istringstream lines(Output("readelf -d '" KESTRUNE_LIBRARY "'"));
  std::set<std::string> needed;
  std::string soname;
  // `readelf -d` prints entries like "(NEEDED) Shared library: [libc.so.6]"; the value is the text
  // between the brackets.
  for (std::string line; std::getline(lines, line);) {
    const auto open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string value = line.substr(open + 1, close - open - 1);
    if (line.find("(NEEDED)") != std::string::npos) needed.insert(value);
    if (line.find("(SONAME)") != std::string::npos) soname = value;
  }
  EXPECT_EQ(soname, "libkestrune.so.1");
  const std::set<std::string> runtime = {"libc.so.6", "libm.so.6", "libstdc++.so.6",
                                         "libgcc_s.so.1"};
  for (const std::string& library : needed) {
    // `rfind(prefix, 0) == 0` tests for a prefix.
    if (library.rfind("ld-linux", 0) == 0) continue;  // the C runtime's loader
#ifdef KESTRUNE_SANITIZED
    if (library.rfind("libasan", 0) == 0 || library.rfind("libubsan", 0) == 0 ||
        library.rfind("libtsan", 0) == 0) {
      continue;
    }
#endif
    EXPECT_TRUE(runtime.count(library)) << library;
  }
  // Requiring libc shows the NEEDED entries were found, so the loop above did not check an empty
  // set.
  EXPECT_TRUE(needed.count("libc.so.6"));
}

// What a shared library exports, by name.
std::set<std::string> Exports(const std::string& library) {
  std::istringstream lines(Output("nm -D --defined-only '" + library + "'"));
  std::set<std::string> exported;
  for (std::string address, kind, name; lines >> address >> kind >> name;) exported.insert(name);
  return exported;
}

// A game's own shared library with the static library linked in exports none of the kst_
// functions, and through the CMake target (--exclude-libs) nothing else of the archive either
// (libstdc++'s templates keep the default visibility libstdc++ gives them). It renders all the
// same.
TEST(RuntimeLibrary, AGamesSharedLibraryWithTheArchiveExportsOnlyItsOwn) {
  // The library built through the CMake target exports only its own function; the bare build may
  // export more of the archive, but never a kst_ name.
  EXPECT_EQ(Exports(KESTRUNE_GAME_LIBRARY), std::set<std::string>{"game_sound_bytes"});
  for (const std::string& name : Exports(KESTRUNE_GAME_LIBRARY_BARE)) {
    EXPECT_NE(name.rfind("kst_", 0), 0u) << name;
  }
  const Bytes hit = ReadAll(fs::path(KESTRUNE_EXAMPLES) / "hit.gralmix");
  const Design design = ReadDesign(hit);
  const kst_format format = {2, 48000, 16};
  size_t expected = 0;
  // The size comes from the kst_ library linked into this test; the game library's private copy
  // must report the same byte count for the same design at 48000 Hz.
  ASSERT_EQ(kst_render_size(design.get(), &format, &expected), KST_OK);
  // RTLD_LOCAL keeps the game library's symbols from resolving later loads.
  void* game = dlopen(KESTRUNE_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(game, nullptr) << dlerror();
  using SoundBytes = long (*)(const void*, size_t, int);
  const auto soundBytes = reinterpret_cast<SoundBytes>(dlsym(game, "game_sound_bytes"));
  ASSERT_NE(soundBytes, nullptr);
  EXPECT_EQ(soundBytes(hit.data(), hit.size(), 48000), static_cast<long>(expected));
  dlclose(game);
}

TEST(RuntimeLibrary, TellsItsVersion) {
  EXPECT_STREQ(kst_version(), KESTRUNE_VERSION_TEXT);
  EXPECT_EQ(std::to_string(KST_VERSION_MAJOR) + "." + std::to_string(KST_VERSION_MINOR) + "." +
                std::to_string(KST_VERSION_PATCH),
            KESTRUNE_VERSION_TEXT);
  // The number packs the parts in base 100, e.g. 1.2.3 gives 10000 + 200 + 3 = 10203.
  EXPECT_EQ(kst_version_number(),
            KST_VERSION_MAJOR * 10000ul + KST_VERSION_MINOR * 100ul + KST_VERSION_PATCH);
}

}  // namespace
