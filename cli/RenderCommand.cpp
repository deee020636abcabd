#include "RenderCommand.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DesignFile.h"
#include "NumberOption.h"
#include "RenderOutput.h"
#include "document/GralmixSound.h"

namespace kestrune_cli {

namespace fs = std::filesystem;

namespace {

// One file of a batch: what to write where, and how it went.
struct RenderTask {
  std::string input;
  std::string out;
  int sameOutputAs = -1;               // the last earlier file with the same output, or -1
  gmxio::AtomicFile::Pending pending;  // the write's last step, while it waits for the disk
  bool done = false;  // set under the batch's lock once the file is written or has failed
  bool written = false;
  std::string reason;  // why it failed
  std::string report;  // what was written, for the line on success
};

// Loads a file into a fresh document, builds it and hands its bytes to the kernel; false (with
// the reason) when that fails. The document builds into storage, which a batch passes from file
// to file, so that after the first file the kernel hands out no fresh pages for it.
bool StartOne(RenderTask& task, const QualityChoice& quality, const RenderOutput& output,
              AudioFormat format, noise::PcmBytes& storage) {
  const fs::path inPath = fs::u8path(task.input);
  const fs::path outPath = fs::u8path(task.out);
  std::error_code ec;
  if (fs::exists(outPath, ec) && fs::equivalent(inPath, outPath, ec)) {
    task.reason = "the output " + task.out + " is the input itself";
    return false;
  }
  gmxio::GralmixSound sound;
  sound.image.swap(storage);
  struct GiveBack {
    gmxio::GralmixSound& sound;
    noise::PcmBytes& storage;
    ~GiveBack() { storage.swap(sound.image); }
  } giveBack{sound, storage};
  if (!DesignFile::Load(task.input, sound, task.reason)) return false;
  quality.ApplyTo(sound);
  sound.Build();
  if (!sound.HasImage()) {
    task.reason = DesignFile::BuildFailure(sound);
    return false;
  }
  return output.Start(sound, format, task.out, task.report, task.reason, task.pending);
}

// Waits for the file's bytes to be on disk and gives it its name.
void FinishOne(RenderTask& task) {
  task.written = RenderOutput::Finish(task.pending, task.out, task.reason);
}

// A batch on worker threads that build the files in input order, and one more thread that waits
// for the disk: it finishes each file while the workers render the next ones. It does no
// rendering, so one job still renders on one processor.
class Batch {
 public:
  Batch(std::vector<RenderTask>& tasks, std::size_t workers, const QualityChoice& quality,
        const RenderOutput& output, AudioFormat format)
      : tasks_(tasks), quality_(quality), output_(output), format_(format), working_(workers) {
    for (std::size_t w = 0; w < workers; ++w) threads_.emplace_back([this] { Render(); });
    threads_.emplace_back([this] { Finish(); });
  }
  ~Batch() {
    for (std::thread& thread : threads_) thread.join();
  }

  // Waits until the file is written or has failed.
  void WaitFor(const RenderTask& task) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return task.done; });
  }

 private:
  // Files waiting for the disk hold two descriptors each; a slow disk makes the workers wait
  // rather than run out of them.
  static constexpr std::size_t kMaxWaiting = 16;

  void Render() {
    noise::PcmBytes storage;
    for (std::size_t i = next_++; i < tasks_.size(); i = next_++) {
      RenderTask& task = tasks_[i];
      if (task.sameOutputAs >= 0) continue;  // rendered by the reporting thread, in its turn
      const bool started = StartOne(task, quality_, output_, format_, storage);
      std::unique_lock<std::mutex> hold(lock_);
      if (started) {
        changed_.wait(hold, [&] { return waiting_.size() < kMaxWaiting; });
        waiting_.push_back(&task);
      } else {
        task.done = true;
      }
      changed_.notify_all();
    }
    const std::lock_guard<std::mutex> hold(lock_);
    --working_;
    changed_.notify_all();
  }

  void Finish() {
    for (;;) {
      RenderTask* task = nullptr;
      {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return !waiting_.empty() || working_ == 0; });
        if (waiting_.empty()) return;
        task = waiting_.front();
        waiting_.pop_front();
      }
      FinishOne(*task);
      const std::lock_guard<std::mutex> hold(lock_);
      task->done = true;
      changed_.notify_all();
    }
  }

  std::vector<RenderTask>& tasks_;
  const QualityChoice& quality_;
  const RenderOutput& output_;
  const AudioFormat format_;
  std::atomic<std::size_t> next_{0};
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<RenderTask*> waiting_;  // built and written, waiting for the disk
  std::size_t working_;              // workers still rendering
  std::vector<std::thread> threads_;
};

}  // namespace

Subcommand RenderCommand::Definition() {
  Subcommand command{"render",
                     {{"-o", "--output", true},
                      {nullptr, "--outdir", true},
                      {nullptr, "--channels", true},
                      {nullptr, "--rate", true},
                      {nullptr, "--bits", true},
                      {nullptr, "--jobs", true},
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
  if (toFolder && !MakeOutputFolder(args.Value("--outdir"), folder)) return kExitFileError;

  const bool quiet = args.Has("--quiet");
  std::vector<RenderTask> tasks;
  std::map<std::string, std::size_t> lastByOutput;
  for (const std::string& input : inputs) {
    RenderTask task;
    task.input = input;
    const fs::path outPath =
        toFile
            ? fs::u8path(args.Value("--output"))
            : folder / fs::path(fs::u8path(input).stem()).concat(AudioEncoder::Extension(format));
    task.out = outPath.u8string();
    // A second file for the same output waits for the first: it is refused when that one was
    // written, as in a run of one job.
    const std::string key = outPath.lexically_normal().string();
    const auto earlier = lastByOutput.find(key);
    if (earlier != lastByOutput.end()) task.sameOutputAs = static_cast<int>(earlier->second);
    lastByOutput[key] = tasks.size();
    tasks.push_back(std::move(task));
  }

  long long jobs = std::max(1u, std::thread::hardware_concurrency());
  if (!NumberOption::ReadInt(args, "--jobs", 1, 1024, jobs, usageError)) return kExitUsage;
  bool anyFailed = false;
  noise::PcmBytes storage;  // for the files this thread renders
  const auto render = [&](RenderTask& task) {
    if (StartOne(task, quality, output, format, storage)) FinishOne(task);
  };

  // Worker threads build the files and another finishes them; this thread reports them in input
  // order as they are done, and renders those that wait for an earlier one.
  const std::size_t independent = static_cast<std::size_t>(std::count_if(
      tasks.begin(), tasks.end(), [](const RenderTask& t) { return t.sameOutputAs < 0; }));
  std::unique_ptr<Batch> batch;
  if (independent > 1) {
    batch = std::make_unique<Batch>(tasks, std::min(static_cast<std::size_t>(jobs), independent),
                                    quality, output, format);
  }
  for (RenderTask& task : tasks) {
    if (task.sameOutputAs >= 0) {
      // Every earlier file is reported by now, so its outcome is known.
      bool taken = false;
      for (int e = task.sameOutputAs; e >= 0 && !taken; e = tasks[e].sameOutputAs) {
        taken = tasks[e].written;
      }
      if (taken) {
        task.reason = "would overwrite " + task.out + ", written for an earlier file";
      } else {
        render(task);
      }
    } else if (batch) {
      batch->WaitFor(task);
    } else {
      render(task);
    }
    if (!task.written) {
      ReportFileError(task.input, task.reason);
      anyFailed = true;
    } else if (!quiet) {
      std::cerr << task.input << " -> " << task.out << " (" << task.report << ")\n";
    }
  }
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
