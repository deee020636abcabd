// A history entry on its own, without starting the toolkit: what it copies of a document and
// what it records beside it.

#include <gtest/gtest.h>

#include <wx/regex.h>

#include "design/GralmixSound.h"
#include "windows/HistoryData.h"

namespace {

TEST(HistoryData, CopiesTheDesignAndQualityButNotTheBuiltSound) {
  gmxio::GralmixSound document;
  document.layerEnabled[0] = true;
  document.layers[0].main = {1, true, 880.0, 75.0, 10.0};
  document.sampleCount = 22050;
  document.channels = gmxio::GMXCHANNEL_MONO;
  document.samplesPerSecond = gmxio::GMXSAMPLESPERSEC_22050;
  document.Build();
  ASSERT_GT(document.pcmSize, 0);

  const HistoryData entry("bell.gralmix", true, document, "/sounds/bell.gralmix");
  EXPECT_TRUE(gmxio::GralmixSound::SameDesign(entry.sound, document));
  EXPECT_EQ(entry.sound.channels, gmxio::GMXCHANNEL_MONO);
  EXPECT_EQ(entry.sound.samplesPerSecond, gmxio::GMXSAMPLESPERSEC_22050);
  EXPECT_EQ(entry.sound.pcmSize, 0);
  EXPECT_EQ(entry.name, "bell.gralmix");
  EXPECT_EQ(entry.path, "/sounds/bell.gralmix");
  EXPECT_TRUE(entry.saved);
  EXPECT_TRUE(wxRegEx("^[0-9]{2}:[0-9]{2}:[0-9]{2}$").Matches(entry.time)) << entry.time;

  // An untitled entry has no file, and an unsaved one no saved mark.
  const HistoryData untitled("<untitled2>", false, document);
  EXPECT_TRUE(untitled.path.empty());
  EXPECT_FALSE(untitled.saved);
}

}  // namespace
