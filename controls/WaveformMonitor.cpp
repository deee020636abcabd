/*
 * Base view that draws a GralmixSound's PCM across the window at zoom frames per pixel, starting
 * at frame offset, and handles the mouse input every view shares. Painting runs DrawWaveformView:
 * the beforeDraw hook, then the grid, the curves or a placeholder, then the time and zoom labels.
 * The wheel steps the zoom around the pointer, a right drag scrolls, a right double-click returns
 * to offset 0, and a middle click sends a WaveformMonitorEvent with offset and zoom; every view
 * change goes through SetView. Subclasses own left drags, using the shared leftDragging,
 * rightDragging and lastMouse state and the PointerMoved and LeftDragCancelled hooks.
 */
#include "controls/WaveformMonitor.h"

#include <algorithm>
#include <cstddef>

#include <wx/dc.h>
#include <wx/graphics.h>

#include "controls/WaveformMonitorEvent.h"
#include "design/GralmixSound.h"

namespace {

const wxColour kBackground(50, 50, 50);
const wxColour kGrid(64, 64, 64);
const wxColour kPlaceholderPen(128, 0, 0);
const wxColour kPlaceholderBrush(100, 100, 100);
const wxColour kPlaceholderText(100, 150, 200);
const wxColour kTitleText(128, 128, 128);
const wxColour kMonoCurve(0, 230, 0);
const wxColour kLeftCurve(13, 240, 117);
const wxColour kRightCurve(135, 240, 0);

// The 10-point fixed-pitch font of the views, made once: making a font costs more than drawing
// a curve. Kept for the whole run, so it never outlives the toolkit in a static destructor.
const wxFont& ViewFont(bool bold = false) {
  static const wxFont* const normal = new wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
  static const wxFont* const heavy =
      new wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE).Bold());
  return bold ? *heavy : *normal;
}

}  // namespace

wxBEGIN_EVENT_TABLE(WaveformMonitor, wxWindow)
  EVT_MIDDLE_DOWN(WaveformMonitor::OnMiddleDown)
  EVT_ENTER_WINDOW(WaveformMonitor::OnEnter)
  EVT_LEAVE_WINDOW(WaveformMonitor::OnLeave)
  EVT_RIGHT_DOWN(WaveformMonitor::OnRightDown)
  EVT_RIGHT_UP(WaveformMonitor::OnRightUp)
  EVT_RIGHT_DCLICK(WaveformMonitor::OnRightDoubleClick)
  EVT_MOTION(WaveformMonitor::OnMotion)
  EVT_MOUSEWHEEL(WaveformMonitor::OnWheel)
  EVT_MOUSE_CAPTURE_LOST(WaveformMonitor::OnCaptureLost)
wxEND_EVENT_TABLE()

const std::vector<std::int32_t>& WaveformMonitor::ZoomSteps() {
  // Must stay in ascending order: ZoomByWheel searches forward for the next larger step and
  // backward for the next smaller one.
  static const std::vector<std::int32_t> steps = {1, 5, 10, 20, 40, 80, 160, 320};
  return steps;
}

WaveformMonitor::WaveformMonitor(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, 0, title) {
  // The title is also the window name; the label is what the views draw as their title.
  SetLabel(title);
  // Everything is drawn in the paint handler; the toolkit erases nothing.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The views take the focus when the pointer enters them, for the wheel; Tab passes them by.
  DisableFocusFromKeyboard();
}

WaveformMonitor::~WaveformMonitor() = default;

std::int64_t WaveformMonitor::TotalFrames() const {
  if (sound == nullptr) return 0;
  // Rescales the sample count from kSamplesPerSecond to the document's own rate in 64 bits: a rate
  // half of kSamplesPerSecond gives half the frames. No sound gives 0.
  return static_cast<std::int64_t>(sound->samplesPerSecond) * sound->sampleCount /
         gmxio::GralmixSound::kSamplesPerSecond;
}

