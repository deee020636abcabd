// What render does with unusual outputs and inputs: devices, FIFOs, links, standard input and
// output, a full standard output, and an interrupted batch.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "PipelineFixture.h"

namespace pipeline_test {
namespace {

class FileSafetyTest : public PipelineTest {
 protected:
  // The start of a shell line that runs a program as a user without privileges (root may write
  // into any folder and start any number of threads), in a test folder that user may use. The
  // user is one of this test's own, so that no other process counts against its limits.
  std::string Unprivileged() const {
    if (geteuid() != 0) return "";
    fs::permissions(dir_, fs::perms::all);
    const std::string id = std::to_string(200000 + getpid() % 100000);
    return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
  }

  void SetUp() override {
    PipelineTest::SetUp();
    PutDesign("tone.gralmix", {{1, 440, 50}}, 0.25);
    gmxio::GralmixSound tone;
    tone.Load(Path("tone.gralmix").string());
    tone.Build();
    wav_.assign(tone.image.begin(), tone.image.end());
  }

  std::string wav_;  // what tone.gralmix renders to
};

TEST_F(FileSafetyTest, OutputsThatAreNotFilesAreWrittenIntoAndLinksStayLinks) {
  std::string stdoutWav;
  {
    const Result r = Shell("\"$CLI\" render tone.gralmix -o - -q");
    EXPECT_EQ(r.status, 0) << r.err;
    stdoutWav = r.out;
  }
  EXPECT_TRUE(stdoutWav == wav_) << stdoutWav.size() << " bytes";
  ASSERT_EQ(mkfifo(Path("pipe.wav").c_str(), 0600), 0);
  fs::create_symlink("real.wav", Path("link.wav"));
  std::ofstream(Path("real.wav")) << "old";
  fs::create_symlink("sub/made.wav", Path("dangling.wav"));
  fs::create_directory(Path("sub"));
  fs::create_symlink("/dev/stdout", Path("out-link.wav"));
  const struct {
    const char* line;
    const char* check;  // file holding the output afterwards, or "" to check stdout
  } cases[] = {
      {"\"$CLI\" render tone.gralmix -o /dev/null -q", nullptr},
      {"\"$CLI\" render tone.gralmix -o /dev/stdout -q | cat", ""},
      {"\"$CLI\" render tone.gralmix -o out-link.wav -q | cat", ""},
      {"cat pipe.wav > from-pipe & \"$CLI\" render tone.gralmix -o pipe.wav -q; wait", "from-pipe"},
      {"\"$CLI\" render tone.gralmix -o link.wav -q", "real.wav"},
      {"\"$CLI\" render tone.gralmix -o dangling.wav -q", "sub/made.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Result r = Shell(c.line);
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.check) {
      const std::string got = *c.check ? Slurp(Path(c.check)) : r.out;
      EXPECT_TRUE(got == wav_) << got.size() << " bytes";
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(Path("pipe.wav")));
  EXPECT_TRUE(fs::is_symlink(Path("link.wav")));
  EXPECT_TRUE(fs::is_symlink(Path("dangling.wav")));
  EXPECT_TRUE(fs::is_symlink(Path("out-link.wav")));
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{"dangling.wav", "from-pipe", "link.wav", "out-link.wav",
                                      "pipe.wav", "real.wav", "sub", "tone.gralmix"}));
}

TEST_F(FileSafetyTest, DesignsComeFromFifosAndStandardInput) {
  ASSERT_EQ(mkfifo(Path("in.gralmix").c_str(), 0600), 0);
  const char* lines[] = {
      "cat tone.gralmix > in.gralmix & \"$CLI\" render in.gralmix -o out.wav -q; wait",
      "\"$CLI\" render - -o out.wav -q < tone.gralmix",
      "cat tone.gralmix | \"$CLI\" render - -o out.wav -q",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    fs::remove(Path("out.wav"));
    const Result r = Shell(std::string("timeout 20 sh -c '") + line + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Slurp(Path("out.wav")) == wav_);
  }
  const Result info = Shell("\"$CLI\" info - < tone.gralmix");
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("\"file\": \"-\""), std::string::npos) << info.out;
}

