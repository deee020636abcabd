#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "design/GralmixSound.h"

namespace kestrune_cli {

enum ExitStatus { kExitOk = 0, kExitUsage = 1, kExitFileError = 2, kExitPlayError = 3 };

constexpr const char* kProgramName = "kestrune-cli";

// Runs one subcommand on its parsed arguments. Returns the exit status; for bad arguments it
// returns kExitUsage with a one-line reason in usageError (the caller prints the usage text).
using SubcommandRun = int (*)(const CommandLine& args, std::string& usageError);

struct Subcommand {
  const char* name;
  std::vector<OptionRule> options;
  SubcommandRun run;
};

// Prints "kestrune-cli: FILE: REASON" on stderr, both as OneLine gives them.
void ReportFileError(const std::string& file, const std::string& reason);
// The text with each control character written as an escape (\n, \t, \r, else \xHH) and each
// backslash doubled, so that a file name holding a line break keeps its report on one line.
std::string OneLine(const std::string& text);

// The --outdir folder as a path, created when missing. False, with the folder and the reason on
// stderr, when it cannot be made.
bool MakeOutputFolder(const std::string& value, std::filesystem::path& folder);

// The build quality a command builds at: the document's default unless an option chose another.
struct QualityChoice {
  int channels = gmxio::GMXCHANNEL_STEREO;
  int rate = gmxio::GMXSAMPLESPERSEC_44100;
  int bits = gmxio::GMXSAMPLEBIT_16;

  void ApplyTo(gmxio::GralmixSound& sound) const;
};

// The build quality options --channels, --rate and --bits, to add to a subcommand's own.
std::vector<OptionRule> QualityOptions();

// Reads the build quality options --channels, --rate and --bits into quality (a value is left as
// it is when its option is absent). False with a one-line reason for a value not allowed.
bool ParseQuality(const CommandLine& args, QualityChoice& quality, std::string& usageError);

// Writes text to standard output at once. False when it could not be written; the reason is
// kept for FinishStandardOutput, which reports it.
bool PrintToStandardOutput(const std::string& text);

// Flushes and closes standard output and returns the run's exit status: status, or
// kExitFileError with "kestrune-cli: standard output: REASON" on stderr when anything written
// there was lost (a full disk, a closed pipe).
int FinishStandardOutput(int status);

// The usage text shown by --help and after bad arguments.
const std::string& UsageText();

}  // namespace kestrune_cli
