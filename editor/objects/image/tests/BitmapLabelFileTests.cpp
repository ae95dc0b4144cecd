// A photo placed on a label, turned, cropped to an ellipse and made partly
// transparent, survives saving the label file and opening it again: the
// reopened label draws the same pixels.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/image/BitmapObj.h"

namespace {

class BitmapLabelFile : public DocTestBase {};

// The object drawn at one device pixel per layout unit on grey.
std::vector<DWORD> DrawPixels(CBitmapObj* pObj, int cx, int cy) {
  BITMAPINFO bi;
  memset(&bi, 0, sizeof(bi));
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = cx;
  // Top-down rows of 32-bit pixels carry no padding, so pixel (x, y) is pBits[y * cx + x].
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  DWORD* pBits = NULL;
  HDC hdc = CreateCompatibleDC(NULL);
  HBITMAP hbm = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, (void**)&pBits, NULL, 0);
  HGDIOBJ hOld = SelectObject(hdc, hbm);
  // This grey marks untouched pixels; the test counts everything else as ink.
  for (int i = 0; i < cx * cy; ++i) pBits[i] = 0x00C0C0C0;
  {
    CDC dc;
    dc.Attach(hdc);
    pObj->Draw(&dc, 0);
    // The context is still needed below, so the CDC must give it up before its destructor runs.
    dc.Detach();
  }
  GdiFlush();
  // The pixels are copied out because deleting the bitmap frees pBits.
  std::vector<DWORD> pixels(pBits, pBits + cx * cy);
  SelectObject(hdc, hOld);
  DeleteObject(hbm);
  DeleteDC(hdc);
  return pixels;
}

}  // namespace

TEST_F(BitmapLabelFile, PhotoDrawsTheSamePixelsAfterSaveAndOpen) {
  char full[MAX_PATH];
  // The fixture path is relative, so the test must run in the folder that holds wximgimp_fixtures.
  ASSERT_NE(0u, GetFullPathNameA("wximgimp_fixtures\\photo.jpg", MAX_PATH, full, NULL));
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(full)) << "fixture missing: " << full;

  CWxDoc* pDoc = new CWxDoc;
  CBitmapObj* pPhoto = new CBitmapObj(CRect(0, 0, 100, 100));
  ASSERT_TRUE(pPhoto->LoadImageFile(full, FALSE));
  ASSERT_TRUE(pPhoto->Rotate(90));
  // One layout unit per pixel, so that drawing copies without stretching.
  SIZE nat = pPhoto->GetNaturalSize();
  pPhoto->m_rcFull = CRect(0, 0, nat.cx, nat.cy);
  pPhoto->m_bCropping = 1;
  pPhoto->m_nCropShape = 1;
  // An eighth is cut from each side: a width of 800 keeps 100 to 700.
  pPhoto->m_rcCrop = CRect(nat.cx / 8, nat.cy / 8, nat.cx - nat.cx / 8, nat.cy - nat.cy / 8);
  // Set last, because the label rectangle follows from the full and crop rectangles above.
  pPhoto->m_rect = pPhoto->GetCropOnLabel();
  pPhoto->m_bTransparent = 1;
  pPhoto->m_crTransparent = RGB(255, 255, 255);
  pDoc->AddObject(pPhoto, FALSE, NULL);
  // Drawn before the document is deleted, as pPhoto is not used after that.
  std::vector<DWORD> before = DrawPixels(pPhoto, nat.cx, nat.cy);
  std::string path = TempPath("photo.lbl");
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pLoaded->GetObjectList()->GetCount());
  CBitmapObj* pBack = DYNAMIC_DOWNCAST(CBitmapObj, pLoaded->GetObjectList()->GetHeadObj());
  ASSERT_NE(nullptr, pBack);
  EXPECT_EQ(90, pBack->m_nAngle);
  EXPECT_EQ(1, pBack->m_nCropShape);
  EXPECT_NE(nullptr, pBack->GetJpegBytes()) << "the photo is stored as its JPEG file";
  std::vector<DWORD> after = DrawPixels(pBack, nat.cx, nat.cy);
  ASSERT_EQ(before.size(), after.size());
  size_t nDiffer = 0, nInk = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) ++nDiffer;
    // Two blank drawings would also match, so the ink is counted as well.
    if (before[i] != 0x00C0C0C0) ++nInk;
  }
  EXPECT_EQ(0u, nDiffer);
  // The ellipse spans three quarters of each side and covers about 0.75 x 0.75 x 0.785 = 0.44 of
  // the canvas. A third leaves room for white pixels that are not drawn.
  EXPECT_GT(nInk, before.size() / 3) << "the photo was drawn";
  delete pLoaded;
}
