#include "windows/HistoryFrame.h"

#include <wx/panel.h>

#include "ui/ControlIds.h"
#include "ui/TextTables.h"
#include "windows/HistoryListCtrl.h"

wxBEGIN_EVENT_TABLE(HistoryFrame, wxFrame) EVT_SIZE(HistoryFrame::OnSize)
    EVT_CLOSE(HistoryFrame::OnClose) wxEND_EVENT_TABLE()

        HistoryFrame::HistoryFrame(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxFrame(parent, wxID_ANY, texts::Tr(texts::kHistoryTitle), position, size, kStyle, "frame") {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  list = new HistoryListCtrl(panel, ctlid::kHistoryList);
  list->SetSize(GetClientSize());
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

void HistoryFrame::AddEntry(const wxString& name, bool saved, const gmxio::GralmixSound& document) {
  entries.emplace_back(name, saved, document);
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
