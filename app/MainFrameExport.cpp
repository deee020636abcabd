#include "app/MainFrame.h"

#include <string>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "encoding/SoundExport.h"
#include "ui/TextTables.h"
#include "windows/ExportFormatDialog.h"

using texts::Tr;

// File > Export in Format: the last built sound in any format the command line writes, through
// the same encoding.

wxString MainFrame::ProposedExportFileName(const wxString& documentName,
                                           encoding::AudioFormat format) {
  wxString name = ProposedWaveFileName(documentName);
  name.RemoveLast(wxString(texts::kWaveExtension).length());
  return name + encoding::AudioEncoder::Extension(format);
}

bool MainFrame::ExportInFormat() {
  ExportFormatDialog choice(this);
  if (ShowModalBox(choice) != wxID_OK) return false;
  const encoding::SoundExport settings = choice.GetSettings();
  auto showError = [this](const wxString& message) {
    wxMessageDialog box(this, message, Tr(texts::kCaptionError), wxOK | wxICON_INFORMATION);
    ShowModalBox(box);
  };
  const wxString refusal = ExportFormatDialog::RateRefusal(choice.GetFormatChoice(), settings.rate);
  if (!refusal.empty()) {
    showError(refusal);
    return false;
  }
  wxFileDialog dialog(this, Tr(texts::kExportFileTitle), wxEmptyString,
                      ProposedExportFileName(DocumentName(), settings.format),
                      texts::kExportFormatFilters[choice.GetFormatChoice()],
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      "filedlg");
  if (ShowModalBox(dialog) != wxID_OK) return false;
  wxString path = dialog.GetPath();
  if (path.empty()) path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();

  // The sound Export writes: the result document, built now.
  session.Result().Build();
  std::string reason;
  gmxio::FileResult failure;
  std::string held;
  if (!settings.WriteFile(session.Result(), path.utf8_string(), reason, failure, &held)) {
    if (!failure) {
      ReportWriteFailure(failure);
    } else {
      showError(Tr(texts::kMessageExportFailure) + "\n" + wxString::FromUTF8(reason));
    }
    return false;
  }
  // Written, but short of the loudness asked for: the user hears of it as the command line's
  // user does.
  if (!held.empty()) {
    wxMessageDialog box(this, Tr(texts::kMessageExportHeld) + "\n" + wxString::FromUTF8(held),
                        Tr(texts::kExportFileTitle), wxOK | wxICON_INFORMATION);
    ShowModalBox(box);
  }
  return true;
}

void MainFrame::OnExportInFormat(wxCommandEvent&) {
  ExportInFormat();
}
