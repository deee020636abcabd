#include "Cli.h"

#include <iostream>

namespace kestrune_cli {

void ReportFileError(const std::string& file, const std::string& reason) {
  std::cerr << kProgramName << ": " << file << ": " << reason << '\n';
}

const char* UsageText() {
  return "Usage:\n"
         "  kestrune-cli render IN.gralmix -o OUT.wav [options]\n"
         "  kestrune-cli render IN1.gralmix IN2.gralmix ... --outdir DIR [options]\n"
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
         "info prints the design as the document reads it, as JSON on stdout.\n"
         "\n"
         "Exit status: 0 done, 1 bad arguments, 2 a file could not be read, built or written.\n";
}

}  // namespace kestrune_cli
