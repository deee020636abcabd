#pragma once
// The history window's list: report view, one row per entry, the entry's
// identifier as item data.

#include <wx/listctrl.h>

class HistoryListCtrl : public wxListCtrl {
 public:
  HistoryListCtrl(wxWindow* parent, wxWindowID id);
  ~HistoryListCtrl() override;

 private:
  wxDECLARE_EVENT_TABLE();
};
