#pragma once
// The view of the built result in the main window: drawn like an oscillator's
// view; a left click plays the result unchanged (stopping what plays), a right
// drag scrolls and a right double-click goes back to the start.

#include "controls/WaveformMonitor.h"

class ResultMonitor : public WaveformMonitor {
 public:
  ResultMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~ResultMonitor() override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
