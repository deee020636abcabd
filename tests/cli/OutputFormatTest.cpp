// What each output format can hold: the rates it takes, refused before anything is written.
#include <cmath>
#include <sstream>

#include "PipelineFixture.h"
#include "encoding/AudioEncoder.h"

using namespace pipeline_test;
using encoding::AudioEncoder;
using encoding::AudioFormat;

namespace {

constexpr int kSine = 1;

const AudioFormat kAllFormats[] = {AudioFormat::kWav, AudioFormat::kFlac, AudioFormat::kVorbis,
                                   AudioFormat::kOpus, AudioFormat::kMp3};

// Whether libsndfile itself writes a short tone in the format at the rate, to a real file.
bool LibraryWrites(AudioFormat format, int rate, const fs::path& path) {
  const struct {
    AudioFormat format;
    int sndfile;
  } kCodecs[] = {{AudioFormat::kWav, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                 {AudioFormat::kFlac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                 {AudioFormat::kVorbis, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                 {AudioFormat::kOpus, SF_FORMAT_OGG | SF_FORMAT_OPUS},
                 {AudioFormat::kMp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}};
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  for (const auto& c : kCodecs) {
    if (c.format == format) info.format = c.sndfile;
  }
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  std::vector<float> tone(static_cast<std::size_t>(rate / 20));
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<float>(0.5 * std::sin(2 * 3.141592653589793 * 440.0 * i / rate));
  }
  const bool wrote = sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size())) ==
                     static_cast<sf_count_t>(tone.size());
  return sf_close(file) == 0 && wrote;
}

// The table of rates agrees with what the codecs accept, at the rates the window offers and at
// the edges of each rule.
TEST_F(PipelineTest, EachFormatTakesExactlyTheRatesItsCodecAccepts) {
  const int kRates[] = {8000,  8001,  11025, 12000,  12345,  16000,  22050, 24000,
                        32000, 44100, 48000, 48001,  65535,  65536,  65537, 65540,
                        88200, 96000, 99999, 100010, 176400, 191999, 192000};
  for (const AudioFormat format : kAllFormats) {
    for (const int rate : kRates) {
      SCOPED_TRACE(std::string(AudioEncoder::Name(format)) + " at " + std::to_string(rate));
      EXPECT_EQ(
          AudioEncoder::TakesRate(format, rate),
          LibraryWrites(format, rate, Path(std::string("t") + AudioEncoder::Extension(format))));
    }
    EXPECT_FALSE(AudioEncoder::TakesRate(format, 7999));
    EXPECT_FALSE(AudioEncoder::TakesRate(format, 192001));
  }
}

// A rate the format cannot take is refused with the usage status before any folder or file is
// made, by render (to a file or a folder), vary and generate alike; --help says every format's
// rates.
TEST_F(PipelineTest, ARateTheFormatCannotTakeIsRefusedBeforeTheDisk) {
  PutDesign("tone.gralmix", {{kSine, 440, 100}});
  const std::string mp3 =
      "MP3 takes only 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000 Hz, not "
      "--resample ";
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"render", "tone.gralmix", "-o", "x.mp3", "--resample", "96000"}, mp3 + "96000\n"},
      {{"render", "tone.gralmix", "--outdir", "d", "--format", "mp3", "--resample", "88200"},
       mp3 + "88200\n"},
      {{"render", "tone.gralmix", "-o", "x.mp3", "--resample", "9000"}, mp3 + "9000\n"},
      {{"render", "tone.gralmix", "-o", "x.flac", "--resample", "65537"},
       "FLAC takes 8000 to 65535 Hz, and multiples of 10 Hz up to 192000, not --resample 65537\n"},
      {{"vary", "tone.gralmix", "--count", "2", "--outdir", "d", "--render", "mp3", "--resample",
        "192000"},
       mp3 + "192000\n"},
      {{"generate", "laser", "--count", "2", "--outdir", "d", "--render", "mp3", "--resample",
        "96000"},
       mp3 + "96000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("kestrune-cli: " + c.reason, 0), 0u) << r.err;
    EXPECT_EQ(Listing(), std::vector<std::string>{"tone.gralmix"});
  }
  // Every rate the format takes is written.
  for (const char* rate : {"8000", "48000"}) {
    EXPECT_EQ(Run({"render", "-q", "tone.gralmix", "-o", "ok.mp3", "--resample", rate}).status, 0);
    EXPECT_EQ(Decode("ok.mp3").info.samplerate, std::atoi(rate));
  }

  const Result help = Run({"--help"});
  for (const AudioFormat format : kAllFormats) {
    EXPECT_NE(help.out.find(std::string(AudioEncoder::Name(format)) + ": " +
                            AudioEncoder::RatesText(format).substr(0, 20)),
              std::string::npos)
        << help.out;
  }
}

