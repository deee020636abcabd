#include "GenerateCommand.h"

#include "NumberedDesigns.h"
#include "document/SoundGenerator.h"

namespace kestrune_cli {

Subcommand GenerateCommand::Definition() {
  return {"generate", NumberedDesigns::Options(), &GenerateCommand::Run};
}

int GenerateCommand::Run(const CommandLine& args, std::string& usageError) {
  gmxio::SoundCategory category{};
  if (args.Inputs().size() != 1) {
    usageError = "generate takes exactly one category (" + gmxio::SoundGenerator::NameList() + ")";
    return kExitUsage;
  }
  const std::string& name = args.Inputs().front();
  if (!gmxio::SoundGenerator::FromName(name, category)) {
    usageError =
        "unknown category \"" + name + "\" (one of " + gmxio::SoundGenerator::NameList() + ")";
    return kExitUsage;
  }
  NumberedDesigns designs;
  if (!designs.Parse(args, "generate", usageError)) return kExitUsage;
  gmxio::SoundGenerator generator(designs.Seed());
  return designs.Write(name, name, std::string(), [&](long long, gmxio::GralmixSound& design) {
    generator.Generate(category, design);
  });
}

}  // namespace kestrune_cli
