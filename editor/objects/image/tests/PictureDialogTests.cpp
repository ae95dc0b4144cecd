// The picture dialogs and the crop mode: the crop cursor and the cropping
// command's state, the crop dialog's geometry and a scripted run of it, the
// photo variants, and the picture page run in the object property sheet.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/document/tests/DocTestSupport.h"
#include "editor/imaging/DibUtil.h"
#include "editor/imaging/Placeable.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/BitmapObj.h"
#include "editor/objects/image/CropDlg.h"
#include "editor/objects/image/PhotoVariantDlg.h"
#include "editor/objects/image/PicturePage.h"
#include "editor/objects/image/PicturePreview.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

namespace {

// A 24-bit picture w x h: left half red, right half blue.
BYTE* MakeHalves(int w, int h) {
  // Rows of a 24-bit DIB are padded to a multiple of four bytes: a width of 10 takes 30 bytes of
  // pixels and 32 of storage, while 20 needs exactly 60. The allocation below depends on this
  // padded length.
  DWORD row = (DWORD)((w * 3 + 3) & ~3);
  BYTE* p = DibAlloc(54 + row * h);
  MakeHeader24(p, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels are stored blue, green, red, so byte 0 is blue and byte 2 is red. With an odd width
      // the middle column counts as blue, because w / 2 rounds down.
      BYTE* px = GetRow24(p, y) + x * 3;
      px[0] = x < w / 2 ? 0 : 255;
      px[2] = x < w / 2 ? 255 : 0;
    }
  return p;
}

// A placeable metafile picture of one filled rectangle.
BYTE* MakeMetafilePicture() {
  HDC hmdc = CreateMetaFileA(NULL);
  Rectangle(hmdc, 0, 0, 100, 100);
  HMETAFILE hmf = CloseMetaFile(hmdc);
  DWORD cb = 0;
  // The picture is built as a separate block of bytes, so the metafile handle can be deleted
  // before the block is returned.
  BYTE* p = MakePlaceableMetafile(hmf, 1000, 1000, &cb);
  DeleteMetaFile(hmf);
  return p;
}

// A picture object of a w x h DIB placed at (0, 0) in 1/720 inch, five
// units per pixel.
void PlacePicture(CBitmapObj& o, int w, int h) {
  o.ReplaceImageData(MakeHalves(w, h));
  o.m_rect = CRect(0, 0, w * 5, h * 5);
  // The full rectangle is in label units and the crop rectangle in picture pixels. A 20 x 10
  // picture gets 0..100 x 0..50 units and a crop of 0..20 x 0..10, so it starts with nothing
  // cropped away.
  o.m_rcFull = o.m_rect;
  ::SetRect(&o.m_rcCrop, 0, 0, w, h);
}

// Records what an update handler asks for. The value -1 means that the handler never made the
// call, which keeps a missing call apart from a call with 0.
struct CommandState : public CCmdUI {
  int nEnabled = -1, nChecked = -1;
  void Enable(BOOL bOn) override { nEnabled = bOn ? 1 : 0; }
  void SetCheck(int n) override { nChecked = n; }
};

class PictureDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If this assertion fails, SetUp ends before the profile exists. TearDown still runs, and
    // deleting the NULL pointer does nothing.
    ASSERT_TRUE(UseEditorResources());
    m_pProfile = new CDialogTestProfile;
  }
  void TearDown() override { delete m_pProfile; }
  CDialogTestProfile* m_pProfile = NULL;
};

}  // namespace

// ---------------------------------------------------------------------------
// Crop mode

namespace {

// The hot spot of a cursor; (-1, -1) for none.
POINT HotSpot(HCURSOR hCursor) {
  POINT pt = {-1, -1};
  ICONINFO info;
  if (hCursor == NULL || !::GetIconInfo(hCursor, &info)) return pt;
  pt.x = (LONG)info.xHotspot;
  pt.y = (LONG)info.yHotspot;
  // GetIconInfo hands out copies of the bitmaps that the caller has to delete. The colour bitmap
  // is NULL for a monochrome cursor.
  if (info.hbmMask != NULL) ::DeleteObject(info.hbmMask);
  if (info.hbmColor != NULL) ::DeleteObject(info.hbmColor);
  return pt;
}

}  // namespace