void WaveformMonitor::SetView(std::int32_t newZoom, std::int32_t newOffset) {
  // Without a sound, zoom and offset stay as they are.
  if (sound == nullptr) return;
  zoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
  std::int64_t position = std::clamp(newOffset, 0, kMaxOffset);
  const std::int64_t total = TotalFrames();
  // The last offset that still fills the width: total 10000, zoom 10 and width 500 give 5000, so
  // an offset of 8000 becomes 5000. A sound shorter than the view gives 0 and starts at frame 0.
  std::int64_t limit = total - static_cast<std::int64_t>(zoom) * GetClientSize().x;
  if (limit <= 0) limit = 0;
  position = std::min({position, total, limit});
  offset = static_cast<std::int32_t>(std::max<std::int64_t>(position, 0));
  // Redraws without erasing; the paint handler clears the background itself.
  Refresh(false);
}

int WaveformMonitor::GridDivisions() const {
  const int rate = sound->samplesPerSecond;
  // n is the number of pixels per tenth of a second. Lines go 10 per second when they are at least
  // 30 pixels apart, 2 per second when n is 10 or more, and 1 otherwise. At 44100 per second, zoom
  // 80 gives n = 55, so 10; zoom 320 gives 13, so 2. Needs a sound with a positive rate.
  const int n = rate / (zoom * 10);
  if (n >= 30) return 10;
  if (n >= 10) return 2;
  return 1;
}

void WaveformMonitor::UsePixelExactLines(wxDC& dc) {
  // Solid one-pixel lines on whole pixels: no smoothing that would blend the colours.
  if (wxGraphicsContext* context = dc.GetGraphicsContext())
    context->SetAntialiasMode(wxANTIALIAS_NONE);
}

void WaveformMonitor::PrepareSound() {
  if (beforeDraw) beforeDraw();
}

void WaveformMonitor::DrawWaveformView(wxDC& dc) {
  // Runs first so the hook can update the sound before any of its fields are read.
  PrepareSound();
  const wxSize size = GetClientSize();
  UsePixelExactLines(dc);
  dc.SetBackground(wxBrush(kBackground));
  dc.Clear();
  // A document with an unusable rate has no time axis: no grid and no labels.
  const bool timed = sound != nullptr && sound->samplesPerSecond > 0;
  // GridDivisions reads the rate, so it runs only for a timed sound.
  const int divisions = timed ? GridDivisions() : 1;
  // The grid goes down before the curves and the labels go last, so each layer is drawn over the
  // one before.
  if (timed) DrawGrid(dc, size, divisions);

  dc.SetFont(ViewFont());
  if (sound == nullptr || sound->pcmSize <= 0)
    DrawPlaceholder(dc, size);
  else
    DrawCurves(dc, size);

  if (timed) DrawLabels(dc, size);
}

// Calls draw(k, x) for every grid line in view: every 1/d seconds.
template <typename Draw>
static void ForEachGridLine(std::int64_t rate, std::int64_t zoom, std::int64_t offset,
                            std::int64_t width, std::int64_t d, Draw draw) {
  // first is the grid line at or before the offset, so its x may be at or left of 0; last is the
  // line at or before the right edge's frame. With rate 44100, zoom 10, offset 22050, width 500
  // and d = 2, first = last = 1, drawn at x = 2205 - 2205 = 0, the half-second line.
  const std::int64_t first = (offset * d) / rate;
  const std::int64_t last = ((zoom * width + offset) * d) / rate;
  for (std::int64_t k = first; k <= last; ++k) {
    const int x = static_cast<int>((rate * k) / (zoom * d) - offset / zoom);
    draw(k, x);
  }
}

void WaveformMonitor::DrawGrid(wxDC& dc, const wxSize& size, int divisions) const {
  dc.SetPen(wxPen(kGrid, 1, wxPENSTYLE_SOLID));
  // The horizontal middle line marks the zero level.
  dc.DrawLine(0, size.y / 2, size.x, size.y / 2);
  ForEachGridLine(sound->samplesPerSecond, zoom, offset, size.x, divisions,
                  [&](std::int64_t, int x) { dc.DrawLine(x, 0, x, size.y); });
}

