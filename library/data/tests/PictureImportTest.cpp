// Picture import through WxImgImp: pictures written by Pillow, compared
// pixel by pixel with Pillow's own pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/data/ContentsDB.h"
#include "library/data/tests/LibTestFixture.h"

namespace {

class PictureImportTest : public LibTest {
 protected:
  std::string Fixture(const char* name) {
    char path[MAX_PATH];
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return std::string(path) + "\\library_fixtures\\" + name;
  }
  // Pixels of a bitmap as RGB rows, top row first.
  static std::string Pixels(HBITMAP h, int* pw, int* ph) {
    BITMAP bm = {};
    ::GetObject(h, sizeof(bm), &bm);
    *pw = bm.bmWidth;
    *ph = bm.bmHeight;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for the rows from the top down, the order of the expected file.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so the buffer is exactly width x height x 4 bytes.
    bi.bmiHeader.biBitCount = 32;
    std::vector<BYTE> bits((size_t)bm.bmWidth * bm.bmHeight * 4);
    HDC dc = ::GetDC(NULL);
    ::GetDIBits(dc, h, 0, bm.bmHeight, bits.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, dc);
    std::string rgb;
    // Each pixel is stored as blue, green, red and an unused byte; the order is turned round and
    // the fourth dropped. A 7 x 5 picture goes from 140 bytes to 105.
    for (size_t i = 0; i < bits.size(); i += 4) {
      rgb += (char)bits[i + 2];
      rgb += (char)bits[i + 1];
      rgb += (char)bits[i];
    }
    return rgb;
  }
};

TEST_F(PictureImportTest, FileTypesAsTabled) {
  // Only the text after the last dot of the file name counts, in either case. No extension, an
  // unknown one or a dot at the very end gives -1.
  const struct {
    const char* name;
    int index;
  } cases[] = {{"photo.JPEG", 6}, {"anim.gif", 3}, {"noext", -1}, {"a.b\\c.Png", 7},
               {"x.lbi", 11},     {"x.dib", 5},    {"x.txt", -1}, {"x.bmp.", -1}};
  for (const auto& c : cases) EXPECT_EQ(c.index, CContentsDB::GetFileTypeIndex(c.name)) << c.name;
}

TEST_F(PictureImportTest, ImportsPillowPicturesPixelExact) {
  const std::string expected = ReadFile(Fixture("pic.rgb"));
  // ReadFile returns an empty string for a missing file, so absent fixtures stop the test here and
  // not as a pixel mismatch.
  ASSERT_EQ(7u * 5u * 3u, expected.size()) << "fixtures missing";
  CContentsDB db;
  ASSERT_TRUE(db.LoadImageImport());
  for (const char* name : {"pic.png", "pic.bmp", "pic.tif", "pic.BMP.dib"}) {
    SCOPED_TRACE(name);
    // The caller owns the returned bitmap and deletes it at the end of each round.
    HBITMAP h = db.ImportPicture(NULL, Fixture(name).c_str());
    ASSERT_NE(nullptr, h);
    int w = 0, ht = 0;
    EXPECT_EQ(expected, Pixels(h, &w, &ht));
    EXPECT_EQ(7, w);
    EXPECT_EQ(5, ht);
    ::DeleteObject(h);
  }
  // Kinds without a filter and missing files give nothing.
  EXPECT_EQ(nullptr, db.ImportPicture(NULL, Fixture("pic.gif").c_str()));
  EXPECT_EQ(nullptr, db.ImportPicture(NULL, Fixture("none.png").c_str()));
  // A file that is no picture behind a picture extension.
  WriteFile(Work() + "\\fake.png", "not a picture");
  EXPECT_EQ(nullptr, db.ImportPicture(NULL, (Work() + "\\fake.png").c_str()));
}

}  // namespace
