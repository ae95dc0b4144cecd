// A bitmap picture put on the system clipboard and read by a second process
// of this test program, which pastes it into a picture of its own and writes
// the CF_DIB bytes it got as a ".bmp" file for an independent decoder
// (check_clipboard_dib.py, run after this program).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/tests/SecondProcessSupport.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

namespace {

const char kClipChildEnv[] = "WX_PICTURE_CLIP_CHILD";
const int kClipWidth = 23;  // odd: the rows carry padding
const int kClipHeight = 9;

// Pixel (x, y), y from the top, of the picture the first process copies; the
// decoder script computes the same colours.
COLORREF ClipColour(int x, int y) { return RGB((x * 11 + y * 3) & 0xFF, (y * 29 + 5) & 0xFF, (x * 7 + 100) & 0xFF); }

BYTE* MakeClipDib() {
  DWORD row = (DWORD)((kClipWidth * 3 + 3) & ~3);
  BYTE* p = DibAlloc(54 + row * kClipHeight);
  MakeHeader24(p, kClipWidth, kClipHeight);
  for (int y = 0; y < kClipHeight; ++y)
    for (int x = 0; x < kClipWidth; ++x) {
      BYTE* px = p + 54 + (kClipHeight - 1 - y) * row + x * 3;
      COLORREF c = ClipColour(x, y);
      px[0] = GetBValue(c);
      px[1] = GetGValue(c);
      px[2] = GetRValue(c);
    }
  return p;
}

}  // namespace

// The second process: the clipboard holds CF_DIB and the enhanced metafile is
// not offered; the picture pastes with the first process's pixels, and the
// raw CF_DIB block goes to a file behind a file header built here by hand.
TEST(BitmapClipboardChild, ReadsThePictureOfTheFirstProcess) {
  ASSERT_TRUE(getenv(kClipChildEnv) != NULL) << "run only by BitmapClipboard.SecondProcessReadsTheDib";
  OleScope ole;
  ASSERT_TRUE(ole.ok);
  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  ASSERT_TRUE(data.IsDataAvailable(CF_DIB));
  CBitmapObj pasted;
  EXPECT_EQ(CF_DIB, (CLIPFORMAT)pasted.QueryInfo(2, 0, &data));
  ASSERT_TRUE(pasted.PasteData(&data, 0));
  ASSERT_EQ(BMPOBJ_KIND_DIB, pasted.GetImageKind());
  SIZE nat = pasted.GetNaturalSize();
  EXPECT_EQ(kClipWidth, nat.cx);
  EXPECT_EQ(kClipHeight, nat.cy);

  HGLOBAL h = data.GetGlobalData(CF_DIB);
  ASSERT_TRUE(h != NULL);
  SIZE_T cb = ::GlobalSize(h);
  const BYTE* p = (const BYTE*)::GlobalLock(h);
  ASSERT_TRUE(p != NULL);
  const DWORD kRow = (DWORD)((kClipWidth * 3 + 3) & ~3);
  ASSERT_GE(cb, (SIZE_T)(40 + kRow * kClipHeight));
  BYTE fileHeader[14] = {'B', 'M'};
  DWORD dwFileSize = (DWORD)(14 + 40 + kRow * kClipHeight), dwOffset = 54;
  memcpy(fileHeader + 2, &dwFileSize, 4);
  memcpy(fileHeader + 10, &dwOffset, 4);
  FILE* f = fopen(ProgramFolderFile("clipboard_dib_check.bmp"), "wb");
  ASSERT_TRUE(f != NULL);
  fwrite(fileHeader, 1, sizeof(fileHeader), f);
  fwrite(p, 1, 40 + kRow * kClipHeight, f);
  fclose(f);
  ::GlobalUnlock(h);
  ::GlobalFree(h);
}

TEST(BitmapClipboard, SecondProcessReadsTheDib) {
  OleScope ole;
  ASSERT_TRUE(ole.ok);
  ::DeleteFileA(ProgramFolderFile("clipboard_dib_check.bmp"));
  CBitmapObj o(CRect(0, 0, 460, 180));
  o.ReplaceImageData(MakeClipDib());
  COleDataSource* pSource = new COleDataSource;
  ASSERT_TRUE(o.CopyToDataSource(pSource, 0));
  pSource->SetClipboard();  // the clipboard owns the source now
  EXPECT_EQ(0u, RunSecondProcess("BitmapClipboardChild.*", kClipChildEnv));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(ProgramFolderFile("clipboard_dib_check.bmp")));
  ::OleSetClipboard(NULL);
}
