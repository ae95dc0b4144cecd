/*
 * Draws push buttons that carry a picture and an optional caption, and puts pictures from the same
 * kind of strip on static controls. A strip is loaded with its four base greys replaced by the
 * system's button colours, then cut into an image list whose see-through colour is the button
 * face. An owner-drawn button keeps only a pointer to that list and paints from it in DrawItem;
 * other button types get an icon made from it and paint themselves. The array class owns the list,
 * the buttons and the static icons. The list has to be loaded before the buttons are set up,
 * because they read the picture size at that moment.
 */
#include "editor/objects/image/IconButtons.h"

#include <algorithm>
#include <string.h>

#include "editor/ui/BitmapUtil.h"

namespace {

// Vertical placement bits of a button's style.
const int kIconAlignTop = 0x400;     // BS_TOP (also part of BS_VCENTER)
const int kIconAlignBottom = 0x800;  // BS_BOTTOM
// The picture moves this far from its centre when the caption is above or
// below it.
const int kCaptionPictureShift = 6;

// A colour in 0x00RRGGBB pixel order (32-bit DIB) from a COLORREF.
DWORD IconPixelOf(COLORREF cr) { return ((DWORD)GetRValue(cr) << 16) | ((DWORD)GetGValue(cr) << 8) | GetBValue(cr); }

// Bit depth of a bitmap resource, 0 when it cannot be read.
int GetResourceBitCount(HINSTANCE hInst, UINT nId) {
  // A bitmap resource starts directly with its info header, without the file header of a .bmp
  // file, so the depth can be read without creating a bitmap.
  HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nId), (LPCSTR)RT_BITMAP);
  if (hRes == NULL || ::SizeofResource(hInst, hRes) < sizeof(BITMAPINFOHEADER)) return 0;
  HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
  const BYTE* p = hGlobal != NULL ? (const BYTE*)::LockResource(hGlobal) : NULL;
  if (p == NULL) return 0;
  BITMAPINFOHEADER bih;
  memcpy(&bih, p, sizeof(bih));
  return bih.biBitCount;
}

// Replaces the four strip colours by the system's button colours pixel by
// pixel; used for true-colour strips, which have no colour table to map.
void MapSysColorPixels(HBITMAP hbm) {
  BITMAP bm = {};
  if (!::GetObject(hbm, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for rows from top to bottom. The same header serves the read and the
  // write back, so each pixel returns to its place.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels((size_t)bm.bmWidth * (size_t)bm.bmHeight);
  HDC hdc = ::GetDC(NULL);
  if (::GetDIBits(hdc, hbm, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS) == bm.bmHeight) {
    const DWORD from[4] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
    const DWORD to[4] = {IconPixelOf(::GetSysColor(COLOR_BTNTEXT)), IconPixelOf(::GetSysColor(COLOR_BTNSHADOW)),
                         IconPixelOf(::GetSysColor(COLOR_BTNFACE)), IconPixelOf(::GetSysColor(COLOR_BTNHIGHLIGHT))};
    for (DWORD& px : pixels) {
      // The top byte of a 32-bit pixel is not part of the colour and is masked off before
      // comparing. The comparison uses this saved value, so a colour just written is not matched
      // against the table again.
      DWORD c = px & 0xFFFFFF;
      for (int i = 0; i < 4; i++) {
        if (c == from[i]) {
          px = to[i];
          break;
        }
      }
    }
    ::SetDIBits(hdc, hbm, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
  }
  ::ReleaseDC(NULL, hdc);
}

// The strip with the system's button colours in place of its own.
HBITMAP LoadStripBitmap(UINT nBitmapId) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapId), RT_BITMAP);
  int nBits = GetResourceBitCount(hInst, nBitmapId);
  if (nBits == 0) return NULL;
  HINSTANCE hOld = AfxGetResourceHandle();
  // The strip may live in another module than the current resource handle, so the handle is
  // switched for this call only and put back straight after, also when the load fails.
  AfxSetResourceHandle(hInst);
  HBITMAP hbm = LoadSysColorBitmap(nBitmapId);
  AfxSetResourceHandle(hOld);
  if (hbm != NULL && nBits > 8) MapSysColorPixels(hbm);
  return hbm;
}