TEST_F(PictureDialogTest, CropModeShowsTheCropCursorOnPictureHandlesOnly) {
  // The crop cursor is known by its hot spot, the centre of its cross.
  const POINT kCropHotSpot = {5, 16};
  CBitmapObj o;
  PlacePicture(o, 20, 10);
  POINT pt = {0, 0};
  // The cursor depends on the mode given to the last hit test, so HitTest has to come before
  // GetHandleCursor. Mode 2 gives the crop cursor on a DIB picture, mode 1 the ordinary sizing
  // cursor.
  o.HitTest(pt, NULL, 2);
  EXPECT_EQ(CPoint(kCropHotSpot), CPoint(HotSpot(o.GetHandleCursor(1))));
  EXPECT_EQ(o.GetHandleCursor(8), o.GetHandleCursor(1)) << "loaded once";
  o.HitTest(pt, NULL, 1);
  // LoadCursor returns the same shared handle each time for a system cursor, so comparing handles
  // is enough here.
  EXPECT_EQ(::LoadCursor(NULL, IDC_SIZENWSE), o.GetHandleCursor(1));
  // A metafile picture is not cropped: the usual sizing cursor.
  CBitmapObj m;
  m.ReplaceImageData(MakeMetafilePicture());
  m.HitTest(pt, NULL, 2);
  EXPECT_EQ(::LoadCursor(NULL, IDC_SIZENWSE), m.GetHandleCursor(1));
}

TEST_F(PictureDialogTest, CroppingCommandStateFollowsSelectionAndMode) {
  CBitmapObj dib, meta;
  PlacePicture(dib, 8, 8);
  meta.ReplaceImageData(MakeMetafilePicture());
  CWxObj plain(CRect(0, 0, 10, 10));
  // The check mark needs a picture as the first object and mode 2, whatever the count. Enabling
  // needs exactly one selected object that holds a DIB, whatever the mode. A metafile in mode 2 is
  // therefore checked but disabled, and so are two selected objects with a DIB first.
  const struct {
    CWxObj* pFirst;
    int nCount, nMode, nChecked, nEnabled;
  } cases[] = {{&dib, 1, 2, 1, 1},  {&dib, 1, 0, 0, 1},   {&dib, 2, 2, 1, 0},
               {&meta, 1, 2, 1, 0}, {&plain, 1, 2, 0, 0}, {NULL, 0, 2, 0, 0}};
  for (const auto& c : cases) {
    // A new recorder for each case, so that a result left from the case before cannot satisfy the
    // checks.
    CommandState ui;
    UpdateImageCommandUI(&ui, c.pFirst, c.nCount, c.nMode);
    EXPECT_EQ(c.nChecked, ui.nChecked) << c.nCount << "/" << c.nMode;
    EXPECT_EQ(c.nEnabled, ui.nEnabled) << c.nCount << "/" << c.nMode;
  }
}

// ---------------------------------------------------------------------------
// Crop dialog geometry

TEST_F(PictureDialogTest, CropLayoutShowsSmallPicturesAtOnePixelPerUnitAndReducesLargeOnes) {
  CBitmapObj o;
  PlacePicture(o, 20, 10);  // full picture 100 x 50 units
  ::SetRect(&o.m_rcCrop, 2, 2, 10, 6);
  CCropDlg small(NULL, &o);
  small.Layout(CRect(0, 0, 500, 400));
  // The picture is centred in the frame: (500 - 100) / 2 = 200 and (400 - 50) / 2 = 175. The crop
  // of 2..10 x 2..6 pixels is scaled by five and moved by that origin, so its left edge is 200 + 2
  // * 5 = 210.
  EXPECT_EQ(CRect(200, 175, 300, 225), CRect(small.m_rcPicture));
  EXPECT_EQ(CRect(210, 185, 250, 205), CRect(small.m_rcCrop));
  EXPECT_EQ(CPoint(210, 185), CPoint(small.m_ptA));

  // 1000 x 400 units in a usable area of 400 x 320: reduced by 0.4.
  o.m_rcFull = CRect(0, 0, 1000, 400);
  CCropDlg large(NULL, &o);
  large.Layout(CRect(0, 0, 500, 400));
  // The smaller of 400 / 1000 and 320 / 400 is taken, so both sides fit. The picture becomes 400 x
  // 160 and is centred at (50, 120).
  EXPECT_EQ(CRect(50, 120, 450, 280), CRect(large.m_rcPicture));
  // The scale is in frame pixels per picture pixel: 400 / 20.
  EXPECT_DOUBLE_EQ(20.0, large.m_dScaleX);
}

