/*
 * Checks how a picture kind is found from a file name, and which clipboard format is chosen from
 * those a data object offers.
 */
#include <gtest/gtest.h>

#include "editor/imaging/ImageFormats.h"
#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxole.h"

// Only the ending after the last dot of the file name counts, in either case, and it must match a
// whole entry: "x.tiff" gives -1 although "tif" is kind 1, and a dot in a folder name is ignored.
TEST(ImageFormatsTest, KindFromExtension) {
  struct Case {
    const char* path;
    int kind;
  } cases[] = {
      {"a.bmp", 0}, {"C:\\pics\\b.TIF", 1}, {"x.ico", 2},  {"x.gif", 3}, {"photo.JPG", 4},       {"x.dib", 5},
      {"x.wmf", 6}, {"x.emf", 7},           {"x.jpeg", 8}, {"x.png", 9}, {"archive.tar.png", 9}, {"x.tiff", -1},
      {"png", -1},  {"dir.bmp\\x", -1},     {"x.", -1},    {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kind, GetImageKindFromExtension(c.path)) << c.path;
  EXPECT_EQ(-1, GetImageKindFromExtension(NULL));
}

TEST(ImageFormatsTest, ClipboardPictureFormatByPreference) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(NULL)));
  {
    COleDataSource* src = new COleDataSource;
    src->DelayRenderData(CF_DIB);
    src->DelayRenderData(CF_TEXT);
    COleDataObject data;
    // FALSE means the attached object is not released by data, so data must let go before src
    // drops its reference.
    data.Attach(src->GetDataObject(), FALSE);
    EXPECT_EQ(CF_DIB, FindClipboardImageFormat(&data, 0));
    EXPECT_EQ(CF_DIB, FindClipboardImageFormat(&data, CF_DIB));
    EXPECT_EQ(0, FindClipboardImageFormat(&data, CF_BITMAP));  // asked for but not offered
    EXPECT_EQ(0, FindClipboardImageFormat(&data, CF_TEXT));    // offered but no picture

    src->DelayRenderData(CF_METAFILEPICT, NULL);
    FORMATETC fe = {CF_ENHMETAFILE, NULL, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    src->DelayRenderData(CF_ENHMETAFILE, &fe);
    // The enhanced metafile wins although CF_DIB was offered first, so the order of offering does
    // not decide.
    EXPECT_EQ(CF_ENHMETAFILE, FindClipboardImageFormat(&data, 0));
    data.Release();
    src->ExternalRelease();
  }
  EXPECT_EQ(0, FindClipboardImageFormat(NULL, 0));
  OleUninitialize();
}
