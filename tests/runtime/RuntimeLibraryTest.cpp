// The shared library's file: what it exports and what it needs.
#include <cstdio>
#include <set>
#include <sstream>

#include "RuntimeSupport.h"

namespace {

using namespace runtime_test;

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
  std::istringstream lines(Output("nm -D --defined-only '" KESTRUNE_LIBRARY "'"));
  std::set<std::string> exported;
  for (std::string address, kind, name; lines >> address >> kind >> name;) {
    exported.insert(name);
  }
  const std::set<std::string> expected = {
      "kst_design_free", "kst_design_read", "kst_design_read_file", "kst_design_write",
      "kst_generate",    "kst_render",      "kst_render_size",      "kst_status_text",
      "kst_vary",        "kst_version"};
  EXPECT_EQ(exported, expected);
}

TEST(RuntimeLibrary, NeedsOnlyTheCAndCxxRuntime) {
  std::istringstream lines(Output("readelf -d '" KESTRUNE_LIBRARY "'"));
  std::set<std::string> needed;
  std::string soname;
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
    if (library.rfind("ld-linux", 0) == 0) continue;  // the C runtime's loader
#ifdef KESTRUNE_SANITIZED
    if (library.rfind("libasan", 0) == 0 || library.rfind("libubsan", 0) == 0 ||
        library.rfind("libtsan", 0) == 0) {
      continue;
    }
#endif
    EXPECT_TRUE(runtime.count(library)) << library;
  }
  EXPECT_TRUE(needed.count("libc.so.6"));
}

TEST(RuntimeLibrary, TellsItsVersion) {
  EXPECT_STREQ(kst_version(), KESTRUNE_VERSION_TEXT);
}

}  // namespace
