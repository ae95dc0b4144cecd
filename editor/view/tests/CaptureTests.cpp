// The screen capture: its geometry (band, height snap, loupe placement), the
// click and drag state machine with the picture it hands over as CF_DIB, and
// the loupe showing the snapshot's black border near a screen edge.
#include <gtest/gtest.h>

#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/CaptureWnd.h"

namespace {

class CaptureTest : public EdProfileTest {};

// The DIB header of what the capture hands over.
BITMAPINFOHEADER CapturedHeader(CCaptureWnd& wnd, SIZE_T* pcb) {
  BITMAPINFOHEADER bih = {};
  COleDataObject data;
  CLIPFORMAT cf = 0;
  if (!wnd.GetCaptureData(&data, &cf)) return bih;
  EXPECT_EQ(CF_DIB, cf);
  HGLOBAL h = data.GetGlobalData(CF_DIB);
  if (h != NULL) {
    *pcb = ::GlobalSize(h);
    memcpy(&bih, ::GlobalLock(h), sizeof(bih));
    ::GlobalUnlock(h);
    ::GlobalFree(h);
  }
  data.Release();
  return bih;
}

}  // namespace

TEST(CaptureGeometryTest, ShiftSnapsTheHeightToTheNearestOnTheScreen) {
  const int snaps[3] = {360, 720, 1440};
  const struct {
    POINT anchor, pt;
    SIZE screen;
    LONG y;
  } cases[] = {{{500, 100}, {500, 700}, {1280, 1024}, 820},    // 720 is nearest
               {{500, 100}, {500, 700}, {1280, 800}, 460},     // 820 is off the screen
               {{500, 900}, {500, 300}, {1280, 1024}, 180},    // upward
               {{500, 100}, {1500, 700}, {1280, 1024}, 700}};  // pointer off the screen: unchanged
  for (const auto& c : cases) EXPECT_EQ(c.y, SnapCaptureHeight(c.anchor, c.pt, c.screen, snaps, 3).y) << c.y;
}

TEST(CaptureGeometryTest, LoupeAvoidsTheEdgesAndTheBand) {
  const SIZE loupe = {104, 104}, screen = {1280, 1024};
  const RECT none = {0, 0, 0, 0};
  const struct {
    POINT pt;
    int nQuadrant;
  } cases[] = {{{10, 10}, 0}, {{1270, 10}, 1}, {{10, 1010}, 2}, {{1270, 1010}, 3}};
  for (const auto& c : cases) {
    POINT pos;
    int q = -1;
    ASSERT_TRUE(CaptureLoupeAt(c.pt, loupe, screen, none, &pos, &q));
    EXPECT_EQ(c.nQuadrant, q) << c.pt.x << "," << c.pt.y;
  }
  // Inside a band the loupe must lie wholly inside it less 4 pixels.
  RECT band = {0, 0, 1000, 1000};
  POINT pos;
  int q = -1;
  EXPECT_TRUE(CaptureLoupeAt(POINT{100, 100}, loupe, screen, band, &pos, &q));
  EXPECT_EQ(0, q);
  RECT thin = {50, 50, 150, 60};
  EXPECT_FALSE(CaptureLoupeAt(POINT{100, 55}, loupe, screen, thin, &pos, &q)) << "every place crosses the band";
  EXPECT_FALSE(CaptureLoupeFits(RECT{96, 59, 200, 163}, screen, thin));
  EXPECT_FALSE(CaptureLoupeAt(POINT{-1, 5}, loupe, screen, none, &pos, &q));
  SIZE s = CaptureBitmapSize(RECT{100, 100, 300, 150}, RECT{0, 0, 1280, 1024}, NULL);
  EXPECT_EQ(201, s.cx);
  EXPECT_EQ(51, s.cy);
}