void WaveformMonitor::DrawPlaceholder(wxDC& dc, const wxSize& size) const {
  dc.SetPen(wxPen(kPlaceholderPen, 1, wxPENSTYLE_SOLID));
  dc.SetBrush(wxBrush(kPlaceholderBrush, wxBRUSHSTYLE_SOLID));
  dc.DrawRectangle(0, 0, size.x, size.y);
  // The diagonal across the box marks a view with no built data.
  dc.DrawLine(0, 0, size.x - 1, size.y - 1);
  dc.SetFont(ViewFont(true));
  dc.SetTextForeground(kPlaceholderText);
  dc.DrawText(GetLabel(), 2, 2);
}

void WaveformMonitor::DrawCurves(wxDC& dc, const wxSize& size) const {
  dc.SetTextForeground(kTitleText);
  // The title shows only while the pointer is outside the view.
  if (!mouseInside) dc.DrawText(GetLabel(), 2, 2);

  const int channels = sound->channels;
  const int bits = sound->bitsPerSample;
  const int w = size.x;
  const int h = size.y;
  // Only the PCM bytes the image really holds are read.
  std::int64_t pcmSize = sound->pcmSize;
  const std::int64_t available = static_cast<std::int64_t>(sound->image.size()) - sound->pcmOffset;
  // A negative offset, or one at or past the image's end, leaves nothing to read.
  if (sound->pcmOffset < 0 || available <= 0) return;
  pcmSize = std::min(pcmSize, available);
  const std::uint8_t* pcm = sound->image.data() + sound->pcmOffset;

  int frameBytes = 0;
  if (bits == 8 && pcmSize >= 1)
    frameBytes = channels;
  else if (bits == 16 && pcmSize >= 2)
    frameBytes = 2 * channels;
  // Only 8-bit and 16-bit samples are drawn; other depths, or fewer bytes than one sample, draw no
  // curve.
  if (frameBytes <= 0) return;

  auto sampleY = [&](const std::uint8_t* at) -> int {
    // 8-bit samples are unsigned: 0 maps to h, 128 to h / 2 and 255 to near the top.
    if (bits == 8) return ((256 - static_cast<int>(at[0])) * h) / 256;
    // 16-bit samples are little-endian and signed: 32767 maps to near the top and -32768 to h.
    const int s = static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
    return h / 2 - (s * h) / 65536;
  };

  std::vector<wxPoint> left, right;
  left.reserve(std::max(w, 0));
  if (channels == 2) right.reserve(std::max(w, 0));
  std::int64_t frame = offset;
  for (int x = 0; x < w; ++x, frame += zoom) {
    // Takes one frame per pixel, every zoom frames, with no averaging; the curve stops at the
    // first frame not wholly inside the data.
    if ((frame + 1) * frameBytes > pcmSize) break;
    const std::uint8_t* at = pcm + frame * frameBytes;
    left.emplace_back(x, sampleY(at));
    // The right sample is the second half of the frame.
    if (channels == 2) right.emplace_back(x, sampleY(at + frameBytes / 2));
  }

  if (channels != 2) {
    if (!left.empty()) {
      dc.SetPen(wxPen(kMonoCurve, 1, wxPENSTYLE_SOLID));
      dc.DrawLines(static_cast<int>(left.size()), left.data());
    }
    return;
  }

  if (!left.empty()) {
    dc.SetPen(wxPen(kLeftCurve, 1, wxPENSTYLE_SOLID));
    dc.DrawLines(static_cast<int>(left.size()), left.data());
    // "L" just above the curve's highest point near the left edge.
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent("L", &tw, &th);
    int m = h;
    // Looks over the first 2·tw points, or fewer, for the smallest y.
    const std::size_t count = std::min<std::size_t>(2 * static_cast<std::size_t>(tw), left.size());
    for (std::size_t i = 0; i < count; ++i) m = std::min(m, left[i].y);
    // Keeps the letter inside the view: an m above th + 2 is pushed down to it, and one below h -
    // th - 2 is pulled up.
    m = m < th + 2 ? th + 2 : std::min(m, h - th - 2);
    dc.SetTextForeground(kLeftCurve);
    dc.DrawText("L", 1, m - th);
  }
  if (!right.empty()) {
    dc.SetPen(wxPen(kRightCurve, 1, wxPENSTYLE_SOLID));
    dc.DrawLines(static_cast<int>(right.size()), right.data());
    // "R" just below the curve's lowest point near the left edge.
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent("R", &tw, &th);
    int m = 0;
    // The R scan covers tw points, half the L scan, looking for the largest y.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(tw), right.size());
    for (std::size_t i = 0; i < count; ++i) m = std::max(m, right[i].y);
    m = m < th + 2 ? th + 2 : std::min(m, h - th - 2);
    dc.SetTextForeground(kRightCurve);
    // Drawn 2 pixels under m.
    dc.DrawText("R", 1, m + 2);
  }
  // Stretches where both channels agree show in the mono colour.
  if (!left.empty() && left.size() == right.size()) {
    dc.SetPen(wxPen(kMonoCurve, 1, wxPENSTYLE_SOLID));
    // Segment i joins left points i and i + 1 where the channels agree at i; consecutive
    // segments go out as one polyline.
    std::size_t i = 0;
    // Agreement at points 2, 3 and 4 only gives end = 5 and one polyline through points 2 to 5.
    while (i + 1 < left.size()) {
      if (left[i].y != right[i].y) {
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end + 1 < left.size() && left[end].y == right[end].y) ++end;
      dc.DrawLines(static_cast<int>(end - i + 1), &left[i]);
      // Goes on from end, where the channels disagree or the points run out.
      i = end;
    }
  }
}

