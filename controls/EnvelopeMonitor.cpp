/*
 * Draws a layer's three-point envelope over the inherited waveform view and edits it with the
 * mouse. The levels and times arrays hold the state, and MarkPositions and Hover both place a
 * point via PointFrame, offset and zoom. With no drag, Hover sets grabbedMark to the handle under
 * the pointer. OnLeftDown then saves that point's level, time and the press position, and MoveMark
 * recomputes the point from those saved values on each move and sends an event. OnLeftUp rounds
 * the time, while a press on no handle sends pan events instead.
 */
#include "controls/EnvelopeMonitor.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>

#include "design/GralmixSound.h"
#include "engine/FieldSpec.h"

namespace {
const wxColour kEnvelope(255, 128, 0);

using noise::FieldId;
// The envelope's levels and times, and the pan a click sets, within their fields' ranges; the
// full height of the view spans the highest level.
constexpr int kMinLevel = static_cast<int>(noise::Spec(FieldId::PointPercent).minimum);
constexpr int kMaxLevel = static_cast<int>(noise::Spec(FieldId::PointPercent).maximum);
constexpr double kMinTime = noise::Spec(FieldId::PointSeconds).minimum;
constexpr double kMaxTime = noise::Spec(FieldId::PointSeconds).maximum;
constexpr int kMaxPan = static_cast<int>(noise::Spec(FieldId::Pan).maximum);
}  // namespace

wxBEGIN_EVENT_TABLE(EnvelopeMonitor, WaveformMonitor)
  EVT_PAINT(EnvelopeMonitor::OnPaint)
  EVT_LEFT_DOWN(EnvelopeMonitor::OnLeftDown)
  EVT_LEFT_UP(EnvelopeMonitor::OnLeftUp)
wxEND_EVENT_TABLE()

EnvelopeMonitor::EnvelopeMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : WaveformMonitor(parent, id, title) {}

EnvelopeMonitor::~EnvelopeMonitor() = default;

bool EnvelopeMonitor::SetEnvelope(const std::vector<int>& newLevels,
                                  const std::vector<double>& newTimes) {
  // Both sizes are checked before anything is written, so a wrong call leaves the envelope as it
  // was.
  if (newLevels.size() != kPointCount || newTimes.size() != kPointCount) return false;
  bool changed = false;
  for (int i = 0; i < kPointCount; ++i) {
    const int level = std::clamp(newLevels[i], kMinLevel, kMaxLevel);
    const double time = std::clamp(newTimes[i], kMinTime, kMaxTime);
    // Compares the clamped values, so an input beyond range that clamps to the stored value
    // reports no change.
    changed = changed || level != levels[i] || time != times[i];
    levels[i] = level;
    times[i] = time;
  }
  return changed;
}

// Each time is rounded to whole milliseconds and each segment to whole frames before summing. For
// example, times 0.25, 0.5 and 0.1 s at 44100 give 11025, 22050 and 4410 frames, so point 2 sits
// at frame 37485; an i past the last point stops at the last one.
std::int64_t EnvelopeMonitor::PointFrame(int i, int rate) const {
  std::int64_t frame = 0;
  for (int p = 0; p <= i && p < kPointCount; ++p) {
    const double ms = std::round(times[p] * 1000.0);
    frame += static_cast<std::int64_t>(std::round(rate * (ms / 1000.0)));
  }
  return frame;
}

int EnvelopeMonitor::HandleReach(int h) {
  // A floor of 6 pixels keeps handles grabbable in short views: h = 120 gives 10, while h = 48
  // gives 6.
  return std::max(h / 12, 6);
}

int EnvelopeMonitor::PanAt(int y, int h) {
  const int half = h / 2;
  // A view under two pixels high has no half to scale by.
  if (half == 0) return 0;
  // Integer division truncates toward zero. With h = 200, y = 0 gives -kMaxPan, y = 150 gives
  // kMaxPan / 2, and a captured pointer outside the view goes past the range.
  return ((y - half) * kMaxPan) / half;
}

void EnvelopeMonitor::MarkPositions(const wxSize& size, wxPoint (&upper)[kPointCount],
                                    wxPoint (&lower)[kPointCount]) const {
  const int h = size.y;
  const int c = h / 2;
  for (int i = 0; i < kPointCount; ++i) {
    // The level is scaled so that kMaxLevel reaches half the height above and below the centre
    // line.
    const int e = (levels[i] * h) / (2 * kMaxLevel);
    // Converts frames to view pixels: the scroll offset is subtracted and the result is divided by
    // zoom, the frames per pixel.
    const int x = static_cast<int>((PointFrame(i, sound->samplesPerSecond) - offset) / zoom);
    upper[i] = wxPoint(x, c - e);
    lower[i] = wxPoint(x, c + e);
  }
}

