#include "app/NormalPlacement.h"

#include <utility>

#include <wx/toplevel.h>

// Last: Xlib's macros (None, Bool, Status) would clash with names in the toolkit's headers.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

namespace {

#ifdef GDK_WINDOWING_X11
Display* XDisplayOrNull() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

// The window that a window manager names on the root window as its own, when it names itself
// there too: a mark left behind by a window manager that has gone names nothing.
Window SupportingWindow(Display* display, Window of) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      count == 1 && format == 32)
    found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return found;
}

bool WindowManagerRuns() {
  Display* display = XDisplayOrNull();
  if (display == nullptr) return false;
  const Window named = SupportingWindow(display, DefaultRootWindow(display));
  if (named == 0) return false;
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdkDisplay);
  const bool alive = SupportingWindow(display, named) == named;
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  return alive;
}

// The window's outer frame as the display server has it now: the toolkit's record of it is
// what the program last asked until the window manager answers.
wxRect ServerRect(wxTopLevelWindow* window) {
  GtkWidget* widget = window->GetHandle();
  GdkWindow* gdkWindow = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
  if (gdkWindow == nullptr) return window->GetRect();
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdkWindow, &frame);
  return wxRect(frame.x, frame.y, frame.width, frame.height);
}

Window XWindowOf(wxTopLevelWindow* window) {
  GtkWidget* widget = window->GetHandle();
  GdkWindow* gdkWindow = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
  if (gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow)) return 0;
  return gdk_x11_window_get_xid(gdkWindow);
}
#endif

}  // namespace

#ifdef GDK_WINDOWING_X11
namespace {
// Sees the display server's events before the toolkit: the window manager's reparenting and
// mapping of the window tell when it has placed it.
GdkFilterReturn WatchWindowManager(GdkXEvent* raw, GdkEvent*, gpointer data) {
  auto* placement = static_cast<NormalPlacement*>(data);
  const XEvent* event = static_cast<const XEvent*>(raw);
  if (event->type != ReparentNotify && event->type != MapNotify && event->type != ConfigureNotify)
    return GDK_FILTER_CONTINUE;
  return placement->OnServerEvent(event), GDK_FILTER_CONTINUE;
}
}  // namespace
#endif

NormalPlacement::~NormalPlacement() {
#ifdef GDK_WINDOWING_X11
  if (filtering_) gdk_window_remove_filter(nullptr, WatchWindowManager, this);
#endif
}

void NormalPlacement::Track(wxTopLevelWindow* window) {
  window_ = window;
  rect_ = window->GetRect();
  window->Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    OnChange();
    event.Skip();
  });
  window->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    OnChange();
    event.Skip();
  });
  window->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    OnChange();
    event.Skip();
  });
#ifdef GDK_WINDOWING_X11
  if (!filtering_ && XDisplayOrNull() != nullptr) {
    gdk_window_add_filter(nullptr, WatchWindowManager, this);
    filtering_ = true;
  }
#endif
}

void NormalPlacement::OnServerEvent(const void* raw) {
#ifdef GDK_WINDOWING_X11
  const XEvent* event = static_cast<const XEvent*>(raw);
  const Window mine = XWindowOf(window_);
  if (mine == 0) return;
  if (event->type == ReparentNotify && event->xreparent.window == mine) {
    framed_ = event->xreparent.parent != DefaultRootWindow(event->xreparent.display);
  } else if (event->type == MapNotify && event->xmap.window == mine && framed_ &&
             stage_ == Stage::kAwaitingWm) {
    // The window manager maps a window it takes over after it has placed it: the events of
    // that placement came before this one, and the toolkit handles them before Settle runs.
    wmPlaced_ = true;
    OnChange();
  } else if (event->type == ConfigureNotify && event->xconfigure.window == mine &&
             maximizePending_) {
    // The server's answer to the placement given back, which the toolkit may not report as a
    // change when it believed the window was there already: the window is maximized once it
    // stands there.
    OnChange();
  }
#else
  (void)raw;
#endif
}

