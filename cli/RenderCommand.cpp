#include "RenderCommand.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>

#include "DesignFile.h"
#include "RenderOutput.h"
#include "document/GralmixSound.h"

namespace kestrune_cli {

namespace fs = std::filesystem;

namespace {

std::string Describe(const gmxio::GralmixSound& sound) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f s, %d ch, %d Hz, %d bits, %d bytes", sound.LengthSeconds(),
                static_cast<int>(sound.channels), static_cast<int>(sound.samplesPerSecond),
                static_cast<int>(sound.bitsPerSample), static_cast<int>(sound.image.size()));
  return text;
}

}  // namespace

Subcommand RenderCommand::Definition() {
  Subcommand command{"render",
                     {{"-o", "--output", true},
                      {nullptr, "--outdir", true},
                      {nullptr, "--channels", true},
                      {nullptr, "--rate", true},
                      {nullptr, "--bits", true},
                      {"-q", "--quiet", false}},
                     &RenderCommand::Run};
  for (const OptionRule& rule : RenderOutput::Options()) command.options.push_back(rule);
  return command;
}

int RenderCommand::Run(const CommandLine& args, std::string& usageError) {
  QualityChoice quality;
  if (!ParseQuality(args, quality, usageError)) return kExitUsage;
  RenderOutput output;
  if (!output.Parse(args, quality, usageError)) return kExitUsage;
  const auto& inputs = args.Inputs();
  const bool toFile = args.Has("--output");
  const bool toFolder = args.Has("--outdir");
  if (inputs.empty()) {
    usageError = "render needs at least one design file";
  } else if (toFile == toFolder) {
    usageError = toFile ? "give either -o or --outdir, not both"
                        : "give -o OUT.wav (one input) or --outdir DIR";
  } else if (toFile && inputs.size() > 1) {
    usageError = "-o takes a single input; use --outdir DIR for several";
  } else if ((toFile && args.Value("--output").empty()) ||
             (toFolder && args.Value("--outdir").empty())) {
    usageError = "the output name is empty";
  }
  if (!usageError.empty()) return kExitUsage;
  AudioFormat format = output.FolderFormat();
  if (toFile && !output.FormatOfFile(args.Value("--output"), format, usageError)) {
    return kExitUsage;
  }

  fs::path folder;
  if (toFolder) {
    folder = fs::u8path(args.Value("--outdir"));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
      ReportFileError(args.Value("--outdir"),
                      "cannot create the output folder" + (ec ? " (" + ec.message() + ")" : ""));
      return kExitFileError;
    }
  }

  const bool quiet = args.Has("--quiet");
  bool anyFailed = false;
  std::set<std::string> written;
  for (const std::string& input : inputs) {
    const fs::path inPath = fs::u8path(input);
    const fs::path outPath =
        toFile ? fs::u8path(args.Value("--output"))
               : folder / fs::path(inPath.stem()).concat(AudioEncoder::Extension(format));
    const std::string out = outPath.u8string();

    std::string reason, note;
    std::error_code ec;
    const std::string key = outPath.lexically_normal().string();
    if (written.count(key)) {
      reason = "would overwrite " + out + ", written for an earlier file";
    } else if (fs::exists(outPath, ec) && fs::equivalent(inPath, outPath, ec)) {
      reason = "the output " + out + " is the input itself";
    }

    gmxio::GralmixSound sound;
    if (reason.empty() && DesignFile::Load(input, sound, reason)) {
      quality.ApplyTo(sound);
      sound.Build();
      if (!sound.HasImage()) {
        reason = DesignFile::BuildFailure(sound);
      } else if (output.Write(sound, format, out, note, reason)) {
        written.insert(key);
      }
    }
    if (!reason.empty()) {
      ReportFileError(input, reason);
      anyFailed = true;
    } else if (!quiet) {
      std::cerr << input << " -> " << out << " (" << Describe(sound) << (note.empty() ? "" : ", ")
                << note << ")\n";
    }
  }
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
