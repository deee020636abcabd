#pragma once
// Sizing shared by the compact spin fields.

#include <wx/control.h>

// Sizes a spin field (and its minimum size) to show `sample`, but never below
// the toolkit's own best size for it.
void FitSpinToText(wxControl* field, const wxString& sample);
