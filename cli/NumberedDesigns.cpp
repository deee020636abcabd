/*
 * Parses and validates the options for writing numbered designs and stores them; Write then
 * produces the files. Write creates the output folder once and, for each index 1..count, has the
 * caller's make callback fill a fresh design. It saves that design as STEM-NN.gralmix and, with
 * --render, builds and encodes a sound file of the same name. A design that fails is reported and
 * the loop moves on, and the exit code tells whether any failed.
 */
#include "NumberedDesigns.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <iostream>

#include "DesignFile.h"
#include "NormalizeOptions.h"
#include "NumberOption.h"

namespace kestrune_cli {

namespace fs = std::filesystem;

namespace {

// "hit-01" … "hit-99", "hit-100": two digits at least, whatever the count, so that a shorter run
// names its files as the start of a longer one.
std::string NumberedName(const std::string& stem, long long index) {
  std::string number = std::to_string(index);
  // Only single digits are padded: 7 gives "07", 12 gives "12" and 100 gives "100".
  if (number.size() < 2) number.insert(0, 1, '0');
  return stem + "-" + number;
}

}  // namespace

std::vector<OptionRule> NumberedDesigns::Options() {
  std::vector<OptionRule> options = {
      {nullptr, "--count", true},  {nullptr, "--seed", true},        {nullptr, "--outdir", true},
      {nullptr, "--render", true}, {nullptr, "--vbr-quality", true}, {nullptr, "--resample", true},
      {"-q", "--quiet", false}};
  // The quality and normalization options are accepted here so Parse can read them with the rest.
  for (const OptionRule& rule : QualityOptions()) options.push_back(rule);
  for (const OptionRule& rule : NormalizeOptions::Options()) options.push_back(rule);
  return options;
}

bool NumberedDesigns::Parse(const CommandLine& args, const std::string& command,
                            std::string& usageError) {
  // Only the first missing requirement is reported, so usageError holds one reason.
  if (!args.Has("--count")) {
    usageError = command + " needs --count N";
  } else if (!args.Has("--outdir") || args.Value("--outdir").empty()) {
    usageError = command + " needs --outdir DIR";
  } else if (!args.Has("--render") &&
             (args.Has("--vbr-quality") || args.Has("--normalize-lufs") ||
              args.Has("--normalize-peak") || args.Has("--allow-clipping") ||
              args.Has("--channels") || args.Has("--rate") || args.Has("--bits") ||
              args.Has("--resample"))) {
    usageError = "the sound options go with --render FORMAT";
  }
  // The chain stops at the first failure, so later readers never overwrite the message; an absent
  // --seed leaves seed_ unchanged.
  if (!usageError.empty() ||
      !NumberOption::ReadInt(args, "--count", 1, kMaxCount, count_, usageError) ||
      !NumberOption::ReadInt(args, "--seed", 0, LLONG_MAX, seed_, usageError) ||
      !ParseQuality(args, quality_, usageError) ||
      !output_.Parse(args, quality_, usageError, "--render")) {
    return false;
  }
  // These fields are set only after every check has passed.
  render_ = args.Has("--render");
  quiet_ = args.Has("--quiet");
  outdir_ = args.Value("--outdir");
  return true;
}

int NumberedDesigns::Write(const std::string& stem, const std::string& label,
                           const std::string& input,
                           const std::function<void(long long, gmxio::GralmixSound&)>& make) const {
  fs::path folder;
  // The folder is made once before any design; if that fails, no file is written.
  if (!MakeOutputFolder(outdir_, folder)) return kExitFileError;
  std::error_code ec;
  const AudioFormat format = output_.FolderFormat();
  bool anyFailed = false;
  for (long long i = 1; i <= count_; ++i) {
    gmxio::GralmixSound design;
    // The callback gets a 1-based index and a new, default design each time.
    make(i, design);
    const std::string name = NumberedName(stem, i);
    const std::string designOut = (folder / fs::u8path(name + ".gralmix")).u8string();
    const std::string soundOut =
        (folder / fs::u8path(name + AudioEncoder::Extension(format))).u8string();
    std::string reason;
    std::string note;
    // The exists check comes first because equivalent reports an error for a missing path; ec
    // takes that error and the test is then false.
    if (!input.empty() && fs::exists(fs::u8path(designOut), ec) &&
        fs::equivalent(fs::u8path(input), fs::u8path(designOut), ec)) {
      reason = "the output " + designOut + " is the input itself";
    } else if (const gmxio::FileResult saved = design.Save(designOut); !saved) {
      reason = "cannot write " + designOut + " (" + saved.message() + ")";
    } else if (render_) {
      // The quality options change the design only after it has been saved.
      quality_.ApplyTo(design);
      design.Build();
      if (!design.HasImage()) {
        reason = DesignFile::BuildFailure(design);
      } else {
        output_.Write(design, format, soundOut, note, reason);
      }
    }
    if (!reason.empty()) {
      // A failure is reported under the label and the loop continues with the next index.
      ReportFileError(label, reason);
      anyFailed = true;
    } else if (!quiet_) {
      std::cerr << OneLine(label) << " -> " << OneLine(designOut);
      if (render_) {
        std::cerr << " -> " << OneLine(soundOut) << (note.empty() ? "" : " (" + note + ")");
      }
      std::cerr << '\n';
    }
  }
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
