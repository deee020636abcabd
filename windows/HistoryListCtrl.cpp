/*
 * Creates the history list as a single-selection report view with a themed border; it adds no
 * behaviour of its own.
 */
#include "windows/HistoryListCtrl.h"

wxBEGIN_EVENT_TABLE(HistoryListCtrl, wxListCtrl)
wxEND_EVENT_TABLE()
HistoryListCtrl::HistoryListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_ALIGN_LEFT | wxBORDER_THEME,
                 wxDefaultValidator, "listCtrl") {}

HistoryListCtrl::~HistoryListCtrl() = default;
