#include "app/MainFrame.h"

#include <regex>
#include <stdexcept>
#include <string>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/SettingsFile.h"
#include "app/SettingsLocation.h"
#include "document/DesignReader.h"
#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"
#include "windows/RandomFrame.h"

using texts::Tr;

// File commands, the close request, dropped files and the settings file.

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
  gmxio::GralmixSound::Stop();
  gmxio::GralmixSound loaded;
  wxString reason;
  if (!LoadDesign(path, loaded, reason)) {
    ReportReadFailure(reason);
    return false;
  }
  LoadDesignToControls(loaded);
  savedDesign = editedDesign;  // what the file holds, as the fields show it
  RefreshSavedFlag();
  wxFileName full(path);
  full.MakeAbsolute();
  wxString folder, base, extension;
  wxFileName::SplitPath(path, &folder, &base, &extension);
  documentName = base + "." + extension;
  documentPath = full.GetFullPath();
  workFolder = folder;
  BeginNewDesign();
  pendingActions = ForceBuild | MarkSaved;
  return true;
}

bool MainFrame::SaveDesign() {
  if (IsUntitledName(documentName)) return SaveDesignAs();
  // The file the design came from or was saved to; a name without one (none is made today) goes
  // to the working folder.
  const wxString path =
      documentPath.empty() ? wxFileName(workFolder, documentName).GetFullPath() : documentPath;
  return WriteDesignTo(path);
}