TEST_F(PictureDialogTest, CropDragsStopAtTheEdgesKeepProportionsAndSlide) {
  CBitmapObj o;
  PlacePicture(o, 20, 10);
  ::SetRect(&o.m_rcCrop, 2, 2, 10, 6);
  CCropDlg dlg(NULL, &o);
  dlg.Layout(CRect(0, 0, 500, 400));  // picture 200..300 x 175..225, crop 210..250 x 185..205

  // A corner dragged past the picture stops at its edge.
  EXPECT_EQ(CCropDlg::DRAG_CORNER_B, dlg.HitTest(CPoint(252, 203)));
  dlg.BeginDrag(CPoint(250, 205));
  // The point is clamped to the picture, here to (300, 225), while the opposite corner stays at
  // (210, 185).
  dlg.DragTo(CPoint(900, 900), FALSE);
  dlg.EndDrag();
  EXPECT_EQ(CRect(210, 185, 300, 225), CRect(dlg.m_rcCrop));
  EXPECT_EQ(1, dlg.m_bChanged);

  // With Shift the proportions of the rectangle at the last release (90 x
  // 40) stay: the larger of the two factors, 30 / 40, sizes both sides.
  dlg.BeginDrag(CPoint(300, 225));
  dlg.DragTo(CPoint(255, 240), FALSE);
  EXPECT_EQ(CRect(210, 185, 255, 225), CRect(dlg.m_rcCrop));
  // The width asks for 45 / 90 and the height for 30 / 40. At 0.75 the sides are 67.5 and 30, and
  // 67.5 is cut to 67. The 45 x 40 rectangle of the previous move does not count as the base,
  // because the button has not been released since.
  dlg.DragTo(CPoint(255, 215), TRUE);
  EXPECT_EQ(CRect(210, 185, 277, 215), CRect(dlg.m_rcCrop));
  dlg.EndDrag();

  // Moved against the left edge, the rectangle slides along it.
  EXPECT_EQ(CCropDlg::DRAG_MOVE, dlg.HitTest(CPoint(230, 195)));
  dlg.BeginDrag(CPoint(230, 195));
  // The pointer has moved by (-130, +5). The left edge can only go from 210 to 200, but the
  // vertical part still applies in full and the size of 67 x 30 is unchanged.
  dlg.DragTo(CPoint(100, 200), FALSE);
  EXPECT_EQ(CRect(200, 190, 267, 220), CRect(dlg.m_rcCrop));
  // Shift moves along the longer direction only (here across), and the
  // right edge stops the rectangle.
  dlg.DragTo(CPoint(260, 190), TRUE);
  // Moves are measured from the press, not from the last position: (+30, -5) from (230, 195). The
  // vertical part is dropped, so the top returns to 185. The right edge would reach 307 and is
  // held at 300, which puts the left at 233.
  EXPECT_EQ(CRect(233, 185, 300, 215), CRect(dlg.m_rcCrop));
  dlg.EndDrag();

  // Back in picture pixels (five frame pixels each).
  EXPECT_EQ(CRect(7, 2, 20, 8), CRect(dlg.GetSourceCrop()));
  // A part thinner than one pixel becomes 0 to 1.
  dlg.m_rcCrop = CRect(201, 190, 202, 210);
  // Edges are rounded to the nearest picture pixel, so 33 / 5 = 6.6 gave 7 above. Here 1 / 5 and 2
  // / 5 both round to 0, and the right edge is pushed out to keep the part one pixel wide.
  RECT rcThin = dlg.GetSourceCrop();
  EXPECT_EQ(0, rcThin.left);
  EXPECT_EQ(1, rcThin.right);
}