void EnvelopeMonitor::DrawEnvelope(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int c = size.y / 2;
  wxPoint upperMarks[kPointCount], lowerMarks[kPointCount];
  MarkPositions(size, upperMarks, lowerMarks);

  dc.SetPen(wxPen(kEnvelope, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // From the centre at frame 0 through the points, holding the last level to the right edge.
  wxPoint upper[kPointCount + 2], lower[kPointCount + 2];
  // Frame 0 mapped to view pixels; it lies left of the view once scrolled.
  upper[0] = lower[0] = wxPoint(-(offset / zoom), c);
  for (int i = 0; i < kPointCount; ++i) {
    upper[i + 1] = upperMarks[i];
    lower[i + 1] = lowerMarks[i];
  }
  upper[kPointCount + 1] = wxPoint(size.x, upperMarks[kPointCount - 1].y);
  lower[kPointCount + 1] = wxPoint(size.x, lowerMarks[kPointCount - 1].y);
  dc.DrawLines(kPointCount + 2, upper);
  dc.DrawLines(kPointCount + 2, lower);

  const int g = HandleReach(size.y);
  const int side = 2 * g + 1;
  for (int i = 0; i < kPointCount; ++i) {
    dc.DrawRectangle(upperMarks[i].x - g, upperMarks[i].y - g, side, side);
    dc.DrawRectangle(lowerMarks[i].x - g, lowerMarks[i].y - g, side, side);
  }
  // The grabbed handle is redrawn in white over its orange square, and 2i or 2i + 1 selects the
  // upper or lower mark.
  if (grabbedMark >= 0 && grabbedMark < 2 * kPointCount) {
    const int i = grabbedMark / 2;
    const wxPoint mark = grabbedMark % 2 == 0 ? upperMarks[i] : lowerMarks[i];
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(mark.x - g, mark.y - g, side, side);
  }
}

void EnvelopeMonitor::Hover(const wxPoint& pointer) {
  // Cleared first, so a pointer off every handle leaves nothing grabbed.
  grabbedMark = -1;
  if (sound != nullptr && sound->samplesPerSecond > 0) {
    const wxSize size = GetClientSize();
    const int h = size.y;
    const int c = h / 2;
    const int g = HandleReach(h);
    // The pointer is expressed in unscrolled pixels, the same units as x below.
    const std::int64_t p = offset / zoom + pointer.x;
    for (int j = 0; j < 2 * kPointCount; ++j) {
      const int i = j / 2;
      const int e = (levels[i] * h) / (2 * kMaxLevel);
      const int y = j % 2 == 0 ? c - e : c + e;
      const std::int64_t x = PointFrame(i, sound->samplesPerSecond) / zoom;
      // A later mark wins over an earlier one.
      if (x - g <= p && p <= x + g && y - g <= pointer.y && pointer.y <= y + g) grabbedMark = j;
    }
  }
  Refresh(false);
}

void EnvelopeMonitor::MoveMark(const wxPoint& pointer) {
  const int i = grabbedMark / 2;
  const int half = GetClientSize().y / 2;
  int dl = 0;
  // Offsets come from the press point and are applied to the saved level, so clamping never
  // accumulates over a drag. Moving away from the centre raises the level for either mark: half =
  // 100 and 50 pixels away add kMaxLevel / 2.
  if (half > 0)
    dl = grabbedMark % 2 == 0 ? ((pressPoint.y - pointer.y) * kMaxLevel) / half
                              : ((pointer.y - pressPoint.y) * kMaxLevel) / half;
  levels[i] = std::clamp(savedLevel + dl, kMinLevel, kMaxLevel);
  const double rate = sound != nullptr ? sound->samplesPerSecond : 0;
  if (rate > 0) {
    // Pixels times frames per pixel gives frames, which divided by the rate gives seconds.
    const double moved = static_cast<double>(pointer.x - pressPoint.x) * zoom / rate;
    times[i] = std::clamp(savedTime + moved, kMinTime, kMaxTime);
  }
  Refresh(false);
  // The event copies both arrays as they are now.
  EnvelopeMonitorEvent event(this, levels, times);
  GetEventHandler()->ProcessEvent(event);
}

void EnvelopeMonitor::SendPan(int y) {
  wxCommandEvent event = MakeEnvelopePanEvent(this, PanAt(y, GetClientSize().y));
  GetEventHandler()->ProcessEvent(event);
}

void EnvelopeMonitor::OnPaint(wxPaintEvent&) {
  wxBufferedPaintDC dc(this);
  DrawWaveformView(dc);
  if (sound != nullptr && sound->samplesPerSecond > 0) DrawEnvelope(dc);
}

void EnvelopeMonitor::OnLeftDown(wxMouseEvent& event) {
  // A press during either drag is ignored, so one gesture runs at a time.
  if (leftDragging || rightDragging) return;
  leftDragging = true;
  CaptureOnce();
  // The mark chosen by the last Hover decides between moving a point and setting the pan.
  if (grabbedMark != -1) {
    pressPoint = event.GetPosition();
    savedLevel = levels[grabbedMark / 2];
    savedTime = times[grabbedMark / 2];
  } else {
    SendPan(event.GetY());
  }
}

void EnvelopeMonitor::OnLeftUp(wxMouseEvent&) {
  if (!leftDragging) return;
  if (grabbedMark != -1) {
    // Times count in whole milliseconds.
    double& time = times[grabbedMark / 2];
    // Only the release rounds, so the time moves smoothly during the drag.
    time = std::round(time * 1000.0) / 1000.0;
    Refresh(false);
  }
  leftDragging = false;
  ReleaseIfCaptured();
}

void EnvelopeMonitor::LeftDragCancelled() {
  // The grabbed point goes back to where it was; the fields keep the last event's values.
  if (grabbedMark != -1) {
    levels[grabbedMark / 2] = savedLevel;
    times[grabbedMark / 2] = savedTime;
  }
  Refresh(false);
}

void EnvelopeMonitor::PointerMoved(const wxMouseEvent& event) {
  TakeFocus();
  // Without a drag the pointer only picks a handle; during a drag it moves the grabbed point or,
  // with none, keeps sending the pan.
  if (!leftDragging)
    Hover(event.GetPosition());
  else if (grabbedMark != -1)
    MoveMark(event.GetPosition());
  else
    SendPan(event.GetY());
}