// A rectangle of the size centred in rc.
CRect CentreIconRect(const RECT& rc, int cx, int cy) {
  // A size larger than rc gives a negative offset, so the result sticks out on both sides: 16 wide
  // in a 10 wide rc starts 3 to the left of it.
  int x = rc.left + ((rc.right - rc.left) - cx) / 2;
  int y = rc.top + ((rc.bottom - rc.top) - cy) / 2;
  return CRect(x, y, x + cx, y + cy);
}

}  // namespace

// ---------------------------------------------------------------------------
// Free functions

COLORREF ShadeColor(COLORREF crColor, int nLevel) {
  // Level 0 needs its own case: the formula below scales the distance to 255, which is 0 for a
  // white component, so white would stay white instead of turning black.
  if (nLevel == 0) return 0;
  int components[3] = {GetRValue(crColor), GetGValue(crColor), GetBValue(crColor)};
  for (int& c : components) {
    // MulDiv rounds; dark colours at low levels would fall below 0, and they
    // are held at 0 rather than wrapping round to a light value.
    int v = c + ::MulDiv(255 - c, nLevel - 192, 63);
    c = v < 0 ? 0 : (v > 255 ? 255 : v);
  }
  return RGB(components[0], components[1], components[2]);
}

BOOL LoadButtonImageList(UINT nBitmapId, int nCount, CImageList& imageList) {
  // The old pictures go first, so after any failure the list has no handle, which is what the
  // drawing code tests for.
  imageList.DeleteImageList();
  HBITMAP hbm = LoadStripBitmap(nBitmapId);
  if (hbm == NULL) return FALSE;
  BITMAP bm = {};
  ::GetObject(hbm, sizeof(bm), &bm);
  // A count of 0 or less: square pictures.
  if (nCount <= 0) nCount = bm.bmHeight > 0 ? bm.bmWidth / bm.bmHeight : 0;
  // With a count of 0, a strip of 96 by 16 gives 6 pictures of 16 by 16. A strip narrower than the
  // count gives a width of 0 and fails below.
  int cx = nCount > 0 ? bm.bmWidth / nCount : 0;
  BOOL bOk = FALSE;
  if (cx > 0 && imageList.Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, nCount, nCount)) {
    // Loading has already turned the strip's 0xC0C0C0 into the button face colour, so that is the
    // colour to mask out here. Masking with the original grey would miss it under other colour
    // schemes.
    bOk = ImageList_AddMasked(imageList.m_hImageList, hbm, ::GetSysColor(COLOR_BTNFACE)) >= 0;
    if (!bOk) imageList.DeleteImageList();
  }
  ::DeleteObject(hbm);
  return bOk;
}

// The caller owns the returned icon and keeps ownership of hBitmap. The bitmap must not be
// selected into another device context, since it is selected into one here.
HICON CreateMaskedIcon(HBITMAP hBitmap, COLORREF crTransparent) {
  BITMAP bm = {};
  if (hBitmap == NULL || !::GetObject(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return NULL;
  int cx = bm.bmWidth, cy = bm.bmHeight;
  HDC hScreen = ::GetDC(NULL);
  HDC hSrc = ::CreateCompatibleDC(hScreen);
  HDC hMaskDC = ::CreateCompatibleDC(hScreen);
  HDC hColorDC = ::CreateCompatibleDC(hScreen);
  HBITMAP hMask = ::CreateBitmap(cx, cy, 1, 1, NULL);
  HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, cx, cy);
  HICON hIcon = NULL;
  if (hMask != NULL && hColor != NULL) {
    HGDIOBJ hOldSrc = ::SelectObject(hSrc, hBitmap);
    HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMask);
    HGDIOBJ hOldColor = ::SelectObject(hColorDC, hColor);
    // Colour to monochrome: the background colour becomes 1 (see-through).
    ::SetBkColor(hSrc, crTransparent);
    ::BitBlt(hMaskDC, 0, 0, cx, cy, hSrc, 0, 0, SRCCOPY);
    ::BitBlt(hColorDC, 0, 0, cx, cy, hSrc, 0, 0, SRCCOPY);
    // Black in the colour image where the mask is set (monochrome to colour
    // maps 1 to the background colour: white, then AND-NOT keeps the rest).
    ::SetBkColor(hColorDC, RGB(255, 255, 255));
    ::SetTextColor(hColorDC, RGB(0, 0, 0));
    ::BitBlt(hColorDC, 0, 0, cx, cy, hMaskDC, 0, 0, 0x00220326 /* DSna */);
    ::SelectObject(hSrc, hOldSrc);
    ::SelectObject(hMaskDC, hOldMask);
    ::SelectObject(hColorDC, hOldColor);
    // An icon is drawn by ANDing the mask and then XORing the colour image, so the see-through
    // pixels must be 1 in the mask and black in the colour image. Both bitmaps are deselected
    // before they are handed over.
    ICONINFO ii = {};
    ii.fIcon = TRUE;
    ii.hbmMask = hMask;
    ii.hbmColor = hColor;
    hIcon = ::CreateIconIndirect(&ii);
  }
  // CreateIconIndirect makes its own copies, so both bitmaps are deleted whether or not the icon
  // was made.
  if (hMask != NULL) ::DeleteObject(hMask);
  if (hColor != NULL) ::DeleteObject(hColor);
  ::DeleteDC(hSrc);
  ::DeleteDC(hMaskDC);
  ::DeleteDC(hColorDC);
  ::ReleaseDC(NULL, hScreen);
  return hIcon;
}

