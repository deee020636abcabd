#include "app/MainFrame.h"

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

#include "design/DesignReader.h"
#include "encoding/SoundExport.h"
#include "playback/SoundPlayer.h"
#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;

// File commands, the close request and dropped files.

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

}  // namespace

// Reads a design file into a fresh document; false, with the reason in words, when it is not a
// readable design.
bool MainFrame::LoadDesign(const wxString& path, gmxio::GralmixSound& sound, wxString& reason) {
  std::string why;
  if (gmxio::DesignReader::Load(ToDocumentPath(path), sound, why)) return true;
  reason = wxString::FromUTF8(why);
  return false;
}

wxString MainFrame::FileNameOf(const wxString& path) {
  wxString folder, base, extension;
  wxFileName::SplitPath(path, &folder, &base, &extension);
  return extension.empty() ? base : base + "." + extension;
}

bool MainFrame::IsUntitledName(const wxString& name, wxString* captured) {
  // "<(.*)>" searched anywhere: the first "<" that a ">" follows on the same line, up to the last
  // such ">" (the dot of the pattern stops at line ends).
  const auto isLineEnd = [](wxUniChar c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
  };
  for (std::size_t open = name.find('<'); open != wxString::npos; open = name.find('<', open + 1)) {
    std::size_t close = wxString::npos;
    for (std::size_t i = open + 1; i < name.length() && !isLineEnd(name[i]); ++i)
      if (name[i] == '>') close = i;
    if (close == wxString::npos) continue;
    if (captured != nullptr) *captured = name.substr(open + 1, close - open - 1);
    return true;
  }
  return false;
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
  return ShowModalBox(question);
}

int MainFrame::ShowModalBox(wxDialog& dialog) {
  ++openModalBoxes;
  const int answer = dialog.ShowModal();
  --openModalBoxes;
  return answer;
}

bool MainFrame::AskSaveChanges() {
  if (!IsDesignUnsaved()) return true;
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
  ShowModalBox(box);
}

void MainFrame::ReportReadFailure(const wxString& reason) {
  wxString message = Tr(texts::kMessageReadFailure);
  if (!reason.empty()) message += "\n" + reason;
  wxMessageDialog box(this, message, Tr(texts::kCaptionError), wxOK | wxICON_INFORMATION);
  ShowModalBox(box);
}

bool MainFrame::OpenDesignFile(const wxString& path) {
  gmxio::SoundPlayer::Stop();
  gmxio::GralmixSound loaded;
  wxString reason;
  if (!LoadDesign(path, loaded, reason)) {
    ReportReadFailure(reason);
    return false;
  }
  LoadDesignToControls(loaded);
  wxFileName full(path);
  full.MakeAbsolute();
  wxString folder, base, extension;
  wxFileName::SplitPath(path, &folder, &base, &extension);
  // What the file holds, as the fields show it, is the saved design.
  session.Opened((base + "." + extension).utf8_string(), full.GetFullPath().utf8_string());
  workFolder = folder;
  UpdateUndoMenu();
  return true;
}

bool MainFrame::SaveDesign() {
  const wxString documentName = DocumentName();
  if (IsUntitledName(documentName)) return SaveDesignAs();
  // The file the design came from or was saved to; a name without one (none is made today) goes
  // to the working folder.
  const wxString path =
      session.Path().empty() ? wxFileName(workFolder, documentName).GetFullPath() : DocumentPath();
  return WriteDesignTo(path);
}

bool MainFrame::SaveDesignAs() {
  wxFileDialog dialog(this, Tr(texts::kDialogSaveAsTitle), workFolder,
                      ProposedDesignFileName(DocumentName()), texts::kDesignFilter,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (ShowModalBox(dialog) != wxID_OK) return false;
  const wxString path = ChosenPath(dialog);
  if (!WriteDesignTo(path)) return false;
  wxString folder;
  wxFileName::SplitPath(path, &folder, nullptr, nullptr);
  workFolder = folder;
  return true;
}

bool MainFrame::WriteDesignTo(const wxString& path) {
  SyncDesign();  // the design in the fields, even before an idle pass has taken it over
  gmxio::GralmixSound design = session.Design();
  if (const gmxio::FileResult written = design.Save(ToDocumentPath(path)); !written) {
    ReportWriteFailure(written);
    return false;
  }
  wxFileName full(path);
  full.MakeAbsolute();
  session.SavedAs(FileNameOf(path).utf8_string(), full.GetFullPath().utf8_string());
  return true;
}

bool MainFrame::ExportWave() {
  wxFileDialog dialog(this, Tr(texts::kDialogExportTitle), wxEmptyString,
                      ProposedWaveFileName(DocumentName()), texts::kWaveFilter,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      "filedlg");
  if (ShowModalBox(dialog) != wxID_OK) return false;
  const wxString path = ChosenPath(dialog);
  // The WAV file as built, through the same writer as every other sound file; the build's own
  // image is written, so only the file can fail.
  gmxio::GralmixSound& result = session.Result();
  result.Build();
  std::string reason;
  gmxio::FileResult written;
  if (!encoding::SoundExport().WriteFile(result, ToDocumentPath(path), reason, written)) {
    ReportWriteFailure(written);
    return false;
  }
  return true;
}

void MainFrame::OnOpen(wxCommandEvent&) {
  if (!AskSaveChanges()) return;
  wxFileDialog dialog(this, Tr(texts::kDialogOpenTitle), workFolder, wxEmptyString,
                      texts::kDesignFilter, wxFD_OPEN | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (ShowModalBox(dialog) == wxID_OK) OpenDesignFile(ChosenPath(dialog));
}

void MainFrame::OnMultiOpen(wxCommandEvent&) {
  wxFileDialog dialog(this, Tr(texts::kDialogOpenTitle), workFolder, wxEmptyString,
                      texts::kDesignFilter, wxFD_OPEN | wxFD_MULTIPLE, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (ShowModalBox(dialog) != wxID_OK) return;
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

void MainFrame::OnClose(wxCloseEvent& event) {
  if (IsDesignUnsaved()) {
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

void MainFrame::AcceptDropsEverywhere(wxWindow* window) {
  // The toolkit gives a drop to the innermost window that accepts it (the fields and selectors
  // take text drops of their own), and a drop event does not travel up: every window accepts
  // files and hands them here.
  window->DragAcceptFiles(true);
  if (window != this) window->Bind(wxEVT_DROP_FILES, &MainFrame::OnDropFiles, this);
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) AcceptDropsEverywhere(child);
  // The menu bar is not always among the frame's children.
  if (window == this && GetMenuBar() != nullptr && !GetChildren().Find(GetMenuBar()))
    AcceptDropsEverywhere(GetMenuBar());
}

void MainFrame::OnDropFiles(wxDropFilesEvent& event) {
  // A drop while a box of this window waits for an answer would change the design under it.
  if (IsModalBoxOpen()) return;
  const int count = event.GetNumberOfFiles();
  const wxString* files = event.GetFiles();
  if (count <= 0 || files == nullptr) return;
  if (count == 1) {
    if (!AskSaveChanges()) return;
    wxString folder, base, extension;
    wxFileName::SplitPath(files[0], &folder, &base, &extension);
    if (extension == texts::kDroppedExtension)
      OpenDesignFile(files[0]);
    else
      ReportReadFailure(FileNameOf(files[0]) + ": " + Tr(texts::kReasonNotADesignFileName));
    return;
  }
  wxArrayString paths;
  for (int i = 0; i < count; ++i) paths.Add(files[i]);
  AddDesignFilesToHistory(paths, true);
}
