/*
 * Watches every dispatched event through a process-wide filter so a test can wait for the input a
 * simulated action causes. Await arms a predicate, runs the action, then drives the event loop
 * until FilterEvent flags a match or the deadline passes.
 */
#include "tests/gui/InputEventWaiter.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "tests/gui/GuiTestSupport.h"

namespace guitest {

InputEventWaiter::InputEventWaiter() {
  // Registered for the waiter's whole lifetime, so it sees events of every window.
  wxEvtHandler::AddFilter(this);
}

InputEventWaiter::~InputEventWaiter() {
  wxEvtHandler::RemoveFilter(this);
}

int InputEventWaiter::FilterEvent(wxEvent& event) {
  // The first match latches seen_; nothing is recorded while no predicate is armed.
  if (wanted_ && !seen_ && wanted_(event)) seen_ = true;
  return Event_Skip;  // watch only: every event still goes to its handlers
}

bool InputEventWaiter::Await(const std::function<void()>& action, const Match& wanted,
                             std::chrono::milliseconds deadline) {
  wanted_ = wanted;
  // Cleared before the action, so a match from an earlier wait cannot end this one.
  seen_ = false;
  action();
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The filter sees an event just before its handlers run; the loop pass that dispatched it has
  // run them by the time it returns.
  while (!seen_ && std::chrono::steady_clock::now() < end) {
    ProcessPendingEvents();
    // A short pause lets the display deliver input instead of spinning.
    if (!seen_) wxMilliSleep(2);
  }
  const bool seen = seen_;
  // Disarmed before the final pass, so events it dispatches no longer count.
  wanted_ = nullptr;
  ProcessPendingEvents();
  return seen;
}

InputEventWaiter::Match InputEventWaiter::Motion(const wxWindow* window, wxPoint at) {
  return [window, at](const wxEvent& event) {
    if (event.GetEventType() != wxEVT_MOTION || event.GetEventObject() != window) return false;
    return static_cast<const wxMouseEvent&>(event).GetPosition() == at;
  };
}

InputEventWaiter::Match InputEventWaiter::Button(int button, bool down) {
  return [button, down](const wxEvent& event) {
    const auto* mouse = dynamic_cast<const wxMouseEvent*>(&event);
    if (mouse == nullptr) return false;
    // A quick second press arrives as a double-click event, not a down event, so both count.
    return down ? mouse->ButtonDown(button) || mouse->ButtonDClick(button)
                : mouse->ButtonUp(button);
  };
}

InputEventWaiter::Match InputEventWaiter::KeyDown(int keyCode) {
  return [keyCode](const wxEvent& event) {
    return event.GetEventType() == wxEVT_KEY_DOWN &&
           static_cast<const wxKeyEvent&>(event).GetKeyCode() == keyCode;
  };
}

}  // namespace guitest
