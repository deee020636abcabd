/*
 * Implements analyze: each input is loaded, built at the chosen quality, resampled and normalized
 * as render would, measured, and turned into one object of a JSON array. Check validates every
 * option before Run reads any file. Run goes on after a failing input so the others are still
 * reported, then prints the whole array once.
 */
#include "AnalyzeCommand.h"

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "DesignFile.h"
#include "JsonPrinter.h"
#include "NormalizeOptions.h"
#include "design/GralmixSound.h"
#include "encoding/LoudnessNormalizer.h"
#include "encoding/OutputSound.h"
#include "encoding/Resampler.h"

namespace kestrune_cli {

using encoding::LoudnessNormalizer;
using encoding::OutputSound;
using encoding::Resampler;
using encoding::SoundMeasures;
using nlohmann::ordered_json;

namespace {

// Decibel figures to a thousandth; minus infinity (silence) becomes null.
double Rounded(double value) {
  // Adding 0.0 turns negative zero into positive zero: -0.0004 gives round(-0.4) = -0, and -0 /
  // 1000 + 0.0 = 0. Likewise -23.45678 becomes round(-23456.78) / 1000 = -23.457.
  return std::isfinite(value) ? std::round(value * 1000.0) / 1000.0 + 0.0 : value;  // no "-0"
}

}  // namespace

Subcommand AnalyzeCommand::Definition() {
  Subcommand command{"analyze", QualityOptions(), &AnalyzeCommand::Run};
  command.options.push_back({nullptr, "--resample", true});
  for (const OptionRule& rule : NormalizeOptions::Options()) command.options.push_back(rule);
  return command;
}

ordered_json AnalyzeCommand::ToJson(const std::string& file, const SoundMeasures& m,
                                    bool normalized, double gainDb) {
  // ordered_json keeps insertion order, so keys print in the order written here, with gainDb
  // falling between durationSeconds and loudnessLufs.
  ordered_json json;
  json["file"] = file;
  json["channels"] = m.channels;
  json["samplesPerSecond"] = m.samplesPerSecond;
  json["bitsPerSample"] = m.bitsPerSample;
  json["frames"] = m.frames;
  json["durationSeconds"] = m.seconds;
  if (normalized) json["gainDb"] = Rounded(gainDb);
  json["loudnessLufs"] = Rounded(m.loudnessLufs);
  json["loudnessOverWholeLength"] = m.wholeLength;
  json["truePeakDbtp"] = Rounded(m.truePeakDbtp);
  json["samplePeakDbfs"] = Rounded(m.samplePeakDbfs);
  json["leadingSilenceSeconds"] = m.leadingSilenceSeconds;
  json["trailingSilenceSeconds"] = m.trailingSilenceSeconds;
  // Set first so that a design with no channels still gets [] rather than no key at all.
  json["perChannel"] = ordered_json::array();
  for (const SoundMeasures::Channel& ch : m.perChannel) {
    json["perChannel"].push_back({{"peak", ch.peak},
                                  {"peakDbfs", Rounded(ch.peakDbfs)},
                                  {"clippedSamples", ch.clipped},
                                  {"dcOffset", ch.dcOffset},
                                  {"rmsDbfs", Rounded(ch.rmsDbfs)},
                                  {"truePeakDbtp", Rounded(ch.truePeakDbtp)}});
  }
  return json;
}

bool AnalyzeCommand::Check(const CommandLine& args, QualityChoice& quality,
                           LoudnessNormalizer& normalizer, int& resample, std::string& usageError) {
  // The first option that fails sets usageError, and the options after it are not read.
  if (!ParseQuality(args, quality, usageError) ||
      !NormalizeOptions::Parse(args, normalizer, usageError) ||
      !NormalizeOptions::ReadResample(args, resample, usageError)) {
    return false;
  }
  if (args.Inputs().empty()) {
    usageError = "analyze needs at least one design file";
    return false;
  }
  return true;
}

int AnalyzeCommand::Run(const CommandLine& args, std::string& usageError) {
  QualityChoice quality;
  LoudnessNormalizer normalizer;
  int resample = 0;
  if (!Check(args, quality, normalizer, resample, usageError)) return kExitUsage;

  bool anyFailed = false;
  ordered_json json = ordered_json::array();
  for (const std::string& input : args.Inputs()) {
    gmxio::GralmixSound sound;
    std::string reason;
    LoudnessNormalizer::Outcome outcome;
    SoundMeasures measures;
    if (DesignFile::Load(input, sound, reason)) {
      // The quality must be set before Build, which builds at it; a design that builds no image
      // gets its reason from BuildFailure.
      quality.ApplyTo(sound);
      sound.Build();
      if (!sound.HasImage()) reason = DesignFile::BuildFailure(sound);
    }
    OutputSound out;
    if (reason.empty()) {
      out.TakeFrom(sound);
      // Each step runs only after the previous one succeeded, and a failure leaves its reason set.
      // Resampling is skipped at 0. When the normalizer is active the measures come from Apply
      // alone; otherwise Measure fills them here.
      if ((resample == 0 || Resampler::Convert(out, resample, reason)) &&
          normalizer.Apply(out, outcome, measures, reason) &&
          (normalizer.Active() || measures.Measure(out, reason))) {
        json.push_back(ToJson(input, measures, normalizer.Active(), outcome.gainDb));
      }
    }
    // A failure marks the run but the loop goes on; a normalization remark is printed only as a
    // note and does not count as a failure.
    if (!reason.empty()) {
      ReportFileError(input, reason);
      anyFailed = true;
    } else if (!outcome.remark.empty()) {
      ReportFileError(input, outcome.Note());
    }
  }
  if (!PrintToStandardOutput(JsonPrinter::Print(json))) return kExitFileError;
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