void NormalPlacement::Apply(const wxRect& rect, bool maximized) {
  wanted_ = rect;
  rect_ = rect;
  window_->SetSize(rect, wxSIZE_ALLOW_MINUS_ONE);
  wanted_ = rect_ = window_->GetRect();
  wantedClient_ = wxDefaultSize;
#ifdef GDK_WINDOWING_X11
  const bool wm = filtering_ && WindowManagerRuns();
#else
  const bool wm = false;
#endif
  stage_ = wm ? Stage::kAwaitingWm : Stage::kFree;
  wmPlaced_ = false;
  givePending_ = false;
  maximizePending_ = wm && maximized;
  if (maximized && !wm) window_->Maximize(true);
}

void NormalPlacement::WhenPlaced(std::function<void()> action) {
  whenPlaced_.push_back(std::move(action));
  if (stage_ == Stage::kFree) RunWhenPlaced();
}

void NormalPlacement::RunWhenPlaced() {
  std::vector<std::function<void()>> actions;
  actions.swap(whenPlaced_);
  for (const auto& action : actions) action();
}

void NormalPlacement::Chosen(bool position, bool size) {
  if (window_ == nullptr || stage_ != Stage::kAwaitingWm) return;
  const wxRect now = window_->GetRect();
  if (position) wanted_.SetPosition(now.GetPosition());
  if (size) {
    wanted_.SetSize(now.GetSize());
    wantedClient_ = wxDefaultSize;
  }
  rect_ = wanted_;
}

void NormalPlacement::ChosenClient(const wxSize& client) {
  if (window_ == nullptr || stage_ != Stage::kAwaitingWm) return;
  wantedClient_ = client;
}

bool NormalPlacement::AtWanted(const wxRect& now, const wxRect& server) const {
  if (now.GetPosition() != wanted_.GetPosition() || server.GetPosition() != wanted_.GetPosition())
    return false;
  if (wantedClient_ != wxDefaultSize) return window_->GetClientSize() == wantedClient_;
  return now.GetSize() == wanted_.GetSize() && server.GetSize() == wanted_.GetSize();
}

bool NormalPlacement::InNormalState() const {
  return !window_->IsMaximized() && !window_->IsIconized() && !window_->IsFullScreen();
}

void NormalPlacement::OnChange() {
  // After the events queued with this one: a maximize's new state comes after its rectangle.
  if (settlePending_) return;
  settlePending_ = true;
  window_->CallAfter([this] { Settle(); });
}

void NormalPlacement::Settle() {
  settlePending_ = false;
  if (stage_ == Stage::kAwaitingWm) {
    // Whatever the window shows until the window manager has placed it is the window
    // manager's doing, or the program's own request not yet answered.
    if (!wmPlaced_) return;
    stage_ = Stage::kFree;
    givePending_ = true;
    RunWhenPlaced();
  }
  if (!InNormalState()) return;
  const wxRect now = window_->GetRect();
#ifdef GDK_WINDOWING_X11
  const wxRect server = ServerRect(window_);
#else
  const wxRect server = now;
#endif
  if (givePending_ && window_->IsShownOnScreen()) {
    givePending_ = false;
    if (!AtWanted(now, server)) {
      window_->Move(wanted_.GetPosition(), wxSIZE_ALLOW_MINUS_ONE);
      if (wantedClient_ != wxDefaultSize)
        window_->SetClientSize(wantedClient_);
      else
        window_->SetSize(wanted_.GetSize());
#ifdef GDK_WINDOWING_X11
      // The toolkit can believe the window already stands where it was asked while the display
      // server has it elsewhere (the frame it was first shown in): then the calls above change
      // nothing, and the request is made again to the server itself.
      if (window_->GetRect() == now && server != now) {
        GtkWindow* gtkWindow = GTK_WINDOW(window_->GetHandle());
        gint width = 0, height = 0;
        gtk_window_get_size(gtkWindow, &width, &height);
        gtk_window_move(gtkWindow, wanted_.x, wanted_.y);
        gtk_window_resize(gtkWindow, width, height);
      }
#endif
      return;
    }
  }
  // Maximized once it stands where it was placed, so that the window manager restores it there.
  if (maximizePending_ && stage_ == Stage::kFree && AtWanted(now, server)) {
    maximizePending_ = false;
    window_->Maximize(true);
  }
  rect_ = now;
}
