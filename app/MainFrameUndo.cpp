#include "app/MainFrame.h"

#include <optional>

#include <wx/menu.h>
#include <wx/spinctrl.h>

#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"

// Undo and redo: every change of the design in the fields is a step; the session keeps them.

void MainFrame::RecordUndoStep() {
  // A drag on a view holds the mouse from press to release: the whole drag is one step.
  if (session.TakeUndoStep(wxWindow::GetCapture() != nullptr)) UpdateUndoMenu();
}

void MainFrame::UpdateUndoMenu() {
  // A number being typed is a step still to be taken, and Undo takes it back.
  const bool canUndo = session.CanUndo();
  if (undoMenuItem != nullptr && undoMenuItem->IsEnabled() != canUndo)
    undoMenuItem->Enable(canUndo);
  if (redoMenuItem != nullptr && redoMenuItem->IsEnabled() != session.CanRedo())
    redoMenuItem->Enable(session.CanRedo());
}

void MainFrame::ShowUndoState(const gmxio::GralmixSound& state) {
  ShowDesign(state);
  UpdateUndoMenu();
}

void MainFrame::UndoEdit() {
  // A number being typed counts as a step of its own first: the fields are read as they stand.
  SyncDesign();
  if (const std::optional<gmxio::GralmixSound> state =
          session.Undo(wxWindow::GetCapture() != nullptr))
    ShowUndoState(*state);
  else
    UpdateUndoMenu();
}

void MainFrame::RedoEdit() {
  SyncDesign();
  if (const std::optional<gmxio::GralmixSound> state =
          session.Redo(wxWindow::GetCapture() != nullptr))
    ShowUndoState(*state);
  else
    UpdateUndoMenu();
}

void MainFrame::OnUndo(wxCommandEvent&) {
  UndoEdit();
}

void MainFrame::OnRedo(wxCommandEvent&) {
  RedoEdit();
}

void MainFrame::TrackTyping() {
  // The fields read their text as it is typed, so each key would be a step: while a field with
  // the focus is typed in, steps wait until the focus leaves it or a spin step commits it.
  auto track = [this](wxWindow* field, const auto& spinEvent) {
    field->Bind(wxEVT_TEXT, [this, field](wxCommandEvent& event) {
      if (wxWindow::FindFocus() == field && !session.IsTyping()) {
        session.SetTyping(true);
        UpdateUndoMenu();
      }
      event.Skip();
    });
    field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      session.SetTyping(false);
      UpdateUndoMenu();
      event.Skip();
    });
    field->Bind(spinEvent, [this](wxCommandEvent& event) {
      session.SetTyping(false);
      event.Skip();
    });
  };
  for (int k = 0; k < kOscillators; ++k) {
    track(frequencyFields[k], wxEVT_SPINCTRLDOUBLE);
    track(volumeFields[k], wxEVT_SPINCTRLDOUBLE);
    track(offsetFields[k], wxEVT_SPINCTRLDOUBLE);
  }
  for (int e = 0; e < kEnvelopeFields; ++e) {
    track(envelopeTimeFields[e], wxEVT_SPINCTRLDOUBLE);
    track(envelopeLevelFields[e], wxEVT_SPINCTRL);
  }
  for (int layer = 0; layer < kLayers; ++layer) track(panFields[layer], wxEVT_SPINCTRL);
  track(lengthField, wxEVT_SPINCTRLDOUBLE);
}
