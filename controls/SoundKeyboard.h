#pragma once
// The strip of 109 keys along the bottom of the main window that plays the
// built result transposed. This version draws the keys only.

#include <cstdint>

#include <wx/window.h>

namespace gmxio {
class GralmixSound;
}

class SoundKeyboard : public wxWindow {
 public:
  static constexpr int kKeyCount = 109;

  // Identifier 6366, window name "panel"; the size is also the minimum size.
  SoundKeyboard(wxWindow* parent, const wxSize& size);
  ~SoundKeyboard() override;

  gmxio::GralmixSound* sound = nullptr;  // not owned; set by the owner
  bool pressed = false;
  std::int32_t currentKey = -1;
  bool playPending = false;
  std::int32_t digitHeight = 0;

 private:
  void OnPaint(wxPaintEvent& event);

  wxDECLARE_EVENT_TABLE();
};
