#pragma once
// Floating tool window listing the designs met since start-up: it shows a
// session's history, one row per entry. Its close box only hides it; it lives
// as long as the main window, its parent.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include <wx/frame.h>

#include "design/GralmixSound.h"
#include "session/HistoryEntry.h"
#include "session/SessionHistory.h"

class HistoryListCtrl;

class HistoryFrame : public wxFrame {
 public:
  static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                                 wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;

  // Created hidden, showing `history` (which outlives it), or a history of its own when none
  // is given.
  HistoryFrame(wxWindow* parent, const wxPoint& position, const wxSize& size,
               editing::SessionHistory* history = nullptr);
  ~HistoryFrame() override;

  // Creates the three columns: default widths from sample texts, replaced in
  // order by up to three given widths.
  void SetColumns(const std::vector<int>& widths);
  // Current widths of columns 0..2; a column that cannot be read is left out.
  std::vector<int> GetColumnWidths() const;

  // Appends an entry to the history (a copy of the document's design and quality, the name and
  // the saved mark and the file's full path, stamped with the local time) and shows it.
  void AddEntry(const wxString& name, bool saved, const gmxio::GralmixSound& document,
                const wxString& path = wxString());
  // Shows the history's entry `id` as the top row, with no row selected and the top row
  // focused. The entry at position i has the identifier i, which its row carries as item data.
  // Takes the same time however many entries there are.
  void ShowEntry(std::size_t id);
  // Removes every entry and row; the next entry has the identifier 0 again.
  void EraseHistory();
  // The entry a row shows, or nullptr when its item data names no entry.
  const editing::HistoryEntry* EntryOfRow(long row) const;

 private:
  // The history shown when none was given.
  std::unique_ptr<editing::SessionHistory> ownHistory;
  editing::SessionHistory* history;

 public:
  HistoryListCtrl* list = nullptr;
  // Every entry of the history shown, in the order added.
  const std::deque<editing::HistoryEntry>& entries;

 private:
  long selectedId = -1;  // identifier of the entry whose row is selected, or -1

  void OnSize(wxSizeEvent& event);
  void OnClose(wxCloseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