BOOL CopyStripImage(HBITMAP hStrip, CBitmap& out, int n, int nCount, int cxPicture) {
  BITMAP bm = {};
  if (hStrip == NULL || !::GetObject(hStrip, sizeof(bm), &bm) || n < 0) return FALSE;
  // A given picture width takes precedence over the count; the count is used only when the width
  // is 0 or less.
  int cx = cxPicture > 0 ? cxPicture : (nCount > 0 ? bm.bmWidth / nCount : 0);
  // Picture n needs cx * (n + 1) pixels of strip: n = 3 at width 16 needs 64. The product is
  // formed in 64 bits so a large n cannot overflow and pass the test.
  if (cx <= 0 || (long long)cx * (n + 1) > bm.bmWidth) return FALSE;
  // A bitmap already in out is drawn into as it is; only an empty one is created, with the strip's
  // height and depth.
  if (out.m_hObject == NULL && !out.CreateBitmap(cx, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, NULL)) return FALSE;
  HDC hSrc = ::CreateCompatibleDC(NULL);
  HDC hDst = ::CreateCompatibleDC(NULL);
  HGDIOBJ hOldSrc = ::SelectObject(hSrc, hStrip);
  HGDIOBJ hOldDst = ::SelectObject(hDst, (HBITMAP)out);
  BOOL bOk = ::BitBlt(hDst, 0, 0, cx, bm.bmHeight, hSrc, cx * n, 0, SRCCOPY);
  ::SelectObject(hSrc, hOldSrc);
  ::SelectObject(hDst, hOldDst);
  ::DeleteDC(hSrc);
  ::DeleteDC(hDst);
  return bOk;
}

BOOL SubclassIconButton(CIconButton& button, UINT nControlId, CWnd* pDialog, CImageList* pImageList, int nImage,
                        BOOL bShowCaption) {
  // A null pDialog means the button is already attached to its control, and only the picture is
  // set.
  if (pDialog != NULL && !button.SubclassDlgItem(nControlId, pDialog)) return FALSE;
  return button.SetIcon(pImageList, nImage, bShowCaption);
}

// ---------------------------------------------------------------------------
// CIconButton

IMPLEMENT_DYNAMIC(CIconButton, CButton)

BEGIN_MESSAGE_MAP(CIconButton, CButton)
END_MESSAGE_MAP()

CIconButton::CIconButton()
    : m_hFaceIcon(NULL),
      m_cxPicture(0),
      m_cyPicture(0),
      m_nVertAlign(0),
      m_bShowCaption(1),
      m_pImageList(NULL),
      m_nImage(0),
      m_crFace((COLORREF)-1) {}

// Only the face icon belongs to the button; the image list is left to its owner.
CIconButton::~CIconButton() { DestroyFaceIcon(); }

void CIconButton::DestroyFaceIcon() {
  if (m_hFaceIcon != NULL) ::DestroyIcon(m_hFaceIcon);
  m_hFaceIcon = NULL;
}

