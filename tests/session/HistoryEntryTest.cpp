// The session's history on its own: what an entry copies of a document and records beside it,
// and the identifiers of the entries.

#include <gtest/gtest.h>

#include "design/GralmixSound.h"
#include "session/HistoryEntry.h"
#include "session/SessionHistory.h"

namespace {

using editing::HistoryEntry;
using editing::SessionHistory;

TEST(HistoryEntry, CopiesTheDesignAndQualityButNotTheBuiltSound) {
  gmxio::GralmixSound document;
  document.layerEnabled[0] = true;
  document.layers[0].main = {1, true, 880.0, 75.0, 10.0};
  document.sampleCount = 22050;
  document.channels = gmxio::GMXCHANNEL_MONO;
  document.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_22050;
  document.Build();
  ASSERT_GT(document.pcmSize, 0);

  const HistoryEntry entry("bell.gralmix", true, document, "/sounds/bell.gralmix");
  EXPECT_TRUE(gmxio::GralmixSound::SameDesign(entry.sound, document));
  EXPECT_EQ(entry.sound.channels, gmxio::GMXCHANNEL_MONO);
  EXPECT_EQ(entry.sound.samplesPerSecond, gmxio::GMXSAMPLESPERSEC_22050);
  EXPECT_EQ(entry.sound.pcmSize, 0);
  EXPECT_EQ(entry.name, "bell.gralmix");
  EXPECT_EQ(entry.path, "/sounds/bell.gralmix");
  EXPECT_TRUE(entry.saved);
  // A local time of day (a leap second shows as 60).
  EXPECT_TRUE(entry.hour >= 0 && entry.hour <= 23) << entry.hour;
  EXPECT_TRUE(entry.minute >= 0 && entry.minute <= 59) << entry.minute;
  EXPECT_TRUE(entry.second >= 0 && entry.second <= 60) << entry.second;

  // An untitled entry has no file, and an unsaved one no saved mark.
  const HistoryEntry untitled("<untitled2>", false, document);
  EXPECT_TRUE(untitled.path.empty());
  EXPECT_FALSE(untitled.saved);
}

TEST(SessionHistory, EntriesKeepTheirIdentifiersAndPlacesUntilErased) {
  SessionHistory history;
  gmxio::GralmixSound design;
  EXPECT_EQ(history.Add("a", false, design, ""), 0u);
  const HistoryEntry* first = history.Entry(0);
  for (int i = 1; i < 1000; ++i) EXPECT_EQ(history.Add("b", true, design, "/b"), std::size_t(i));
  EXPECT_EQ(history.Entry(0), first);  // never moved by the entries added after it
  EXPECT_EQ(history.Entry(999)->name, "b");
  EXPECT_EQ(history.Entry(1000), nullptr);
  history.Erase();
  EXPECT_EQ(history.Entry(0), nullptr);
  EXPECT_EQ(history.Add("c", false, design, ""), 0u);
}

}  // namespace
