#include "app/MainFrame.h"

#include <vector>

#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include "ui/TextTables.h"

// Crash recovery: the design being edited kept beside the settings file, and the offer to bring
// it back at the next start.

void MainFrame::OfferRecovery() {
  OfferRecoveredDesigns();
  if (startupFiles.empty()) return;
  // The event owns the array and deletes it.
  auto* dropped = new wxString[startupFiles.size()];
  for (std::size_t i = 0; i < startupFiles.size(); ++i) dropped[i] = startupFiles[i];
  wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(startupFiles.size()), dropped);
  event.SetEventObject(this);
  startupFiles.Clear();
  GetEventHandler()->ProcessEvent(event);
}

void MainFrame::OfferRecoveredDesigns() {
  const std::string folder = SettingsFolder().utf8_string();
  // One offer per design left behind; the first Yes ends the offers, the rest wait for a later
  // start. Files that cannot be read stay where they are, and are named once afterwards.
  std::vector<gmxio::DesignRecovery::Unreadable> unreadable;
  while (std::unique_ptr<gmxio::DesignRecovery::Orphan> orphan =
             gmxio::DesignRecovery::FindOrphan(folder, unreadable)) {
    const wxString name = wxString::FromUTF8(orphan->snapshot.name);
    wxMessageDialog question(this, texts::Tr(texts::kMessageRecover) + "\n" + name,
                             texts::Tr(texts::kCaptionRecover),
                             wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION | wxCENTRE);
    const bool bringBack = ShowModalBox(question) == wxID_YES;
    if (bringBack) {
      LoadDesignToControls(orphan->snapshot.design);
      // Unsaved under its name and file, kept by this program from now on.
      session.Recovered(orphan->snapshot.name, orphan->snapshot.path);
      UpdateUndoMenu();
    }
    orphan->Remove();
    if (bringBack) break;
  }
  if (unreadable.empty()) return;
  wxString message = texts::Tr(texts::kMessageRecoveryUnreadable);
  for (const auto& file : unreadable)
    message << "\n"
            << wxString::FromUTF8(file.path) << "\n(" << wxString::FromUTF8(file.reason) << ")";
  wxMessageDialog notice(this, message, texts::Tr(texts::kCaptionRecover),
                         wxOK | wxICON_WARNING | wxCENTRE);
  ShowModalBox(notice);
}
