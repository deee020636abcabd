#include "app/MainFrame.h"

#include <wx/menu.h>
#include <wx/spinctrl.h>

#include "controls/MiniSpinCtrl.h"
#include "controls/MiniSpinCtrlDouble.h"

// Undo and redo: every change of the design in the fields is a step.

void MainFrame::RecordUndoStep() {
  // A drag on a view holds the mouse from press to release: the whole drag is one step.
  if (typing || wxWindow::GetCapture() != nullptr) return;
  if (gmxio::GralmixSound::SameDesign(editedDesign, recordedDesign)) return;
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  undo.Record(fields);
  recordedDesign = editedDesign;
  UpdateUndoMenu();
}

void MainFrame::BeginNewDesign() {
  gmxio::GralmixSound fields;
  ReadAllFieldsFromControls(fields);
  undo.Reset(fields);
  recordedDesign = editedDesign;
  typing = false;
  UpdateUndoMenu();
}

void MainFrame::UpdateUndoMenu() {
  // A number being typed is a step still to be taken, and Undo takes it back.
  const bool canUndo = undo.CanUndo() || typing;
  if (undoMenuItem != nullptr && undoMenuItem->IsEnabled() != canUndo)
    undoMenuItem->Enable(canUndo);
  if (redoMenuItem != nullptr && redoMenuItem->IsEnabled() != undo.CanRedo())
    redoMenuItem->Enable(undo.CanRedo());
}

void MainFrame::ShowUndoState(const gmxio::GralmixSound& state) {
  ShowDesign(state);
  recordedDesign = editedDesign;
  UpdateUndoMenu();
}

void MainFrame::UndoEdit() {
  // A number being typed counts as a step of its own first.
  typing = false;
  SyncDesign();
  RecordUndoStep();
  if (undo.CanUndo()) ShowUndoState(undo.Undo());
}

void MainFrame::RedoEdit() {
  typing = false;
  SyncDesign();
  RecordUndoStep();
  if (undo.CanRedo()) ShowUndoState(undo.Redo());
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
      if (wxWindow::FindFocus() == field && !typing) {
        typing = true;
        UpdateUndoMenu();
      }
      event.Skip();
    });
    field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      typing = false;
      UpdateUndoMenu();
      event.Skip();
    });
    field->Bind(spinEvent, [this](wxCommandEvent& event) {
      typing = false;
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
