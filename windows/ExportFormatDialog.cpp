/*
 * Lays out the export dialog and turns its entries into encoder settings. GetSettings reads the
 * controls and hands their values to the static SettingsFor, which maps entry indices to a format,
 * a rate and an optional loudness target. On OK, RateRefusal checks the chosen rate against the
 * chosen format, and the dialog ends with wxID_OK only when the format takes that rate. The two
 * static methods need no dialog, so a caller can map or check entries without showing it.
 */
#include "windows/ExportFormatDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <vector>

#include "ui/TextTables.h"

wxBEGIN_EVENT_TABLE(ExportFormatDialog, wxDialog)
  EVT_BUTTON(wxID_OK, ExportFormatDialog::OnOk)
  EVT_BUTTON(wxID_CANCEL, ExportFormatDialog::OnCancel)
  EVT_CHECKBOX(wxID_ANY, ExportFormatDialog::OnLoudnessCheck)
wxEND_EVENT_TABLE()

namespace {

// In the order of the text tables' format names.
const encoding::AudioFormat kFormats[texts::kExportFormatCount] = {
    encoding::AudioFormat::kWav, encoding::AudioFormat::kFlac, encoding::AudioFormat::kVorbis,
    encoding::AudioFormat::kOpus, encoding::AudioFormat::kMp3};

}  // namespace

ExportFormatDialog::ExportFormatDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, texts::Tr(texts::kExportFormatTitle), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* box = new wxBoxSizer(wxHORIZONTAL);
  SetSizer(box);
  // Two columns with 8-pixel gaps, filled row by row, so each label must be added just before its
  // control, and the two buttons land side by side in the last row.
  auto* grid = new wxFlexGridSizer(2, 8, 8);
  box->Add(grid, 0, wxALL, GetTextExtent("0").GetWidth());

  auto addLabel = [&](const texts::BilingualText& text) {
    grid->Add(new wxStaticText(this, wxID_ANY, texts::Tr(text), wxDefaultPosition, wxDefaultSize, 0,
                               "staticText"),
              0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
  };

  wxArrayString formats;
  for (const wchar_t* name : texts::kExportFormatNames) formats.Add(name);
  addLabel(texts::kExportFormatLabel);
  formatSelector = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, formats, 0,
                                wxDefaultValidator, "formatChoice");
  formatSelector->SetSelection(0);
  grid->Add(formatSelector, 0, wxEXPAND);

  wxArrayString rates;
  // Entry 0 is As built and entry i (from 1) is kRates[i - 1], the mapping that SettingsFor
  // undoes.
  rates.Add(texts::Tr(texts::kExportRateAsBuilt));
  for (const int rate : kRates) rates.Add(wxString::Format("%dHz", rate));
  addLabel(texts::kExportRateLabel);
  rateSelector = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, rates, 0,
                              wxDefaultValidator, "rateChoice");
  rateSelector->SetSelection(0);
  grid->Add(rateSelector, 0, wxEXPAND);

  loudnessCheck =
      new wxCheckBox(this, wxID_ANY, texts::Tr(texts::kExportLoudness), wxDefaultPosition,
                     wxDefaultSize, 0, wxDefaultValidator, "loudnessCheck");
  grid->Add(loudnessCheck, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
  loudnessField =
      new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS, kMinLufs, kMaxLufs, kDefaultLufs, 0.5, "loudnessField");
  loudnessField->SetDigits(1);
  // Starts disabled to match the unticked box; OnLoudnessCheck keeps the two in step from then on.
  loudnessField->Enable(false);
  grid->Add(loudnessField, 0, wxEXPAND);

  grid->Add(new wxButton(this, wxID_OK, texts::Tr(texts::kButtonOk), wxDefaultPosition,
                         wxDefaultSize, 0, wxDefaultValidator, "button"));
  grid->Add(new wxButton(this, wxID_CANCEL, texts::Tr(texts::kButtonCancel), wxDefaultPosition,
                         wxDefaultSize, 0, wxDefaultValidator, "button"));
  SetClientSize(box->GetMinSize());
}