TEST_F(CaptureTest, ClickMoveClickCapturesAPictureOf201By51) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  {
    CCaptureWnd wnd(NULL);
    SIZE_T cb = 0;
    EXPECT_EQ(0, CapturedHeader(wnd, &cb).biWidth) << "nothing before a capture";
    wnd.LeftDown(POINT{100, 100});
    wnd.LeftUp(POINT{100, 100});  // a click starts the band
    EXPECT_EQ(1, wnd.m_nState);
    wnd.MouseMove(POINT{300, 150}, FALSE);
    wnd.LeftDown(POINT{300, 150});
    EXPECT_EQ(1, wnd.m_nResult);
    BITMAPINFOHEADER bih = CapturedHeader(wnd, &cb);
    EXPECT_EQ(201, bih.biWidth);
    EXPECT_EQ(51, bih.biHeight);
    EXPECT_EQ(24, bih.biBitCount);
    EXPECT_EQ(0u, bih.biCompression);
    EXPECT_EQ((DWORD)(((201 * 24 + 31) / 32) * 4 * 51), bih.biSizeImage);
    EXPECT_GE(cb, (SIZE_T)(40 + bih.biSizeImage));
  }
  {
    // Press, drag with Alt (the whole band moves), release.
    CCaptureWnd wnd(NULL);
    wnd.LeftDown(POINT{10, 10});
    wnd.MouseMove(POINT{60, 40}, FALSE);
    wnd.MouseMove(POINT{80, 50}, TRUE);
    EXPECT_EQ(CRect(30, 20, 80, 50), CRect(wnd.m_rcBand));
    wnd.LeftUp(POINT{80, 50});
    EXPECT_EQ(1, wnd.m_nResult);
  }
  {
    // Escape or the right button first drops the band, then ends.
    CCaptureWnd wnd(NULL);
    wnd.LeftDown(POINT{10, 10});
    wnd.MouseMove(POINT{60, 40}, FALSE);
    wnd.KeyDown(VK_ESCAPE);
    EXPECT_EQ(0, wnd.m_nState);
    EXPECT_TRUE(::IsRectEmpty(&wnd.m_rcBand));
    EXPECT_EQ(-1, wnd.m_nResult);
    wnd.RightUp();
    EXPECT_EQ(2, wnd.m_nResult);
  }
  {
    // Shift snaps the height while it is held.
    CCaptureWnd wnd(NULL);
    wnd.m_nSnaps[0] = 36, wnd.m_nSnaps[1] = 72, wnd.m_nSnaps[2] = 144;
    wnd.LeftDown(POINT{10, 10});
    wnd.MouseMove(POINT{60, 70}, FALSE);
    wnd.KeyDown(VK_SHIFT);
    EXPECT_EQ(82, wnd.m_rcBand.bottom);
    wnd.KeyUp(VK_SHIFT);
    EXPECT_EQ(70, wnd.m_rcBand.bottom);
  }
  ::OleUninitialize();
}

TEST_F(CaptureTest, LoupeNearAnEdgeShowsTheBlackBorder) {
  const int W = 400, H = 300;
  HDC hScreen = ::GetDC(NULL);
  HDC hSnap = ::CreateCompatibleDC(hScreen);
  HBITMAP hSnapshot = ::CreateCompatibleBitmap(hScreen, W + 32, H + 32);
  HGDIOBJ o1 = ::SelectObject(hSnap, hSnapshot);
  ::PatBlt(hSnap, 0, 0, W + 32, H + 32, BLACKNESS);
  ::PatBlt(hSnap, 16, 16, W, H, WHITENESS);
  ::SelectObject(hSnap, o1);
  HDC hOut = ::CreateCompatibleDC(hScreen);
  HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, W, H);
  ::ReleaseDC(NULL, hScreen);
  HGDIOBJ o2 = ::SelectObject(hOut, hCanvas);
  CCaptureLoupe loupe;
  loupe.m_hSnapshot = hSnapshot;
  ASSERT_TRUE(loupe.LoadBitmaps());
  ASSERT_GT(loupe.m_size.cx, 99);
  CDC* pDC = CDC::FromHandle(hOut);
  // At (5, 5) the 33 x 33 square reaches 11 pixels into the border: the
  // lens shows black at its left and white at its right.
  loupe.m_nQuadrant = 0;
  loupe.Draw(pDC, POINT{9, 9}, POINT{5, 5});
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hOut, 9 + 30, 9 + 58));
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hOut, 9 + 70, 9 + 58));
  // Far from the edges the same place of the lens is white.
  loupe.Draw(pDC, POINT{204, 104}, POINT{200, 100});
  EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(hOut, 204 + 30, 104 + 58));
  loupe.m_hSnapshot = NULL;
  ::SelectObject(hOut, o2);
  ::DeleteObject(hCanvas);
  ::DeleteDC(hOut);
  ::DeleteDC(hSnap);
  ::DeleteObject(hSnapshot);
}
