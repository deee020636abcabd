#pragma once
// The strip of 109 keys along the bottom of the main window. Pressing a key, or
// sliding onto another key with the button held, plays the result transposed:
// key i plays at 2^((i - 48) / 12) times the sound's rate, so key 48 plays it
// unchanged, key 0 four octaves lower and key 108 five octaves higher. A
// release arms the next press to play again, also on the same key.

#include <cstdint>

#include <wx/window.h>

namespace gmxio {
class GralmixSound;
}

class SoundKeyboard : public wxWindow {
 public:
  static constexpr int kKeyCount = 109;
  static constexpr int kUnisonKey = 48;

  // Identifier 6366, window name "panel"; the size is also the minimum size.
  SoundKeyboard(wxWindow* parent, const wxSize& size);
  ~SoundKeyboard() override;

  // Playback ratio of key i: 2^(i / 12) / 16.
  static double KeyRatio(int key);
  // Key width in a keyboard w pixels wide.
  static int KeyWidth(int w);
  static bool IsBlackKey(int key);

  // Draws the keys for the window's client size into any device context; the
  // paint handler draws through a double-buffered context.
  void DrawKeyboard(wxDC& dc);

  gmxio::GralmixSound* sound = nullptr;  // not owned; set by the owner
  bool pressed = false;                  // the left button went down here and is held
  std::int32_t currentKey = -1;          // key under the pointer, -1 none
  bool playPending = false;              // the next press or held slide plays currentKey
  std::int32_t digitHeight = 0;          // height of "9" in the keyboard font, at every paint

 private:
  void UpdateKeyUnderPointer(int x);
  // Plays currentKey when there is one and the document has built PCM.
  void PlayCurrentKey();

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxDECLARE_EVENT_TABLE();
};
