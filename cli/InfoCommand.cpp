#include "InfoCommand.h"

#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "DesignFile.h"
#include "JsonPrinter.h"
#include "design/DesignFields.h"
#include "design/GralmixSound.h"
#include "engine/NoiseDesign.h"

namespace kestrune_cli {

using nlohmann::ordered_json;

namespace {

using gmxio::DesignFields;
using noise::FieldId;
using noise::FieldKind;

// A field's value as JSON: a switch true or false, a whole number or wave type as an integer.
ordered_json Value(const DesignFields::Field& field, double value) {
  switch (field.Spec().kind) {
    case FieldKind::Switch:
      return value != 0;
    case FieldKind::Integer:
    case FieldKind::Choice:
      return static_cast<long long>(value);
    case FieldKind::Number:
      break;
  }
  return value;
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
  // Every field of the table at its pointer, in the table's order; beside the length its
  // seconds, and before each wave type its name.
  ordered_json json = {{"file", file}, {"version", static_cast<std::uint32_t>(sound.version)}};
  for (const DesignFields::Field& field : DesignFields::All()) {
    const double value = DesignFields::Get(sound, field);
    const ordered_json::json_pointer pointer(DesignFields::Pointer(field));
    if (field.id == FieldId::WaveType) {
      const char* name = noise::WaveTypeName(static_cast<int>(value));
      json[pointer.parent_pointer() / "type"] = name ? ordered_json(name) : ordered_json(nullptr);
    }
    json[pointer] = Value(field, value);
    if (field.id == FieldId::SampleCount) json["seconds"] = sound.LengthSeconds();
  }
  return JsonPrinter::Print(json);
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