namespace {

struct CropScript {
  bool bDrag = true;
  int nResult = IDOK;
};

// Drags corner B of a crop dialog to the picture's bottom-right corner and
// presses OK or Cancel.
void DragCropCorner(CWnd* pWnd, void* pContext) {
  CropScript* s = (CropScript*)pContext;
  CCropDlg* pDlg = DYNAMIC_DOWNCAST(CCropDlg, pWnd);
  // Any other window is cancelled, so that its modal loop ends instead of waiting for input.
  if (pDlg == NULL) {
    pWnd->PostMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  if (s->bDrag) {
    // The corner and the picture rectangle are relative to the crop frame, but the mouse messages
    // go to the dialog. The frame's origin in client coordinates is therefore added to each point.
    RECT rcFrame;
    pDlg->GetDlgItem(IDC_CROP_FRAME)->GetWindowRect(&rcFrame);
    pDlg->ScreenToClient(&rcFrame);
    POINT b = {pDlg->m_ptB.x + rcFrame.left, pDlg->m_ptB.y + rcFrame.top};
    POINT end = {pDlg->m_rcPicture.right + rcFrame.left, pDlg->m_rcPicture.bottom + rcFrame.top};
    // SendMessage returns only after the handler has run, so press, move and release are complete
    // before the dialog is closed below.
    pDlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    pDlg->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
    pDlg->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    pDlg->UpdateWindow();
  }
  pDlg->SendMessage(WM_COMMAND, s->nResult);
}

}  // namespace

// The three runs share one object and depend on their order: the first two must leave the crop at
// 2..10 x 2..6, because the third starts its drag from there.
TEST_F(PictureDialogTest, CropDialogWritesTheCropOnlyAfterADragAndOk) {
  CBitmapObj o;
  PlacePicture(o, 20, 10);
  ::SetRect(&o.m_rcCrop, 2, 2, 10, 6);
  CropScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DragCropCorner, &script);
  {
    script.bDrag = false;
    CCropDlg dlg(NULL, &o);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, dlg.m_bChanged);
    EXPECT_EQ(CRect(2, 2, 10, 6), CRect(o.m_rcCrop));
  }
  {
    // A drag ended with Cancel changes only the dialog's own rectangle, not the object's.
    script.bDrag = true;
    script.nResult = IDCANCEL;
    CCropDlg dlg(NULL, &o);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CRect(2, 2, 10, 6), CRect(o.m_rcCrop));
  }
  {
    script.nResult = IDOK;
    CCropDlg dlg(NULL, &o);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_bChanged);
    // Corner B went to the picture's bottom-right corner, which is (20, 10) in picture pixels. The
    // top-left corner was not dragged and keeps (2, 2).
    EXPECT_EQ(CRect(2, 2, 20, 10), CRect(o.m_rcCrop));
  }
  // The script lives on this function's stack, so the hook has to be taken out before the test
  // returns.
  AfxSetModalDialogHook(pPrev, NULL);
}

// ---------------------------------------------------------------------------
// Photo variants

namespace {

// Carries the wishes for a run in and the findings out. The item count is added to and not reset
// between runs, so it can be compared with 9 only after the first one.
struct PhotoScript {
  CString strCaption;
  int nItems = 0;
  int nPick = 5;
  bool bDoubleClick = false;
  int nKey = 0;  // an arrow key pressed after the pick
  int nAfterKey = -1;
};

void PickPhotoVariant(CWnd* pWnd, void* pContext) {
  PhotoScript* s = (PhotoScript*)pContext;
  CPhotoVariantDlg* pDlg = (CPhotoVariantDlg*)pWnd;
  pDlg->GetWindowText(s->strCaption);
  for (int i = 0; i < CPhotoVariantDlg::kItemCount; ++i)
    if (pDlg->GetItemPicture(i) != NULL) ++s->nItems;
  // The click goes to the centre of the item's rectangle, in the coordinates of the list that
  // receives the message.
  RECT rc = pDlg->GetItemRect(s->nPick);
  LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  CListWnd& list = pDlg->m_list;
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
  if (s->bDoubleClick) {
    // The double click itself answers the dialog with OK, so the hook returns without sending a
    // command of its own.
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
    return;
  }
  if (s->nKey != 0) {
    list.SendMessage(WM_KEYDOWN, (WPARAM)s->nKey, 0);
    // The selection is read before OK, so that a wrong key step can be told from a wrong answer.
    s->nAfterKey = pDlg->GetCurSel();
  }
  pDlg->SendMessage(WM_COMMAND, IDOK);
}

}  // namespace

