/*
 * Draws the keyboard strip and turns presses and held slides into transposed playback.
 * UpdateKeyUnderPointer tracks the key under the pointer on every press and motion, and sets
 * playPending whenever that key changes. The press and motion handlers play the key and clear the
 * flag, and a release sets it again so the same key can sound twice. The pressed flag drives the
 * highlight that DrawKeyboard paints, and it is cleared on release or when the capture is lost.
 */
#include "controls/SoundKeyboard.h"

#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"
#include "ui/ControlIds.h"

namespace {
const wxColour kBackground(60, 60, 60);
const wxColour kBoxPen(130, 130, 130);
const wxColour kBoxBrush(140, 140, 140);
const wxColour kPressedKey(220, 255, 220);
const wxColour kBlackKey(100, 100, 100);
const wxColour kWhiteKey(200, 200, 200);
const wxColour kUnisonPen(0, 130, 0);
const wxColour kUnisonBrush(0, 140, 0);
}  // namespace

wxBEGIN_EVENT_TABLE(SoundKeyboard, wxWindow)
  EVT_PAINT(SoundKeyboard::OnPaint)
  EVT_LEFT_DOWN(SoundKeyboard::OnLeftDown)
  EVT_LEFT_UP(SoundKeyboard::OnLeftUp)
  EVT_MOTION(SoundKeyboard::OnMotion)
  EVT_MOUSE_CAPTURE_LOST(SoundKeyboard::OnCaptureLost)
wxEND_EVENT_TABLE()

SoundKeyboard::SoundKeyboard(wxWindow* parent, const wxSize& size)
    : wxWindow(parent, ctlid::kKeyboard, wxDefaultPosition, size, 0, "panel") {
  SetMinSize(size);
  // The paint handler clears and draws every pixel itself, so the toolkit erases nothing.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The keyboard takes the focus on a press; Tab passes it by.
  DisableFocusFromKeyboard();
}

SoundKeyboard::~SoundKeyboard() = default;

double SoundKeyboard::KeyRatio(int key) {
  // Key 48 gives 2^4 / 16 = 1, and key 60 gives 2.
  return std::pow(2.0, key / 12.0) * 0.0625;
}

int SoundKeyboard::KeyWidth(int w) {
  // For w = 1090 each key is 11 pixels wide.
  return w / kKeyCount + 1;
}

bool SoundKeyboard::IsBlackKey(int key) {
  // The pattern repeats every 12 keys, aligned with the octave boxes that start where key % 12 is
  // 3.
  const int note = key % 12;
  return note == 1 || note == 4 || note == 6 || note == 9 || note == 11;
}

void SoundKeyboard::DrawKeyboard(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int kw = KeyWidth(size.x);
  const int h = size.y;

  if (wxGraphicsContext* context = dc.GetGraphicsContext())
    context->SetAntialiasMode(wxANTIALIAS_NONE);  // solid whole-pixel outlines
  dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  // Measured at every paint, so digitHeight always follows the font the keyboard draws with.
  digitHeight = dc.GetTextExtent("9").y;
  const int th = digitHeight;
  dc.SetBackground(wxBrush(kBackground));
  dc.Clear();
  dc.SetTextForeground(*wxBLACK);

  // Keys 0 to 2 belong to an octave that starts left of the keyboard.
  dc.SetPen(wxPen(kBoxPen, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(kBoxBrush, wxBRUSHSTYLE_SOLID));
  // The top strip is th + 2 pixels high and holds the octave boxes; the keys start just below it
  // at th + 3.
  dc.DrawRectangle(1, 0, 3 * kw - 1, th + 2);
  for (int key = 0; key < kKeyCount; ++key) {
    const int x = 1 + key * kw;
    if (key % 12 == 3) {
      dc.SetPen(wxPen(kBoxPen, 1, wxPENSTYLE_SOLID));
      dc.SetBrush(wxBrush(kBoxBrush, wxBRUSHSTYLE_SOLID));
      dc.DrawRectangle(x, 0, 12 * kw - 1, th + 2);
      // The box's number is key / 12: 0 for key 3 and 1 for key 15.
      dc.DrawText(wxString::Format("%d", key / 12), x + 1, 1);
    }
    const wxColour& colour = key == currentKey && pressed ? kPressedKey
                             : IsBlackKey(key)            ? kBlackKey
                                                          : kWhiteKey;
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, th + 3, kw - 1, h - th - 4);
  }
  // The unison mark at the bottom of the key that plays the sound unchanged.
  dc.SetPen(wxPen(kUnisonPen, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(kUnisonBrush, wxBRUSHSTYLE_SOLID));
  // A square kw pixels high, at the same x as key 48's rectangle.
  dc.DrawRectangle(kUnisonKey * kw + 1, h - kw, kw - 1, kw);
}

void SoundKeyboard::UpdateKeyUnderPointer(int x) {
  const int w = GetClientSize().x;
  if (x > 0 && x <= w) {
    // Uses the same width as the drawing: for w = 1090 (kw 11), x = 540 is key 49. An x at or
    // below 0, or beyond w, is no key.
    const int key = x / KeyWidth(w);
    if (key != currentKey) {
      currentKey = key;
      // A new key arms a play; the handlers decide whether it sounds now.
      playPending = true;
    }
  } else {
    currentKey = -1;
  }
}

void SoundKeyboard::PlayCurrentKey() {
  if (currentKey != -1 && sound != nullptr && sound->pcmSize != 0)
    gmxio::SoundPlayer::Play(*sound, KeyRatio(currentKey));
}

void SoundKeyboard::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  DrawKeyboard(dc);
}

void SoundKeyboard::OnLeftDown(wxMouseEvent& event) {
  if (FindFocus() != this) SetFocus();
  if (!pressed) {
    pressed = true;
    UpdateKeyUnderPointer(event.GetX());
    // The capture keeps the slide and the release arriving while the pointer is off the strip.
    if (!HasCapture() && IsShownOnScreen()) CaptureMouse();
    Refresh(false);
  }
  // Also runs on a press while the button is already held; playPending stays set when there is
  // nothing to play.
  if (playPending && currentKey != -1 && sound != nullptr && sound->pcmSize != 0) {
    PlayCurrentKey();
    playPending = false;
  }
}

void SoundKeyboard::OnMotion(wxMouseEvent& event) {
  UpdateKeyUnderPointer(event.GetX());
  // Without the button held, motion only tracks the key for the next press.
  if (pressed && playPending) {
    PlayCurrentKey();
    Refresh(false);
    // Cleared even when there was nothing to play.
    playPending = false;
  }
}

void SoundKeyboard::OnLeftUp(wxMouseEvent&) {
  if (!pressed) return;
  pressed = false;
  // Arms the next press to play, even on the same key.
  playPending = true;
  if (HasCapture()) ReleaseMouse();
  Refresh(false);
}

void SoundKeyboard::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // playPending is left as it was.
  pressed = false;
  Refresh(false);  // the pressed key's highlight goes
}
