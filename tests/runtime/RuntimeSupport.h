// What the runtime library's tests share: the example designs, reading files, and a design or
// sound held by the C interface as bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kestrune.h"

namespace runtime_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct DesignFree {
  void operator()(kst_design* design) const { kst_design_free(design); }
};
using Design = std::unique_ptr<kst_design, DesignFree>;

inline Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The example designs, by name.
inline std::vector<fs::path> Examples() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(KESTRUNE_EXAMPLES)) {
    if (entry.path().extension() == ".gralmix") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

inline Design ReadDesign(const Bytes& bytes) {
  kst_design* design = nullptr;
  const kst_status status = kst_design_read(bytes.data(), bytes.size(), &design);
  EXPECT_EQ(status, KST_OK) << kst_status_text(status);
  return Design(design);
}

// The design's file bytes through kst_design_write.
inline Bytes Written(const kst_design* design) {
  size_t size = 0;
  EXPECT_EQ(kst_design_write(design, nullptr, 0, &size), KST_OK);
  Bytes bytes(size);
  size_t written = 0;
  EXPECT_EQ(kst_design_write(design, bytes.data(), bytes.size(), &written), KST_OK);
  EXPECT_EQ(written, size);
  return bytes;
}

// A render through kst_render_size and kst_render; empty with a test failure on a status.
inline Bytes Render(const kst_design* design, const kst_format& format) {
  size_t size = 0;
  kst_status status = kst_render_size(design, &format, &size);
  EXPECT_EQ(status, KST_OK) << kst_status_text(status);
  Bytes pcm(size);
  status = kst_render(design, &format, pcm.data(), pcm.size());
  EXPECT_EQ(status, KST_OK) << kst_status_text(status);
  return status == KST_OK ? pcm : Bytes();
}

// The twelve build qualities.
inline std::vector<kst_format> Qualities() {
  std::vector<kst_format> all;
  for (int channels : {1, 2}) {
    for (int rate : {11025, 22050, 44100}) {
      for (int bits : {8, 16}) all.push_back({channels, rate, bits});
    }
  }
  return all;
}

inline std::string Name(const kst_format& f) {
  return std::to_string(f.channels) + "ch " + std::to_string(f.rate) + " Hz " +
         std::to_string(f.bits) + " bits";
}

}  // namespace runtime_test
