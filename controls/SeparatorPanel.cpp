/*
 * Builds the panel with a fixed height and leaves its width to the layout.
 */
#include "controls/SeparatorPanel.h"

SeparatorPanel::SeparatorPanel(wxWindow* parent, int height, long border)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, height), border, "panel") {}

SeparatorPanel::~SeparatorPanel() = default;
