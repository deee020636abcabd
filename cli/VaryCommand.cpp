#include "VaryCommand.h"

#include <climits>
#include <filesystem>
#include <iostream>

#include "DesignFile.h"
#include "DesignVariation.h"
#include "LoudnessNormalizer.h"
#include "NumberOption.h"
#include "RenderOutput.h"
#include "document/GralmixSound.h"

namespace kestrune_cli {

namespace fs = std::filesystem;

namespace {

constexpr double kDefaultAmount = 0.1;
constexpr long long kDefaultSeed = 1;
constexpr long long kMaxCount = 999;

// "hit-01", with as many digits as the largest number needs (at least two).
std::string NumberedName(const std::string& stem, long long index) {
  std::string number = std::to_string(index);
  if (number.size() < 2) number.insert(0, 1, '0');
  return stem + "-" + number;
}

}  // namespace

Subcommand VaryCommand::Definition() {
  Subcommand command{"vary",
                     {{nullptr, "--count", true},
                      {nullptr, "--amount", true},
                      {nullptr, "--seed", true},
                      {nullptr, "--outdir", true},
                      {nullptr, "--render", true},
                      {nullptr, "--vbr-quality", true},
                      {nullptr, "--channels", true},
                      {nullptr, "--rate", true},
                      {nullptr, "--bits", true},
                      {nullptr, "--resample", true},
                      {"-q", "--quiet", false}},
                     &VaryCommand::Run};
  for (const OptionRule& rule : LoudnessNormalizer::Options()) command.options.push_back(rule);
  return command;
}

int VaryCommand::Run(const CommandLine& args, std::string& usageError) {
  long long count = 0;
  double amount = kDefaultAmount;
  long long seed = kDefaultSeed;
  QualityChoice quality;
  RenderOutput output;
  if (args.Inputs().size() != 1) {
    usageError = "vary takes exactly one design file";
  } else if (!args.Has("--count")) {
    usageError = "vary needs --count N";
  } else if (!args.Has("--outdir") || args.Value("--outdir").empty()) {
    usageError = "vary needs --outdir DIR";
  } else if (!args.Has("--render") &&
             (args.Has("--vbr-quality") || args.Has("--normalize-lufs") ||
              args.Has("--normalize-peak") || args.Has("--allow-clipping") ||
              args.Has("--channels") || args.Has("--rate") || args.Has("--bits") ||
              args.Has("--resample"))) {
    usageError = "the sound options go with --render FORMAT";
  }
  if (!usageError.empty() ||
      !NumberOption::ReadInt(args, "--count", 1, kMaxCount, count, usageError) ||
      !NumberOption::Read(args, "--amount", 0, 1, amount, usageError) ||
      !NumberOption::ReadInt(args, "--seed", 0, LLONG_MAX, seed, usageError) ||
      !ParseQuality(args, quality, usageError) ||
      !output.Parse(args, quality, usageError, "--render")) {
    return kExitUsage;
  }
  const bool render = args.Has("--render");

  const std::string& input = args.Inputs().front();
  gmxio::GralmixSound original;
  std::string reason;
  if (!DesignFile::Load(input, original, reason)) {
    ReportFileError(input, reason);
    return kExitFileError;
  }
  fs::path folder;
  if (!MakeOutputFolder(args.Value("--outdir"), folder)) return kExitFileError;
  std::error_code ec;

  const bool quiet = args.Has("--quiet");
  const std::string stem = fs::u8path(input).stem().u8string();
  const AudioFormat format = output.FolderFormat();
  DesignVariation variation(amount, static_cast<std::uint64_t>(seed));
  bool anyFailed = false;
  for (long long i = 1; i <= count; ++i) {
    gmxio::GralmixSound design;
    design = original;
    variation.Apply(design);
    const std::string name = NumberedName(stem, i);
    const std::string designOut = (folder / fs::u8path(name + ".gralmix")).u8string();
    const std::string soundOut =
        (folder / fs::u8path(name + AudioEncoder::Extension(format))).u8string();
    reason.clear();
    std::string note;
    if (fs::exists(fs::u8path(designOut), ec) &&
        fs::equivalent(fs::u8path(input), fs::u8path(designOut), ec)) {
      reason = "the output " + designOut + " is the input itself";
    } else if (const gmxio::FileResult saved = design.Save(designOut); !saved) {
      reason = "cannot write " + designOut + " (" + saved.message() + ")";
    } else if (render) {
      quality.ApplyTo(design);
      design.Build();
      if (!design.HasImage()) {
        reason = DesignFile::BuildFailure(design);
      } else {
        output.Write(design, format, soundOut, note, reason);
      }
    }
    if (!reason.empty()) {
      ReportFileError(input, reason);
      anyFailed = true;
    } else if (!quiet) {
      std::cerr << input << " -> " << designOut;
      if (render) std::cerr << " -> " << soundOut << (note.empty() ? "" : " (" + note + ")");
      std::cerr << '\n';
    }
  }
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
