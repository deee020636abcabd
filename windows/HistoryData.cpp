#include "windows/HistoryData.h"

#include <wx/datetime.h>

#include "ui/TextTables.h"

HistoryData::HistoryData(const wxString& name, bool saved, const gmxio::GralmixSound& document)
    : name(name), saved(saved) {
  // Assignment, not the copy constructor: the copy constructor drops the built image.
  sound = document;
  const wxDateTime now = wxDateTime::Now();
  time =
      wxString::Format(texts::kHistoryTimeFormat, now.GetHour(), now.GetMinute(), now.GetSecond());
}

// The document's copy constructor would drop the image; entries keep it.
HistoryData::HistoryData(const HistoryData& other)
    : time(other.time), name(other.name), saved(other.saved) {
  sound = other.sound;
}

HistoryData& HistoryData::operator=(const HistoryData& other) = default;

HistoryData::~HistoryData() = default;
