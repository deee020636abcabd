#include "RenderCommand.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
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
  int sameOutputAs = -1;  // the last earlier file with the same output, or -1
  bool done = false;      // set under the batch's lock by the thread that rendered it
  bool written = false;
  std::string reason;  // why it failed
  std::string report;  // what was written, for the line on success
};

std::string Describe(const gmxio::GralmixSound& sound) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f s, %d ch, %d Hz, %d bits, %d bytes", sound.LengthSeconds(),
                static_cast<int>(sound.channels), static_cast<int>(sound.samplesPerSecond),
                static_cast<int>(sound.bitsPerSample), static_cast<int>(sound.image.size()));
  return text;
}

// Loads, builds and writes one file, on a document of its own.
void RenderOne(RenderTask& task, const QualityChoice& quality, const RenderOutput& output,
               AudioFormat format) {
  const fs::path inPath = fs::u8path(task.input);
  const fs::path outPath = fs::u8path(task.out);
  std::error_code ec;
  if (fs::exists(outPath, ec) && fs::equivalent(inPath, outPath, ec)) {
    task.reason = "the output " + task.out + " is the input itself";
    return;
  }
  gmxio::GralmixSound sound;
  if (!DesignFile::Load(task.input, sound, task.reason)) return;
  quality.ApplyTo(sound);
  sound.Build();
  if (!sound.HasImage()) {
    task.reason = DesignFile::BuildFailure(sound);
    return;
  }
  std::string note;
  if (!output.Write(sound, format, task.out, note, task.reason)) return;
  task.written = true;
  task.report = Describe(sound) + (note.empty() ? "" : ", ") + note;
}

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
  const auto render = [&](RenderTask& task) { RenderOne(task, quality, output, format); };

  // Worker threads take the files in order, each with documents of its own; this thread reports
  // them in input order as they finish, and runs those that wait for an earlier one.
  std::mutex lock;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  const std::size_t independent = static_cast<std::size_t>(std::count_if(
      tasks.begin(), tasks.end(), [](const RenderTask& t) { return t.sameOutputAs < 0; }));
  const std::size_t threads =
      independent > 1 ? std::min(static_cast<std::size_t>(jobs), independent) : 0;
  if (threads > 1) {
    for (std::size_t w = 0; w < threads; ++w) {
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
          if (tasks[i].sameOutputAs >= 0) continue;
          render(tasks[i]);
          const std::lock_guard<std::mutex> hold(lock);
          tasks[i].done = true;
          finished.notify_all();
        }
      });
    }
  }

  bool anyFailed = false;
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
    } else if (threads > 1) {
      std::unique_lock<std::mutex> hold(lock);
      finished.wait(hold, [&] { return task.done; });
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
  for (std::thread& worker : workers) worker.join();
  return anyFailed ? kExitFileError : kExitOk;
}

}  // namespace kestrune_cli
