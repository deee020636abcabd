/*
 * Shows the built result through the shared waveform drawing and plays it on a left click.
 */
#include "controls/ResultMonitor.h"

#include <wx/dcbuffer.h>

#include "design/GralmixSound.h"
#include "playback/SoundPlayer.h"

wxBEGIN_EVENT_TABLE(ResultMonitor, WaveformMonitor)
  EVT_PAINT(ResultMonitor::OnPaint)
  EVT_LEFT_DOWN(ResultMonitor::OnLeftDown)
wxEND_EVENT_TABLE()

ResultMonitor::ResultMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

ResultMonitor::~ResultMonitor() = default;

void ResultMonitor::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  DrawWaveformView(dc);
}

// A ratio of 1.0 plays the result at the sound's own rate.
void ResultMonitor::OnLeftDown(wxMouseEvent&) {
  // A result without built data plays nothing and leaves a playing sound alone.
  if (sound != nullptr && sound->pcmSize != 0) gmxio::SoundPlayer::Play(*sound, 1.0);
}
