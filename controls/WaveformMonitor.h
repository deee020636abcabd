#pragma once
// Base of the program's waveform views: a plain child window that draws one
// document's built PCM over a time grid, with time labels, a zoom label and its
// title (its window name), and keeps a view position: a zoom (sample frames per
// pixel column) and an offset (first sample frame shown). The views never
// change a document; they report gestures as events that travel up the window
// tree.
//
// The base handles the gestures every view shares: a middle click asks the main
// window to give every view this view's position (WaveformMonitorEvent), the
// pointer entering takes the keyboard focus (so the wheel reaches the view) and
// hides the title, the wheel steps the zoom, a right drag scrolls and a right
// double-click goes back to the start. A right press during a left drag only
// ends the drag. The derived views bind paint and the left button, and hear of
// the rest through the hooks below.

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/window.h>

#include "design/GralmixSound.h"

class wxDC;

namespace gmxio {
class GralmixSound;
}

class WaveformMonitor : public wxWindow {
 public:
  static constexpr std::int32_t kMinZoom = 1;
  static constexpr std::int32_t kMaxZoom = 320;
  // 10 s at 44100 frames per second: the document's longest sound.
  static constexpr std::int32_t kMaxOffset = gmxio::GralmixSound::kMaxSampleCount;
  static const std::vector<std::int32_t>& ZoomSteps();

  // A child window at the default position and size, no style bits, `title` as
  // its window name and label.
  WaveformMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~WaveformMonitor() override;

  // Zoom limited to 1..320; offset limited to 0..441000, then to the built
  // sound's frame count less the frames the view shows, so the view never
  // scrolls past the end and a short sound starts at the left edge. Repaints.
  // Without a document nothing is stored.
  virtual void SetView(std::int32_t zoom, std::int32_t offset);

  // The four drawing steps (background, grid, waveform or placeholder, labels)
  // for the view's client size into any device context; the paint handlers
  // draw through a double-buffered context.
  void DrawWaveformView(wxDC& dc);

  // Turns off the smoothing of lines, so that pens draw solid whole pixels.
  static void UsePixelExactLines(wxDC& dc);

  // Sample frames of the built sound: rate x sample count / 44100.
  std::int64_t TotalFrames() const;

  // The seconds written under the grid lines in view, left to right: "1.5" at the
  // column of frame 1.5 x rate. Empty without a document or a usable rate.
  struct TimeLabel {
    int x;
    wxString text;
  };
  std::vector<TimeLabel> TimeLabels() const;

  // Brings the document's built sound up to date through beforeDraw; the drawing does it first.
  void PrepareSound();

  gmxio::GralmixSound* sound = nullptr;  // not owned; set by the owner after construction
  std::int32_t zoom = 1;                 // sample frames per pixel column, 1 to 320
  std::int32_t offset = 0;               // sample frame drawn at x = 0
  bool mouseInside = false;              // the pointer is over the view
  bool rightDragging = false;            // a right drag scrolls the view
  bool leftDragging = false;             // a left drag edits (in the views that edit)
  wxPoint lastMouse{0, 0};               // the pointer at the drag's last step
  // Set by the owner when the document is built on demand: called before its built sound is read,
  // so a document is built only when its view is drawn.
  std::function<void()> beforeDraw;

 protected:
  // Mouse wheel: the next zoom step in the wheel's direction, keeping the frame
  // under the pointer in place.
  void ZoomByWheel(const wxMouseEvent& event);
  // Right-button scrolling shared by the views.
  void StartScroll(const wxPoint& pointer, bool& rightDragging, wxPoint& lastMouse);
  void ScrollTo(const wxPoint& pointer, wxPoint& lastMouse);
  void EndScroll(bool& rightDragging);
  // Capture and release that never nest or release a capture held elsewhere.
  void CaptureOnce();
  void ReleaseIfCaptured();
  // Takes the keyboard focus unless it already has it.
  void TakeFocus();

  // A right press has just ended a left drag (released the capture): the view
  // puts back what it must. Nothing by default.
  virtual void LeftDragCancelled() {}
  // The pointer moved; a right drag has already scrolled. Nothing by default.
  virtual void PointerMoved(const wxMouseEvent& event);

 private:
  void DrawGrid(wxDC& dc, const wxSize& size, int divisions) const;
  void DrawPlaceholder(wxDC& dc, const wxSize& size) const;
  void DrawCurves(wxDC& dc, const wxSize& size) const;
  void DrawLabels(wxDC& dc, const wxSize& size) const;
  int GridDivisions() const;

  void OnMiddleDown(wxMouseEvent& event);
  void OnEnter(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnRightDoubleClick(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxDECLARE_EVENT_TABLE();
};
