#include "Cli.h"

#include <initializer_list>
#include <iostream>

namespace kestrune_cli {

namespace {

// Reads an optional quality option that must be one of the allowed numbers.
bool ParseChoice(const CommandLine& args, const std::string& name,
                 std::initializer_list<int> allowed, int& value, std::string& usageError) {
  if (!args.Has(name)) return true;
  const std::string& text = args.Value(name);
  std::string choices;
  for (const int a : allowed) {
    if (text == std::to_string(a)) {
      value = a;
      return true;
    }
    choices += (choices.empty() ? "" : ", ") + std::to_string(a);
  }
  usageError = name + " must be one of " + choices + " (not \"" + text + "\")";
  return false;
}

}  // namespace

bool ParseQuality(const CommandLine& args, QualityChoice& quality, std::string& usageError) {
  return ParseChoice(args, "--channels", {1, 2}, quality.channels, usageError) &&
         ParseChoice(args, "--rate", {11025, 22050, 44100}, quality.rate, usageError) &&
         ParseChoice(args, "--bits", {8, 16}, quality.bits, usageError);
}

void QualityChoice::ApplyTo(gmxio::GralmixSound& sound) const {
  sound.channels = static_cast<gmxio::GMXCHANNEL>(channels);
  sound.samplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(rate);
  sound.bitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(bits);
}

void ReportFileError(const std::string& file, const std::string& reason) {
  std::cerr << kProgramName << ": " << file << ": " << reason << '\n';
}

const char* UsageText() {
  return "Usage:\n"
         "  kestrune-cli render IN.gralmix -o OUT.wav [options]\n"
         "  kestrune-cli render IN1.gralmix IN2.gralmix ... --outdir DIR [options]\n"
         "  kestrune-cli play IN.gralmix [--ratio R] [options]\n"
         "  kestrune-cli info IN.gralmix\n"
         "  kestrune-cli --help\n"
         "\n"
         "render builds each design and writes it as a WAV file.\n"
         "  -o, --output OUT.wav   the WAV file to write (one input only)\n"
         "  --outdir DIR           write each input to DIR/NAME.wav (DIR is created if missing)\n"
         "  --channels 1|2         mono or stereo (default 2)\n"
         "  --rate 11025|22050|44100\n"
         "                         samples per second (default 44100)\n"
         "  --bits 8|16            bits per sample (default 16)\n"
         "  -q, --quiet            no line per file on stderr\n"
         "\n"
         "play builds the design and plays it on the audio output, then waits for its end.\n"
         "  --ratio R              play R times as fast and as high (default 1; 2 is an octave\n"
         "                         up, 0.5 an octave down)\n"
         "  --channels, --rate, --bits\n"
         "                         the build quality, as for render\n"
         "  -q, --quiet            no line on stderr\n"
         "\n"
         "info prints the design as the document reads it, as JSON on stdout.\n"
         "\n"
         "Exit status: 0 done, 1 bad arguments, 2 a file could not be read, built or written,\n"
         "3 no audio output could play the sound.\n";
}

}  // namespace kestrune_cli
