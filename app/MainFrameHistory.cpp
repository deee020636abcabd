#include "app/MainFrame.h"

#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"

// The main window's side of the history: entries made from builds, saves and files, and the
// recall of an entry.

void MainFrame::AddHistoryEntry(const wxString& name, bool savedMark,
                                const gmxio::GralmixSound& design, const wxString& path) {
  if (historyFrame != nullptr) historyFrame->AddEntry(name, savedMark, design, path);
}

void MainFrame::AddDesignFilesToHistory(const wxArrayString& paths, bool onlyDesignFiles) {
  wxString skipped;
  for (const wxString& path : paths) {
    wxString folder, base, extension;
    wxFileName::SplitPath(path, &folder, &base, &extension);
    const wxString name = FileNameOf(path);
    if (onlyDesignFiles && extension != texts::kDroppedExtension) {
      skipped += "\n" + name + ": " + texts::Tr(texts::kReasonNotADesignFileName);
      continue;
    }
    gmxio::GralmixSound loaded;
    wxString reason;
    if (!LoadDesign(path, loaded, reason)) {
      skipped += "\n" + name + ": " + reason;
      continue;
    }
    wxFileName full(path);
    full.MakeAbsolute();
    AddHistoryEntry(name, true, loaded, full.GetFullPath());
  }
  if (historyFrame != nullptr) {
    historyMenuItem->Check(true);
    historyFrame->Show();
  }
  if (!skipped.empty()) ReportReadFailure(skipped.Mid(1));
}

void MainFrame::OnEraseHistory(wxCommandEvent&) {
  if (historyFrame != nullptr) historyFrame->EraseHistory();
}

void MainFrame::RecallHistoryEntry(wxListEvent& event) {
  if (historyFrame == nullptr) return;
  const HistoryData* entry = historyFrame->EntryOfRow(event.GetIndex());
  if (entry == nullptr) return;
  // The same document: the same name and the same file (two files of one name in two folders
  // are two documents).
  if (entry->name == documentName && entry->path == documentPath) {
    // The document's file is what it was: the design is saved when it is what was last opened
    // or saved, whichever entry it came from.
    LoadDesignToControls(entry->sound);
    BeginNewDesign();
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
  // Save writes only the entry's own file; an entry of an untitled design stays untitled.
  documentPath = recalled.path;
  // An entry marked saved is its file's design; any other is work that no file holds.
  if (recalled.saved)
    savedDesign = editedDesign;
  else
    savedDesign.reset();
  RefreshSavedFlag();
  BeginNewDesign();
}
