#include "controls/ResultMonitor.h"

#include <wx/dcbuffer.h>

#include "document/GralmixSound.h"

wxBEGIN_EVENT_TABLE(ResultMonitor, WaveformMonitor)
  EVT_PAINT(ResultMonitor::OnPaint)
  EVT_LEFT_DOWN(ResultMonitor::OnLeftDown)
  EVT_RIGHT_DOWN(ResultMonitor::OnRightDown)
  EVT_RIGHT_UP(ResultMonitor::OnRightUp)
  EVT_RIGHT_DCLICK(ResultMonitor::OnRightDoubleClick)
  EVT_MOTION(ResultMonitor::OnMotion)
  EVT_MOUSEWHEEL(ResultMonitor::OnWheel)
  EVT_MOUSE_CAPTURE_LOST(ResultMonitor::OnCaptureLost)
wxEND_EVENT_TABLE()

ResultMonitor::ResultMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

ResultMonitor::~ResultMonitor() = default;

void ResultMonitor::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  DrawWaveformView(dc);
}

void ResultMonitor::OnLeftDown(wxMouseEvent&) {
  // A result without built data plays nothing and leaves a playing sound alone.
  if (sound != nullptr && sound->pcmSize != 0) sound->Play(1.0);
}

void ResultMonitor::OnRightDown(wxMouseEvent& event) {
  TakeFocus();
  StartScroll(event.GetPosition(), rightDragging, lastMouse);
}

void ResultMonitor::OnRightUp(wxMouseEvent&) {
  EndScroll(rightDragging);
}

void ResultMonitor::OnRightDoubleClick(wxMouseEvent& event) {
  SetView(zoom, 0);
  OnRightDown(event);
}

void ResultMonitor::OnMotion(wxMouseEvent& event) {
  if (rightDragging) ScrollTo(event.GetPosition(), lastMouse);
}

void ResultMonitor::OnWheel(wxMouseEvent& event) {
  ZoomByWheel(event);
}

void ResultMonitor::OnCaptureLost(wxMouseCaptureLostEvent&) {
  rightDragging = false;
}
