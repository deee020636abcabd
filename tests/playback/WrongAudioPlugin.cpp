// A module with the audio plug-in's entry points but of a version no program asks for.
extern "C" {

__attribute__((visibility("default"))) int kestrune_audio_plugin_abi() {
  return 999;
}

__attribute__((visibility("default"))) void* kestrune_audio_plugin_create() {
  return nullptr;
}

}  // extern "C"
