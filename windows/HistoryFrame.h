#pragma once
// Floating tool window listing the designs met since start-up. Its close box
// only hides it; it lives as long as the main window, its parent.

#include <vector>

#include <wx/frame.h>

class HistoryListCtrl;

class HistoryFrame : public wxFrame {
 public:
  static constexpr long kStyle =
      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;

  // Created hidden.
  HistoryFrame(wxWindow* parent, const wxPoint& position, const wxSize& size);
  ~HistoryFrame() override;

  // Creates the three columns: default widths from sample texts, replaced in
  // order by up to three given widths.
  void SetColumns(const std::vector<int>& widths);
  // Current widths of columns 0..2; a column that cannot be read is left out.
  std::vector<int> GetColumnWidths() const;

  HistoryListCtrl* list = nullptr;

 private:
  void OnSize(wxSizeEvent& event);
  void OnClose(wxCloseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
