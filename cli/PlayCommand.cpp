#include "PlayCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "DesignFile.h"
#include "document/AudioDevice.h"
#include "document/GralmixSound.h"
#include "document/SoundSharedState.h"

namespace kestrune_cli {

namespace {

using Clock = std::chrono::steady_clock;

// A positive, finite decimal number.
bool ParseRatio(const CommandLine& args, double& ratio, std::string& usageError) {
  if (!args.Has("--ratio")) return true;
  const std::string& text = args.Value("--ratio");
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) {
    usageError = "--ratio must be a number above 0 (not \"" + text + "\")";
    return false;
  }
  ratio = value;
  return true;
}

std::string Describe(const gmxio::GralmixSound& sound, double ratio) {
  char text[128];
  std::snprintf(text, sizeof text, "%.3f s at ratio %g (%d ch, %d Hz, %d bits)",
                sound.LengthSeconds() / ratio, ratio, static_cast<int>(sound.channels),
                static_cast<int>(sound.samplesPerSecond), static_cast<int>(sound.bitsPerSample));
  return text;
}

}  // namespace

Subcommand PlayCommand::Definition() {
  return {"play",
          {{nullptr, "--ratio", true},
           {nullptr, "--channels", true},
           {nullptr, "--rate", true},
           {nullptr, "--bits", true},
           {"-q", "--quiet", false}},
          &PlayCommand::Run};
}

int PlayCommand::Run(const CommandLine& args, std::string& usageError) {
  QualityChoice quality;
  double ratio = 1.0;
  if (!ParseQuality(args, quality, usageError) || !ParseRatio(args, ratio, usageError)) {
    return kExitUsage;
  }
  const auto& inputs = args.Inputs();
  if (inputs.size() != 1) {
    usageError = inputs.empty() ? "play needs a design file" : "play takes a single design file";
    return kExitUsage;
  }
  const std::string& input = inputs.front();

  gmxio::GralmixSound sound;
  std::string reason;
  if (!DesignFile::Load(input, sound, reason)) {
    ReportFileError(input, reason);
    return kExitFileError;
  }
  quality.ApplyTo(sound);
  sound.Build();
  if (!sound.HasSound()) {
    ReportFileError(input, DesignFile::BuildFailure(sound));
    return kExitFileError;
  }
  if (!args.Has("--quiet")) std::cerr << input << ": playing " << Describe(sound, ratio) << "\n";

  sound.Play(ratio);
  const gmxio::AudioDevice* device = gmxio::SoundSharedState::Instance().CurrentDevice();
  if (device == nullptr || !device->IsPlaying()) {
    std::cerr << kProgramName << ": " << input
              << ": nothing was played: no audio output could be opened for it\n";
    return kExitPlayError;
  }

  // The device reports the end itself; the limit only guards against an output that stalls.
  const auto limit =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(sound.LengthSeconds() / ratio + 5.0));
  while (device->IsPlaying()) {
    if (Clock::now() > limit) {
      gmxio::GralmixSound::Stop();
      std::cerr << kProgramName << ": the audio output stopped playing\n";
      return kExitPlayError;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The last buffers are still on their way through the sound system.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  gmxio::GralmixSound::Stop();
  return kExitOk;
}

}  // namespace kestrune_cli
