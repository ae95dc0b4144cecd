// Icon buttons judged by the pixels they leave in a memory DC: the strip
// cut into pictures with the button face see-through, the table of a dialog
// (missing controls skipped), owner-drawn painting enabled and disabled,
// with and without a caption, static pictures, strip copies, masked icons
// and the face shades.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/objects/image/IconButtons.h"

namespace {

// The test program's strip: four 16 x 16 pictures on button-face grey with
// an 8 x 8 square at (4, 4) in red, green, blue and magenta.
const UINT kStrip = 31801;
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A 32-bit memory DC filled with white.
class CMemoryCanvas {
 public:
  CMemoryCanvas(int cx, int cy) : m_cx(cx), m_cy(cy) {
    HDC hScreen = ::GetDC(NULL);
    m_hdc = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    m_hbm = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    ::ReleaseDC(NULL, hScreen);
    m_hOld = ::SelectObject(m_hdc, m_hbm);
    RECT rc = {0, 0, cx, cy};
    ::FillRect(m_hdc, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  }
  ~CMemoryCanvas() {
    ::SelectObject(m_hdc, m_hOld);
    ::DeleteObject(m_hbm);
    ::DeleteDC(m_hdc);
  }
  HDC dc() const { return m_hdc; }
  COLORREF At(int x, int y) const {
    ::GdiFlush();
    return ::GetPixel(m_hdc, x, y) & 0xFFFFFF;
  }
  // Bounding box of the pixels of that colour, empty when there are none.
  CRect BoxOf(COLORREF cr) const {
    CRect box(0, 0, 0, 0);
    BOOL bAny = FALSE;
    for (int y = 0; y < m_cy; y++)
      for (int x = 0; x < m_cx; x++)
        if (At(x, y) == cr) {
          if (!bAny) box = CRect(x, y, x + 1, y + 1);
          box.left = std::min(box.left, (LONG)x);
          box.top = std::min(box.top, (LONG)y);
          box.right = std::max(box.right, (LONG)(x + 1));
          box.bottom = std::max(box.bottom, (LONG)(y + 1));
          bAny = TRUE;
        }
    return box;
  }

 private:
  int m_cx, m_cy;
  HDC m_hdc;
  HBITMAP m_hbm;
  HGDIOBJ m_hOld;
};

// A hidden parent window with child controls, standing in for a dialog.
class IconButtons : public testing::Test {
 protected:
  void SetUp() override {
    HWND hParent = ::CreateWindowA("STATIC", "dialog", WS_POPUP, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hParent);
    m_parent.Attach(hParent);
  }
  void TearDown() override {
    HWND hParent = m_parent.Detach();
    if (hParent != NULL) ::DestroyWindow(hParent);
  }
  HWND AddControl(const char* pszClass, const char* pszText, DWORD dwStyle, int nId) {
    return ::CreateWindowA(pszClass, pszText, WS_CHILD | dwStyle, 0, 0, 60, 30, m_parent.m_hWnd, (HMENU)(INT_PTR)nId,
                           NULL, NULL);
  }
  // Paints the button as the dialog would ask for it, into a 60 x 30 canvas.
  void Paint(CIconButton& button, CMemoryCanvas& canvas, UINT nState) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)button.GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = nState;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = canvas.dc();
    dis.rcItem = {0, 0, 60, 30};
    button.DrawItem(&dis);
  }
  CWnd m_parent;
};

TEST_F(IconButtons, SquareStripGivesFourSeeThroughPictures) {
  CImageList images;
  ASSERT_TRUE(LoadButtonImageList(kStrip, 0, images));
  EXPECT_EQ(4, images.GetImageCount());
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images.m_hImageList, &cx, &cy));
  EXPECT_EQ(16, cx);
  EXPECT_EQ(16, cy);
  // The grey face of the strip is transparent: the white canvas shows
  // through everywhere but the square.
  CMemoryCanvas canvas(16, 16);
  ASSERT_TRUE(ImageList_Draw(images.m_hImageList, 2, canvas.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(0, 0));
  EXPECT_EQ(CRect(4, 4, 12, 12), canvas.BoxOf(kBlue));
}

