#include "windows/HistoryData.h"

#include <wx/datetime.h>

#include "ui/TextTables.h"

// The document's copy constructor copies the design and the quality and leaves the image out.
HistoryData::HistoryData(const wxString& name, bool saved, const gmxio::GralmixSound& document,
                         const wxString& path)
    : sound(document), name(name), path(path), saved(saved) {
  const wxDateTime now = wxDateTime::Now();
  time =
      wxString::Format(texts::kHistoryTimeFormat, now.GetHour(), now.GetMinute(), now.GetSecond());
}

HistoryData::~HistoryData() = default;
