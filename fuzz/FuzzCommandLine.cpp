// Feeds argument vectors to the command line's parser: the bytes are the arguments, separated by
// NUL bytes, the first naming the subcommand. What parses is checked as each command checks it
// before it touches a disk; nothing is written, built or played. The designs generate and vary
// would write first are made in memory and must read back as they were made.

#include "cli/AnalyzeCommand.h"
#include "cli/CommandLine.h"
#include "cli/GenerateCommand.h"
#include "cli/InfoCommand.h"
#include "cli/NumberedDesigns.h"
#include "cli/PlayCommand.h"
#include "cli/RenderCommand.h"
#include "cli/VaryCommand.h"
#include "design/GralmixSound.h"
#include "generators/DesignVariation.h"
#include "generators/SoundGenerator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  return args;
}

// A design written and read back is the same design.
void CheckRoundTrip(gmxio::GralmixSound& design) {
  std::vector<std::uint8_t> bytes;
  design.Write(bytes);
  gmxio::GralmixSound read;
  read.Read(bytes);
  Check(gmxio::GralmixSound::SameDesign(design, read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string> args = Arguments(data, size);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  using namespace kestrune_cli;
  for (const Subcommand& command :
       {RenderCommand::Definition(), PlayCommand::Definition(), InfoCommand::Definition(),
        AnalyzeCommand::Definition(), VaryCommand::Definition(), GenerateCommand::Definition()}) {
    if (args[0] != command.name) continue;
    CommandLine parsed;
    std::string error;
    const bool ok = parsed.Parse(rest, command.options, error);
    Check(ok == error.empty());
    if (!ok) return 0;
    Check(parsed.Inputs().size() <= rest.size());
    for (const OptionRule& rule : command.options) {
      if (parsed.Has(rule.longName) && !rule.takesValue) Check(parsed.Value(rule.longName).empty());
    }
    QualityChoice quality;
    std::string qualityError;
    Check(ParseQuality(parsed, quality, qualityError) == qualityError.empty());
    std::string usageError;
    if (args[0] == "render") {
      RenderPlan plan;
      const bool checked = RenderCommand::Check(parsed, plan, usageError);
      Check(checked == usageError.empty());
      if (checked) {
        Check(!plan.target.empty());
        Check(plan.jobs >= 1 && plan.jobs <= 1024);
        Check(!parsed.Inputs().empty());
        Check(plan.toFolder || parsed.Inputs().size() == 1);
      }
    } else if (args[0] == "play") {
      double ratio = 0;
      const bool checked = PlayCommand::Check(parsed, quality, ratio, usageError);
      Check(checked == usageError.empty());
      if (checked) Check(ratio >= 1.0 / 16 && ratio <= 16 && parsed.Inputs().size() == 1);
    } else if (args[0] == "info") {
      const bool checked = InfoCommand::Check(parsed, usageError);
      Check(checked == usageError.empty());
      if (checked) Check(parsed.Inputs().size() == 1);
    } else if (args[0] == "analyze") {
      encoding::LoudnessNormalizer normalizer;
      int resample = -1;
      const bool checked = AnalyzeCommand::Check(parsed, quality, normalizer, resample, usageError);
      Check(checked == usageError.empty());
      if (checked) Check(!parsed.Inputs().empty() && (resample == 0 || resample >= 8000));
    } else if (args[0] == "vary") {
      double amount = -1;
      NumberedDesigns designs;
      const bool checked = VaryCommand::Check(parsed, amount, designs, usageError);
      Check(checked == usageError.empty());
      if (checked) {
        Check(amount >= 0 && amount <= 1 && parsed.Inputs().size() == 1);
        // The first variation of a design of every kind of layer.
        gmxio::GralmixSound design;
        gmxio::SoundGenerator(designs.Seed()).Generate(gmxio::SoundCategory::Laser, design);
        gmxio::DesignVariation(amount, designs.Seed()).Apply(design);
        CheckRoundTrip(design);
      }
    } else if (args[0] == "generate") {
      gmxio::SoundCategory category{};
      NumberedDesigns designs;
      const bool checked = GenerateCommand::Check(parsed, category, designs, usageError);
      Check(checked == usageError.empty());
      if (checked) {
        Check(parsed.Inputs().size() == 1);
        Check(gmxio::SoundGenerator::Name(category) == parsed.Inputs().front());
        // The first design the command would write.
        gmxio::GralmixSound design;
        gmxio::SoundGenerator(designs.Seed()).Generate(category, design);
        CheckRoundTrip(design);
      }
    }
  }
  return 0;
}
