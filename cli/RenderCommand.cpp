#include "RenderCommand.h"

#include <sys/resource.h>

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
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "DesignFile.h"
#include "NumberOption.h"
#include "RenderOutput.h"
#include "design/GralmixSound.h"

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

// Finishes the files together: one wait for the disk's sync and one per folder, however many.
void FinishGroup(const std::vector<RenderTask*>& group) {
  std::vector<gmxio::AtomicFile::Pending*> pending;
  for (RenderTask* task : group) pending.push_back(&task->pending);
  const std::vector<gmxio::FileResult> results = gmxio::AtomicFile::FinishAll(pending);
  for (std::size_t i = 0; i < group.size(); ++i) {
    group[i]->written = RenderOutput::Finish(results[i], group[i]->out, group[i]->reason);
  }
}

// How many written files may wait for the disk at once: each holds two descriptors, and a slow
// disk makes the workers wait rather than run out of them.
std::size_t MaxWaiting() {
  constexpr long kMost = 256;
  constexpr long kKeptFree = 64;  // for the inputs, the workers' own files and the libraries
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMost;
  const long room = (static_cast<long>(limit.rlim_cur) - kKeptFree) / 2;
  return static_cast<std::size_t>(std::clamp(room, 1L, kMost));
}

// A batch on worker threads that build the files in input order, and one more thread that waits
// for the disk: it finishes the files written so far together while the workers render the next
// ones, so a batch waits for a sync of the disk a few times, not twice per file. It does no
// rendering, so one job still renders on one processor.
class Batch {
 public:
  Batch(std::vector<RenderTask>& tasks, std::size_t workers, const QualityChoice& quality,
        const RenderOutput& output, AudioFormat format)
      : tasks_(tasks),
        quality_(quality),
        output_(output),
        format_(format),
        maxWaiting_(MaxWaiting()) {
    // A thread the system will not start (a process or memory limit) leaves the batch with the
    // workers that did start; without the finishing thread, the workers' files are finished on
    // the calling thread as it waits for them.
    for (std::size_t w = 0; w < workers && failure_.empty(); ++w) {
      {
        const std::lock_guard<std::mutex> hold(lock_);
        ++working_;
      }
      if (!Launch([this] { Render(); })) {
        const std::lock_guard<std::mutex> hold(lock_);
        --working_;
        changed_.notify_all();
      }
    }
    workers_ = threads_.size();
    finishing_ = workers_ > 0 && Launch([this] { Finish(); });
    // The workers begin once every thread is started, so how many start depends on the limit
    // alone, not on how soon the first ones are done.
    const std::lock_guard<std::mutex> hold(lock_);
    started_ = true;
    changed_.notify_all();
  }
  ~Batch() {
    if (workers_ > 0 && !finishing_) Finish();
    for (std::thread& thread : threads_) thread.join();
  }

  // How many workers started, and why no more did.
  std::size_t Workers() const { return workers_; }
  const std::string& StartFailure() const { return failure_; }