TEST_F(IconButtons, TableSkipsMissingControlsAndSetsTheOthers) {
  AddControl("BUTTON", "Go", BS_OWNERDRAW, 1001);
  AddControl("BUTTON", "Plain", BS_PUSHBUTTON | BS_BITMAP, 1003);
  AddControl("STATIC", "", SS_LEFT, 1004);
  static const ICON_BUTTON_ENTRY kTable[] = {{1001, 0, 1}, {1002, 1, 1}, {1003, 2, 0}};
  CIconButtonArray buttons;
  buttons.Create(&m_parent, kTable, 3, kStrip, 4);
  ASSERT_NE(nullptr, buttons.GetImageList());
  EXPECT_EQ(4, buttons.GetImageList()->GetImageCount());
  ASSERT_EQ(3, buttons.GetButtonCount());
  // Row 0: the owner-drawn control is ours, with the picture's size.
  EXPECT_EQ(buttons.GetButton(0), CWnd::FromHandlePermanent(::GetDlgItem(m_parent.m_hWnd, 1001)));
  EXPECT_EQ(CSize(16, 16), buttons.GetButton(0)->GetPictureSize());
  // Row 1 names no control: skipped.
  EXPECT_EQ(nullptr, buttons.GetButton(1)->m_hWnd);
  // Row 2: a plain button becomes an icon button showing the picture.
  HWND hPlain = ::GetDlgItem(m_parent.m_hWnd, 1003);
  EXPECT_EQ(buttons.GetButton(2), CWnd::FromHandlePermanent(hPlain));
  LONG style = ::GetWindowLongA(hPlain, GWL_STYLE);
  EXPECT_TRUE(style & BS_ICON);
  EXPECT_FALSE(style & BS_BITMAP);
  EXPECT_NE(nullptr, buttons.GetButton(2)->GetFaceIcon());
  EXPECT_EQ(buttons.GetButton(2)->GetFaceIcon(), (HICON)::SendMessageA(hPlain, BM_GETIMAGE, IMAGE_ICON, 0));

  // Static pictures reuse the loaded strip.
  static const ICON_BUTTON_ENTRY kStatics[] = {{1004, 3, 0}, {1005, 0, 0}};
  buttons.SetStaticIcons(&m_parent, kStatics, 2, 0, 0);
  HWND hStatic = ::GetDlgItem(m_parent.m_hWnd, 1004);
  EXPECT_EQ(SS_ICON, ::GetWindowLongA(hStatic, GWL_STYLE) & 0xF);
  EXPECT_NE(nullptr, (HICON)::SendMessageA(hStatic, STM_GETICON, 0, 0));
}

TEST_F(IconButtons, OwnerDrawnPainting) {
  AddControl("BUTTON", "", BS_OWNERDRAW, 1001);
  AddControl("BUTTON", "Go", BS_OWNERDRAW, 1002);
  CImageList images;
  ASSERT_TRUE(LoadButtonImageList(kStrip, 4, images));
  CIconButton empty, captioned;
  ASSERT_TRUE(SubclassIconButton(empty, 1001, &m_parent, &images, 0, TRUE));
  ASSERT_TRUE(SubclassIconButton(captioned, 1002, &m_parent, &images, 0, TRUE));

  // Show caption set, but no text: the picture is centred in the content
  // rectangle (4, 4)-(56, 26): picture at (22, 7), its square at (26, 11).
  {
    CMemoryCanvas canvas(60, 30);
    Paint(empty, canvas, 0);
    EXPECT_EQ(CRect(26, 11, 34, 19), canvas.BoxOf(kRed));
  }
  // Pushed: everything one pixel right and down.
  {
    CMemoryCanvas canvas(60, 30);
    Paint(empty, canvas, ODS_SELECTED);
    EXPECT_EQ(CRect(27, 12, 35, 20), canvas.BoxOf(kRed));
  }
  // Disabled: the picture is drawn greyed, its own colour nowhere.
  {
    CMemoryCanvas canvas(60, 30);
    Paint(empty, canvas, ODS_DISABLED);
    EXPECT_TRUE(canvas.BoxOf(kRed).IsRectEmpty());
    // Something greyed is still drawn where the square was.
    EXPECT_NE(canvas.At(2 + 26, 2 + 11), canvas.At(27, 4));
  }
  // With a caption the picture starts at the content's left edge and the
  // caption lies to its right.
  {
    CMemoryCanvas canvas(60, 30);
    Paint(captioned, canvas, 0);
    EXPECT_EQ(CRect(8, 11, 16, 19), canvas.BoxOf(kRed));
    COLORREF crText = ::GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF;
    CRect text = canvas.BoxOf(crText);
    // The frame's dark edge may share the text colour; look inside it.
    BOOL bTextRightOfPicture = FALSE;
    for (int y = 6; y < 24 && !bTextRightOfPicture; y++)
      for (int x = 22; x < 54; x++)
        if (canvas.At(x, y) == crText) bTextRightOfPicture = TRUE;
    EXPECT_TRUE(bTextRightOfPicture) << text.left;
  }
  // A face colour paints the button in it.
  {
    captioned.SetFaceColor(RGB(255, 255, 192));
    CMemoryCanvas canvas(60, 30);
    Paint(captioned, canvas, 0);
    EXPECT_EQ(RGB(255, 255, 192), canvas.At(5, 27));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(0, 0));  // outer top-left: level 255
    EXPECT_EQ(ShadeColor(RGB(255, 255, 192), 0), canvas.At(59, 29));
  }
}

