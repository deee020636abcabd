#include "app/MainFrame.h"

#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "ui/TextTables.h"
#include "windows/HistoryFrame.h"

// The main window's side of the history: entries made from builds, saves and files, and the
// recall of an entry.

void MainFrame::HistoryEntryAdded(std::size_t id) {
  if (historyFrame != nullptr) historyFrame->ShowEntry(id);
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
    session.AddHistoryEntry(name.utf8_string(), true, loaded, full.GetFullPath().utf8_string());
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
  const editing::HistoryEntry* entry = historyFrame->EntryOfRow(event.GetIndex());
  if (entry == nullptr) return;
  // The same document: the same name and the same file (two files of one name in two folders
  // are two documents).
  if (session.IsDocument(entry->name, entry->path)) {
    LoadDesignToControls(entry->sound);
    session.RecalledSameDocument();
    UpdateUndoMenu();
    return;
  }
  // The question may save, which adds an entry; the entry stays valid (a deque only grows at
  // its end), but keep a copy to be safe from an erase.
  const editing::HistoryEntry recalled = *entry;
  if (!AskSaveChanges()) return;
  LoadDesignToControls(recalled.sound);
  session.RecalledDocument(recalled.name, recalled.path, recalled.saved);
  UpdateUndoMenu();
}
