// Device contexts drawing into a DIB section: pixels, mapping modes,
// coordinate conversion and separate output/attribute DCs.
#include <gtest/gtest.h>

#include "platform/framework/include/afxwin.h"

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
class CDibCanvas {
 public:
  CDibCanvas(int cx, int cy) : m_cx(cx), m_cy(cy) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = cx;
    // A negative height puts the top row first in memory, so At can index rows by y directly.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // Sets m_pBits to the pixel memory, which belongs to the bitmap and is valid only as long as
    // the bitmap exists.
    m_bitmap.Attach(::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0));
    m_dc.CreateCompatibleDC(NULL);
    m_pOld = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
  }
  // The bitmap must be out of the DC before the members are destroyed, because GDI doesn't delete
  // a bitmap that is still selected.
  ~CDibCanvas() { m_dc.SelectObject(m_pOld); }
  // The pixel as COLORREF, read from the bits (not through GDI).
  COLORREF At(int x, int y) {
    ::GdiFlush();
    // Rows of 32-bit pixels need no padding, so a row is exactly m_cx values. In a canvas 32 wide,
    // (20, 5) is element 180.
    DWORD v = m_pBits[y * m_cx + x];
    // The DIB keeps red in the third byte and COLORREF keeps it in the lowest, so red and blue
    // change places.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOld;
  DWORD* m_pBits = NULL;
  int m_cx, m_cy;
};

}  // namespace

TEST(WinGdi, ShapesTextAndPixelsLandInTheDibSection) {
  CDibCanvas canvas(32, 32);
  CDC& dc = canvas.m_dc;
  CBrush red(RGB(255, 0, 0));
  CPen bluePen(PS_SOLID, 1, RGB(0, 0, 255));
  CBrush* pOldBrush = dc.SelectObject(&red);
  CPen* pOldPen = dc.SelectObject(&bluePen);
  // The right and bottom edges are excluded, so the outline runs from 2 to 11: (11, 7) is blue and
  // (12, 12) stays white.
  dc.Rectangle(2, 2, 12, 12);  // blue outline, red inside
  dc.MoveTo(0, 31);
  // LineTo leaves out its end point, so x = 32 is needed to colour the row up to x = 31.
  dc.LineTo(32, 31);
  dc.SetPixel(20, 5, RGB(0, 128, 0));
  dc.FillSolidRect(CRect(24, 24, 28, 28), RGB(1, 2, 3));
  // The old objects go back in before red and bluePen are destroyed, which happens ahead of the
  // canvas and its DC.
  dc.SelectObject(pOldBrush);
  dc.SelectObject(pOldPen);

  EXPECT_EQ(RGB(0, 0, 255), canvas.At(2, 2));
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(11, 7));
  EXPECT_EQ(RGB(255, 0, 0), canvas.At(6, 6));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(12, 12));
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(17, 31));
  EXPECT_EQ(RGB(0, 128, 0), canvas.At(20, 5));
  EXPECT_EQ(RGB(1, 2, 3), canvas.At(27, 27));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(28, 28));
  EXPECT_EQ(RGB(0, 128, 0), dc.GetPixel(20, 5));
}

TEST(WinGdi, MappingModeScalesDrawingAndConversions) {
  CDibCanvas canvas(20, 20);
  CDC& dc = canvas.m_dc;
  // The mode comes first, because the extents can be set freely only in this kind of mode. With
  // 100 units on 20 pixels, five units make one pixel.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(20, 20);
  // Covers the pixels 10 to 19 across and 0 to 9 down, so (9, 0) and (10, 10) lie just outside.
  dc.FillSolidRect(CRect(50, 0, 100, 50), RGB(0, 255, 0));
  EXPECT_EQ(RGB(0, 255, 0), canvas.At(10, 0));
  EXPECT_EQ(RGB(0, 255, 0), canvas.At(19, 9));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(9, 0));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(10, 10));

  CPoint pt(50, 50);
  dc.LPtoDP(&pt);
  EXPECT_EQ(CPoint(10, 10), pt);
  dc.DPtoLP(&pt);
  EXPECT_EQ(CPoint(50, 50), pt);
  CSize size(100, 35);
  dc.LPtoDP(&size);
  // A size is only scaled: 100 / 5 = 20 and 35 / 5 = 7.
  EXPECT_EQ(CSize(20, 7), size);
  CRect rc(0, 0, 20, 20);
  dc.DPtoLP(&rc);
  EXPECT_EQ(CRect(0, 0, 100, 100), rc);

  // A viewport origin shifts device coordinates only.
  dc.SetViewportOrg(5, 5);
  CPoint origin(0, 0);
  dc.LPtoDP(&origin);
  EXPECT_EQ(CPoint(5, 5), origin);

  // Himetric: 2540 units are one inch of the device.
  CDibCanvas c2(4, 4);
  CSize hm(2540, 2540);
  c2.m_dc.HIMETRICtoDP(&hm);
  EXPECT_EQ(c2.m_dc.GetDeviceCaps(LOGPIXELSX), hm.cx);
}