// The same design and options give the same bytes in every format: in two runs, and for two
// copies of a design in one batch on two jobs. An Ogg stream's serial number comes from its
// content (so two different sounds get different ones), and every page still passes the
// decoder's checksum.
TEST_F(PipelineTest, TheSameDesignAndOptionsGiveTheSameBytesInEveryFormat) {
  PutDesign("a.gralmix", {{kSine, 440, 80}, {3, 660, 30, -50}}, 0.3);
  fs::copy_file(Path("a.gralmix"), Path("b.gralmix"));
  PutDesign("c.gralmix", {{kSine, 550, 80}}, 0.3);
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--vbr-quality", "0.3", "--normalize-lufs", "-20"},
      {"--resample", "48000", "--bits", "8", "--channels", "1"},
  };
  for (const AudioFormat format : kAllFormats) {
    for (const std::vector<std::string>& options : optionSets) {
      const std::string name = AudioEncoder::Name(format);
      if (!options.empty() && options[0] == "--vbr-quality" && !AudioEncoder::IsLossy(format)) {
        continue;
      }
      SCOPED_TRACE(name + (options.empty() ? "" : " " + options[0]));
      std::vector<std::string> batch = {"render",   "-q", "a.gralmix", "b.gralmix", "c.gralmix",
                                        "--format", name, "--jobs",    "2"};
      batch.insert(batch.end(), options.begin(), options.end());
      for (const char* folder : {"one", "two"}) {
        std::vector<std::string> args = batch;
        args.insert(args.end(), {"--outdir", folder});
        const Result r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
      }
      const std::string file = std::string("a") + AudioEncoder::Extension(format);
      const std::string a = Slurp(Path("one/" + file));
      ASSERT_FALSE(a.empty());
      EXPECT_EQ(Slurp(Path("two/" + file)), a);
      EXPECT_EQ(Slurp(Path(std::string("one/b") + AudioEncoder::Extension(format))), a);
      EXPECT_NE(Slurp(Path(std::string("one/c") + AudioEncoder::Extension(format))), a);
      const Decoded d = Decode("one/" + file);
      EXPECT_TRUE(d.ok);
      EXPECT_EQ(d.info.frames, std::lround(0.3 * d.info.samplerate));  // every page read
      if (format == AudioFormat::kVorbis || format == AudioFormat::kOpus) {
        const std::string c = Slurp(Path(std::string("one/c") + AudioEncoder::Extension(format)));
        EXPECT_NE(a.substr(14, 4), c.substr(14, 4));  // the serial numbers
      }
      fs::remove_all(Path("one"));
      fs::remove_all(Path("two"));
    }
  }
}

// Under an address-space limit an encoded file fails alone, for "not enough memory" (or a
// codec library that cannot be loaded), and the batch goes on with the next: at no limit does
// the tool die of a signal or of an exception thrown through a library's callback.
TEST_F(PipelineTest, RunningShortOfMemoryFailsOneFileNotTheProcess) {
  // A sanitizer reserves terabytes of address space for itself: a program built with one cannot
  // start under such a limit at all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "not under a sanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "not under a sanitizer";
#endif
#endif
  PutDesign("big.gralmix", {{kSine, 440, 80}, {3, 660, 30}, {2, 220, 50}, {kSine, 880, 40}}, 10);
  PutDesign("small.gralmix", {{kSine, 440, 80}}, 0.05);
  for (const AudioFormat format :
       {AudioFormat::kFlac, AudioFormat::kVorbis, AudioFormat::kOpus, AudioFormat::kMp3}) {
    const std::string name = AudioEncoder::Name(format);
    bool shortOfMemory = false, wentOn = false;
    for (int megabytes = 16; megabytes <= 72; megabytes += 4) {
      // One job, and two (each with a thread of its own and its own heap) in turn.
      const std::string jobs = std::to_string(megabytes / 4 % 2 + 1);
      SCOPED_TRACE(name + " in " + std::to_string(megabytes) + " MiB on " + jobs + " jobs");
      fs::remove_all(Path("o"));
      const Result r = Shell("prlimit --as=" + std::to_string(megabytes << 20) +
                             " \"$CLI\" render -q big.gralmix small.gralmix --outdir o --jobs " +
                             jobs + " --format " + name);
      EXPECT_TRUE(r.status == 0 || r.status == 2) << r.status << "\n" << r.err;
      std::istringstream lines(r.err);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("kestrune-cli: ", 0), 0u) << r.err;
      }
      if (r.err.find("big.gralmix: not enough memory\n") != std::string::npos) {
        shortOfMemory = true;
        wentOn =
            wentOn || fs::exists(Path("o/small" + std::string(AudioEncoder::Extension(format))));
      }
    }
    EXPECT_TRUE(shortOfMemory) << name;
    EXPECT_TRUE(wentOn) << name;
  }
}

}  // namespace
