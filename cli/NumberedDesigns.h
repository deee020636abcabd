#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Cli.h"
#include "RenderOutput.h"
#include "design/GralmixSound.h"

namespace kestrune_cli {

// What "vary" and "generate" share: N designs written as DIR/STEM-01.gralmix ... (as many
// digits as N needs, at least two), each made by the command, with --render their sounds too.
// Options: --count, --seed, --outdir, --render FORMAT with render's quality and loudness
// options, and --quiet.
class NumberedDesigns {
 public:
  static constexpr long long kMaxCount = 999;
  static constexpr long long kDefaultSeed = 1;

  // The options it reads, to add to a subcommand's own.
  static std::vector<OptionRule> Options();
  // Reads the options; command names the subcommand in the reasons. False with a one-line reason.
  bool Parse(const CommandLine& args, const std::string& command, std::string& usageError);
  std::uint64_t Seed() const { return static_cast<std::uint64_t>(seed_); }

  // Makes and writes the designs in order: make(i, design) fills design number i (from 1). A
  // design whose file would be `input` itself is not written. Failures are reported on stderr
  // under `label`; returns the exit status.
  int Write(const std::string& stem, const std::string& label, const std::string& input,
            const std::function<void(long long, gmxio::GralmixSound&)>& make) const;

 private:
  long long count_ = 0;
  long long seed_ = kDefaultSeed;
  bool render_ = false;
  bool quiet_ = false;
  std::string outdir_;
  QualityChoice quality_;
  RenderOutput output_;
};

}  // namespace kestrune_cli