TEST(WinGdi, AttributeAndOutputDcAreKeptApart) {
  CDibCanvas out(10, 10);
  CDibCanvas attr(10, 10);
  CDC dc;
  dc.SetOutputDC(out.m_dc.m_hDC);
  dc.SetAttribDC(attr.m_dc.m_hDC);
  // Settings reach both; queries answer from the attribute DC.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(2, 2);
  dc.SetViewportExt(1, 1);
  EXPECT_EQ(MM_ANISOTROPIC, ::GetMapMode(out.m_dc.m_hDC));
  EXPECT_EQ(MM_ANISOTROPIC, ::GetMapMode(attr.m_dc.m_hDC));
  ::SetViewportOrgEx(attr.m_dc.m_hDC, 3, 0, NULL);
  // The origin of 3 was set directly on the attribute DC, without going through dc. The answer (3,
  // 0) can therefore come only from that DC.
  CPoint pt(0, 0);
  dc.LPtoDP(&pt);
  EXPECT_EQ(CPoint(3, 0), pt);
  // Drawing goes to the output DC only.
  dc.SetPixel(0, 0, RGB(9, 9, 9));
  EXPECT_EQ(RGB(9, 9, 9), out.At(0, 0));
  EXPECT_EQ(RGB(255, 255, 255), attr.At(0, 0));
  // Both handles belong to the canvases. They are released here so that the destructor of dc
  // doesn't delete a DC it doesn't own.
  dc.ReleaseOutputDC();
  dc.ReleaseAttribDC();
}

TEST(WinGdi, EnhancedMetafileReplaysIntoTheDib) {
  CMetaFileDC meta;
  ASSERT_TRUE(meta.CreateEnhanced(NULL, NULL, NULL, NULL));
  meta.FillSolidRect(CRect(0, 0, 5, 5), RGB(200, 0, 0));
  // Closing the recording passes the metafile handle to the caller, who has to delete it after
  // playing.
  HENHMETAFILE hEmf = meta.CloseEnhanced();
  ASSERT_NE(hEmf, (HENHMETAFILE)NULL);
  CDibCanvas canvas(10, 10);
  CRect rcPlay(0, 0, 10, 10);
  // The picture is stretched to fill rcPlay, and (2, 2) lies well inside the recorded rectangle.
  canvas.m_dc.PlayMetaFile(hEmf, &rcPlay);
  ::DeleteEnhMetaFile(hEmf);
  EXPECT_EQ(RGB(200, 0, 0), canvas.At(2, 2));
}

TEST(WinGdi, FromHandleGivesOneTemporaryObjectUntilIdle) {
  HPEN hPen = (HPEN)::GetStockObject(BLACK_PEN);
  CGdiObject* p1 = CGdiObject::FromHandle(hPen);
  ASSERT_NE(p1, (CGdiObject*)NULL);
  EXPECT_TRUE(p1->IsKindOf(RUNTIME_CLASS(CPen)));
  EXPECT_EQ(p1, CGdiObject::FromHandle(hPen));
  // Deletes the temporary wrappers, so p1 must not be used after this call.
  AfxDeleteTempObjects();
  // The stock pen itself survives the temporary object.
  EXPECT_EQ((DWORD)OBJ_PEN, ::GetObjectType(hPen));
  // A NULL object answers NULL handles.
  CDC* volatile pNull = NULL;
  EXPECT_EQ((HDC)NULL, pNull->GetSafeHdc());
  CWnd* volatile pNoWnd = NULL;
  EXPECT_EQ((HWND)NULL, pNoWnd->GetSafeHwnd());
}
