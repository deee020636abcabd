#pragma once
// Waits for the input the virtual display delivers after a simulated action.
//
// The simulator hands its moves, clicks and keys to the X server, which passes them on to the
// toolkit when it gets to it: on a loaded machine that can take far longer than any fixed pause.
// The waiter watches every event the program dispatches and runs the event loop until the one a
// test expects has been handled (or a generous deadline has passed), so a test checks what the
// action did, not how fast the display was.

#include <chrono>
#include <functional>

#include <wx/event.h>
#include <wx/eventfilter.h>

namespace guitest {

class InputEventWaiter : public wxEventFilter {
 public:
  InputEventWaiter();
  ~InputEventWaiter() override;
  InputEventWaiter(const InputEventWaiter&) = delete;
  InputEventWaiter& operator=(const InputEventWaiter&) = delete;

  int FilterEvent(wxEvent& event) override;

  using Match = std::function<bool(const wxEvent&)>;

  // Does `action`, then runs the event loop until an event matching `wanted` has been dispatched
  // and handled, then one idle pass. False when the deadline passed first. The watch starts
  // before the action, in case the action runs the loop itself.
  bool Await(const std::function<void()>& action, const Match& wanted,
             std::chrono::milliseconds deadline = std::chrono::seconds(5));

  // A pointer motion over `window` at a point of its client area.
  static Match Motion(const wxWindow* window, wxPoint at);
  // A press (or double click) or a release of a mouse button, on any window.
  static Match Button(int button, bool down);
  // A key press on any window.
  static Match KeyDown(int keyCode);

 private:
  Match wanted_;
  bool seen_ = false;
};

}  // namespace guitest
