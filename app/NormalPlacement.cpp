#include "app/NormalPlacement.h"

#include <wx/toplevel.h>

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
}

void NormalPlacement::Apply(const wxRect& rect) {
  wanted_ = rect;
  rect_ = rect;
  attemptsLeft_ = kAttempts;
  window_->SetSize(rect, wxSIZE_ALLOW_MINUS_ONE);
  lastClient_ = window_->GetClientSize();
  seenNormal_ = false;
  sizeChosen_ = false;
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

bool NormalPlacement::IsPassingSize(const wxSize& client) const {
  const wxSize minimum = window_->GetMinClientSize();
  const bool nothing = client.x <= 2 || client.y <= 2;
  const bool atMinimum =
      minimum.x > 0 && minimum.y > 0 && client.x <= minimum.x && client.y <= minimum.y;
  return nothing || atMinimum;
}

void NormalPlacement::Settle() {
  settlePending_ = false;
  if (!InNormalState()) return;
  const wxRect now = window_->GetRect();
  const wxSize client = window_->GetClientSize();
  const bool shown = window_->IsShownOnScreen();
  // The window's own record says what was asked until the window manager answers, so a match
  // proves nothing yet: the first few changes after the window shows are all checked. A moved
  // window goes back; a size is given again when the change kept the client area (the window
  // manager adding its frame around it) or came before the window was first seen in its normal
  // state (it may have been shown maximized). Once the client area changed after that (a
  // resize of the program's or the user's), the size is left as it is; but not for the sizes a
  // busy window manager passes through while it takes the window over.
  const bool checking = attemptsLeft_ > 0 && shown;
  if (shown) {
    if (attemptsLeft_ > 0) --attemptsLeft_;
    if (seenNormal_ && client != lastClient_ && !IsPassingSize(client)) sizeChosen_ = true;
    seenNormal_ = true;
  }
  lastClient_ = client;
  if (checking && now != wanted_) {
    const wxRect target(wanted_.GetPosition(), sizeChosen_ ? now.GetSize() : wanted_.GetSize());
    if (target != now) {
      window_->SetSize(target, wxSIZE_ALLOW_MINUS_ONE);
      lastClient_ = window_->GetClientSize();
      return;
    }
  }
  rect_ = now;
}
