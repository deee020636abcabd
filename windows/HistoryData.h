#pragma once
// One entry of the history: a copy of a document as it was when the entry was
// made, the name it was recorded under, the local time and the saved mark.

#include <wx/string.h>

#include "document/GralmixSound.h"

class HistoryData {
 public:
  // Copies the document by assignment, so a built image comes along; reads the local clock.
  HistoryData(const wxString& name, bool saved, const gmxio::GralmixSound& document);
  HistoryData(const HistoryData& other);
  HistoryData& operator=(const HistoryData& other);
  virtual ~HistoryData();

  gmxio::GralmixSound sound;
  wxString time;  // "hh:mm:ss", local time of the entry
  wxString name;  // a document name or a file name
  bool saved;     // the entry stands for a design as saved in or read from a file
};