TEST(IconButtonHelpers, ShadeColor) {
  struct Case {
    COLORREF cr;
    int nLevel;
    COLORREF expected;
  } cases[] = {
      {RGB(128, 64, 200), 192, RGB(128, 64, 200)},   // the colour itself
      {RGB(128, 64, 200), 0, RGB(0, 0, 0)},          // level 0: black
      {RGB(128, 64, 200), 255, RGB(255, 255, 255)},  // white
      {RGB(200, 100, 50), 224, RGB(228, 179, 154)},  // rounded products
      {RGB(192, 192, 192), 128, RGB(128, 128, 128)},
      // A dark colour at a dark level stays black instead of wrapping round
      // to a light grey.
      {RGB(20, 20, 20), 128, RGB(0, 0, 0)},
      {RGB(20, 40, 255), 128, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cr << " level " << std::dec << c.nLevel);
    EXPECT_EQ(c.expected, ShadeColor(c.cr, c.nLevel));
  }
}

TEST(IconButtonHelpers, StripCopiesAndMaskedIcons) {
  HBITMAP hStrip = (HBITMAP)::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(kStrip), IMAGE_BITMAP, 0, 0, 0);
  ASSERT_NE(nullptr, hStrip);
  CBitmap picture;
  ASSERT_TRUE(CopyStripImage(hStrip, picture, 2, 4, 0));
  BITMAP bm = {};
  ::GetObject((HBITMAP)picture, sizeof(bm), &bm);
  EXPECT_EQ(16, bm.bmWidth);
  EXPECT_EQ(16, bm.bmHeight);
  {
    CMemoryCanvas canvas(16, 16);
    HDC hSrc = ::CreateCompatibleDC(canvas.dc());
    HGDIOBJ hOld = ::SelectObject(hSrc, (HBITMAP)picture);
    ::BitBlt(canvas.dc(), 0, 0, 16, 16, hSrc, 0, 0, SRCCOPY);
    ::SelectObject(hSrc, hOld);
    ::DeleteDC(hSrc);
    EXPECT_EQ(CRect(4, 4, 12, 12), canvas.BoxOf(kBlue));
  }
  // A given picture width; a strip too narrow for picture n.
  CBitmap wide;
  EXPECT_TRUE(CopyStripImage(hStrip, wide, 1, 0, 32));
  CBitmap none;
  EXPECT_FALSE(CopyStripImage(hStrip, none, 4, 4, 0));
  EXPECT_FALSE(CopyStripImage(hStrip, none, 2, 0, 32));
  EXPECT_EQ(nullptr, none.m_hObject);

  // The strip's grey becomes see-through in the icon.
  HICON hIcon = CreateMaskedIcon(hStrip, RGB(0xC0, 0xC0, 0xC0));
  ASSERT_NE(nullptr, hIcon);
  {
    CMemoryCanvas canvas(64, 16);
    ASSERT_TRUE(::DrawIconEx(canvas.dc(), 0, 0, hIcon, 64, 16, 0, NULL, DI_NORMAL));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(20, 14));
    EXPECT_EQ(CRect(4, 4, 12, 12), canvas.BoxOf(kRed));
    EXPECT_EQ(CRect(36, 4, 44, 12), canvas.BoxOf(kBlue));
  }
  ::DestroyIcon(hIcon);
  EXPECT_EQ(nullptr, CreateMaskedIcon(NULL, 0));
  ::DeleteObject(hStrip);
}

}  // namespace
