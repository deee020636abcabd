#include "InfoCommand.h"

#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "DesignFile.h"
#include "JsonPrinter.h"
#include "design/GralmixSound.h"
#include "engine/NoiseDesign.h"

namespace kestrune_cli {

using nlohmann::ordered_json;

namespace {

ordered_json Oscillator(const gmxio::SoundOscillator& osc) {
  const char* name = noise::WaveTypeName(osc.type);
  return {{"type", name ? ordered_json(name) : ordered_json(nullptr)},
          {"typeValue", osc.type},
          {"reverse", osc.reverse},
          {"frequency", osc.frequency},
          {"volume", osc.volume},
          {"offset", osc.offset}};
}

}  // namespace

Subcommand InfoCommand::Definition() {
  return {"info", {}, &InfoCommand::Run};
}

std::string InfoCommand::ToJson(const std::string& file, const gmxio::GralmixSound& read) {
  // Writing the design applies the document's limits to it, as a build does.
  gmxio::GralmixSound sound = read;
  std::vector<std::uint8_t> bytes;
  sound.Write(bytes);
  ordered_json layers = ordered_json::array();
  for (int l = 0; l < gmxio::GralmixSound::kLayerCount; ++l) {
    const gmxio::SoundLayer& layer = sound.layers[l];
    ordered_json envelope = ordered_json::array();
    for (const gmxio::SoundEnvelopePoint& point : layer.points) {
      envelope.push_back(
          {{"enabled", point.enabled}, {"seconds", point.time}, {"percent", point.level}});
    }
    layers.push_back({{"enabled", sound.layerEnabled[l]},
                      {"pan", layer.pan},
                      {"envelope", envelope},
                      {"main", Oscillator(layer.main)},
                      {"fm", Oscillator(layer.fm)},
                      {"volume", Oscillator(layer.volume)}});
  }
  return JsonPrinter::Print({{"file", file},
                             {"version", static_cast<std::uint32_t>(sound.version)},
                             {"sampleCount", sound.sampleCount},
                             {"seconds", sound.LengthSeconds()},
                             {"layers", layers}});
}

bool InfoCommand::Check(const CommandLine& args, std::string& usageError) {
  if (args.Inputs().size() != 1) {
    usageError = "info takes exactly one design file";
    return false;
  }
  return true;
}

int InfoCommand::Run(const CommandLine& args, std::string& usageError) {
  if (!Check(args, usageError)) return kExitUsage;
  const std::string& input = args.Inputs().front();
  gmxio::GralmixSound sound;
  std::string reason;
  if (!DesignFile::Load(input, sound, reason)) {
    ReportFileError(input, reason);
    return kExitFileError;
  }
  return PrintToStandardOutput(ToJson(input, sound)) ? kExitOk : kExitFileError;
}

}  // namespace kestrune_cli
