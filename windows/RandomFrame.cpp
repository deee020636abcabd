/*
 * Lays out the random-design tool window: a column of option boxes with the generate and close
 * buttons, and a column of category buttons and the mutate button with its amount field. Only the
 * close paths are handled here, both by hiding, so the control pointers stay valid between shows.
 * Clicks on the other buttons are left to propagate to the windows above.
 */
#include "windows/RandomFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include "generators/DesignVariation.h"
#include "generators/SoundGenerator.h"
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
  // Each column sits in the outer row with a 4-pixel margin, and the controls inside have 2.
  row->Add(column, 0, wxALL, 4);

  // The labels follow the Option enum's order, so options[kMain] is the first box.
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

  // The starting points: one button per category, then Mutate with its amount.
  auto* starters = new wxBoxSizer(wxVERTICAL);
  row->Add(starters, 0, wxALL, 4);
  // The build fails if the frame, the text tables and the generator disagree on the count, which
  // would otherwise leave a button without a label or a category.
  static_assert(kCategoryCount == texts::kRandomCategoryCount &&
                    kCategoryCount == gmxio::SoundGenerator::kCategoryCount,
                "one button and one label per category");
  for (int i = 0; i < kCategoryCount; ++i) {
    // Button ids run up from ctlid::kRandomCategoryBase, so a click's id minus that base gives the
    // category index; for example, base + 3 is category 3.
    categoryButtons[i] =
        new wxButton(panel, ctlid::kRandomCategoryBase + i, texts::Tr(texts::kRandomCategories[i]),
                     wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    starters->Add(categoryButtons[i], 0, wxALL | wxEXPAND, 2);
  }
  auto* mutateRow = new wxBoxSizer(wxHORIZONTAL);
  mutateButton = new wxButton(panel, ctlid::kRandomMutate, texts::Tr(texts::kRandomMutate),
                              wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  mutateRow->Add(mutateButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  // The field runs from 0 to 1 in steps of 0.01 and shows two digits. It starts at the variation's
  // default amount.
  mutateAmount = new wxSpinCtrlDouble(
      panel, wxID_ANY, "0.10", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS | wxALIGN_RIGHT,
      0.0, 1.0, gmxio::DesignVariation::kDefaultAmount, 0.01, "spinCtrlDouble");
  mutateAmount->SetDigits(2);
  mutateAmount->SetToolTip(texts::Tr(texts::kRandomMutateAmount));
  mutateRow->Add(mutateAmount, 1, wxALL | wxALIGN_CENTER_VERTICAL, 2);
  starters->Add(mutateRow, 0, wxEXPAND);

  SetClientSize(row->GetMinSize());
}

double RandomFrame::MutateAmount() const {
  return mutateAmount->GetValue();
}

RandomFrame::~RandomFrame() = default;

// option must be an Option below kOptionCount, and it is not range-checked.
bool RandomFrame::IsOptionTicked(int option) const {
  return options[option]->GetValue();
}

void RandomFrame::SetOptionTicked(int option, bool ticked) {
  options[option]->SetValue(ticked);
}

void RandomFrame::OnCloseButton(wxCommandEvent&) {
  Hide();
}

// Hiding instead of destroying keeps the frame and its ticked options for the next show.
void RandomFrame::OnClose(wxCloseEvent&) {
  Hide();
}