  // Waits until the file is written or has failed.
  void WaitFor(const RenderTask& task) {
    if (!finishing_) {
      FinishReady(task);
      return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return task.done; });
  }

 private:
  void Render() {
    {
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [&] { return started_; });
    }
    noise::PcmBytes storage;
    for (std::size_t i = next_++; i < tasks_.size(); i = next_++) {
      RenderTask& task = tasks_[i];
      if (task.sameOutputAs >= 0) continue;  // rendered by the reporting thread, in its turn
      const bool started = StartOne(task, quality_, output_, format_, storage);
      std::unique_lock<std::mutex> hold(lock_);
      if (started) {
        changed_.wait(hold, [&] { return waiting_.size() < maxWaiting_; });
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

  // Starts a thread; false (with the reason kept) when the system refuses one.
  template <typename Body>
  bool Launch(Body body) {
    try {
      threads_.emplace_back(body);
      return true;
    } catch (const std::system_error& error) {
      if (failure_.empty()) failure_ = error.code().message();
      return false;
    }
  }

  // Without a finishing thread: finishes waiting files on this thread until task is done.
  void FinishReady(const RenderTask& task) {
    for (;;) {
      std::vector<RenderTask*> group;
      {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return task.done || !waiting_.empty(); });
        if (task.done) return;
        group = TakeWaiting();
      }
      FinishTaken(group);
    }
  }

  void Finish() {
    for (;;) {
      std::vector<RenderTask*> group;
      {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return !waiting_.empty() || working_ == 0; });
        if (waiting_.empty()) return;
        group = TakeWaiting();
      }
      FinishTaken(group);
    }
  }

  // Every file waiting now, in the order they were written; called under the lock.
  std::vector<RenderTask*> TakeWaiting() {
    std::vector<RenderTask*> group(waiting_.begin(), waiting_.end());
    waiting_.clear();
    changed_.notify_all();  // the workers have room again
    return group;
  }

  void FinishTaken(const std::vector<RenderTask*>& group) {
    FinishGroup(group);
    const std::lock_guard<std::mutex> hold(lock_);
    for (RenderTask* task : group) task->done = true;
    changed_.notify_all();
  }

  std::vector<RenderTask>& tasks_;
  const QualityChoice& quality_;
  const RenderOutput& output_;
  const AudioFormat format_;
  const std::size_t maxWaiting_;
  std::atomic<std::size_t> next_{0};
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<RenderTask*> waiting_;  // built and written, waiting for the disk
  std::size_t working_ = 0;          // workers still rendering
  std::vector<std::thread> threads_;
  std::size_t workers_ = 0;  // worker threads started
  bool finishing_ = false;   // whether the finishing thread runs
  bool started_ = false;     // set once every thread that would start has started
  std::string failure_;      // why a thread did not start
};

}  // namespace

Subcommand RenderCommand::Definition() {
  Subcommand command{"render",
                     {{"-o", "--output", true},
                      {nullptr, "--outdir", true},
                      {nullptr, "--jobs", true},
                      {"-q", "--quiet", false}},
                     &RenderCommand::Run};
  for (const OptionRule& rule : QualityOptions()) command.options.push_back(rule);
  for (const OptionRule& rule : RenderOutput::Options()) command.options.push_back(rule);
  return command;
}

bool RenderCommand::Check(const CommandLine& args, RenderPlan& plan, std::string& usageError) {
  if (!ParseQuality(args, plan.quality, usageError)) return false;
  if (!plan.output.Parse(args, plan.quality, usageError)) return false;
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
  if (!usageError.empty()) return false;
  plan.toFolder = toFolder;
  plan.target = args.Value(toFile ? "--output" : "--outdir");
  plan.format = plan.output.FolderFormat();
  if (toFile ? !plan.output.FormatOfFile(plan.target, plan.format, usageError)
             : !plan.output.Suits(plan.format, usageError)) {
    return false;
  }
  plan.jobs = std::max(1u, std::thread::hardware_concurrency());
  if (!NumberOption::ReadInt(args, "--jobs", 1, 1024, plan.jobs, usageError)) return false;
  plan.quiet = args.Has("--quiet");
  return true;
}

int RenderCommand::Run(const CommandLine& args, std::string& usageError) {
  RenderPlan plan;
  if (!Check(args, plan, usageError)) return kExitUsage;
  const auto& inputs = args.Inputs();
  const bool toFile = !plan.toFolder;
  const QualityChoice& quality = plan.quality;
  const RenderOutput& output = plan.output;
  const AudioFormat format = plan.format;

  fs::path folder;
  if (plan.toFolder && !MakeOutputFolder(plan.target, folder)) return kExitFileError;

  std::vector<RenderTask> tasks;
  std::map<std::string, std::size_t> lastByOutput;
  for (const std::string& input : inputs) {
    RenderTask task;
    task.input = input;
    const fs::path outPath =
        toFile
            ? fs::u8path(plan.target)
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
    const std::size_t wanted = std::min(static_cast<std::size_t>(plan.jobs), independent);
    batch = std::make_unique<Batch>(tasks, wanted, quality, output, format);
    // Threads the system would not start leave fewer jobs, down to this thread alone.
    const std::size_t jobs = std::max<std::size_t>(batch->Workers(), 1);
    if (jobs < wanted) {
      std::cerr << kProgramName << ": only " << jobs << " of " << wanted << " jobs could start ("
                << batch->StartFailure() << "); going on with " << jobs << "\n";
    }
    if (batch->Workers() == 0) batch.reset();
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
    } else if (!plan.quiet) {
      std::cerr << OneLine(task.input) << " -> " << OneLine(task.out) << " (" << task.report
                << ")\n";
    }
  }
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