TEST_F(PictureDialogTest, PhotoVariantsShowNineCorrectionsAndAnswerThePickedIndex) {
  CBitmapObj o;
  PlacePicture(o, 40, 30);
  PhotoScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(PickPhotoVariant, &script);
  int nIndex = -1;
  EXPECT_EQ(IDOK, RunPhotoVariantDialog(&o, &nIndex));
  EXPECT_EQ(5, nIndex);
  EXPECT_EQ(9, script.nItems);
  EXPECT_NE(-1, script.strCaption.Find("Photo correction")) << (LPCSTR)script.strCaption;
  script.nPick = 7;
  script.bDoubleClick = true;
  EXPECT_EQ(IDOK, RunPhotoVariantDialog(&o, &nIndex));
  EXPECT_EQ(7, nIndex);
  // The arrow keys move the selection in the grid of three by three.
  script.bDoubleClick = false;
  struct {
    int nPick, nKey, nExpected;
  } keys[] = {{4, VK_RIGHT, 5}, {4, VK_UP, 1}, {4, VK_DOWN, 7}, {3, VK_LEFT, 2}};
  // Items are numbered row by row: left and right change the index by 1, up and down by 3. Left
  // from item 3, the start of the second row, goes to item 2 at the end of the first.
  for (const auto& k : keys) {
    script.nPick = k.nPick;
    script.nKey = k.nKey;
    EXPECT_EQ(IDOK, RunPhotoVariantDialog(&o, &nIndex));
    EXPECT_EQ(k.nExpected, script.nAfterKey) << k.nKey;
    EXPECT_EQ(k.nExpected, nIndex);
  }
  AfxSetModalDialogHook(pPrev, NULL);
}

TEST_F(PictureDialogTest, PhotoVariantItemsKeepThePictureProportions) {
  CBitmapObj o;
  PlacePicture(o, 40, 10);
  CPhotoVariantDlg dlg(NULL, &o);
  // The selection starts at the variant the object already has, before the dialog has any window.
  EXPECT_EQ(o.m_nPhotoIndex, dlg.m_nSelected);
  EXPECT_EQ(-1, dlg.ItemFromPoint(CPoint(-5, -5)));
  // The smaller of 60 / 40 and 60 / 10 applies, so 40 x 10 grows by 1.5 to 60 x 15.
  SIZE fit = FitSizeKeepingProportions(40, 10, 60, 60);
  EXPECT_EQ(60, fit.cx);
  EXPECT_EQ(15, fit.cy);
}

// ---------------------------------------------------------------------------
// Picture page

TEST_F(PictureDialogTest, PageListsEffectsByPictureAndShortensLongNames) {
  int ids[8];
  const int kAll[] = {36211, 36213, 36212, 36215, 36214, 36216, 36217};
  ASSERT_EQ(7, CPicturePage::GetEffectChoices(FALSE, TRUE, ids));
  // The order is part of the check. The list does not run in numeric order, and the page test
  // below picks an effect by its index in it.
  EXPECT_EQ(0, memcmp(kAll, ids, sizeof(kAll)));
  EXPECT_EQ(6, CPicturePage::GetEffectChoices(FALSE, FALSE, ids));
  ASSERT_EQ(2, CPicturePage::GetEffectChoices(TRUE, TRUE, ids));
  EXPECT_EQ(36211, ids[0]);
  EXPECT_EQ(36215, ids[1]);

  // Eighteen characters are kept whole. With nineteen, the first fourteen are followed by three
  // dots and the last three characters.
  EXPECT_STREQ("abcdefghijklmn.png", CPicturePage::ShortenSourceName("abcdefghijklmn.png"));
  EXPECT_STREQ("abcdefghijklmn...png", CPicturePage::ShortenSourceName("abcdefghijklmno.png"));
}

