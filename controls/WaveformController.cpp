/*
 * Turns left drags in an oscillator's view into WaveformControllerEvents, while the base class
 * keeps scrolling and zoom. The press sends dx 0, and each later motion sends the pixels moved
 * since the previous event, measured from the lastMouse it shares with scrolling.
 */
#include "controls/WaveformController.h"

#include <cmath>

#include <wx/dcbuffer.h>

#include "controls/WaveformControllerEvent.h"
#include "engine/FieldSpec.h"

wxBEGIN_EVENT_TABLE(WaveformController, WaveformMonitor)
  EVT_PAINT(WaveformController::OnPaint)
  EVT_LEFT_DOWN(WaveformController::OnLeftDown)
  EVT_LEFT_UP(WaveformController::OnLeftUp)
wxEND_EVENT_TABLE()

WaveformController::WaveformController(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

WaveformController::~WaveformController() = default;

double WaveformController::VolumeAt(int y, int h) {
  // c is the middle row: for h = 101, c = 50, so y = 25 gives half the Volume maximum and y = 100
  // the negative maximum. A y outside the view gives more than the maximum.
  const double c = (h - 1) / 2.0;
  if (c <= 0.0) return 0.0;  // a view one pixel high has no height to measure
  // The top row is the highest volume.
  return -((y - c) / c) * noise::Spec(noise::FieldId::Volume).maximum;
}

void WaveformController::SendControllerEvent(std::int32_t dx, double value) {
  WaveformControllerEvent event(this, dx, std::trunc(value));
  GetEventHandler()->ProcessEvent(event);
}

void WaveformController::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  DrawWaveformView(dc);
}

void WaveformController::OnLeftDown(wxMouseEvent& event) {
  TakeFocus();
  if (leftDragging) return;
  if (rightDragging) {
    // A left press during a right drag only ends the scroll.
    EndScroll(rightDragging);
    return;
  }
  lastMouse = event.GetPosition();
  leftDragging = true;
  SendControllerEvent(0, VolumeAt(event.GetY(), GetClientSize().y));
  // The capture keeps motion events coming while the pointer is outside the view.
  CaptureOnce();
}

void WaveformController::OnLeftUp(wxMouseEvent&) {
  if (!leftDragging) return;
  leftDragging = false;
  ReleaseIfCaptured();
}

void WaveformController::PointerMoved(const wxMouseEvent& event) {
  if (!leftDragging) return;
  // Measured before lastMouse moves on, so each event carries only the movement since the previous
  // one.
  const std::int32_t dx = event.GetX() - lastMouse.x;
  lastMouse = event.GetPosition();
  SendControllerEvent(dx, VolumeAt(event.GetY(), GetClientSize().y));
}
