#pragma once
// One entry of the history: a copy of a design and its build quality as they
// were when the entry was made, the name it was recorded under, the local time
// and the saved mark. The built sound is not kept (it can be up to 1.9 MB); a
// recall builds the design again.

#include <wx/string.h>

#include "design/GralmixSound.h"

class HistoryData {
 public:
  // Copies the document's design and quality, without its built image; reads the local clock.
  HistoryData(const wxString& name, bool saved, const gmxio::GralmixSound& document,
              const wxString& path = wxString());
  virtual ~HistoryData();

  gmxio::GralmixSound sound;  // never holds a built image
  wxString time;              // "hh:mm:ss", local time of the entry
  wxString name;              // a document name or a file name
  wxString path;              // the full path of the file it came from or was saved to, or empty
  bool saved;                 // the entry stands for a design as saved in or read from a file
};