TEST_F(PictureDialogTest, PageEffectsResetTheAdjustmentsAndTurnTransparencyOff) {
  CBitmapObj o;
  PlacePicture(o, 20, 10);
  o.m_bTransparent = 1;
  CPicturePage page(&o);
  page.SetEffect(ID_EFFECT_MONOCHROME);
  EXPECT_EQ(95, page.m_copy.m_nBrightness);
  EXPECT_EQ(10, page.m_copy.m_nContrast);
  EXPECT_EQ(0, page.m_copy.m_bTransparent);
  // Switched on again because the effect before has just cleared it. Otherwise the check after the
  // next effect would hold without that effect doing anything.
  page.SetTransparent(TRUE);
  page.SetEffect(ID_EFFECT_SEPIA);
  EXPECT_EQ(50, page.m_copy.m_nBrightness);
  EXPECT_EQ(50, page.m_copy.m_nContrast);
  EXPECT_EQ(0, page.m_copy.m_bTransparent);
  page.SetTransparent(TRUE);
  // The contrast of 130 is limited to 100. An adjustment turns transparency off as well, both in
  // the copy and in the page's own flag.
  page.SetAdjustment(70, 130);
  EXPECT_EQ(70, page.m_copy.m_nBrightness);
  EXPECT_EQ(100, page.m_copy.m_nContrast);
  EXPECT_EQ(0, page.m_bTransparent);
  // Nothing reaches the object itself.
  EXPECT_EQ(1, o.m_bTransparent);
  EXPECT_EQ(ID_EFFECT_NONE, o.m_nEffect);

  // Cropping off sets the shape back to the rectangle.
  page.SetCropping(TRUE);
  page.SetCropShape(3);
  page.SetCropping(FALSE);
  EXPECT_EQ(0, page.m_copy.m_nCropShape);

  // A metafile's copy is not cropped and draws its frame by copying.
  CBitmapObj m;
  m.ReplaceImageData(MakeMetafilePicture());
  m.m_bCropping = 1;
  CPicturePage metaPage(&m);
  EXPECT_EQ(0, metaPage.m_copy.m_bCropping);
  EXPECT_EQ(13, metaPage.m_copy.m_nRop);
}

TEST_F(PictureDialogTest, NewCropKeepsTheShownPartInPlace) {
  CBitmapObj o;
  PlacePicture(o, 20, 10);  // full picture 0..100 x 0..50
  o.m_bCropping = 1;
  ::SetRect(&o.m_rcCrop, 4, 2, 12, 8);
  o.m_rect = o.GetCropOnLabel();  // 20..60 x 10..40
  CPicturePage page(&o);
  // The old crop is saved before it is overwritten, since the move is worked out from the
  // difference between the two.
  RECT rcOld = page.m_copy.m_rcCrop;
  ::SetRect(&page.m_copy.m_rcCrop, 10, 4, 20, 10);
  // At five units per pixel the new crop measures 50 x 30 and would lie at (50, 20) on the old
  // full picture. The shown part has to keep its corner at (20, 10), so the full picture moves by
  // (-30, -10).
  page.MoveAfterCropChange(rcOld);
  EXPECT_EQ(CRect(20, 10, 70, 40), CRect(page.m_copy.m_rect));
  EXPECT_EQ(CRect(-30, -10, 70, 40), CRect(page.m_copy.m_rcFull));
  EXPECT_EQ(CRect(page.m_copy.m_rect), CRect(page.m_copy.GetCropOnLabel()));
}

namespace {

// The starting values are mostly the opposite of what a working page reports, so a hook that finds
// no page does not pass by accident. Where a test expects the starting values themselves, it must
// check bFound first.
struct PageScript {
  bool bFound = false;
  bool bRegisterVisible = true;
  bool bCropEnabled = false, bTransparentEnabled = false, bResetEnabled = false, bEffectEnabled = false;
  bool bPreview = false;
  int nEffects = 0;
  int nBrightnessSlider = -1;
  int nPressed = PSBTN_CANCEL;
  int nSelectEffect = -1;  // an effect list index chosen before closing
};

void InspectPicturePage(CWnd* pWnd, void* pContext) {
  PageScript* s = (PageScript*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  if (pSheet == NULL) return;
  CPicturePage* pPage = DYNAMIC_DOWNCAST(CPicturePage, pSheet->GetPage(0));
  s->bFound = pPage != NULL && pPage->m_hWnd != NULL;
  if (s->bFound) {
    s->bRegisterVisible = pPage->GetDlgItem(IDC_PICTURE_REGISTER)->IsWindowVisible() != 0;
    s->bCropEnabled = pPage->GetDlgItem(IDC_PICTURE_CROP_ON)->IsWindowEnabled() != 0;
    s->bTransparentEnabled = pPage->GetDlgItem(IDC_PICTURE_TRANSPARENT)->IsWindowEnabled() != 0;
    s->bResetEnabled = pPage->GetDlgItem(IDC_PICTURE_RESET)->IsWindowEnabled() != 0;
    s->bEffectEnabled = pPage->GetDlgItem(IDC_PICTURE_EFFECT)->IsWindowEnabled() != 0;
    s->nEffects = (int)pPage->SendDlgItemMessage(IDC_PICTURE_EFFECT, CB_GETCOUNT, 0, 0);
    s->nBrightnessSlider = pPage->m_brightness.GetPos();
    // Paints the page at once, so that the preview is asked for after drawing and not before.
    pPage->UpdateWindow();
    s->bPreview = pPage->GetBasePreview() != NULL;
    if (s->nSelectEffect >= 0) {
      pPage->SendDlgItemMessage(IDC_PICTURE_EFFECT, CB_SETCURSEL, s->nSelectEffect, 0);
      // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand to make
      // the page act on it.
      pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICTURE_EFFECT, CBN_SELCHANGE),
                         (LPARAM)pPage->GetDlgItem(IDC_PICTURE_EFFECT)->m_hWnd);
    }
  }
  // Pressed whether or not the page was found, so that the sheet closes and EditProperties
  // returns.
  pSheet->PressButton(s->nPressed);
}

