#pragma once
// The placement a top-level window has in its normal state (neither maximized nor iconized),
// kept from its move and size events, and the placement the program gave it, held until the
// window manager has placed the window.
//
// On GTK a window manager reports a maximize in two steps: first the new rectangle, then the
// new state; a restore likewise comes later than the call. So a rectangle is taken as the
// normal placement only when the window is still in its normal state after the events that
// came with it.
//
// A window manager places a newly shown window itself, in its own time: on a busy machine
// seconds after the window was mapped, passing through sizes of its own on the way. The window
// manager's first placement is over when it has taken the window into its frame and mapped it
// there; the placement the program asked for (the one given to Apply, or a size the program set
// after it) is given again once, then, and never after: every later move or size is the user's
// (or the window manager's on the user's behalf) and stays. A window to start maximized is
// maximized after that, so that restoring it gives this placement back. Without a window manager
// nobody moves the window, and nothing is given again.

#include <functional>
#include <vector>

#include <wx/gdicmn.h>

class wxTopLevelWindow;

class NormalPlacement {
 public:
  NormalPlacement() = default;
  ~NormalPlacement();
  NormalPlacement(const NormalPlacement&) = delete;
  NormalPlacement& operator=(const NormalPlacement&) = delete;

  // Starts following the window; the window must outlive this object.
  void Track(wxTopLevelWindow* window);
  // Places the window (outer frame, screen coordinates) and holds the placement until the
  // window manager has placed the window; a window to show maximized is maximized then, so that
  // the window manager knows this placement as the one to restore.
  void Apply(const wxRect& rect, bool maximized = false);
  // The program has set the window's position and/or size (after the change): before the
  // window manager has placed the window, that is what to hold.
  void Chosen(bool position, bool size);
  // The program has set the window's client size: before the window manager has placed the
  // window, that is the size to hold (its frame may not be known yet).
  void ChosenClient(const wxSize& client);
  // Runs the action once the window manager has placed the window (at once when it has, or
  // when there is none).
  void WhenPlaced(std::function<void()> action);
  // Whether the window is to be maximized once the window manager has placed it.
  bool MaximizePending() const { return maximizePending_; }
  // The last normal placement seen.
  wxRect Get() const { return rect_; }

  // An event of the display server (an XEvent), seen before the toolkit handles it.
  void OnServerEvent(const void* event);

 private:
  enum class Stage {
    kFree,        // nothing to hold (no window manager, or its first placement is past)
    kAwaitingWm,  // held until the window manager has placed the window
  };

  void RunWhenPlaced();
  bool InNormalState() const;
  // Whether the window stands at the placement to hold, by the toolkit's record and by the
  // display server's.
  bool AtWanted(const wxRect& now, const wxRect& server) const;
  void OnChange();
  void Settle();

  wxTopLevelWindow* window_ = nullptr;
  bool filtering_ = false;
  wxRect rect_;
  wxRect wanted_;
  wxSize wantedClient_ = wxDefaultSize;  // a client size to hold instead of wanted_'s size
  Stage stage_ = Stage::kFree;
  bool framed_ = false;       // the window manager holds the window in its frame
  bool wmPlaced_ = false;     // ... and has mapped it there since Apply
  bool givePending_ = false;  // the placement is to be given at the first normal state
  bool maximizePending_ = false;
  bool settlePending_ = false;
  std::vector<std::function<void()>> whenPlaced_;
};
