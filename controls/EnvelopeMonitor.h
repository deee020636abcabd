#pragma once
// The envelope view of a layer: the layer's preview drawn like every waveform
// view, with the three envelope points on top as a curve mirrored about the
// centre line, each point with an upper and a lower square handle.
//
// A left drag on a handle moves its point: away from the centre line raises the
// level, sideways changes the point's time (the segment ending at it); every
// step sends an EnvelopeMonitorEvent, and the release rounds the time to whole
// milliseconds. A right press during such a drag puts the point back. A left
// drag on empty ground sets the layer's pan from the pointer height
// (EVT_ENVELOPE_PAN). Right drag scrolls as in every view.

#include <cstdint>
#include <vector>

#include "controls/EnvelopeMonitorEvent.h"
#include "controls/WaveformMonitor.h"

class EnvelopeMonitor : public WaveformMonitor {
 public:
  static constexpr int kPointCount = EnvelopeMonitorEvent::kPointCount;

  EnvelopeMonitor(wxWindow* parent, wxWindowID id, const wxString& title);
  ~EnvelopeMonitor() override;

  // Given exactly three of each, stores the levels limited to 0..100 and the
  // times to 0.0..10.0 s; anything else changes nothing. Does not repaint. Returns whether the
  // envelope changed.
  bool SetEnvelope(const std::vector<int>& newLevels, const std::vector<double>& newTimes);

  // The sample frame at which point i sits at `rate` frames per second: the
  // running sum of the points' whole-millisecond times.
  std::int64_t PointFrame(int i, int rate) const;
  // Half the side of a handle in a view h pixels high.
  static int HandleReach(int h);
  // The pan a pointer at height y sets in a view h pixels high.
  static int PanAt(int y, int h);

  int levels[kPointCount] = {100, 100, 100};
  double times[kPointCount] = {0.0, 0.0, 0.0};
  std::int32_t grabbedMark = -1;  // 2i upper, 2i + 1 lower mark of point i; -1 none
  wxPoint pressPoint{0, 0};
  int savedLevel = 0;
  double savedTime = 0.0;

 private:
  // The handle centres in view pixels: upper and lower mark of each point.
  void MarkPositions(const wxSize& size, wxPoint (&upper)[kPointCount],
                     wxPoint (&lower)[kPointCount]) const;
  void DrawEnvelope(wxDC& dc);
  void Hover(const wxPoint& pointer);
  void MoveMark(const wxPoint& pointer);
  void SendPan(int y);

  void LeftDragCancelled() override;
  void PointerMoved(const wxMouseEvent& event) override;
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
