// The hover button: the rounded hit test, the hot state ended by the hover
// timer, and the hot and pressed drawing checked by pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/ui/HoverButton.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/PixelCanvasSupport.h"

namespace {

const UINT kHoverId = 1002;
const COLORREF kImageColor = RGB(255, 0, 0);

class HoverButton : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dlg.Create(31002, NULL));
    m_dlg.SetWindowPos(NULL, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // One solid 16 x 16 image (0) and a green one (1).
    ASSERT_TRUE(m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0));
    for (COLORREF cr : {kImageColor, RGB(0, 255, 0)}) {
      CPixelCanvas canvas(16, 16, cr);
      CBitmap bm;
      bm.Attach(::CreateCompatibleBitmap(canvas.DC()->GetSafeHdc(), 16, 16));
      CDC dc;
      dc.CreateCompatibleDC(NULL);
      HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), bm.GetSafeHandle());
      ::BitBlt(dc.GetSafeHdc(), 0, 0, 16, 16, canvas.DC()->GetSafeHdc(), 0, 0, SRCCOPY);
      ::SelectObject(dc.GetSafeHdc(), hOld);
      ASSERT_GE(m_images.Add(&bm, RGB(1, 2, 3)), 0);
    }
  }
  void TearDown() override {
    m_button.DestroyWindow();
    m_dlg.DestroyWindow();
  }
  void Subclass(int nHot, BYTE nCaptionMode) {
    HOVER_BUTTON_INFO info = {(int)kHoverId, 0, (signed char)nHot, 0, nCaptionMode};
    ASSERT_TRUE(m_button.SubclassItem(&m_images, info, &m_dlg));
  }
  // The owner-draw call on a 60 x 40 item.
  void Draw(CPixelCanvas& canvas, UINT nState) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = kHoverId;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = nState;
    dis.hwndItem = m_button.m_hWnd;
    dis.hDC = canvas.DC()->GetSafeHdc();
    dis.rcItem = CRect(0, 0, 60, 40);
    m_button.DrawItem(&dis);
  }
  CDialog m_dlg;
  CImageList m_images;
  CHoverButton m_button;
};

}  // namespace

TEST_F(HoverButton, SubclassingMakesAnOwnerDrawnButtonWithTheImageSize) {
  Subclass(0, HOVER_CAPTION_NONE);
  EXPECT_EQ((DWORD)BS_OWNERDRAW, m_button.GetStyle() & (BS_TYPEMASK | BS_ICON | BS_BITMAP));
  EXPECT_EQ(16, m_button.m_cxImage);
  EXPECT_EQ(16, m_button.m_cyImage);
  CHoverButton other;
  HOVER_BUTTON_INFO missing = {4711, 0, 0, 0, 0};
  EXPECT_FALSE(other.SubclassItem(&m_images, missing, &m_dlg));
}

TEST_F(HoverButton, OnlyTheRoundedShapeIsHot) {
  Subclass(0, HOVER_CAPTION_NONE);
  CRect rc;
  m_button.GetWindowRect(&rc);
  struct Case {
    CPoint pt;
    LRESULT nHit;
  } cases[] = {
      {rc.TopLeft(), HTNOWHERE},  // corner outside the 7 x 7 rounding
      {CPoint(rc.right - 1, rc.bottom - 1), HTNOWHERE},
      {CPoint(rc.left + 4, rc.top + 4), HTCLIENT},
      {CPoint(rc.left, rc.CenterPoint().y), HTCLIENT},  // the straight edge
      {rc.CenterPoint(), HTCLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pt.x - rc.left << "," << c.pt.y - rc.top);
    LRESULT nHit = m_button.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y));
    EXPECT_EQ(c.nHit, nHit);
    // The cursor message with that hit code makes the button hot only
    // inside the shape.
    m_button.SendMessage(WM_SETCURSOR, (WPARAM)m_button.m_hWnd, MAKELPARAM(nHit, WM_MOUSEMOVE));
    EXPECT_EQ(c.nHit == HTCLIENT, m_button.IsHot() != FALSE);
  }
}

