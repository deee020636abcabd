#pragma once
// The view of the built result in the main window: drawn like an oscillator's
// view; a left click plays the result unchanged (stopping what plays), a right
// drag scrolls and a right double-click goes back to the start.

#include "controls/WaveformMonitor.h"

class ResultMonitor : public WaveformMonitor {
 public:
  ResultMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~ResultMonitor() override;

  bool rightDragging = false;
  wxPoint lastMouse{0, 0};

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnRightDoubleClick(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  wxDECLARE_EVENT_TABLE();
};
