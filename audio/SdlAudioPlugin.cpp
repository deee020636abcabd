// The entry points that make this module the audio plug-in of the document library.
#include "audio/SdlAudioDevice.h"
#include "playback/AudioPlugin.h"

#include <new>

extern "C" {

__attribute__((visibility("default"))) int kestrune_audio_plugin_abi() {
  return gmxio::kAudioPluginAbi;
}

__attribute__((visibility("default"))) gmxio::AudioDevice* kestrune_audio_plugin_create() {
  return new (std::nothrow) gmxio::SdlAudioDevice();
}

}  // extern "C"
