#pragma once
// The view of one oscillator's preview in the main window. A left-button drag
// edits the oscillator: every step sends a WaveformControllerEvent with the
// horizontal movement since the last step (0 for the press) and the signed
// volume of the pointer's height (200 on the top row, 0 in the middle, -200 on
// the bottom row; beyond that while the captured pointer is outside). A right
// drag scrolls, a right double-click goes back to the start; a press of the
// other button during a drag only ends the drag.

#include <cstdint>

#include "controls/WaveformMonitor.h"

class WaveformController : public WaveformMonitor {
 public:
  WaveformController(wxWindow* parent, wxWindowID id, const wxString& title);
  ~WaveformController() override;

  // Sends a WaveformControllerEvent with dx and the value cut toward zero to a
  // whole number, through this view's own handler (it travels up to the frame).
  virtual void SendControllerEvent(std::int32_t dx, double value);

  // The signed volume of a pointer height in a view h pixels high.
  static double VolumeAt(int y, int h);

 private:
  void PointerMoved(const wxMouseEvent& event) override;
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
