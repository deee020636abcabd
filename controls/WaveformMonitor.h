#pragma once
// Base of the program's waveform views: a plain child window that shows one
// document's built sound under its title (its window name) and keeps a view
// position (zoom, offset). The drawing and the gestures are filled in by the
// views themselves; this base paints the dark background and the title.

#include <cstdint>

#include <wx/window.h>

namespace gmxio {
class GralmixSound;
}

class WaveformMonitor : public wxWindow {
 public:
  WaveformMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~WaveformMonitor() override;

  // Sets the view position within its limits and repaints.
  virtual void SetView(std::int32_t zoom, std::int32_t offset);

  gmxio::GralmixSound* sound = nullptr;  // not owned; set by the owner after construction
  std::int32_t zoom = 1;                 // sample frames per pixel column, 1 to 320
  std::int32_t offset = 0;               // sample frame drawn at x = 0
  bool mouseInside = false;

 protected:
  void PaintPlaceholder(wxDC& dc);

 private:
  void OnPaint(wxPaintEvent& event);

  wxDECLARE_EVENT_TABLE();
};