void WaveformMonitor::DrawLabels(wxDC& dc, const wxSize& size) const {
  dc.SetFont(ViewFont());
  dc.SetTextForeground(*wxWHITE);
  const wxString zoomText = wxString::Format("zoom:1/%d", zoom);
  // Right-aligned along the top edge, e.g. "zoom:1/10".
  dc.DrawText(zoomText, size.x - dc.GetTextExtent(zoomText).x, 2);
  // Each time label sits 2 pixels right of its grid line, along the bottom edge.
  for (const TimeLabel& label : TimeLabels())
    dc.DrawText(label.text, label.x + 2, size.y - dc.GetTextExtent(label.text).y);
}

std::vector<WaveformMonitor::TimeLabel> WaveformMonitor::TimeLabels() const {
  std::vector<TimeLabel> labels;
  if (sound == nullptr || sound->samplesPerSecond <= 0) return labels;
  const int divisions = GridDivisions();
  ForEachGridLine(
      sound->samplesPerSecond, zoom, offset, GetClientSize().x, divisions,
      [&](std::int64_t k, int x) {
        // The seconds of line k: k = 3 with 2 divisions reads "1.5".
        labels.push_back({x, wxString::Format("%1.1f", static_cast<double>(k) / divisions)});
      });
  return labels;
}

void WaveformMonitor::ZoomByWheel(const wxMouseEvent& event) {
  TakeFocus();
  const int rotation = event.GetWheelRotation();
  const auto& steps = ZoomSteps();
  std::int32_t step = 0;
  if (rotation > 0) {
    // A zoom that lies between steps, e.g. 15, moves to 20 on the way up or to 10 on the way down.
    for (std::int32_t candidate : steps)
      if (candidate > zoom) {
        step = candidate;
        break;
      }
  } else if (rotation < 0) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
      if (*it < zoom) {
        step = *it;
        break;
      }
  }
  // At either end of the steps, or for a zero rotation, the zoom stays.
  if (step == 0) return;
  // The frame under the pointer stays under the pointer.
  const std::int64_t position =
      offset + static_cast<std::int64_t>(zoom - step) * event.GetPosition().x;
  // The frame under x is offset + zoom·x, so the new offset keeps it there: offset 1000, zoom 10,
  // x 100 and step 20 give 0. The clamp holds the value within int32 before the cast, and SetView
  // raises anything negative to 0.
  SetView(step, static_cast<std::int32_t>(std::clamp<std::int64_t>(position, -1, kMaxOffset)));
}

