#include "windows/RandomFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "ui/ControlIds.h"
#include "ui/TextTables.h"

wxBEGIN_EVENT_TABLE(RandomFrame, wxFrame)
  EVT_BUTTON(wxID_CANCEL, RandomFrame::OnCloseButton)
  EVT_CLOSE(RandomFrame::OnClose)
wxEND_EVENT_TABLE()
RandomFrame::RandomFrame(wxWindow* parent)
    : wxFrame(parent, ctlid::kRandomGenerate, texts::Tr(texts::kRandomTitle), wxDefaultPosition,
              wxDefaultSize, kStyle, "frame") {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  panel->SetSizer(row);
  auto* column = new wxBoxSizer(wxVERTICAL);
  row->Add(column, 0, wxALL, 4);

  const texts::BilingualText* labels[kOptionCount] = {&texts::kRandomMain, &texts::kRandomFm,
                                                      &texts::kRandomVolume,
                                                      &texts::kRandomEnvelope, &texts::kRandomPan};
  for (int i = 0; i < kOptionCount; ++i) {
    options[i] = new wxCheckBox(panel, wxID_ANY, texts::Tr(*labels[i]), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "check");
    column->Add(options[i], 0, wxALL, 2);
  }
  auto* generate = new wxButton(panel, ctlid::kRandomGenerate, texts::Tr(texts::kRandomGenerate),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  column->Add(generate, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
  auto* close = new wxButton(panel, wxID_CANCEL, texts::Tr(texts::kRandomClose), wxDefaultPosition,
                             wxDefaultSize, 0, wxDefaultValidator, "button");
  column->Add(close, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);

  SetClientSize(row->GetMinSize());
}

RandomFrame::~RandomFrame() = default;

bool RandomFrame::IsOptionTicked(int option) const {
  return options[option]->GetValue();
}

void RandomFrame::SetOptionTicked(int option, bool ticked) {
  options[option]->SetValue(ticked);
}

void RandomFrame::OnCloseButton(wxCommandEvent&) {
  Hide();
}

void RandomFrame::OnClose(wxCloseEvent&) {
  Hide();
}