TEST_F(FileSafetyTest, EveryFailedWriteSaysWhy) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"\"$CLI\" --help > /dev/full", "kestrune-cli: standard output: No space left on device\n"},
      {"\"$CLI\" render --help > /dev/full",
       "kestrune-cli: standard output: No space left on device\n"},
      {"\"$CLI\" info tone.gralmix > /dev/full",
       "kestrune-cli: standard output: No space left on device\n"},
      {"\"$CLI\" info tone.gralmix >&-", "kestrune-cli: standard output: Bad file descriptor\n"},
      {"\"$CLI\" analyze tone.gralmix > /dev/full",
       "kestrune-cli: standard output: No space left on device\n"},
      {"\"$CLI\" render tone.gralmix -o - -q > /dev/full",
       "kestrune-cli: tone.gralmix: cannot write standard output (No space left on device)\n"},
      {"\"$CLI\" render tone.gralmix -o /dev/full -q",
       "kestrune-cli: tone.gralmix: cannot write /dev/full (No space left on device)\n"},
      {"ulimit -f 10; trap '' XFSZ; \"$CLI\" render tone.gralmix -o big.wav -q",
       "kestrune-cli: tone.gralmix: cannot write big.wav (File too large)\n"},
  };
  for (const auto& c : cases) {
    const Result r = Shell(c.line);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, c.message) << c.line;
  }
  // A command that writes nothing to standard output does not mind it closed.
  EXPECT_EQ(Shell("\"$CLI\" render tone.gralmix -o out.wav -q >&-").status, 0);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"out.wav", "tone.gralmix"}));
}