BOOL CIconButton::SetIcon(CImageList* pImageList, int nImage, BOOL bShowCaption) {
  DestroyFaceIcon();
  // DrawItem is called only for owner-drawn buttons, so the button type decides whether the
  // picture is remembered for painting or handed to the control as an icon.
  if ((GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
    ModifyStyle(BS_BITMAP, 0);
    m_nVertAlign = (int)(GetStyle() & (kIconAlignTop | kIconAlignBottom));
    m_cxPicture = m_cyPicture = 0;
    if (pImageList != NULL && pImageList->m_hImageList != NULL)
      ::ImageList_GetIconSize(pImageList->m_hImageList, &m_cxPicture, &m_cyPicture);
    // The list is not copied: it must outlive the button's painting. Its picture size was read
    // just above, so a list filled only later would still be placed with size 0.
    m_pImageList = pImageList;
    m_nImage = nImage;
    m_bShowCaption = bShowCaption ? 1 : 0;
  } else {
    ModifyStyle(BS_BITMAP, BS_ICON);
    if (pImageList != NULL && pImageList->m_hImageList != NULL)
      m_hFaceIcon = ::ImageList_GetIcon(pImageList->m_hImageList, nImage, ILD_NORMAL);
    CButton::SetIcon(m_hFaceIcon);
  }
  // A missing or empty list is no failure; the button just shows no picture.
  return TRUE;
}

BOOL CIconButton::SetBitmap(UINT nBitmapId, COLORREF crTransparent) {
  // The old icon is gone even if the new bitmap cannot be loaded, so a failure leaves the button
  // without a face icon.
  DestroyFaceIcon();
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapId), RT_BITMAP);
  HBITMAP hbm = (HBITMAP)::LoadImageA(hInst, MAKEINTRESOURCEA(nBitmapId), IMAGE_BITMAP, 0, 0, 0);
  if (hbm == NULL) return FALSE;
  BITMAP bm = {};
  ::GetObject(hbm, sizeof(bm), &bm);
  m_cxPicture = bm.bmWidth;
  m_cyPicture = bm.bmHeight;
  m_hFaceIcon = CreateMaskedIcon(hbm, crTransparent);
  ::DeleteObject(hbm);
  if (m_hFaceIcon == NULL) return FALSE;
  // Without a window the icon is only kept in the member.
  if (m_hWnd != NULL) CButton::SetIcon(m_hFaceIcon);
  return TRUE;
}

