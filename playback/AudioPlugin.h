#pragma once

#include "playback/AudioDevice.h"

namespace gmxio {

// What an audio plug-in (a shared module loaded at the first play) exports, by these C names:
//   int kestrune_audio_plugin_abi(void)              returns kAudioPluginAbi
//   gmxio::AudioDevice* kestrune_audio_plugin_create(void)   a new device, or null
// The device is deleted through its virtual destructor; the module stays loaded for the life of
// the process.
constexpr int kAudioPluginAbi = 1;
constexpr const char* kAudioPluginAbiSymbol = "kestrune_audio_plugin_abi";
constexpr const char* kAudioPluginCreateSymbol = "kestrune_audio_plugin_create";

using AudioPluginAbiFunction = int (*)();
using AudioPluginCreateFunction = AudioDevice* (*)();

}  // namespace gmxio
