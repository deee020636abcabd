/*
 * Builds the about box as a single column inside a row sizer. The column holds the icon, the
 * program text and its link, a separator, the kit's credit with its logo and link, another
 * separator, the toolkit credit and its link, and the OK button. Everything is created in the
 * constructor and the size comes from the sizer's minimum. OK is the only handler, and it ends the
 * modal loop with wxID_OK.
 */
#include "windows/VersionInformationDialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/icon.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "controls/SeparatorPanel.h"
#include "resources/ResourceImages.h"
#include "ui/TextTables.h"

wxBEGIN_EVENT_TABLE(VersionInformationDialog, wxDialog)
  EVT_BUTTON(wxID_OK, VersionInformationDialog::OnOk)
wxEND_EVENT_TABLE()
const wchar_t* const VersionInformationDialog::kMakerAddress =
    L"https://github.com/kestrune/kestrune";
const wchar_t* const VersionInformationDialog::kKitAddress =
    L"https://github.com/kestrune/kestrune/tree/main/engine";
const wchar_t* const VersionInformationDialog::kToolkitAddress = L"https://www.wxwidgets.org/";

namespace {

wxStaticText* MakeText(wxWindow* parent, const wxString& text) {
  return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                          "staticText");
}

// The address is both the label and the target.
wxHyperlinkCtrl* MakeLink(wxWindow* parent, const wxString& address) {
  // With the default style, a click opens the address in the system's browser.
  return new wxHyperlinkCtrl(parent, wxID_ANY, address, address, wxDefaultPosition, wxDefaultSize,
                             wxHL_DEFAULT_STYLE, "hyperlink");
}

// The program's icon at the system's icon size.
wxBitmap IconBitmap() {
  const wxIconBundle icons = IconBundleFromResource("ICON_KSTR0");
  // A missing icon resource gives an empty bitmap rather than failing the dialog.
  if (icons.IsEmpty()) return wxBitmap();
  const wxSize size(wxSystemSettings::GetMetric(wxSYS_ICON_X),
                    wxSystemSettings::GetMetric(wxSYS_ICON_Y));
  wxBitmap bitmap;
  // Uses the exact size when the bundle has it, otherwise a nearby larger icon; the bitmap keeps
  // that icon's own size.
  bitmap.CopyFromIcon(icons.GetIcon(size, wxIconBundle::FALLBACK_NEAREST_LARGER));
  return bitmap;
}

}  // namespace

VersionInformationDialog::VersionInformationDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, texts::Tr(texts::kVersionTitle), wxDefaultPosition,
               wxSize(300, 290), wxDEFAULT_DIALOG_STYLE, "dialog") {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  SetSizer(row);
  auto* column = new wxBoxSizer(wxVERTICAL);
  row->Add(column, 0, wxALL, GetTextExtent("3").GetWidth());

  // A quarter of a digit's height; for example, 16 pixels tall gives 4. Each separator is that
  // tall, with a gap of the same size above and below.
  const int rule = GetTextExtent("9").GetHeight() / 4;  // separator height and its gaps
  constexpr int kMargin = 8;
  column->Add(new wxStaticBitmap(this, wxID_ANY, IconBitmap(), wxDefaultPosition, wxDefaultSize, 0,
                                 "staticBitmap"),
              0, wxALL, kMargin);
  // Texts and links share the 8-pixel side margin, so they line up with the icon's left edge.
  column->Add(MakeText(this, texts::Tr(texts::kVersionText)), 0, wxLEFT | wxRIGHT, kMargin);
  column->Add(MakeLink(this, kMakerAddress), 0, wxLEFT | wxRIGHT, kMargin);
  column->Add(new SeparatorPanel(this, rule, wxBORDER_SIMPLE), 0, wxEXPAND | wxTOP | wxBOTTOM,
              rule);
  column->Add(MakeText(this, texts::Tr(texts::kVersionKitBefore)), 0, wxLEFT | wxRIGHT, kMargin);
  column->Add(new wxStaticBitmap(this, wxID_ANY, BitmapFromResource("PNG_VORLAKLOGO"),
                                 wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"),
              0, wxLEFT | wxRIGHT, kMargin);
  column->Add(MakeText(this, texts::Tr(texts::kVersionKitAfter)), 0, wxLEFT | wxRIGHT, kMargin);
  column->Add(MakeLink(this, kKitAddress), 0, wxLEFT | wxRIGHT, kMargin);
  column->Add(new SeparatorPanel(this, rule, wxBORDER_SIMPLE), 0, wxEXPAND | wxTOP | wxBOTTOM,
              rule);
  column->Add(MakeText(this, texts::Tr(texts::kVersionToolkit)), 0, wxLEFT | wxRIGHT, kMargin);
  column->Add(MakeLink(this, kToolkitAddress), 0, wxLEFT | wxRIGHT, kMargin);
  okButton = new wxButton(this, wxID_OK, texts::Tr(texts::kButtonOk), wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, "button");
  column->Add(okButton, 0, wxALL | wxALIGN_RIGHT, 10);

  SetClientSize(row->GetMinSize());
  // Puts the keyboard focus on OK once the dialog is shown.
  okButton->SetFocus();
}

VersionInformationDialog::~VersionInformationDialog() = default;

void VersionInformationDialog::OnOk(wxCommandEvent&) {
  EndModal(wxID_OK);
}