TEST_F(HoverButton, TheTimerEndsTheHotStateWhenThePointerHasLeft) {
  Subclass(0, HOVER_CAPTION_NONE);
  ::SetCursorPos(5, 5);  // far from the button
  m_button.SendMessage(WM_SETCURSOR, (WPARAM)m_button.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  ASSERT_TRUE(m_button.IsHot());
  EXPECT_EQ(CHoverButton::kTimerId, m_button.m_nTimer);
  EXPECT_FALSE(m_button.SetHot(TRUE));  // unchanged
  DWORD dwStart = ::GetTickCount();
  while (m_button.IsHot() && ::GetTickCount() - dwStart < 3000) {
    PumpDialogMessages();
    ::Sleep(10);
  }
  EXPECT_FALSE(m_button.IsHot());
  EXPECT_EQ(0u, m_button.m_nTimer);
  // Hiding clears it too; not while the button holds the capture.
  m_button.SetHot(TRUE);
  m_button.ShowWindow(SW_HIDE);
  EXPECT_FALSE(m_button.IsHot());
  m_button.SetCapture();
  EXPECT_FALSE(m_button.SetHot(TRUE));
  ::ReleaseCapture();
}

TEST_F(HoverButton, PressingMovesTheFaceThreeAndTheContentTwoPixels) {
  Subclass(1, HOVER_CAPTION_NONE);
  m_button.SetWindowText("&Open");  // mode 0 never draws it
  const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE), crShadow = ::GetSysColor(COLOR_BTNSHADOW),
                 crOutline = ::GetSysColor(COLOR_3DDKSHADOW);
  ASSERT_NE(crShadow, crOutline);
  ASSERT_NE(crFace, crShadow);
  struct Case {
    const char* name;
    BOOL bHot;
    UINT nState;
    int nFaceTop, nFaceBottom;  // outline rows at x = 30
    COLORREF crBelow;           // the row under the face (38): shadow or face
    CPoint ptImage;
    COLORREF crImage;
  } cases[] = {
      {"cold", FALSE, 0, -1, -1, crFace, CPoint(22, 12), kImageColor},
      {"hot", TRUE, 0, 0, 36, crShadow, CPoint(22, 12), RGB(0, 255, 0)},
      {"pressed", FALSE, ODS_SELECTED, 3, 39, crFace, CPoint(24, 14), RGB(0, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_button.m_bHot = c.bHot;
    CPixelCanvas canvas(60, 40, RGB(1, 1, 1));
    ASSERT_TRUE(canvas.Ok());
    Draw(canvas, c.nState);
    if (c.nFaceTop >= 0) {
      EXPECT_EQ(crOutline, canvas.At(30, c.nFaceTop));
      EXPECT_EQ(crOutline, canvas.At(30, c.nFaceBottom));
      EXPECT_EQ(crFace, canvas.At(30, c.nFaceTop + 1));
    } else {
      EXPECT_EQ(0, canvas.Count(crOutline));
    }
    if (c.nFaceTop != 0) {
      EXPECT_EQ(crFace, canvas.At(30, 1));
    }
    if (c.nFaceBottom != 39) {
      EXPECT_EQ(c.crBelow, canvas.At(30, 38));
    }
    // The 16 x 16 picture centred on the content rectangle.
    EXPECT_EQ(c.crImage, canvas.At(c.ptImage.x, c.ptImage.y));
    EXPECT_EQ(c.crImage, canvas.At(c.ptImage.x + 15, c.ptImage.y + 15));
    EXPECT_NE(c.crImage, canvas.At(c.ptImage.x - 1, c.ptImage.y));
    EXPECT_NE(c.crImage, canvas.At(c.ptImage.x, c.ptImage.y - 1));
    EXPECT_EQ(256, canvas.Count(c.crImage));
    // Nothing but face, frame and picture: the caption was not drawn.
    int nOther = 60 * 40 - canvas.Count(crFace) - canvas.Count(crShadow) - canvas.Count(crOutline) - 256;
    EXPECT_EQ(0, nOther);
  }
}

TEST_F(HoverButton, ACaptionBesideThePictureStartsAfterIt) {
  Subclass(0, HOVER_CAPTION_BESIDE);
  m_button.SetWindowText("Open");
  CPixelCanvas canvas(60, 40, RGB(1, 1, 1));
  Draw(canvas, 0);
  // The picture moves to the content's left edge; the text lies to its
  // right, inside the content rectangle.
  EXPECT_EQ(kImageColor, canvas.At(4, 12));
  const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
  int nLeft = 60, nRight = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      COLORREF cr = canvas.At(x, y);
      if (cr != crFace && cr != kImageColor) {
        nLeft = std::min(nLeft, x);
        nRight = std::max(nRight, x);
      }
    }
  EXPECT_GE(nLeft, 4 + 16 + 2);
  EXPECT_LT(nRight, 56);
  EXPECT_GT(nRight, nLeft);
}
