#include "playback/AudioPluginLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "playback/AudioPlugin.h"

#ifndef KESTRUNE_AUDIO_PLUGIN_INSTALL_FOLDER
#define KESTRUNE_AUDIO_PLUGIN_INSTALL_FOLDER ""
#endif

namespace gmxio {

namespace {

std::string ExecutableFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// The plug-in a build-tree marker beside the program names, or "" without one: only a program
// built in a build tree has the marker, and only an absolute path in it counts.
std::string BuildTreePlugin(const std::string& folder) {
  std::ifstream marker(folder + "/" + AudioPluginLoader::kBuildTreeMarker);
  std::string path;
  if (!marker || !std::getline(marker, path) || path.empty() || path.front() != '/') return {};
  return path;
}

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// The plug-in file the environment chooses, or "" when it chooses none. Read through
// secure_getenv: a program with raised privileges takes no library from its caller.
const char* ChosenPlugin() {
  const char* chosen = ::secure_getenv(AudioPluginLoader::kEnvironmentVariable);
  return chosen != nullptr ? chosen : "";
}

// Why a chosen plug-in cannot be used before it is loaded, or "" when it can: only an absolute
// path to a regular file, so neither the library search path nor the current folder decides
// which code runs.
std::string ChosenPluginProblem(const std::string& path) {
  const std::string variable = AudioPluginLoader::kEnvironmentVariable;
  if (path.front() != '/') {
    return variable + " must be an absolute path to the plug-in (not \"" + path + "\")";
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A missing file is reported as no plug-in found, like the usual places.
    if (errno == ENOENT) return {};
    return "cannot use the audio plug-in " + path + " (" + std::strerror(errno) + ")";
  }
  if (!S_ISREG(st.st_mode)) return "the audio plug-in " + path + " is not a regular file";
  return {};
}

std::string LastLoaderError() {
  const char* text = ::dlerror();
  return text != nullptr ? text : "unknown error";
}

}  // namespace

std::vector<std::string> AudioPluginLoader::Candidates() {
  if (const char* chosen = ChosenPlugin(); *chosen) return {chosen};
  return CandidatesBeside(ExecutableFolder());
}

std::vector<std::string> AudioPluginLoader::CandidatesBeside(const std::string& folder) {
  std::vector<std::string> paths;
  if (folder.empty()) return paths;
  paths.push_back(folder + "/" + kFileName);
  // Relative to the program, so that an installed tree still plays once moved elsewhere.
  const std::string installed = KESTRUNE_AUDIO_PLUGIN_INSTALL_FOLDER;
  if (!installed.empty()) paths.push_back(folder + "/" + installed + "/" + kFileName);
  const std::string built = BuildTreePlugin(folder);
  if (!built.empty() && built != paths.front()) paths.push_back(built);
  return paths;
}

std::unique_ptr<AudioDevice> AudioPluginLoader::MakeDevice(std::string& failure) {
  if (const std::string chosen = ChosenPlugin(); !chosen.empty()) {
    failure = ChosenPluginProblem(chosen);
    if (!failure.empty()) return nullptr;
  }
  const std::vector<std::string> candidates = Candidates();
  std::string path;
  for (const std::string& candidate : candidates) {
    if (Exists(candidate)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    failure = "no audio plug-in found (looked for " +
              (candidates.empty() ? std::string(kFileName) : candidates.front()) +
              (candidates.size() > 1 ? " and " + std::to_string(candidates.size() - 1) + " more"
                                     : std::string()) +
              ")";
    return nullptr;
  }

  // dlerror's text is process-wide state.
  static std::mutex loaderLock;
  const std::lock_guard<std::mutex> hold(loaderLock);
  // Never closed: the device's code and the audio library's threads stay for the process.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    failure = "cannot load the audio plug-in " + path + ": " + LastLoaderError();
    return nullptr;
  }
  const auto abi = reinterpret_cast<AudioPluginAbiFunction>(::dlsym(module, kAudioPluginAbiSymbol));
  const auto create =
      reinterpret_cast<AudioPluginCreateFunction>(::dlsym(module, kAudioPluginCreateSymbol));
  if (abi == nullptr || create == nullptr) {
    failure = path + " is not an audio plug-in (it lacks " +
              (abi == nullptr ? kAudioPluginAbiSymbol : kAudioPluginCreateSymbol) + ")";
    return nullptr;
  }
  const int version = abi();
  if (version != kAudioPluginAbi) {
    failure = "the audio plug-in " + path + " is of version " + std::to_string(version) +
              ", this program needs version " + std::to_string(kAudioPluginAbi);
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(create());
  if (!device) failure = "the audio plug-in " + path + " made no device";
  return device;
}

}  // namespace gmxio
