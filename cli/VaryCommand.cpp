/*
 * Implements the vary subcommand. Definition adds an --amount option that takes a value to the
 * numbered-design options. Run first calls Check, then loads the one input design. It then hands
 * NumberedDesigns a callback that resets each numbered design to that original and applies a
 * single DesignVariation, built once from the amount and designs.Seed().
 */
#include "VaryCommand.h"

#include <filesystem>

#include "DesignFile.h"
#include "NumberOption.h"
#include "design/GralmixSound.h"
#include "generators/DesignVariation.h"

namespace kestrune_cli {

Subcommand VaryCommand::Definition() {
  Subcommand command{"vary", NumberedDesigns::Options(), &VaryCommand::Run};
  command.options.push_back({nullptr, "--amount", true});
  return command;
}

bool VaryCommand::Check(const CommandLine& args, double& amount, NumberedDesigns& designs,
                        std::string& usageError) {
  // Set before any check can return, so amount holds the default even when a check fails.
  amount = gmxio::DesignVariation::kDefaultAmount;
  if (args.Inputs().size() != 1) {
    usageError = "vary takes exactly one design file";
    return false;
  }
  // The && stops at the first failure, so usageError holds that check's reason; --amount is read
  // with the bounds 0 and 1.
  return designs.Parse(args, "vary", usageError) &&
         NumberOption::Read(args, "--amount", 0, 1, amount, usageError);
}

int VaryCommand::Run(const CommandLine& args, std::string& usageError) {
  double amount = 0;
  NumberedDesigns designs;
  if (!Check(args, amount, designs, usageError)) return kExitUsage;

  const std::string& input = args.Inputs().front();
  gmxio::GralmixSound original;
  std::string reason;
  if (!DesignFile::Load(input, original, reason)) {
    ReportFileError(input, reason);
    return kExitFileError;
  }
  gmxio::DesignVariation variation(amount, designs.Seed());
  // The input's stem names the written designs. Copying the original into each design first makes
  // every variation a change of the original rather than of the previous variation, while the one
  // DesignVariation object serves them all.
  return designs.Write(std::filesystem::u8path(input).stem().u8string(), input, input,
                       [&](long long, gmxio::GralmixSound& design) {
                         design = original;
                         variation.Apply(design);
                       });
}

}  // namespace kestrune_cli
