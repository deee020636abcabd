#pragma once
// Shared helpers of the GUI tests. The program initialises the toolkit once
// (GuiTestMain.cpp); every test builds real windows on the virtual display.
//
// An unexpected modal dialog fails the test instead of waiting for a click
// that never comes: inside wxTEST_DIALOG the hook below throws, and outside
// of it a process-wide hook (installed by the test main) ends the dialog
// with wxID_CANCEL and records a failure.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <wx/event.h>
#include <wx/modalhook.h>
#include <wx/string.h>
#include <wx/window.h>

class ThrowingDialogHook;
#define wxTEST_DIALOG_HOOK_CLASS ThrowingDialogHook
#include <wx/testing.h>

#include <gtest/gtest.h>

#include "playback/SoundPlayer.h"
#include "tests/playback/RecordingAudioDevice.h"

class ThrowingDialogHook : public wxTestingModalHook {
 public:
  using wxTestingModalHook::wxTestingModalHook;

 protected:
  void ReportFailure(const wxString& message) override {
    throw std::runtime_error(message.utf8_string());
  }
};

namespace guitest {

// Runs pending events and one idle pass, as the event loop would between
// user actions.
void ProcessPendingEvents();

// A temporary folder made current for the test's lifetime; the previous
// current folder comes back on destruction.
class ScopedTempCurrentFolder {
 public:
  ScopedTempCurrentFolder();
  ~ScopedTempCurrentFolder();
  ScopedTempCurrentFolder(const ScopedTempCurrentFolder&) = delete;
  ScopedTempCurrentFolder& operator=(const ScopedTempCurrentFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string previous_;
  std::string path_;
};

// Sets the language index for the scope and restores English afterwards.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(int index);
  ~ScopedLanguage();
};

// The window of the given identifier inside `window` (itself included), as a user-level test
// finds a control; throws, failing the test, when there is none of that type.
template <typename T>
T* Control(const wxWindow* window, int id) {
  T* control = dynamic_cast<T*>(window->FindWindow(id));
  if (control == nullptr)
    throw std::runtime_error("no window " + std::to_string(id) + " of the expected type");
  return control;
}

// A command event from a control, as a user action sends it; it travels up to the frame.
inline void SendCommand(wxWindow* source, wxEventType type, int integer = 0) {
  wxCommandEvent event(type, source->GetId());
  event.SetEventObject(source);
  event.SetInt(integer);
  source->GetEventHandler()->ProcessEvent(event);
}

// A menu command of a window, as choosing it in the menu bar sends it.
inline void ChooseMenu(wxWindow* window, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(window);
  window->ProcessWindowEvent(event);
}

// For its lifetime every audio device the program opens is a recording one that writes its
// calls into `log`, and a device no longer used is released at once.
class ScopedRecordingAudio {
 public:
  ScopedRecordingAudio() {
    gmxio::SoundPlayer::SetAudioDeviceFactory(
        [this] { return std::make_unique<gmxio::RecordingAudioDevice>(log); });
  }
  ~ScopedRecordingAudio() { gmxio::SoundPlayer::SetAudioDeviceFactory(nullptr); }
  ScopedRecordingAudio(const ScopedRecordingAudio&) = delete;
  ScopedRecordingAudio& operator=(const ScopedRecordingAudio&) = delete;

  gmxio::AudioDeviceLog log;
};

}  // namespace guitest
