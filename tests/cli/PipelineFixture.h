// A temporary folder in which tests run kestrune-cli on designs they make with the document,
// and read back what it wrote: decoded audio (libsndfile) and numbers from its JSON.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CliFolderTest.h"
#include "design/GralmixSound.h"

namespace pipeline_test {

namespace fs = std::filesystem;

using cli_test::Result;
using cli_test::Slurp;

// A decoded file: libsndfile's view of it and its samples as integers of 32 bits.
struct Decoded {
  bool ok = false;
  SF_INFO info{};
  std::vector<int> samples;
};

// One layer of a test design: a main wave at a frequency, volume and pan, held at full level.
struct Voice {
  int type;
  double frequency;
  double volume;
  int pan = 0;
};

// The number after the n-th (0-based) "key": in a JSON text; NaN for null or a missing key.
inline double JsonNumber(const std::string& json, const std::string& key, int n = 0) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    at = json.find("\"" + key + "\": ", i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return std::nan("");
  }
  const char* start = json.c_str() + at + key.size() + 4;
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  return end == start ? std::nan("") : v;
}

class PipelineTest : public cli_test::CliFolderTest {
 protected:
  // Writes a design of the given length whose layers play the voices at full level.
  fs::path PutDesign(const std::string& name, const std::vector<Voice>& voices,
                     double seconds = 1.0) const {
    gmxio::GralmixSound sound;
    sound.sampleCount = static_cast<int>(seconds * gmxio::GralmixSound::kSamplesPerSecond);
    for (std::size_t l = 0; l < voices.size(); ++l) {
      sound.layerEnabled[l] = true;
      gmxio::SoundLayer& layer = sound.layers[l];
      layer.points[0] = {true, 0.0, 100};
      layer.points[1] = {true, 10.0, 100};
      layer.points[2] = {true, 0.0, 100};
      layer.pan = voices[l].pan;
      layer.main.type = voices[l].type;
      layer.main.frequency = voices[l].frequency;
      layer.main.volume = voices[l].volume;
    }
    EXPECT_TRUE(sound.Save(Path(name).string()));
    return Path(name);
  }

  Decoded Decode(const std::string& name) const {
    Decoded d;
    SNDFILE* file = sf_open(Path(name).c_str(), SFM_READ, &d.info);
    if (!file) return d;
    d.samples.resize(static_cast<std::size_t>(d.info.frames * d.info.channels));
    d.ok = sf_readf_int(file, d.samples.data(), d.info.frames) == d.info.frames;
    sf_close(file);
    return d;
  }

  // The files in the test folder's subfolder (or the folder itself), sorted.
  std::vector<std::string> Listing(const std::string& sub = ".") const {
    std::vector<std::string> names;
    if (!fs::is_directory(Path(sub))) return names;
    for (const auto& e : fs::directory_iterator(Path(sub))) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace pipeline_test
