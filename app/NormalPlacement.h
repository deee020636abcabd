#pragma once
// The placement a top-level window has in its normal state (neither maximized nor iconized),
// kept from its move and size events, and the placement the program gave it, held until the
// window manager has taken it.
//
// On GTK a window manager reports a maximize in two steps: first the new rectangle, then the
// new state; a restore likewise comes later than the call. So a rectangle is taken as the
// normal placement only when the window is still in its normal state after the events that
// came with it. And a window manager may place a window itself when it first shows it, or
// learn its frame's size only then: in the first few changes after the window shows, the
// position given is given again, and the size too unless the window was resized meanwhile.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

class NormalPlacement {
 public:
  // Starts following the window; the window must outlive this object's use.
  void Track(wxTopLevelWindow* window);
  // Places the window (outer frame, screen coordinates) and keeps at it until it is there.
  void Apply(const wxRect& rect);
  // The last normal placement seen.
  wxRect Get() const { return rect_; }

 private:
  static constexpr int kAttempts = 6;

  bool InNormalState() const;
  // A size a window manager gives a window while it takes it over, on a busy machine before it
  // reads the size asked for: nothing (a pixel or two) or the window's minimum. Never a size the
  // program or the user chose.
  bool IsPassingSize(const wxSize& client) const;
  void OnChange();
  void Settle();

  wxTopLevelWindow* window_ = nullptr;
  wxRect rect_;
  wxRect wanted_;
  wxSize lastClient_;
  int attemptsLeft_ = 0;
  bool seenNormal_ = false;
  bool sizeChosen_ = false;  // resized by the program or the user since it was placed
  bool settlePending_ = false;
};
