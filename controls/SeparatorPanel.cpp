#include "controls/SeparatorPanel.h"

SeparatorPanel::SeparatorPanel(wxWindow* parent, int height)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, height), wxBORDER_THEME) {}

SeparatorPanel::~SeparatorPanel() = default;
