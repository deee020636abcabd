#pragma once

#include <memory>
#include <string>
#include <vector>

#include "playback/AudioDevice.h"

namespace gmxio {

// Finds and loads the audio plug-in, so that only a program that plays ever loads an audio
// library. Where it looks, first match wins:
//   1. the file named by the environment variable KESTRUNE_AUDIO_PLUGIN (and nowhere else): an
//      absolute path to a regular file, whose code runs when it loads. The variable is not read
//      in a program that runs with raised privileges (set-user-ID, capabilities);
//   2. libkestrune_audio_sdl.so beside the running executable;
//   3. the installed plug-in: the library folder's kestrune/ reached from the executable's
//      folder (bin/../lib/x86_64-linux-gnu/kestrune/plugins/ for a default install on Debian),
//      wherever the tree was moved;
//   4. in a build tree only, the plug-in named by the marker file kestrune-build-tree beside the
//      program (the build writes one beside each program and never installs it), so that an
//      installed program never reaches into the folder it was built in.
class AudioPluginLoader {
 public:
  static constexpr const char* kEnvironmentVariable = "KESTRUNE_AUDIO_PLUGIN";
  static constexpr const char* kFileName = "libkestrune_audio_sdl.so";
  static constexpr const char* kBuildTreeMarker = "kestrune-build-tree";

  // The files tried, in order.
  static std::vector<std::string> Candidates();
  // The files tried, without the environment's choice, for a program in the given folder.
  static std::vector<std::string> CandidatesBeside(const std::string& folder);

  // A new device from the first plug-in found; null with a one-line reason in failure (which
  // names the file) when none exists or it cannot be loaded, is not a plug-in, is of another
  // version or makes no device.
  static std::unique_ptr<AudioDevice> MakeDevice(std::string& failure);
};

}  // namespace gmxio