BOOL CIconButton::SubclassBitmapButton(UINT nControlId, CWnd* pDialog, UINT nBitmapId, COLORREF crTransparent) {
  if (pDialog == NULL || !SubclassDlgItem(nControlId, pDialog)) return FALSE;
  // The style can be changed and read only once the control is attached, so this follows the
  // subclassing.
  ModifyStyle(BS_BITMAP, BS_ICON);
  m_nVertAlign = (int)(GetStyle() & (kIconAlignTop | kIconAlignBottom));
  return SetBitmap(nBitmapId, crTransparent);
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  HDC hdc = lpDIS->hDC;
  CRect rcItem(lpDIS->rcItem);
  CRect rc = rcItem;
  UINT state = lpDIS->itemState;
  BOOL bFocus = (state & ODS_FOCUS) != 0;
  BOOL bPushed = (state & ODS_SELECTED) != 0;
  BOOL bDisabled = (state & (ODS_DISABLED | ODS_GRAYED)) != 0;

  // 1-3. Focus frame, then the button's own frame.
  if (bFocus) {
    ::DrawFrameControl(hdc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_MONO);
    // The button's own frame moves in by one pixel so the focus frame stays visible around it.
    rc.DeflateRect(1, 1);
  }
  // A face colour of -1 stands for none set and gives the standard system frame.
  if (m_crFace == (COLORREF)-1) {
    UINT uState = DFCS_BUTTONPUSH | (bPushed ? DFCS_PUSHED : 0) | (bDisabled ? DFCS_INACTIVE : 0);
    ::DrawFrameControl(hdc, &rc, DFC_BUTTON, uState);
  } else {
    CDC* pDC = CDC::FromHandle(hdc);
    pDC->FillSolidRect(&rc, m_crFace);
    // Raised, the outer edge is white at top left and black at bottom right; pushed, the two swap,
    // which makes the button look sunken.
    pDC->Draw3dRect(&rc, ShadeColor(m_crFace, bPushed ? 0 : 255), ShadeColor(m_crFace, bPushed ? 255 : 0));
    CRect rcInner = rc;
    rcInner.DeflateRect(1, 1);
    // For a face of 0xC0C0C0 the raised inner edge is 224 and 128 grey. Pushed, it is 128 at top
    // left, and level 192 at bottom right is the face colour itself.
    pDC->Draw3dRect(&rcInner, ShadeColor(m_crFace, bPushed ? 128 : 224), ShadeColor(m_crFace, bPushed ? 192 : 128));
  }

  // 4-5. Content rectangle, caption and picture centred in it.
  CRect rcContent = rcItem;
  // Taken from the whole item, not from rc, so that the content does not jump when the button
  // gains the focus.
  rcContent.DeflateRect(4, 4);
  if (bPushed) rcContent.OffsetRect(1, 1);
  CString strCaption;
  if (m_bShowCaption) GetWindowText(strCaption);
  // An empty caption counts as none, which keeps the picture in the centre.
  BOOL bCaption = m_bShowCaption && !strCaption.IsEmpty();
  HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
  HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hdc, hFont) : NULL;
  SIZE sizeText = {0, 0};
  if (bCaption) ::GetTextExtentPoint32A(hdc, strCaption, strCaption.GetLength(), &sizeText);
  CRect rcText = CentreIconRect(rcContent, sizeText.cx, sizeText.cy);
  CRect rcPicture = CentreIconRect(rcContent, m_cxPicture, m_cyPicture);

  // 6. Placement by the vertical bits.
  if (bCaption) {
    // The top bit is tested first, so a style with both bits set (BS_VCENTER) is placed like
    // BS_TOP.
    if (m_nVertAlign & kIconAlignTop) {
      rcText.top = rcContent.top;
      rcText.bottom = std::min((LONG)(rcContent.top + sizeText.cy), rcContent.bottom);
      rcPicture.OffsetRect(0, kCaptionPictureShift);
    } else if (m_nVertAlign & kIconAlignBottom) {
      rcText.bottom = rcContent.bottom;
      rcText.top = std::max((LONG)(rcContent.bottom - sizeText.cy), rcContent.top);
      rcPicture.OffsetRect(0, -kCaptionPictureShift);
    } else {
      // With neither bit set, the picture sits at the left edge and the caption moves right by
      // half the picture width, but stays at least 2 pixels clear of it. With content from 4 to
      // 84, a picture 16 wide and text 30 wide, the centred text starts at 29 and moves to 37.
      // Text 70 wide would start at 17, so it is held at 22 and its rectangle ends at 84.
      rcPicture.left = rcContent.left;
      rcPicture.right = rcPicture.left + m_cxPicture;
      rcText.left = std::max((LONG)(rcText.left + m_cxPicture / 2), (LONG)(rcContent.left + m_cxPicture + 2));
      rcText.right = std::min((LONG)(rcText.left + sizeText.cx), rcContent.right);
    }
  }

  // 7. The picture, greyed when disabled.
  if (m_pImageList != NULL && m_pImageList->m_hImageList != NULL) {
    if (bDisabled) {
      // DrawState can grey an icon but not an image list entry, so a temporary icon is made for it
      // and destroyed after drawing.
      HICON hIcon = ::ImageList_GetIcon(m_pImageList->m_hImageList, m_nImage, ILD_NORMAL);
      if (hIcon != NULL) {
        ::DrawStateA(hdc, NULL, NULL, (LPARAM)hIcon, 0, rcPicture.left, rcPicture.top, m_cxPicture, m_cyPicture,
                     DST_ICON | DSS_DISABLED);
        ::DestroyIcon(hIcon);
      }
    } else {
      ::ImageList_Draw(m_pImageList->m_hImageList, m_nImage, hdc, rcPicture.left, rcPicture.top, ILD_TRANSPARENT);
    }
  } else if (m_hFaceIcon != NULL) {
    ::DrawStateA(hdc, NULL, NULL, (LPARAM)m_hFaceIcon, 0, rcPicture.left, rcPicture.top, m_cxPicture, m_cyPicture,
                 DST_ICON | (bDisabled ? DSS_DISABLED : DSS_NORMAL));
  }

  // 8. The caption, greyed when disabled.
  if (bCaption) {
    int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
    // Both ways of drawing treat an ampersand as the mark of the access key, so the caption reads
    // the same enabled and disabled.
    if (bDisabled) {
      ::DrawStateA(hdc, NULL, NULL, (LPARAM)(LPCSTR)strCaption, (WPARAM)strCaption.GetLength(), rcText.left, rcText.top,
                   rcText.Width(), rcText.Height(), DST_PREFIXTEXT | DSS_DISABLED);
    } else {
      COLORREF crOld = ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNTEXT));
      ::DrawTextA(hdc, strCaption, strCaption.GetLength(), &rcText, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
      ::SetTextColor(hdc, crOld);
    }
    ::SetBkMode(hdc, nOldMode);
  }
  // The device context belongs to the caller, so its own font goes back in; with no control font
  // nothing was replaced.
  if (hOldFont != NULL) ::SelectObject(hdc, hOldFont);

  // 9. Focus rectangle.
  if (bFocus) {
    // Based on the content rectangle, so it shifts with a pushed button. Only left and top are
    // widened: an unpushed item of 100 by 24 gets a focus rectangle from (2, 2) to (96, 20).
    CRect rcFocus = rcContent;
    rcFocus.left -= 2;
    rcFocus.top -= 2;
    ::DrawFocusRect(hdc, &rcFocus);
  }
}

