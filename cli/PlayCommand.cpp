/*
 * Runs the play subcommand. Check validates the quality options, --ratio and the single input
 * before anything is loaded. Run then loads the design, applies the quality, builds it and hands
 * it to the sound player. It blocks until the player reports the end, with a time limit of the
 * sound's played length plus five seconds, and stops the player after a normal end or a timeout.
 * Usage errors, file errors and playback failures return different exit codes.
 */
#include "PlayCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "DesignFile.h"
#include "NumberOption.h"
#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"

namespace kestrune_cli {

namespace {

// The keyboard's range of transpositions and more: four octaves either way.
constexpr double kMinRatio = 1.0 / 16;
constexpr double kMaxRatio = 16.0;

// The length is divided by the ratio because a higher ratio plays faster: a 2.000 s sound at ratio
// 2 reads "1.000 s at ratio 2". snprintf cuts the text to fit 127 characters.
std::string Describe(const gmxio::GralmixSound& sound, double ratio) {
  char text[128];
  std::snprintf(text, sizeof text, "%.3f s at ratio %g (%d ch, %d Hz, %d bits)",
                sound.LengthSeconds() / ratio, ratio, static_cast<int>(sound.channels),
                static_cast<int>(sound.samplesPerSecond), static_cast<int>(sound.bitsPerSample));
  return text;
}

}  // namespace

// --ratio takes a value and -q/--quiet is a flag; the shared quality options are appended after
// them.
Subcommand PlayCommand::Definition() {
  Subcommand command{
      "play", {{nullptr, "--ratio", true}, {"-q", "--quiet", false}}, &PlayCommand::Run};
  for (const OptionRule& rule : QualityOptions()) command.options.push_back(rule);
  return command;
}

bool PlayCommand::Check(const CommandLine& args, QualityChoice& quality, double& ratio,
                        std::string& usageError) {
  // Reset first, so the caller's ratio starts at 1.0 whatever it held before.
  ratio = 1.0;
  // The ratio is checked before anything is built or any device touched.
  if (!ParseQuality(args, quality, usageError) ||
      !NumberOption::Read(args, "--ratio", kMinRatio, kMaxRatio, ratio, usageError)) {
    return false;
  }
  const auto& inputs = args.Inputs();
  if (inputs.size() != 1) {
    // No input and several inputs get different reasons.
    usageError = inputs.empty() ? "play needs a design file" : "play takes a single design file";
    return false;
  }
  return true;
}

int PlayCommand::Run(const CommandLine& args, std::string& usageError) {
  QualityChoice quality;
  double ratio = 1.0;
  // The reason stays in usageError for the caller to print.
  if (!Check(args, quality, ratio, usageError)) return kExitUsage;
  const std::string& input = args.Inputs().front();

  gmxio::GralmixSound sound;
  std::string reason;
  if (!DesignFile::Load(input, sound, reason)) {
    ReportFileError(input, reason);
    return kExitFileError;
  }
  // The quality is applied before Build, so the build uses it.
  quality.ApplyTo(sound);
  sound.Build();
  // A design that loads but builds no sound is a file error, reported with the build's own reason.
  if (!sound.HasSound()) {
    ReportFileError(input, DesignFile::BuildFailure(sound));
    return kExitFileError;
  }
  if (!args.Has("--quiet"))
    std::cerr << OneLine(input) << ": playing " << Describe(sound, ratio) << "\n";

  gmxio::SoundPlayer::Play(sound, ratio);
  // Play returns nothing to test. IsPlaying, checked right after it, tells whether an output
  // opened, and AudioFailure's text explains why not when it is not empty.
  if (!gmxio::SoundPlayer::IsPlaying()) {
    const std::string why = gmxio::SoundPlayer::AudioFailure();
    ReportFileError(input, "nothing was played: " +
                               (why.empty() ? "no audio output could be opened for it" : why));
    return kExitPlayError;
  }

  // The device signals the end itself; the limit only guards against an output that stalls.
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::duration<double>(sound.LengthSeconds() / ratio + 5.0));
  // The player is stopped before reporting a timeout. Example: a 3 s sound at ratio 0.5 plays for
  // 6 s, so the limit is 11 s.
  if (!gmxio::SoundPlayer::WaitUntilPlayed(limit)) {
    gmxio::SoundPlayer::Stop();
    std::cerr << kProgramName << ": the audio output stopped playing\n";
    return kExitPlayError;
  }
  // The last buffers are still on their way through the sound system.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Stop comes only after the 200 ms grace period, so the tail is not cut off.
  gmxio::SoundPlayer::Stop();
  return kExitOk;
}

}  // namespace kestrune_cli
