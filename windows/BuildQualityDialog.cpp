/*
 * Offers the build quality as three read-only lists for channels, bits per sample and samples per
 * second, each opened on an index the caller passes in. After the dialog closes with OK, the
 * caller reads the chosen indexes back through the three getters. The static_asserts tie the
 * dialog's index enumerators to the positions in gmxio::BuildQuality's lists, so an index always
 * means the same setting in both places.
 */
#include "windows/BuildQualityDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "design/BuildQuality.h"
#include "ui/TextTables.h"

// The entries' names follow the build quality's lists.
static_assert(gmxio::BuildQuality::kChannels.size() == 2 &&
              gmxio::BuildQuality::kChannels[BuildQualityDialog::kMono] == gmxio::GMXCHANNEL_MONO &&
              gmxio::BuildQuality::kChannels[BuildQualityDialog::kStereo] ==
                  gmxio::GMXCHANNEL_STEREO);
// If BuildQuality's bit depth list is reordered or resized, the build fails instead of the dialog
// labelling one depth with another's index.
static_assert(gmxio::BuildQuality::kBits.size() == 2 &&
              gmxio::BuildQuality::kBits[BuildQualityDialog::k8Bit] == gmxio::GMXSAMPLEBIT_8 &&
              gmxio::BuildQuality::kBits[BuildQualityDialog::k16Bit] == gmxio::GMXSAMPLEBIT_16);
static_assert(gmxio::BuildQuality::kRates.size() == 3 &&
              gmxio::BuildQuality::kRates[BuildQualityDialog::k11025] == 11025 &&
              gmxio::BuildQuality::kRates[BuildQualityDialog::k22050] == 22050 &&
              gmxio::BuildQuality::kRates[BuildQualityDialog::k44100] == 44100);

// The two standard button ids are routed to OnOk and OnCancel, whose EndModal codes become the
// result of ShowModal.
wxBEGIN_EVENT_TABLE(BuildQualityDialog, wxDialog)
  EVT_BUTTON(wxID_OK, BuildQualityDialog::OnOk)
  EVT_BUTTON(wxID_CANCEL, BuildQualityDialog::OnCancel)
wxEND_EVENT_TABLE()
namespace {
// A read-only selector whose initial text is entry `choice`, which selects it.
wxComboBox* MakeSelector(wxWindow* parent, const wxArrayString& entries, int choice) {
  // A choice outside the entries, such as -1 or 3 for the three rates, leaves the selector with
  // empty text.
  const wxString initial =
      (choice >= 0 && choice < static_cast<int>(entries.size())) ? entries[choice] : wxString();
  return new wxComboBox(parent, wxID_ANY, initial, wxDefaultPosition, wxDefaultSize, entries,
                        wxCB_READONLY, wxDefaultValidator, "comboBox");
}

}  // namespace

BuildQualityDialog::BuildQualityDialog(wxWindow* parent, int channelChoice, int bitChoice,
                                       int rateChoice)
    : wxDialog(parent, wxID_ANY, texts::Tr(texts::kQualityTitle), wxDefaultPosition,
               wxSize(190, 180), wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* box = new wxBoxSizer(wxHORIZONTAL);
  SetSizer(box);
  // Two columns with 8-pixel gaps: each label sits right-aligned beside its selector, and OK and
  // Cancel share the last row.
  auto* grid = new wxFlexGridSizer(2, 8, 8);
  // The border around the grid is the width of one "0" in the dialog's font, so it scales with the
  // font.
  box->Add(grid, 0, wxALL, GetTextExtent("0").GetWidth());

  const int language = texts::LanguageIndex();
  wxArrayString channels;
  // The channel names come from the current language's row; the bit and rate names are the same in
  // both languages.
  for (const wchar_t* name : texts::kChannelNames[language]) channels.Add(name);
  wxArrayString bits;
  for (const wchar_t* name : texts::kBitDepthNames) bits.Add(name);
  wxArrayString rates;
  for (const wchar_t* name : texts::kSampleRateNames) rates.Add(name);

  auto addLabel = [&](const texts::BilingualText& text) {
    auto* label = new wxStaticText(this, wxID_ANY, texts::Tr(text), wxDefaultPosition,
                                   wxDefaultSize, 0, "staticText");
    grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
  };

  addLabel(texts::kQualityChannel);
  channelSelector = MakeSelector(this, channels, channelChoice);
  grid->Add(channelSelector);

  addLabel(texts::kQualityBits);
  bitSelector = MakeSelector(this, bits, bitChoice);
  grid->Add(bitSelector);

  addLabel(texts::kQualityRate);
  rateSelector = MakeSelector(this, rates, rateChoice);
  grid->Add(rateSelector);

  grid->Add(new wxButton(this, wxID_OK, texts::Tr(texts::kButtonOk), wxDefaultPosition,
                         wxDefaultSize, 0, wxDefaultValidator, "button"));
  grid->Add(new wxButton(this, wxID_CANCEL, texts::Tr(texts::kButtonCancel), wxDefaultPosition,
                         wxDefaultSize, 0, wxDefaultValidator, "button"));

  // The contents decide the size; the initial 190 x 180 is replaced before the dialog shows.
  SetClientSize(box->GetMinSize());
}

BuildQualityDialog::~BuildQualityDialog() = default;

// Each getter returns the selector's position, which indexes the matching BuildQuality list as the
// static_asserts above require.
int BuildQualityDialog::GetChannelChoice() const {
  return channelSelector->GetSelection();
}
int BuildQualityDialog::GetBitChoice() const {
  return bitSelector->GetSelection();
}
int BuildQualityDialog::GetRateChoice() const {
  return rateSelector->GetSelection();
}

void BuildQualityDialog::OnOk(wxCommandEvent&) {
  // EndModal's code is what the caller's ShowModal returns; only wxID_OK means the getters hold a
  // choice to apply.
  EndModal(wxID_OK);
}

void BuildQualityDialog::OnCancel(wxCommandEvent&) {
  EndModal(wxID_CANCEL);
}
