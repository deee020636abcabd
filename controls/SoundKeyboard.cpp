#include "controls/SoundKeyboard.h"

#include <wx/dcbuffer.h>

#include "ui/ControlIds.h"

namespace {

bool IsBlackKey(int key) {
  const int note = key % 12;
  return note == 1 || note == 4 || note == 6 || note == 9 || note == 11;
}
}  // namespace

wxBEGIN_EVENT_TABLE(SoundKeyboard, wxWindow) EVT_PAINT(SoundKeyboard::OnPaint) wxEND_EVENT_TABLE()

    SoundKeyboard::SoundKeyboard(wxWindow* parent, const wxSize& size)
    : wxWindow(parent, ctlid::kKeyboard, wxDefaultPosition, size, 0, "panel") {
  SetMinSize(size);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
}

SoundKeyboard::~SoundKeyboard() = default;

void SoundKeyboard::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
  dc.Clear();
  const int keyWidth = client.x / kKeyCount + 1;
  dc.SetPen(wxPen(wxColour(130, 130, 130)));
  for (int key = 0; key < kKeyCount; ++key) {
    const int x = 1 + key * keyWidth;
    dc.SetBrush(IsBlackKey(key) ? wxBrush(wxColour(40, 40, 40)) : wxBrush(wxColour(250, 250, 250)));
    dc.DrawRectangle(x, 0, keyWidth, client.y);
  }
}
