#include "controls/WaveformMonitor.h"

#include <wx/dcbuffer.h>

wxBEGIN_EVENT_TABLE(WaveformMonitor, wxWindow) EVT_PAINT(WaveformMonitor::OnPaint)
    wxEND_EVENT_TABLE()

        WaveformMonitor::WaveformMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, 0, title) {
  SetLabel(title);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
}

WaveformMonitor::~WaveformMonitor() = default;

void WaveformMonitor::SetView(std::int32_t newZoom, std::int32_t newOffset) {
  if (sound == nullptr) return;
  zoom = newZoom < 1 ? 1 : (newZoom > 320 ? 320 : newZoom);
  offset = newOffset < 0 ? 0 : newOffset;
  Refresh(false);
}

void WaveformMonitor::PaintPlaceholder(wxDC& dc) {
  dc.SetBackground(wxBrush(wxColour(50, 50, 50)));
  dc.Clear();
  dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  dc.SetTextForeground(wxColour(128, 128, 128));
  dc.DrawText(GetName(), 2, 2);
}

void WaveformMonitor::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  PaintPlaceholder(dc);
}
