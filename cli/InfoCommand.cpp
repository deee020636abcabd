#include "InfoCommand.h"

#include <iostream>

#include "DesignFile.h"
#include "JsonWriter.h"
#include "document/GralmixSound.h"
#include "engine/NoiseDesign.h"

namespace kestrune_cli {

namespace {

void WriteOscillator(JsonWriter& json, const gmxio::SoundOscillator& osc) {
  const char* name = noise::WaveTypeName(osc.type);
  json.BeginObject(true);
  json.Key("type");
  if (name) {
    json.String(name);
  } else {
    json.Null();
  }
  json.Key("typeValue").Int(osc.type);
  json.Key("reverse").Bool(osc.reverse);
  json.Key("frequency").Number(osc.frequency);
  json.Key("volume").Number(osc.volume);
  json.Key("offset").Number(osc.offset);
  json.EndObject();
}

}  // namespace

Subcommand InfoCommand::Definition() {
  return {"info", {}, &InfoCommand::Run};
}

std::string InfoCommand::ToJson(const std::string& file, const gmxio::GralmixSound& sound) {
  JsonWriter json;
  json.BeginObject();
  json.Key("file").String(file);
  json.Key("version").Int(sound.version);
  json.Key("sampleCount").Int(sound.sampleCount);
  json.Key("seconds").Number(sound.LengthSeconds());
  json.Key("layers").BeginArray();
  for (int l = 0; l < gmxio::GralmixSound::kLayerCount; ++l) {
    const gmxio::SoundLayer& layer = sound.layers[l];
    json.BeginObject();
    json.Key("enabled").Bool(sound.layerEnabled[l]);
    json.Key("pan").Int(layer.pan);
    json.Key("envelope").BeginArray();
    for (const gmxio::SoundEnvelopePoint& point : layer.points) {
      json.BeginObject(true);
      json.Key("enabled").Bool(point.enabled);
      json.Key("seconds").Number(point.time);
      json.Key("percent").Int(point.level);
      json.EndObject();
    }
    json.EndArray();
    json.Key("main");
    WriteOscillator(json, layer.main);
    json.Key("fm");
    WriteOscillator(json, layer.fm);
    json.Key("volume");
    WriteOscillator(json, layer.volume);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  return json.Text();
}

int InfoCommand::Run(const CommandLine& args, std::string& usageError) {
  if (args.Inputs().size() != 1) {
    usageError = "info takes exactly one design file";
    return kExitUsage;
  }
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