// ---------------------------------------------------------------------------
// CIconButtonArray

CIconButtonArray::CIconButtonArray() : m_pImageList(NULL), m_pButtons(NULL), m_nButtons(0) {}

CIconButtonArray::~CIconButtonArray() {
  // The buttons go before the image list because they hold a pointer to it.
  delete[] m_pButtons;
  m_pButtons = NULL;
  // These icons were created for the static controls, which do not destroy an icon they are given.
  for (HICON hIcon : m_staticIcons) ::DestroyIcon(hIcon);
  delete m_pImageList;
}

void CIconButtonArray::EnsureImageList(UINT nStripId, int nPictures) {
  // The list object is created once and later only refilled, so pointers held by buttons stay
  // valid. A strip id of 0 keeps the present pictures; any other id replaces them for all users of
  // the list.
  if (m_pImageList == NULL) m_pImageList = new CImageList;
  // A strip that cannot be loaded leaves the list empty; the buttons then
  // show no pictures.
  if (nStripId != 0) LoadButtonImageList(nStripId, nPictures, *m_pImageList);
}

void CIconButtonArray::Create(CWnd* pDialog, const ICON_BUTTON_ENTRY* pTable, int nRows, UINT nStripId, int nPictures) {
  EnsureImageList(nStripId, nPictures);
  SubclassButtons(pDialog, pTable, nRows, m_pImageList);
}

void CIconButtonArray::SubclassButtons(CWnd* pDialog, const ICON_BUTTON_ENTRY* pTable, int nRows,
                                       CImageList* pImageList) {
  // The previous set is dropped before the arguments are checked, so a call with no dialog, table
  // or rows leaves the array empty.
  delete[] m_pButtons;
  m_pButtons = NULL;
  m_nButtons = 0;
  if (pDialog == NULL || pDialog->m_hWnd == NULL || pTable == NULL || nRows <= 0) return;
  // One button per table row, so a button's index is its row. A row whose control is not in the
  // dialog keeps an unattached button rather than shifting the others.
  m_pButtons = new CIconButton[nRows];
  m_nButtons = nRows;
  for (int i = 0; i < nRows; i++) {
    if (::GetDlgItem(pDialog->m_hWnd, (int)pTable[i].nControlId) == NULL) continue;
    SubclassIconButton(m_pButtons[i], pTable[i].nControlId, pDialog, pImageList, pTable[i].nImage,
                       pTable[i].bShowCaption);
  }
}

void CIconButtonArray::SetStaticIcons(CWnd* pDialog, const ICON_BUTTON_ENTRY* pTable, int nRows, UINT nStripId,
                                      int nPictures) {
  EnsureImageList(nStripId, nPictures);
  if (pDialog == NULL || pDialog->m_hWnd == NULL || pTable == NULL) return;
  for (int i = 0; i < nRows; i++) {
    HWND hCtrl = ::GetDlgItem(pDialog->m_hWnd, (int)pTable[i].nControlId);
    if (hCtrl == NULL) continue;
    // The low four bits hold the kind of static control; they are replaced by SS_ICON and the
    // remaining style bits are kept.
    LONG_PTR style = ::GetWindowLongPtrA(hCtrl, GWL_STYLE);
    ::SetWindowLongPtrA(hCtrl, GWL_STYLE, (style & ~(LONG_PTR)0xF) | SS_ICON);
    HICON hIcon = m_pImageList->m_hImageList != NULL
                      ? ::ImageList_GetIcon(m_pImageList->m_hImageList, pTable[i].nImage, ILD_NORMAL)
                      : NULL;
    // Without a picture the control keeps its new icon style but is sent no icon.
    if (hIcon == NULL) continue;
    // ImageList_GetIcon returns a new icon that the caller must destroy, so it is recorded here
    // for the destructor.
    m_staticIcons.push_back(hIcon);
    ::SendMessageA(hCtrl, STM_SETICON, (WPARAM)hIcon, 0);
  }
}