// Standard output under its other names is written into like "-o -", whatever it is open on and
// however the name is spelt: a file opened for appending keeps what it held, and a folder the
// user may not write to does not matter. Naming the redirected file itself appends as well.
TEST_F(FileSafetyTest, StandardOutputByAnyNameIsWrittenIntoNotReplaced) {
  fs::create_directory(Path("locked"));
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const std::string as = Unprivileged();
  // Each line runs in a shell of its own that becomes the program, so $$ is the program's own
  // process.
  const auto line = [&](const std::string& name, const std::string& design = "tone.gralmix") {
    return "sh -c 'exec " + as + "\"$CLI\" render " + design + " -q -o " + name + "'";
  };
  for (const std::string name :
       {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/proc/thread-self/fd/1",
        "/proc/self/fd/../fd/1", "/proc/$$/fd/1"}) {
    SCOPED_TRACE(name);
    std::ofstream(Path("a.bin")) << "OLD\n";
    fs::permissions(Path("a.bin"), fs::perms::all);
    const Result appended = Shell(line(name) + " >> a.bin");
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_TRUE(Slurp(Path("a.bin")) == "OLD\n" + wav_) << Slurp(Path("a.bin")).size();
    const Result locked = Shell("cd locked && " + line(name, "../tone.gralmix") + " | cat");
    EXPECT_EQ(locked.status, 0) << locked.err;
    EXPECT_TRUE(locked.out == wav_) << locked.out.size();
  }
  // The redirected file named by its own path: appended to, or written from its start after `>`.
  for (const char* redirection : {">>", ">"}) {
    SCOPED_TRACE(redirection);
    std::ofstream(Path("log.wav")) << "OLD\n";
    fs::permissions(Path("log.wav"), fs::perms::all);
    const Result r = Shell(line("log.wav") + " " + redirection + " log.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expected = std::string(redirection) == ">>" ? "OLD\n" + wav_ : wav_;
    EXPECT_TRUE(Slurp(Path("log.wav")) == expected) << Slurp(Path("log.wav")).size();
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.bin", "locked", "log.wav", "tone.gralmix"}));
  EXPECT_TRUE(Listing("locked").empty());
}

// Every name the file system takes can be replaced, the longest too, and a temporary file that
// a killed run left in the output folder goes with the next write there.
TEST_F(FileSafetyTest, LongNamesAreReplacedAndLeftoversOfAKilledRunRemoved) {
  const std::string name = std::string(246, 'n') + ".wav";  // 250 bytes
  for (int round = 0; round < 2; ++round) {
    const Result r = Run({"render", "tone.gralmix", "-q", "-o", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Slurp(Path(name)) == wav_);
  }
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  fs::create_directory(Path("out"));
  const std::string leftover = ".tone.wav.kestrune-7Qx3Zr-" + std::to_string(gone) + "-Ab12Cd";
  std::ofstream(Path("out/" + leftover)) << "part of a file";
  const Result r = Run({"render", "tone.gralmix", "-q", "--outdir", "out"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Listing("out"), std::vector<std::string>{"tone.wav"});
  EXPECT_EQ(Listing(), (std::vector<std::string>{name, "out", "tone.gralmix"}));
}

// Under a file size limit, with SIGXFSZ at its default, a file too large is one failed file:
// the batch goes on and writes the small one.
TEST_F(FileSafetyTest, AFileSizeLimitFailsOnlyTheFilesPastIt) {
  PutDesign("small.gralmix", {{1, 440, 50}}, 0.01);  // 1810 bytes, under 10 blocks
  const Result r =
      Shell("ulimit -f 10; \"$CLI\" render tone.gralmix small.gralmix -q --outdir out");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kestrune-cli: tone.gralmix: cannot write out/tone.wav (File too large)\n");
  EXPECT_EQ(Listing("out"), std::vector<std::string>{"small.wav"});
  EXPECT_EQ(fs::file_size(Path("out/small.wav")), 1810u);
}

// Threads the system will not start (a process limit here) leave fewer jobs, down to the calling
// thread alone; every file is still written and the run says how many jobs it had.
TEST_F(FileSafetyTest, AThreadLimitLeavesFewerJobs) {
  std::string inputs;
  for (int i = 0; i < 5; ++i) {
    fs::copy_file(Path("tone.gralmix"), Path("t" + std::to_string(i) + ".gralmix"));
    inputs += " t" + std::to_string(i) + ".gralmix";
  }
  const struct {
    int processes;  // the limit: this process and processes - 1 threads
    const char* message;
  } cases[] = {
      {1,
       "kestrune-cli: only 1 of 4 jobs could start (Resource temporarily unavailable); "
       "going on with 1\n"},
      {2,
       "kestrune-cli: only 1 of 4 jobs could start (Resource temporarily unavailable); "
       "going on with 1\n"},  // one worker, and no thread to finish the files
      {3,
       "kestrune-cli: only 2 of 4 jobs could start (Resource temporarily unavailable); "
       "going on with 2\n"},
      {5, ""},  // every job, and the files finished as the calling thread waits for them
      {6, ""},
  };
  const std::string as = Unprivileged();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processes);
    fs::remove_all(Path("out"));
    // The leak checker needs a thread of its own at exit.
    const Result r = Shell("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + as +
                           "prlimit --nproc=" + std::to_string(c.processes) +
                           " \"$CLI\" render -q --jobs 4 --outdir out" + inputs);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(Listing("out"),
              (std::vector<std::string>{"t0.wav", "t1.wav", "t2.wav", "t3.wav", "t4.wav"}));
    for (const std::string& name : Listing("out")) EXPECT_TRUE(Slurp(Path("out/" + name)) == wav_);
  }
  // Measuring runs on the calling thread alone just as well.
  const std::string measure = "\"$CLI\" analyze tone.gralmix --normalize-lufs -20 | tr -d ' \n'";
  const Result free = Shell(measure);
  const Result limited =
      Shell("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + as + "prlimit --nproc=1 " + measure);
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.err, "");
  EXPECT_NE(free.out.find("\"truePeakDbtp\":"), std::string::npos) << free.out;
  EXPECT_EQ(limited.out, free.out);
}

TEST_F(FileSafetyTest, SigintDuringABatchLeavesNoTemporaryFile) {
  std::vector<std::string> args = {KESTRUNE_CLI, "render", "--outdir", "out", "-q"};
  PutDesign("long.gralmix", {{1, 440, 50}, {2, 220, 50}, {3, 110, 50}, {4, 55, 50}}, 10.0);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "long" + std::to_string(i) + ".gralmix";
    fs::copy_file(Path("long.gralmix"), Path(name));
    args.push_back(name);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KESTRUNE_CLI, argv.data());
    _exit(127);
  }
  // Interrupt once the first outputs are there, mid-batch (a run that ends first fails the test
  // instead of leaving it waiting).
  int status = 0;
  pid_t ended = 0;
  while (Listing("out").size() < 2 && (ended = waitpid(child, &status, WNOHANG)) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(ended, 0) << "the batch ended before it could be interrupted, status " << status;
  kill(child, SIGINT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  const std::vector<std::string> written = Listing("out");
  EXPECT_LT(written.size(), 40u);
  for (const std::string& name : written) EXPECT_NE(name[0], '.') << name;
}

}  // namespace
}  // namespace pipeline_test