class PicturePageDocTest : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    ASSERT_TRUE(UseEditorResources());
    m_pProfile = new CDialogTestProfile;
    m_pDoc = new CWxDoc;
  }
  void TearDown() override {
    // The document goes before the profile and the base fixture, the reverse of the order in
    // SetUp.
    delete m_pDoc;
    delete m_pProfile;
    DocTestBase::TearDown();
  }
  CDialogTestProfile* m_pProfile = NULL;
  CWxDoc* m_pDoc = NULL;
};

}  // namespace

TEST_F(PicturePageDocTest, PropertiesRunThePicturePageAndTakeTheCopyOnOk) {
  CBitmapObj o;
  PlacePicture(o, 40, 20);
  o.m_nBrightness = 70;
  o.m_bTransparent = 1;
  // The object only points to the document. It is destroyed at the end of the test body, before
  // TearDown deletes the document.
  o.m_pDocument = m_pDoc;
  PageScript script;
  script.nSelectEffect = 1;  // greyscale
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(InspectPicturePage, &script);
  // The first run closes with the script's default, Cancel, after the effect has been chosen. It
  // shows that the choice changed only the page's copy.
  BOOL bResult = o.EditProperties();
  ASSERT_TRUE(script.bFound);
  EXPECT_FALSE(bResult);
  EXPECT_EQ(ID_EFFECT_NONE, o.m_nEffect) << "Cancel leaves the picture alone";
  EXPECT_EQ(1, o.m_bTransparent);
  EXPECT_FALSE(script.bRegisterVisible) << "no clip-art folder is set";
  EXPECT_TRUE(script.bCropEnabled && script.bTransparentEnabled && script.bResetEnabled && script.bEffectEnabled);
  EXPECT_EQ(70, script.nBrightnessSlider);
  EXPECT_TRUE(script.bPreview);
  // Without a stamp sheet of the "5" series the photo correction is not
  // offered.
  EXPECT_EQ(6, script.nEffects);

  script.nPressed = PSBTN_OK;
  EXPECT_TRUE(o.EditProperties());
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(ID_EFFECT_GREY, o.m_nEffect);
  // Choosing the effect has reset the brightness from 70 to 50 and switched transparency off, and
  // OK brings both into the object together with the effect.
  EXPECT_EQ(50, o.m_nBrightness);
  EXPECT_EQ(0, o.m_bTransparent);
  // Taking over the copy must leave the object attached to its document.
  EXPECT_EQ(m_pDoc, o.m_pDocument);
}

TEST_F(PicturePageDocTest, MetafilePictureDisablesCropEffectsAndReset) {
  CBitmapObj m(CRect(0, 0, 720, 720));
  m.ReplaceImageData(MakeMetafilePicture());
  m.m_rcFull = m.m_rect;
  m.m_pDocument = m_pDoc;
  PageScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(InspectPicturePage, &script);
  m.EditProperties();
  AfxSetModalDialogHook(pPrev, NULL);
  // Has to stop the test here: the four enabled flags start as false, so the checks below would
  // also hold if the page had never been reached.
  ASSERT_TRUE(script.bFound);
  EXPECT_FALSE(script.bCropEnabled);
  EXPECT_FALSE(script.bTransparentEnabled);
  EXPECT_FALSE(script.bResetEnabled);
  EXPECT_FALSE(script.bEffectEnabled);
  EXPECT_TRUE(script.bPreview) << "the metafile is drawn into the preview";
}
