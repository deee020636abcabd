#include "app/MainFrame.h"

#include <regex>
#include <stdexcept>
#include <string>

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;

// File commands, the close request, dropped files and the history commands.

namespace {

// Number of characters of ".gralmix" taken off a file-based name to propose a WAV name.
constexpr std::size_t kDesignExtensionLength = 8;

// File names reach the document layer as UTF-8.
std::string ToDocumentPath(const wxString& path) {
  return path.utf8_string();
}

// The chosen path of an accepted file dialog. Some platforms fill only the folder and the name.
wxString ChosenPath(const wxFileDialog& dialog) {
  const wxString path = dialog.GetPath();
  if (!path.empty()) return path;
  return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// Reads a design file into a fresh document; false (and an empty reason) when it is not a
// readable design.
bool LoadDesign(const wxString& path, gmxio::GralmixSound& sound) {
  try {
    sound.Load(ToDocumentPath(path));
    return true;
  } catch (gmxio::KSTREXCEPTION) {
    return false;
  } catch (const std::out_of_range&) {
    return false;
  }
}

wxString FileNameOf(const wxString& path) {
  wxString folder, base, extension;
  wxFileName::SplitPath(path, &folder, &base, &extension);
  return extension.empty() ? base : base + "." + extension;
}

}  // namespace

bool MainFrame::IsUntitledName(const wxString& name, wxString* captured) {
  static const std::wregex pattern(texts::kUntitledPattern, std::regex::ECMAScript);
  const std::wstring text = name.ToStdWstring();
  std::wsmatch match;
  if (!std::regex_search(text, match, pattern)) return false;
  if (captured != nullptr) *captured = wxString(match[1].str());
  return true;
}

wxString MainFrame::ProposedDesignFileName(const wxString& documentName) {
  wxString captured;
  if (IsUntitledName(documentName, &captured)) return captured + texts::kDesignExtension;
  return documentName;
}

wxString MainFrame::ProposedWaveFileName(const wxString& documentName) {
  wxString captured;
  if (IsUntitledName(documentName, &captured)) return captured + texts::kWaveExtension;
  const wxString base = documentName.length() < kDesignExtensionLength
                            ? documentName
                            : documentName.Left(documentName.length() - kDesignExtensionLength);
  return base + texts::kWaveExtension;
}

int MainFrame::AskSaveQuestion() {
  wxMessageDialog question(this, Tr(texts::kMessageSaveChanges), texts::kSaveQuestionCaption,
                           wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_INFORMATION | wxCENTRE);
  return question.ShowModal();
}

bool MainFrame::AskSaveChanges() {
  if (saved) return true;
  switch (AskSaveQuestion()) {
    case wxID_YES:
      return SaveDesign();
    case wxID_NO:
      return true;
    default:
      return false;
  }
}

void MainFrame::ReportWriteFailure(const gmxio::FileResult& failure) {
  wxString message = Tr(texts::kMessageWriteFailure);
  const std::string reason = failure.message();
  if (!reason.empty()) message += "\n" + wxString::FromUTF8(reason);
  wxMessageDialog box(this, message, Tr(texts::kCaptionError), wxOK | wxICON_INFORMATION);
  box.ShowModal();
}

bool MainFrame::OpenDesignFile(const wxString& path) {
  gmxio::GralmixSound::Stop();
  gmxio::GralmixSound loaded;
  if (!LoadDesign(path, loaded)) {
    wxMessageDialog box(this, Tr(texts::kMessageReadFailure), Tr(texts::kCaptionError),
                        wxOK | wxICON_INFORMATION);
    box.ShowModal();
    return false;
  }
  ResetDesign();
  LoadDesignToControls(loaded);
  wxString folder, base, extension;
  wxFileName::SplitPath(path, &folder, &base, &extension);
  documentName = base + "." + extension;
  workFolder = folder;
  pendingActions = ForceBuild | MarkSaved;
  return true;
}

bool MainFrame::SaveDesign() {
  if (IsUntitledName(documentName)) return SaveDesignAs();
  const wxString path = wxFileName(workFolder, documentName).GetFullPath();
  if (const gmxio::FileResult written = editedDesign.Save(ToDocumentPath(path)); !written) {
    ReportWriteFailure(written);
    return false;
  }
  saved = true;
  if (historyFrame != nullptr) historyFrame->AddEntry(documentName, true, editedDesign);
  return true;
}

bool MainFrame::SaveDesignAs() {
  wxFileDialog dialog(this, Tr(texts::kDialogSaveAsTitle), workFolder,
                      ProposedDesignFileName(documentName), texts::kDesignFilter,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxString path = ChosenPath(dialog);
  if (const gmxio::FileResult written = editedDesign.Save(ToDocumentPath(path)); !written) {
    ReportWriteFailure(written);
    return false;
  }
  saved = true;
  wxString folder;
  wxFileName::SplitPath(path, &folder, nullptr, nullptr);
  documentName = FileNameOf(path);
  workFolder = folder;
  if (historyFrame != nullptr) historyFrame->AddEntry(documentName, true, editedDesign);
  return true;
}

bool MainFrame::ExportWave() {
  wxFileDialog dialog(this, Tr(texts::kDialogExportTitle), wxEmptyString,
                      ProposedWaveFileName(documentName), texts::kWaveFilter,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      "filedlg");
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxString path = ChosenPath(dialog);
  if (const gmxio::FileResult written = result.ExportWav(ToDocumentPath(path)); !written) {
    ReportWriteFailure(written);
    return false;
  }
  return true;
}

void MainFrame::AddDesignFilesToHistory(const wxArrayString& paths, bool onlyDesignFiles) {
  wxString skipped;
  for (const wxString& path : paths) {
    wxString folder, base, extension;
    wxFileName::SplitPath(path, &folder, &base, &extension);
    if (onlyDesignFiles && extension != texts::kDroppedExtension) continue;
    const wxString name = FileNameOf(path);
    gmxio::GralmixSound loaded;
    if (!LoadDesign(path, loaded)) {
      skipped += "\n" + name;
      continue;
    }
    if (historyFrame != nullptr) historyFrame->AddEntry(name, true, loaded);
  }
  if (historyFrame != nullptr) {
    historyMenuItem->Check(true);
    historyFrame->Show();
  }
  if (!skipped.empty()) {
    wxMessageDialog box(this, Tr(texts::kMessageReadFailure) + skipped, Tr(texts::kCaptionError),
                        wxOK | wxICON_INFORMATION);
    box.ShowModal();
  }
}

void MainFrame::OnOpen(wxCommandEvent&) {
  if (!AskSaveChanges()) return;
  wxFileDialog dialog(this, Tr(texts::kDialogOpenTitle), workFolder, wxEmptyString,
                      texts::kDesignFilter, wxFD_OPEN | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (dialog.ShowModal() == wxID_OK) OpenDesignFile(ChosenPath(dialog));
}

void MainFrame::OnMultiOpen(wxCommandEvent&) {
  wxFileDialog dialog(this, Tr(texts::kDialogOpenTitle), workFolder, wxEmptyString,
                      texts::kDesignFilter, wxFD_OPEN | wxFD_MULTIPLE, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString paths;
  dialog.GetPaths(paths);
  AddDesignFilesToHistory(paths, false);
}

void MainFrame::OnSave(wxCommandEvent&) {
  SaveDesign();
}

void MainFrame::OnSaveAs(wxCommandEvent&) {
  SaveDesignAs();
}

void MainFrame::OnExport(wxCommandEvent&) {
  ExportWave();
}

void MainFrame::OnNew(wxCommandEvent&) {
  if (AskSaveChanges()) StartUntitledDesign();
}

void MainFrame::OnExit(wxCommandEvent&) {
  Close();
}

void MainFrame::OnEraseHistory(wxCommandEvent&) {
  if (historyFrame != nullptr) historyFrame->EraseHistory();
}

void MainFrame::OnClose(wxCloseEvent& event) {
  if (!saved) {
    const int answer = AskSaveQuestion();
    const bool go = answer == wxID_NO || (answer == wxID_YES && SaveDesignAs());
    if (!go && event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  wxSetWorkingDirectory(startupFolder);
  WriteSettingsFile();
  Destroy();
}

void MainFrame::OnDropFiles(wxDropFilesEvent& event) {
  const int count = event.GetNumberOfFiles();
  const wxString* files = event.GetFiles();
  if (count <= 0 || files == nullptr) return;
  if (count == 1) {
    if (!AskSaveChanges()) return;
    wxString folder, base, extension;
    wxFileName::SplitPath(files[0], &folder, &base, &extension);
    if (extension == texts::kDroppedExtension) OpenDesignFile(files[0]);
    return;
  }
  wxArrayString paths;
  for (int i = 0; i < count; ++i) paths.Add(files[i]);
  AddDesignFilesToHistory(paths, true);
}

void MainFrame::RecallHistoryEntry(wxListEvent& event) {
  if (historyFrame == nullptr) return;
  const HistoryData* entry = historyFrame->EntryOfRow(event.GetIndex());
  if (entry == nullptr) return;
  if (entry->name == documentName) {
    LoadDesignToControls(entry->sound);
    pendingActions = Play | NoHistory;
    return;
  }
  // The question may save, which adds an entry; the entry stays valid (a deque only grows at
  // its end), but keep a copy to be safe from an erase.
  const HistoryData recalled = *entry;
  if (!AskSaveChanges()) return;
  LoadDesignToControls(recalled.sound);
  pendingActions = ForceBuild | PlayIfBuilt | NoHistory | (recalled.saved ? MarkSaved : 0u);
  documentName = recalled.name;
}
