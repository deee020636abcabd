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
  if (!InNormalState()) return;
  const wxRect now = window_->GetRect();
  // The window's own record says what was asked until the window manager answers, so a match
  // proves nothing yet: the first few changes after the window shows are all checked.
  if (attemptsLeft_ > 0 && window_->IsShownOnScreen()) {
    --attemptsLeft_;
    if (now != wanted_) {
      window_->SetSize(wanted_, wxSIZE_ALLOW_MINUS_ONE);
      return;
    }
  }
  rect_ = now;
}