ExportFormatDialog::~ExportFormatDialog() = default;

encoding::SoundExport ExportFormatDialog::SettingsFor(int formatChoice, int rateChoice,
                                                      bool normalize, double lufs) {
  encoding::SoundExport settings;
  // An index outside the table, such as wxNOT_FOUND (-1) when nothing is selected, keeps the
  // format that SoundExport starts with.
  if (formatChoice >= 0 && formatChoice < texts::kExportFormatCount) {
    settings.format = kFormats[formatChoice];
  }
  // Rate entry 0 and any out-of-range index give 0, which stands for the build's own rate; for
  // example, entry 2 gives kRates[1].
  settings.rate = rateChoice >= 1 && rateChoice <= kRateCount
                      ? kRates[static_cast<std::size_t>(rateChoice - 1)]
                      : 0;
  // The target is set only when normalize is true, so the value read from the disabled field is
  // otherwise ignored.
  if (normalize) settings.normalizer.SetLoudnessTarget(lufs);
  return settings;
}

encoding::SoundExport ExportFormatDialog::GetSettings() const {
  return SettingsFor(formatSelector->GetSelection(), rateSelector->GetSelection(),
                     loudnessCheck->GetValue(), loudnessField->GetValue());
}

wxString ExportFormatDialog::RateRefusal(int formatChoice, int rate) {
  if (formatChoice < 0 || formatChoice >= texts::kExportFormatCount) formatChoice = 0;
  const encoding::AudioFormat format = kFormats[formatChoice];
  // Rate 0 (as built) and any rate the format's encoder takes need no message; otherwise the
  // message lists the offered rates it does take.
  if (rate <= 0 || encoding::AudioEncoder::TakesRate(format, rate)) return wxString();
  std::vector<int> taken;
  for (const int offered : kRates) {
    if (encoding::AudioEncoder::TakesRate(format, offered)) taken.push_back(offered);
  }
  wxString list;
  // Joins the taken rates with the separator text and puts the last-item text before the final
  // rate. Three rates come out as first, separator, second, last text, third; a single rate has no
  // joiner, and no rates give an empty list.
  for (std::size_t i = 0; i < taken.size(); ++i) {
    if (i > 0) {
      list += texts::Tr(i + 1 == taken.size() ? texts::kRateListLast : texts::kRateListSeparator);
    }
    list += wxString::Format("%d", taken[i]);
  }
  return wxString::Format(texts::Tr(texts::kMessageFormatRates),
                          texts::kExportFormatNames[formatChoice], list);
}

int ExportFormatDialog::GetFormatChoice() const {
  const int choice = formatSelector->GetSelection();
  // Clamps the same way RateRefusal does, so an empty selection is read as the first format.
  return choice >= 0 && choice < texts::kExportFormatCount ? choice : 0;
}

void ExportFormatDialog::OnOk(wxCommandEvent&) {
  const encoding::SoundExport settings = GetSettings();
  // A rate the format cannot take is refused here rather than changed behind the user's back.
  const wxString refusal = RateRefusal(GetFormatChoice(), settings.rate);
  // Returning without EndModal leaves the dialog open, so the user can pick another rate or
  // format.
  if (!refusal.empty()) {
    wxMessageDialog box(this, refusal, texts::Tr(texts::kCaptionError), wxOK | wxICON_INFORMATION);
    box.ShowModal();
    return;
  }
  EndModal(wxID_OK);
}

void ExportFormatDialog::OnCancel(wxCommandEvent&) {
  EndModal(wxID_CANCEL);
}

void ExportFormatDialog::OnLoudnessCheck(wxCommandEvent&) {
  // Follows the box's new value, so the field can be edited only while a target is wanted.
  loudnessField->Enable(loudnessCheck->GetValue());
}
