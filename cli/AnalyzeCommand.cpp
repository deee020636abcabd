#include "AnalyzeCommand.h"

#include <cmath>
#include <iostream>

#include "DesignFile.h"
#include "JsonWriter.h"
#include "NormalizeOptions.h"
#include "document/GralmixSound.h"
#include "encoding/LoudnessNormalizer.h"
#include "encoding/OutputSound.h"
#include "encoding/Resampler.h"

namespace kestrune_cli {

using encoding::LoudnessNormalizer;
using encoding::OutputSound;
using encoding::Resampler;
using encoding::SoundMeasures;

namespace {

// Decibel figures to a thousandth; minus infinity (silence) becomes null.
double Rounded(double value) {
  return std::isfinite(value) ? std::round(value * 1000.0) / 1000.0 + 0.0 : value;  // no "-0"
}

}  // namespace

Subcommand AnalyzeCommand::Definition() {
  Subcommand command{"analyze", QualityOptions(), &AnalyzeCommand::Run};
  command.options.push_back({nullptr, "--resample", true});
  for (const OptionRule& rule : NormalizeOptions::Options()) command.options.push_back(rule);
  return command;
}

void AnalyzeCommand::WriteJson(JsonWriter& json, const std::string& file, const SoundMeasures& m,
                               bool normalized, double gainDb) {
  json.BeginObject();
  json.Key("file").String(file);
  json.Key("channels").Int(m.channels);
  json.Key("samplesPerSecond").Int(m.samplesPerSecond);
  json.Key("bitsPerSample").Int(m.bitsPerSample);
  json.Key("frames").Int(m.frames);
  json.Key("durationSeconds").Number(m.seconds);
  if (normalized) json.Key("gainDb").Number(Rounded(gainDb));
  json.Key("loudnessLufs").Number(Rounded(m.loudnessLufs));
  json.Key("loudnessOverWholeLength").Bool(m.wholeLength);
  json.Key("truePeakDbtp").Number(Rounded(m.truePeakDbtp));
  json.Key("samplePeakDbfs").Number(Rounded(m.samplePeakDbfs));
  json.Key("leadingSilenceSeconds").Number(m.leadingSilenceSeconds);
  json.Key("trailingSilenceSeconds").Number(m.trailingSilenceSeconds);
  json.Key("perChannel").BeginArray();
  for (const SoundMeasures::Channel& ch : m.perChannel) {
    json.BeginObject(true);
    json.Key("peak").Int(ch.peak);
    json.Key("peakDbfs").Number(Rounded(ch.peakDbfs));
    json.Key("clippedSamples").Int(ch.clipped);
    json.Key("dcOffset").Number(ch.dcOffset);
    json.Key("rmsDbfs").Number(Rounded(ch.rmsDbfs));
    json.Key("truePeakDbtp").Number(Rounded(ch.truePeakDbtp));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

int AnalyzeCommand::Run(const CommandLine& args, std::string& usageError) {
  QualityChoice quality;
  if (!ParseQuality(args, quality, usageError)) return kExitUsage;
  LoudnessNormalizer normalizer;
  if (!NormalizeOptions::Parse(args, normalizer, usageError)) return kExitUsage;
  int resample = 0;
  if (!NormalizeOptions::ReadResample(args, resample, usageError)) return kExitUsage;
  if (args.Inputs().empty()) {
    usageError = "analyze needs at least one design file";
    return kExitUsage;
  }

  bool anyFailed = false;
  JsonWriter json;
  json.BeginArray();
  for (const std::string& input : args.Inputs()) {
    gmxio::GralmixSound sound;
    std::string reason;
    LoudnessNormalizer::Outcome outcome;
    SoundMeasures measures;
    if (DesignFile::Load(input, sound, reason)) {
      quality.ApplyTo(sound);
      sound.Build();
      if (!sound.HasImage()) reason = DesignFile::BuildFailure(sound);
    }
    OutputSound out;
    if (reason.empty()) {
      out.TakeFrom(sound);
      if ((resample == 0 || Resampler::Convert(out, resample, reason)) &&
          normalizer.Apply(out, outcome, measures, reason) &&
          (normalizer.Active() || measures.Measure(out, reason))) {
        WriteJson(json, input, measures, normalizer.Active(), outcome.gainDb);
      }
    }
    if (!reason.empty()) {
      ReportFileError(input, reason);
      anyFailed = true;
    } else if (!outcome.remark.empty()) {
      ReportFileError(input, outcome.Note());
    }
  }
  json.EndArray();
  if (!PrintToStandardOutput(json.Text())) return kExitFileError;
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
