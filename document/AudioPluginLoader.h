#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/AudioDevice.h"

namespace gmxio {

// Finds and loads the audio plug-in, so that only a program that plays ever loads an audio
// library. Where it looks, first match wins:
//   1. the file named by the environment variable KESTRUNE_AUDIO_PLUGIN (and nowhere else): an
//      absolute path to a regular file, whose code runs when it loads. The variable is not read
//      in a program that runs with raised privileges (set-user-ID, capabilities);
//   2. libkestrune_audio_sdl.so beside the running executable;
//   3. the installed plug-in: the library folder's kestrune/ reached from the executable's
//      folder (bin/../lib/kestrune/ for a default install), wherever the tree was moved;
//   4. the plug-in of the build tree the program was built in.
class AudioPluginLoader {
 public:
  static constexpr const char* kEnvironmentVariable = "KESTRUNE_AUDIO_PLUGIN";
  static constexpr const char* kFileName = "libkestrune_audio_sdl.so";

  // The files tried, in order.
  static std::vector<std::string> Candidates();

  // A new device from the first plug-in found; null with a one-line reason in failure (which
  // names the file) when none exists or it cannot be loaded, is not a plug-in, is of another
  // version or makes no device.
  static std::unique_ptr<AudioDevice> MakeDevice(std::string& failure);
};

}  // namespace gmxio
