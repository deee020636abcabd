#include "windows/HistoryFrame.h"

#include <wx/panel.h>

#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/HistoryListCtrl.h"

wxBEGIN_EVENT_TABLE(HistoryFrame, wxFrame)
  EVT_SIZE(HistoryFrame::OnSize)
  EVT_CLOSE(HistoryFrame::OnClose)
wxEND_EVENT_TABLE()
HistoryFrame::HistoryFrame(wxWindow* parent, const wxPoint& position, const wxSize& size,
                           editing::SessionHistory* shown)
    : wxFrame(parent, wxID_ANY, texts::Tr(texts::kHistoryTitle), position, size, kStyle, "frame"),
      ownHistory(shown == nullptr ? std::make_unique<editing::SessionHistory>() : nullptr),
      history(shown == nullptr ? ownHistory.get() : shown),
      entries(history->Entries()) {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  list = new HistoryListCtrl(panel, ctlid::kHistoryList);
  list->SetSize(GetClientSize());
  // Remembers the selected entry; the events go on to the main window.
  list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    selectedId = static_cast<long>(list->GetItemData(event.GetIndex()));
    event.Skip();
  });
  list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
    selectedId = -1;
    event.Skip();
  });
}

HistoryFrame::~HistoryFrame() = default;

void HistoryFrame::SetColumns(const std::vector<int>& widths) {
  int columnWidths[3] = {GetTextExtent(texts::kHistoryIdSample).x,
                         GetTextExtent(texts::kHistoryNameSample).x,
                         GetTextExtent(texts::kHistoryTimeSample).x};
  for (std::size_t i = 0; i < widths.size() && i < 3; ++i) columnWidths[i] = widths[i];
  const texts::BilingualText* labels[3] = {&texts::kHistoryColumnId, &texts::kHistoryColumnName,
                                           &texts::kHistoryColumnTime};
  for (int i = 0; i < 3; ++i)
    list->InsertColumn(i, texts::Tr(*labels[i]), wxLIST_FORMAT_LEFT, columnWidths[i]);
}

std::vector<int> HistoryFrame::GetColumnWidths() const {
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) {
    if (i >= list->GetColumnCount()) break;
    widths.push_back(list->GetColumnWidth(i));
  }
  return widths;
}

void HistoryFrame::AddEntry(const wxString& name, bool saved, const gmxio::GralmixSound& document,
                            const wxString& path) {
  ShowEntry(history->Add(name.utf8_string(), saved, document, path.utf8_string()));
}

void HistoryFrame::ShowEntry(std::size_t shownId) {
  const editing::HistoryEntry* shownEntry = history->Entry(shownId);
  if (shownEntry == nullptr) return;
  const editing::HistoryEntry& entry = *shownEntry;
  const long id = static_cast<long>(shownId);
  const wxString name = wxString::FromUTF8(entry.name);

  // The rows are sorted by identifier, largest first, and a new identifier is larger than
  // every other: the new row belongs on top, so inserting it there keeps the order without
  // sorting the whole list again.
  const long row =
      list->InsertItem(0, wxString::Format(texts::kHistoryIdFormat, static_cast<int>(id)));
  list->SetItemPtrData(row, static_cast<wxUIntPtr>(id));
  list->SetItem(row, 1, entry.saved ? wxString(texts::kHistorySavedMark) + name : name);
  list->SetItem(
      row, 2, wxString::Format(texts::kHistoryTimeFormat, entry.hour, entry.minute, entry.second));

  // Single selection: at most one row to clear, found without searching the list. Rows hold the
  // identifiers count-1 down to 0 in order, so the identifier gives the row.
  if (selectedId >= 0 && selectedId < id) {
    const long selectedRow = id - selectedId;  // one row further down since the insert
    if (list->GetItemState(selectedRow, wxLIST_STATE_SELECTED) != 0)
      list->SetItemState(selectedRow, 0, wxLIST_STATE_SELECTED);
  }
  selectedId = -1;
  list->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  list->ScrollList(0, -30 * list->GetItemCount());
}

void HistoryFrame::EraseHistory() {
  list->DeleteAllItems();
  selectedId = -1;
  history->Erase();
}

const editing::HistoryEntry* HistoryFrame::EntryOfRow(long row) const {
  if (row < 0 || row >= list->GetItemCount()) return nullptr;
  return history->Entry(static_cast<std::size_t>(list->GetItemData(row)));
}

void HistoryFrame::OnSize(wxSizeEvent& event) {
  // The list fills the client area, keeping its position.
  if (list != nullptr) list->SetSize(GetClientSize());
  event.Skip();
}

void HistoryFrame::OnClose(wxCloseEvent&) {
  // Only hidden: the main window shows it again from Edit > History.
  Hide();
}
