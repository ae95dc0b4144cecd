// One print road of pictures: a picture cropped to a library shape with a
// visible frame, printed on Wine's PostScript driver into a file, which
// check_picture_print.py rasterises with ghostscript and reads pixel by
// pixel. The printer is installed in a prefix of its own.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "editor/document/tests/DocTestSupport.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/printing/tests/FilePrintSupport.h"
#include "platform/framework/tests/PostScriptPrinterSupport.h"

namespace {

const char kPictureFilePrinter[] = "WX Picture File Printer";
const char kPictureFileDriver[] = "WX Picture PostScript";

// A 24-bit packed DIB of one colour.
BYTE* MakeSolidDib(int w, int h, COLORREF cr) {
  const DWORD row = (DWORD)((w * 3 + 3) & ~3);
  BYTE* p = DibAlloc(54 + row * h);
  MakeHeader24(p, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* px = p + 54 + y * row + x * 3;
      px[0] = GetBValue(cr), px[1] = GetGValue(cr), px[2] = GetRValue(cr);
    }
  return p;
}

}  // namespace

class PicturePrintRoad : public DocTestBase {};

TEST_F(PicturePrintRoad, CroppedPictureIsFramedAlongItsShape) {
  ASSERT_TRUE(BindContentsData()) << "KLTdata.dll must lie beside the tests";
  char szPpd[MAX_PATH];
  GetFullPathNameA("picture_file_printer.ppd", MAX_PATH, szPpd, NULL);
  ASSERT_EQ("", InstallPostScriptPrinter(kPictureFilePrinter, kPictureFileDriver, szPpd, kFilePrinterPpd));
  HDC hDC = ::CreateDCA(NULL, kPictureFilePrinter, NULL, NULL);
  ASSERT_NE(nullptr, hDC);
  const int nDpi = ::GetDeviceCaps(hDC, LOGPIXELSX);
  ASSERT_GT(nDpi, 0);

  // A blue picture cropped to the diamond (library shape 1) with a red
  // frame 20 units wide, one and a half inches square.
  CBitmapObj picture(Rc(720, 720, 1800, 1800));
  picture.ReplaceImageData(MakeSolidDib(120, 120, RGB(0, 0, 255)));
  picture.m_rcFull = picture.m_rect;
  picture.m_rcCrop = Rc(0, 0, 120, 120);
  picture.m_bCropping = 1;
  picture.m_nCropShape = 2;
  picture.m_logpen.lopnStyle = PS_SOLID;
  picture.m_logpen.lopnWidth.x = picture.m_logpen.lopnWidth.y = 20;
  picture.m_logpen.lopnColor = RGB(255, 0, 0);

  ASSERT_NO_FATAL_FAILURE(
      PrintPageToFile(hDC, "pictures", "picture_print\\label.ps", [&](CDC* pDC) { picture.Draw(pDC, 0x20020); }));
  const int nOffsetX = ::GetDeviceCaps(hDC, PHYSICALOFFSETX), nOffsetY = ::GetDeviceCaps(hDC, PHYSICALOFFSETY);
  ::DeleteDC(hDC);

  // For the reader: the resolution, the printable corner on the paper in
  // dots, and the picture's rectangle in 1/720 inch.
  FILE* f = fopen("picture_print/expected.txt", "w");
  ASSERT_NE(nullptr, f);
  fprintf(f, "%d %d %d\n", nDpi, nOffsetX, nOffsetY);
  fprintf(f, "picture %ld %ld %ld %ld\n", picture.m_rect.left, picture.m_rect.top, picture.m_rect.right,
          picture.m_rect.bottom);
  fclose(f);
}
