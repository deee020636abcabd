#include "controls/WaveformController.h"

#include <cmath>

#include <wx/dcbuffer.h>

#include "controls/WaveformControllerEvent.h"

wxBEGIN_EVENT_TABLE(WaveformController, WaveformMonitor)
  EVT_PAINT(WaveformController::OnPaint)
  EVT_LEFT_DOWN(WaveformController::OnLeftDown)
  EVT_LEFT_UP(WaveformController::OnLeftUp)
  EVT_RIGHT_DOWN(WaveformController::OnRightDown)
  EVT_RIGHT_UP(WaveformController::OnRightUp)
  EVT_RIGHT_DCLICK(WaveformController::OnRightDoubleClick)
  EVT_MOTION(WaveformController::OnMotion)
  EVT_MOUSEWHEEL(WaveformController::OnWheel)
  EVT_MOUSE_CAPTURE_LOST(WaveformController::OnCaptureLost)
wxEND_EVENT_TABLE()

WaveformController::WaveformController(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

WaveformController::~WaveformController() = default;

double WaveformController::VolumeAt(int y, int h) {
  const double c = (h - 1) / 2.0;
  if (c <= 0.0) return 0.0;  // a view one pixel high has no height to measure
  return -((y - c) / c) * 200.0;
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
    EndScroll(rightDragging);
    return;
  }
  lastMouse = event.GetPosition();
  leftDragging = true;
  SendControllerEvent(0, VolumeAt(event.GetY(), GetClientSize().y));
  CaptureOnce();
}

void WaveformController::OnLeftUp(wxMouseEvent&) {
  if (!leftDragging) return;
  leftDragging = false;
  ReleaseIfCaptured();
}

void WaveformController::OnRightDown(wxMouseEvent& event) {
  TakeFocus();
  if (leftDragging) {
    leftDragging = false;
    ReleaseIfCaptured();
    return;
  }
  StartScroll(event.GetPosition(), rightDragging, lastMouse);
}

void WaveformController::OnRightUp(wxMouseEvent&) {
  EndScroll(rightDragging);
}

void WaveformController::OnRightDoubleClick(wxMouseEvent& event) {
  SetView(zoom, 0);
  OnRightDown(event);
}

void WaveformController::OnMotion(wxMouseEvent& event) {
  if (rightDragging) ScrollTo(event.GetPosition(), lastMouse);
  if (leftDragging) {
    const std::int32_t dx = event.GetX() - lastMouse.x;
    lastMouse = event.GetPosition();
    SendControllerEvent(dx, VolumeAt(event.GetY(), GetClientSize().y));
  }
}

void WaveformController::OnWheel(wxMouseEvent& event) {
  ZoomByWheel(event);
}

void WaveformController::OnCaptureLost(wxMouseCaptureLostEvent&) {
  leftDragging = false;
  rightDragging = false;
}