bool MainFrame::SaveDesignAs() {
  wxFileDialog dialog(this, Tr(texts::kDialogSaveAsTitle), workFolder,
                      ProposedDesignFileName(documentName), texts::kDesignFilter,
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
  if (const gmxio::FileResult written = editedDesign.Save(ToDocumentPath(path)); !written) {
    ReportWriteFailure(written);
    return false;
  }
  wxFileName full(path);
  full.MakeAbsolute();
  documentName = FileNameOf(path);
  documentPath = full.GetFullPath();
  savedDesign = editedDesign;
  RefreshSavedFlag();
  AddHistoryEntry(documentName, true, editedDesign, documentPath);
  KeepRecovery();
  return true;
}

bool MainFrame::ExportWave() {
  wxFileDialog dialog(this, Tr(texts::kDialogExportTitle), wxEmptyString,
                      ProposedWaveFileName(documentName), texts::kWaveFilter,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      "filedlg");
  if (ShowModalBox(dialog) != wxID_OK) return false;
  const wxString path = ChosenPath(dialog);
  if (const gmxio::FileResult written = result.ExportWav(ToDocumentPath(path)); !written) {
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
    if (extension == texts::kDroppedExtension) OpenDesignFile(files[0]);
    return;
  }
  wxArrayString paths;
  for (int i = 0; i < count; ++i) paths.Add(files[i]);
  AddDesignFilesToHistory(paths, true);
}

// Settings file.

bool MainFrame::IsOnSomeScreen(const wxRect& rect) {
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    if (wxDisplay(i).GetGeometry().Intersects(rect)) return true;
  return false;
}

void MainFrame::ApplySettingsFile() {
  startupFolder = wxGetCwd();
  settingsFolder = wxString::FromUTF8(SettingsLocation::Folder());
  const wxString path = wxFileName(settingsFolder, SettingsFile::kFileName).GetFullPath();
  SettingsFile settings;
  std::string reason;
  if (!SettingsFile::Read(path.utf8_string(), settings, reason))
    wxLogError("%s: %s", path, wxString::FromUTF8(reason));

  workFolder = startupFolder;
  if (settings.workdir) {
    const wxString folder = wxString::FromUTF8(*settings.workdir);
    if (!folder.empty() && wxDirExists(folder)) workFolder = folder;
  }

  if (settings.buildParameter) {
    const auto& [channels, rate, bits] = *settings.buildParameter;
    if (channels == 1 || channels == 2) buildChannels = static_cast<gmxio::GMXCHANNEL>(channels);
    if (rate == 11025 || rate == 22050 || rate == 44100)
      buildSamplesPerSecond = static_cast<gmxio::GMXSAMPLESPERSEC>(rate);
    if (bits == 8 || bits == 16) buildBitsPerSample = static_cast<gmxio::GMXSAMPLEBIT>(bits);
  }

  // A position that would leave the window on no screen (a monitor since removed) is not used.
  const wxSize mainSize =
      settings.mainSize ? wxSize((*settings.mainSize)[0], (*settings.mainSize)[1]) : GetSize();
  if (settings.mainPos &&
      IsOnSomeScreen(wxRect(wxPoint((*settings.mainPos)[0], (*settings.mainPos)[1]), mainSize)))
    Move((*settings.mainPos)[0], (*settings.mainPos)[1]);
  else
    Centre(wxBOTH);
  if (settings.mainSize) SetSize(mainSize);
  if (settings.maximize && *settings.maximize) Maximize(true);

  if (randomFrame != nullptr) {
    if (settings.randomCheck)
      for (int i = 0; i < RandomFrame::kOptionCount; ++i)
        randomFrame->options[i]->SetValue((*settings.randomCheck)[i]);
    if (settings.randomPos) {
      const wxPoint position((*settings.randomPos)[0], (*settings.randomPos)[1]);
      if (IsOnSomeScreen(wxRect(position, randomFrame->GetSize()))) randomFrame->Move(position);
    }
    if (settings.random && *settings.random) {
      randomMenuItem->Check(true);
      randomFrame->Show();
    }
  }

  if (historyFrame != nullptr) {
    std::vector<int> widths;
    if (settings.historyColumnsWidth)
      widths.assign(settings.historyColumnsWidth->begin(), settings.historyColumnsWidth->end());
    historyFrame->SetColumns(widths);
    if (settings.historySize)
      historyFrame->SetSize(wxSize((*settings.historySize)[0], (*settings.historySize)[1]));
    if (settings.historyPos) {
      const wxPoint position((*settings.historyPos)[0], (*settings.historyPos)[1]);
      if (IsOnSomeScreen(wxRect(position, historyFrame->GetSize()))) historyFrame->Move(position);
    }
    if (settings.history && *settings.history) {
      historyMenuItem->Check(true);
      historyFrame->Show();
    }
  }
}

void MainFrame::WriteSettingsFile() {
  wxSetWorkingDirectory(startupFolder);
  SettingsFile settings;
  settings.workdir = workFolder.utf8_string();
  settings.buildParameter = {static_cast<int>(buildChannels),
                             static_cast<int>(buildSamplesPerSecond),
                             static_cast<int>(buildBitsPerSample)};
  settings.maximize = IsMaximized();
  // The next two lines hold the normal placement.
  if (IsMaximized()) Maximize(false);
  settings.mainPos = {GetPosition().x, GetPosition().y};
  settings.mainSize = {GetSize().x, GetSize().y};
  if (randomFrame != nullptr) {
    std::array<bool, 5> checks{};
    for (int i = 0; i < RandomFrame::kOptionCount; ++i)
      checks[i] = randomFrame->options[i]->GetValue();
    settings.randomCheck = checks;
    settings.randomPos = {randomFrame->GetPosition().x, randomFrame->GetPosition().y};
  }
  settings.random = randomMenuItem->IsChecked();
  if (historyFrame != nullptr) {
    std::array<int, 3> widths{};
    const std::vector<int> read = historyFrame->GetColumnWidths();
    for (std::size_t i = 0; i < read.size() && i < widths.size(); ++i) widths[i] = read[i];
    settings.historyColumnsWidth = widths;
    settings.historyPos = {historyFrame->GetPosition().x, historyFrame->GetPosition().y};
    settings.historySize = {historyFrame->GetSize().x, historyFrame->GetSize().y};
  }
  settings.history = historyMenuItem->IsChecked();

  const wxString path = wxFileName(settingsFolder, SettingsFile::kFileName).GetFullPath();
  std::string reason;
  if (!settings.Write(path.utf8_string(), reason))
    wxLogError("%s: %s", path, wxString::FromUTF8(reason));
}
