// The embedded images load by their resource names with their sizes.

#include <wx/icon.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include "resources/ResourceImages.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

// Each PNG resource must decode to a valid bitmap of the listed size, and the image converted from
// it must still have an alpha channel; the ASSERT ends a case before its size is read when the
// bitmap is invalid.
TEST(ResourceImages, PngResourcesDecodeWithTheirSizesAndAlpha) {
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {{"PNG_SHARP", 14, 14},     {"PNG_FLAT", 14, 14},   {"PNG_MUL2", 14, 14},
                        {"PNG_DIV2", 14, 14},      {"PNG_HORNON", 14, 14}, {"PNG_HORNOFF", 14, 14},
                        {"PNG_VORLAKLOGO", 80, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wxBitmap bitmap = BitmapFromResource(c.name);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), c.width);
    EXPECT_EQ(bitmap.GetHeight(), c.height);
    EXPECT_TRUE(bitmap.ConvertToImage().HasAlpha());
  }
}

TEST(ResourceImages, SpeakerImagesDiffer) {
  // Yellow when on, grey when off: the tab icons must tell them apart.
  const wxImage on = BitmapFromResource("PNG_HORNON").ConvertToImage();
  const wxImage off = BitmapFromResource("PNG_HORNOFF").ConvertToImage();
  // A pixel counts as yellow when it is not fully transparent, its red is above 200 and its blue
  // below 80; the "on" image needs more than 10 such pixels.
  int yellow = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x)
      if (on.GetAlpha(x, y) > 0 && on.GetRed(x, y) > 200 && on.GetBlue(x, y) < 80) ++yellow;
  EXPECT_GT(yellow, 10);
  // In the "off" image every visible pixel must have equal red and blue, which no yellow pixel
  // from the first loop could pass; green is not compared.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x)
      if (off.GetAlpha(x, y) > 0) {
        EXPECT_EQ(off.GetRed(x, y), off.GetBlue(x, y)) << x << "," << y;
      }
}

TEST(ResourceImages, IconGroupsHoldThreeSizes) {
  for (const char* name : {"ICON_KSTR0", "ICON_KSTR1"}) {
    SCOPED_TRACE(name);
    const wxIconBundle bundle = IconBundleFromResource(name);
    // Each icon group holds exactly three icons, and FALLBACK_NONE stops GetIcon from returning a
    // near size, so each of 16, 32 and 48 must be present as itself.
    ASSERT_EQ(bundle.GetIconCount(), 3u);
    for (int size : {16, 32, 48}) {
      const wxIcon icon = bundle.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
      ASSERT_TRUE(icon.IsOk()) << size;
      EXPECT_EQ(icon.GetWidth(), size);
    }
  }
}

// A missing name gives an invalid bitmap, and the icon lookup gives an empty bundle for a PNG
// name.
TEST(ResourceImages, UnknownNameGivesAnInvalidBitmap) {
  EXPECT_FALSE(BitmapFromResource("PNG_NOSUCH").IsOk());
  EXPECT_FALSE(BitmapFromResource("ICON_KSTR1").IsOk());  // an icon is not of type "PNG"
  EXPECT_TRUE(IconBundleFromResource("PNG_SHARP").IsEmpty());
}

}  // namespace