void WaveformMonitor::StartScroll(const wxPoint& pointer, bool& rightDragging, wxPoint& lastMouse) {
  // A second right press during a scroll changes nothing.
  if (rightDragging) return;
  lastMouse = pointer;
  rightDragging = true;
  CaptureOnce();
}

void WaveformMonitor::ScrollTo(const wxPoint& pointer, wxPoint& lastMouse) {
  if (sound == nullptr) return;
  // Dragging to the right shows earlier frames.
  const std::int64_t position = offset - static_cast<std::int64_t>(pointer.x - lastMouse.x) * zoom;
  // Dragging 30 pixels right at zoom 10 moves the offset back 300 frames; SetView then limits the
  // result.
  SetView(zoom, static_cast<std::int32_t>(std::clamp<std::int64_t>(position, -1, kMaxOffset)));
  // The next step measures from here.
  lastMouse = pointer;
}

void WaveformMonitor::EndScroll(bool& rightDragging) {
  if (!rightDragging) return;
  rightDragging = false;
  ReleaseIfCaptured();
}

void WaveformMonitor::CaptureOnce() {
  // A view on a hidden page has nothing on screen to capture for.
  if (!HasCapture() && IsShownOnScreen()) CaptureMouse();
}

void WaveformMonitor::ReleaseIfCaptured() {
  if (HasCapture()) ReleaseMouse();
}

void WaveformMonitor::TakeFocus() {
  if (FindFocus() != this) SetFocus();
}

void WaveformMonitor::OnMiddleDown(wxMouseEvent&) {
  WaveformMonitorEvent event(this, offset, zoom);
  // Reports the current view through this view's own handler, synchronously.
  GetEventHandler()->ProcessEvent(event);
}

void WaveformMonitor::OnEnter(wxMouseEvent& event) {
  // Focus follows the pointer so the wheel reaches this view.
  TakeFocus();
  mouseInside = true;
  Refresh(false);
  // Skip lets other handlers see the enter event too.
  event.Skip();
}

void WaveformMonitor::OnLeave(wxMouseEvent& event) {
  mouseInside = false;
  Refresh(false);
  event.Skip();
}

// Hook for subclasses, called on every motion after any scroll step.
void WaveformMonitor::PointerMoved(const wxMouseEvent&) {}

void WaveformMonitor::OnRightDown(wxMouseEvent& event) {
  TakeFocus();
  // A right press during a left drag only cancels that drag and tells the subclass; no scroll
  // starts.
  if (leftDragging) {
    leftDragging = false;
    ReleaseIfCaptured();
    LeftDragCancelled();
    return;
  }
  StartScroll(event.GetPosition(), rightDragging, lastMouse);
}

void WaveformMonitor::OnRightUp(wxMouseEvent&) {
  EndScroll(rightDragging);
}

void WaveformMonitor::OnRightDoubleClick(wxMouseEvent& event) {
  SetView(zoom, 0);
  // Then acts as a right press, so a scroll can start from the double-click.
  OnRightDown(event);
}

void WaveformMonitor::OnMotion(wxMouseEvent& event) {
  if (rightDragging) ScrollTo(event.GetPosition(), lastMouse);
  PointerMoved(event);
}

void WaveformMonitor::OnWheel(wxMouseEvent& event) {
  ZoomByWheel(event);
}

void WaveformMonitor::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Both drags end without calling the LeftDragCancelled hook.
  leftDragging = false;
  rightDragging = false;
}
