#include "controls/FitSpinToText.h"

void FitSpinToText(wxControl* field, const wxString& sample) {
  const wxSize text = field->GetTextExtent(sample);
  wxSize size = field->GetSizeFromTextSize(text.x, text.y);
  // GTK will not draw a spin button narrower than its range needs (a minus
  // sign included) and complains when given less, so the native minimum is a
  // floor.
  size.IncTo(field->GetBestSize());
  field->SetMinSize(size);
  field->SetSize(size);
}
