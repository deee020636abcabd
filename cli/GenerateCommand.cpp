/*
 * Implements the "generate" subcommand. Run first passes everything through Check, which needs
 * exactly one category name and then valid numbered-design options. It then builds one
 * SoundGenerator from the parsed seed and has NumberedDesigns::Write fill each numbered design
 * from it in turn.
 */
#include "GenerateCommand.h"

namespace kestrune_cli {

Subcommand GenerateCommand::Definition() {
  return {"generate", NumberedDesigns::Options(), &GenerateCommand::Run};
}

bool GenerateCommand::Check(const CommandLine& args, gmxio::SoundCategory& category,
                            NumberedDesigns& designs, std::string& usageError) {
  if (args.Inputs().size() != 1) {
    usageError = "generate takes exactly one category (" + gmxio::SoundGenerator::NameList() + ")";
    return false;
  }
  const std::string& name = args.Inputs().front();
  // A category that FromName rejects stops the check before any design option is read, so a bad
  // category is reported first.
  if (!gmxio::SoundGenerator::FromName(name, category)) {
    usageError =
        "unknown category \"" + name + "\" (one of " + gmxio::SoundGenerator::NameList() + ")";
    return false;
  }
  return designs.Parse(args, "generate", usageError);
}

int GenerateCommand::Run(const CommandLine& args, std::string& usageError) {
  gmxio::SoundCategory category{};
  NumberedDesigns designs;
  if (!Check(args, category, designs, usageError)) return kExitUsage;
  // Check has confirmed exactly one input, so front() exists; the category name serves as both the
  // file stem and the label.
  const std::string& name = args.Inputs().front();
  gmxio::SoundGenerator generator(designs.Seed());
  // The empty input string tells Write there is no input file to guard against overwriting.
  return designs.Write(name, name, std::string(), [&](long long, gmxio::GralmixSound& design) {
    generator.Generate(category, design);
  });
}

}  // namespace kestrune_cli
