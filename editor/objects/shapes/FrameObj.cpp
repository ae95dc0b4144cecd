// The frame object: attributes through the frame panel, drawing from tile
// atlases or frame outlines, the hollow hit test, the archive and the older
// record; and the frame panel.
#include "editor/objects/shapes/FrameObj.h"

#include <utility>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/imaging/DibUtil.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/base/WxObjProperty.h"
#include "editor/objects/image/ClipShape.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

// MFC archives store the class name, so renaming either class would make stored objects
// unreadable.
IMPLEMENT_SERIAL(CFrameObj, CWxObj, 0)
IMPLEMENT_SERIAL(CFramePanel, CWxPanel, 0)

namespace {

const char kFrameSection[] = "Objects\\Frame";
// Outline styles from this one on are filled without an outline.
const int kFirstUnlinedOutline = 32;

// The value -1 means all attributes and 0x80000000 the frame values alone; other masks concern
// only the base class.
BOOL IsFrameMask(DWORD dwMask) { return dwMask == (DWORD)-1 || dwMask == 0x80000000; }

// A tile atlas of the resource library as a monochrome bitmap.
HBITMAP LoadAtlas(UINT nID) {
  // The caller owns the loaded bitmap and must delete it.
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_BITMAP);
  return (HBITMAP)::LoadImage(hInst, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, 0);
}

}  // namespace

BOOL GetFrameCategoryInfo(int nCategory, FRAME_CATEGORY_INFO* pInfo) {
  // GetInnerRect repeats the thicknesses 32 and 64, and ImportLegacyRecord the counts 20 and 45,
  // as plain numbers; a change here has to be carried over to them.
  static const FRAME_CATEGORY_INFO kInfo[4] = {{20, IDB_FRAME0_LO, IDB_FRAME0_HI, 32},
                                               {10, IDB_FRAME1_LO, IDB_FRAME1_HI, 64},
                                               {45, 0, 0, 0},
                                               {12, IDB_FRAME3_LO, IDB_FRAME3_HI, 32}};
  if (nCategory < 0 || nCategory > 3) return FALSE;
  if (pInfo != NULL) *pInfo = kInfo[nCategory];
  return TRUE;
}

// ---------------------------------------------------------------------------
// CFramePanel

CFramePanel::CFramePanel() : m_nCategory(0), m_nStyle(0), m_bCenter(1) {}

CFramePanel::~CFramePanel() {}

void CFramePanel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)m_nCategory << (WORD)m_nStyle << (WORD)m_bCenter;
  } else {
    WORD c = 0, s = 0, m = 0;
    ar >> c >> s >> m;
    m_nCategory = c;
    // A style of -1 is written as 0xFFFF and would come back as 65535 without this test.
    m_nStyle = s == 0xFFFF ? -1 : s;
    m_bCenter = m;
  }
}

void CFramePanel::SaveSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  pApp->WriteProfileInt(kFrameSection, "Category", m_nCategory);
  pApp->WriteProfileInt(kFrameSection, "Style", m_nStyle);
  pApp->WriteProfileInt(kFrameSection, "Center", m_bCenter);
}

void CFramePanel::LoadSettings() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) {
    m_nCategory = (INT32)pApp->GetProfileInt(kFrameSection, "Category", 0);
    m_nStyle = (INT32)pApp->GetProfileInt(kFrameSection, "Style", 0);
    m_bCenter = (INT32)pApp->GetProfileInt(kFrameSection, "Center", 1);
  }
  CWxPanel::LoadSettings();
}

CFramePanel* CFramePanel::GetFramePanel() {
  CFramePanel* pPanel = static_cast<CFramePanel*>(FindPanel(RUNTIME_CLASS(CFramePanel)));
  if (pPanel == NULL) {
    pPanel = new CFramePanel;
    // Loaded before it joins the list, so later callers find a panel with the stored settings.
    pPanel->LoadSettings();
    AddToPanelList(pPanel);
  }
  return pPanel;
}

// ---------------------------------------------------------------------------
// CFrameObj: attributes

CFrameObj::CFrameObj() : m_nCategory(0), m_nStyle(0), m_bCenter(1) { SetAttributes((DWORD)-1); }

CFrameObj::CFrameObj(const RECT& rect) : CWxObj(rect), m_nCategory(0), m_nStyle(0), m_bCenter(1) {
  // Inside a constructor virtual calls resolve to this class, so GetPanel answers the frame panel
  // and its values replace the initial ones.
  SetAttributes((DWORD)-1);
}

CFrameObj::~CFrameObj() {}

CWxObj* CFrameObj::Clone() {
  CFrameObj* pNew = new CFrameObj;
  pNew->CopyFrom(*this);
  // Replaces the panel's values, which the constructor has just put into the new object, by those
  // of this frame.
  pNew->CopyAttributes(this, (DWORD)-1);
  return pNew;
}

void CFrameObj::GetTypeName(CString& strName) {
  if (!strName.LoadString(IDS_FRAMEOBJ_TYPENAME)) strName.Empty();
}

CWxPanel* CFrameObj::GetPanel() { return CFramePanel::GetFramePanel(); }

DWORD CFrameObj::GetAttributeCaps(DWORD dwMask) { return dwMask & 0x2A; }

BOOL CFrameObj::CopyAttributes(const CWxObj* pSource, DWORD dwMask) {
  if (pSource == NULL || pSource == this) return TRUE;
  // A mask with the top bit set, other than -1, leaves the base attributes alone. The frame values
  // below are copied under every mask, provided the source is a frame.
  if (dwMask == (DWORD)-1 || (int)dwMask >= 0) CWxObj::CopyAttributes(pSource, dwMask);
  if (const CFrameObj* pFrame = DYNAMIC_DOWNCAST(CFrameObj, const_cast<CWxObj*>(pSource))) {
    m_nCategory = pFrame->m_nCategory;
    m_nStyle = pFrame->m_nStyle;
    m_bCenter = pFrame->m_bCenter;
  }
  return TRUE;
}

BOOL CFrameObj::SetAttributes(DWORD dwMask, LPARAM lReserved, CWxPanel* pPanel) {
  if (pPanel == NULL) pPanel = GetPanel();
  BOOL bResult = TRUE;
  if (dwMask != 0x80000000) bResult = CWxObj::SetAttributes(dwMask, lReserved, pPanel);
  CFramePanel* pFramePanel = DYNAMIC_DOWNCAST(CFramePanel, pPanel);
  // A panel of another class leaves the frame values as they are, and the result is then that of
  // the base class.
  if (IsFrameMask(dwMask) && pFramePanel != NULL) {
    m_nCategory = pFramePanel->m_nCategory;
    m_nStyle = pFramePanel->m_nStyle;
    m_bCenter = pFramePanel->m_bCenter;
    bResult = TRUE;
  }
  return bResult;
}

BOOL CFrameObj::GetAttributes(DWORD dwMask, int nColorTarget, CWxPanel* pPanel) {
  if (pPanel == NULL) pPanel = GetPanel();
  BOOL bResult = TRUE;
  if (dwMask != 0x80000000) bResult = CWxObj::GetAttributes(dwMask, nColorTarget, pPanel);
  CFramePanel* pFramePanel = DYNAMIC_DOWNCAST(CFramePanel, pPanel);
  if (IsFrameMask(dwMask) && pFramePanel != NULL) {
    pFramePanel->m_nCategory = m_nCategory;
    pFramePanel->m_nStyle = m_nStyle;
    pFramePanel->m_bCenter = m_bCenter;
    bResult = TRUE;
  }
  return bResult;
}

int CFrameObj::QueryInfo(int nCode, LPARAM lParam, void* pOut) {
  if (nCode == 22) return 71;
  return CWxObj::QueryInfo(nCode, lParam, pOut);
}

BOOL CFrameObj::HasValidStyle() const {
  FRAME_CATEGORY_INFO info;
  // The information is read only after the lookup succeeded. For outline frames the valid styles
  // are 0 to 44.
  return GetFrameCategoryInfo(m_nCategory, &info) && m_nStyle >= 0 && m_nStyle < info.nStyles;
}

// ---------------------------------------------------------------------------
// Hit test

RECT CFrameObj::GetInnerRect() const {
  RECT rc = GetNormalizedRect();
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  int dx, dy;
  if (m_nCategory == FRAME_CATEGORY_OUTLINE) {
    // The double modulo brings negative angles into 0 to 179; -90 becomes 90.
    if (((m_nAngle % 180) + 180) % 180 > 44) {
      dx = w / 10;
      dy = m_bCenter ? w : h / 3;
    } else {
      dy = h / 10;
      // With the centre flag the ends take the full height on both sides, so a frame no wider than
      // twice its height has no open middle. Without it each end takes a third: 3000 x 900 at
      // angle 0 gives dx 1000 and dy 90, an open area of 1000 x 720.
      dx = m_bCenter ? h : w / 3;
    }
  } else {
    const int t = m_nCategory == 1 ? 64 : 32;
    // DrawBitmapFrame fits whole pieces and centres them, so half of the remainder lies outside
    // the border on each side. A width of 1000 with pieces of 32 leaves 8, hence 32 + 4 = 36.
    dx = t + (w % t) / 2;
    dy = t + (h % t) / 2;
  }
  ::InflateRect(&rc, -dx, -dy);
  // Borders that meet or overlap would turn the rectangle inside out; the empty rectangle tells
  // Intersects that there is no open middle.
  if (rc.left >= rc.right || rc.top >= rc.bottom) ::SetRectEmpty(&rc);
  return rc;
}

BOOL CFrameObj::Intersects(const RECT& rect) {
  if (!CWxObj::Intersects(rect)) return FALSE;
  RECT b = rect;
  // The bounds are put in order first, since the comparisons below would fail for a rectangle with
  // swapped sides.
  if (b.left > b.right) std::swap(b.left, b.right);
  if (b.top > b.bottom) std::swap(b.top, b.bottom);
  const RECT inner = GetInnerRect();
  if (::IsRectEmpty(&inner)) return TRUE;
  // Only a rectangle strictly inside the open middle misses the frame.
  return !(b.left > inner.left && b.top > inner.top && b.right < inner.right && b.bottom < inner.bottom);
}

// ---------------------------------------------------------------------------
// Drawing

BOOL CFrameObj::UsesHighResolution(CDC* pDC) const {
  if (pDC == NULL || !pDC->IsPrinting() || m_pDocument == NULL) return FALSE;
  CLayoutSheet* pSheet = m_pDocument->GetCurrentSheet();
  if (pSheet == NULL) return FALSE;
  POINT res = {0, 0};
  pSheet->GetDeviceResolution(&res);
  return res.x > 180;
}

UINT CFrameObj::GetAtlasId(CDC* pDC) const {
  FRAME_CATEGORY_INFO info;
  if (!GetFrameCategoryInfo(m_nCategory, &info)) return 0;
  return UsesHighResolution(pDC) ? info.nAtlasHigh : info.nAtlasLow;
}

void CFrameObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  // A style outside its category (a stored -1 or a damaged value) draws no
  // frame rather than a neighbouring picture.
  if (HasValidStyle()) {
    if (m_nCategory == FRAME_CATEGORY_OUTLINE)
      DrawShapeFrame(pDC, nFlags);
    else
      DrawBitmapFrame(pDC, GetAtlasId(pDC), nFlags, UsesHighResolution(pDC));
  }
  // Runs even when no border was drawn, so the base class's part of the drawing does not depend on
  // a valid style.
  CWxObj::Draw(pDC, nFlags);
}

BOOL CFrameObj::DrawBitmapFrame(CDC* pDC, UINT nAtlas, UINT nFlags, BOOL bHigh) {
  HBITMAP hAtlas = LoadAtlas(nAtlas);
  if (hAtlas == NULL) return FALSE;
  BITMAP bm;
  const BOOL bInfo = ::GetObject(hAtlas, sizeof(bm), &bm) != 0;
  // The atlas holds ten square cells in a row, so its width gives the cell size. Style 13 lies in
  // column 3 of row 1.
  const int n = bInfo ? bm.bmWidth / 10 : 0;
  const int col = m_nStyle % 10, row = m_nStyle / 10;
  // Covers both a failed GetObject, which leaves n at 0, and a style whose row lies below the end
  // of the bitmap.
  if (n <= 0 || (row + 1) * n > bm.bmHeight) {
    ::DeleteObject(hAtlas);
    return FALSE;
  }
  // Previews use the cell's pixels as they are. Otherwise the size becomes layout units, 720 to
  // the inch: a cell of 24 pixels at 180 dpi gives 96 units, and one of 48 pixels at 360 dpi gives
  // the same 96.
  const int s = (nFlags & WXDRAW_PREVIEW) ? n : ::MulDiv(n, 720, bHigh ? 360 : 180);
  CBitmap tile;
  const RECT rcSrc = {col * n, row * n, col * n + n, row * n + n};
  const RECT rcDst = {0, 0, s, s};
  // At least 3 units are needed, because a third of the tile is the divisor below and must not be
  // 0.
  const BOOL bScaled = s >= 3 && CopyBitmapCell(tile, hAtlas, rcSrc, rcDst);
  ::DeleteObject(hAtlas);
  if (!bScaled) return FALSE;
  // RotateBitmap gets the handle's address, so the bitmap is detached from the CBitmap first. From
  // here on this method owns it and deletes it at each exit.
  HBITMAP hTile = (HBITMAP)tile.Detach();
  if (((m_nAngle % 360) + 360) % 360 != 0) RotateBitmap(&hTile, m_nAngle, 0);

  const int d = s / 3;
  const RECT rcObj = GetNormalizedRect();
  // The tile is a grid of 3 x 3 pieces with side d, and the frame is cut to whole pieces and
  // centred. With d = 32 a width of 1000 becomes 31 x 32 = 992.
  RECT rc = {0, 0, ((rcObj.right - rcObj.left + 1) / d) * d, ((rcObj.bottom - rcObj.top + 1) / d) * d};
  CenterRectOn(&rcObj, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;

  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) {
    ::DeleteObject(hTile);
    return FALSE;
  }
  HGDIOBJ hOldTile = ::SelectObject(mem.m_hDC, hTile);
  CObjDrawContext ctx;
  ctx.Select(pDC, this, nFlags, TRUE);
  // GDI colours a monochrome source through the text and background colours, so the frame's colour
  // goes in as the text colour.
  const COLORREF crOldText = pDC->SetTextColor(GetDrawColor(2, pDC, nFlags));
  SIZE inch = {720, 0};
  pDC->LPtoDP(&inch);
  const int nInch = inch.cx < 0 ? -inch.cx : inch.cx;
  // One inch in device pixels measures the current scale. BLACKONWHITE keeps thin black lines that
  // shrinking would otherwise drop; it serves below 90 and above 360 pixels, so 48 takes it while
  // 96 takes COLORONCOLOR.
  const int nOldStretch = pDC->SetStretchBltMode(nInch < 90 || nInch > 360 ? BLACKONWHITE : COLORONCOLOR);
  BOOL bDrawn = FALSE;
  // A side shorter than one piece was rounded down to 0, and nothing is drawn.
  if (w >= d && h >= d) {
    ctx.MaskBlt(pDC, rc.left, rc.top, d, d, &mem, 0, 0);
    ctx.MaskBlt(pDC, rc.right - d, rc.top, d, d, &mem, s - d, 0);
    ctx.MaskBlt(pDC, rc.left, rc.bottom - d, d, d, &mem, 0, s - d);
    ctx.MaskBlt(pDC, rc.right - d, rc.bottom - d, d, d, &mem, s - d, s - d);
    if (w >= n) {
      // The middle piece of the tile's top row is repeated between the corners. The gap is a
      // multiple of d, so no piece is cut: 992 - 64 = 928 is 29 pieces of 32.
      ctx.MaskBltTiled(pDC, rc.left + d, rc.top, w - 2 * d, d, &mem, d, 0, d, d);
      ctx.MaskBltTiled(pDC, rc.left + d, rc.bottom - d, w - 2 * d, d, &mem, d, s - d, d, d);
    }
    if (h >= n) {
      ctx.MaskBltTiled(pDC, rc.left, rc.top + d, d, h - 2 * d, &mem, 0, d, d, d);
      ctx.MaskBltTiled(pDC, rc.right - d, rc.top + d, d, h - 2 * d, &mem, s - d, d, d, d);
    }
    bDrawn = TRUE;
  }
  pDC->SetStretchBltMode(nOldStretch);
  pDC->SetTextColor(crOldText);
  // State is undone in the reverse order of its setting. The tile must also leave the memory DC
  // before it can be deleted.
  ctx.Restore(pDC);
  ::SelectObject(mem.m_hDC, hOldTile);
  ::DeleteObject(hTile);
  return bDrawn;
}

BOOL CFrameObj::DrawShapeFrame(CDC* pDC, UINT nFlags) {
  CClipShape shape(KLT_FEATURE_FRAMES);
  const COLORREF cr = GetDrawColor(2, pDC, nFlags);
  CPen pen;
  pen.CreatePen(m_nStyle < kFirstUnlinedOutline ? PS_SOLID : PS_NULL, 1, cr);
  CBrush brush;
  brush.CreateSolidBrush(cr);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  // With ALTERNATE, areas enclosed by an even number of outlines stay unfilled, which keeps the
  // inside of nested outlines open.
  const int nOldFill = pDC->SetPolyFillMode(ALTERNATE);
  RECT rc = GetNormalizedRect();
  ::InflateRect(&rc, -1, -1);
  // Previews ignore the centre flag, so switching it does not change the list's pictures.
  const BOOL bCenter = (nFlags & WXDRAW_PREVIEW) ? FALSE : (m_bCenter != 0);
  // The shape numbers passed here start at 1: style 0 draws shape 1.
  const int nDone = shape.DrawShape(pDC, m_nStyle + 1, rc, m_nAngle, bCenter);
  pDC->SetPolyFillMode(nOldFill);
  // The old objects go back into the DC before the local pen and brush are destroyed at the end of
  // the method.
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
  return nDone != 0;
}

// ---------------------------------------------------------------------------
// Property sheet

BOOL CFrameObj::EditProperties() {
  CString strCaption;
  GetTypeName(strCaption);
  CWxObjProperty sheet(strCaption);
  CFrameDlg page;
  // The page's frame takes the base attributes too, so its previews start with the look of this
  // object.
  page.m_frame.CopyAttributes(this, (DWORD)-1);
  sheet.AddPage(&page);
  if (sheet.EditObject(this, 6) != IDOK) return FALSE;
  Invalidate(NULL);
  // This mask takes only category, style and centre flag, so the page's copies of the base
  // attributes do not overwrite those of the object.
  CopyAttributes(&page.m_frame, 0x80000000);
  if (m_pDocument == NULL) {
    RECT rc = GetNormalizedRect();
    // An object outside a document whose rectangle is still empty grows by 720 units on each side;
    // a single point becomes 1440 x 1440, two inches square.
    if (::IsRectEmpty(&rc)) ::InflateRect(&m_rect, 720, 720);
  }
  // Passes the chosen values to the frame panel, from which the next new frame starts.
  GetAttributes(0x80000000);
  Invalidate(NULL);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Archive and the older record

void CFrameObj::Serialize(CArchive& ar) {
  CWxObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)0 << (WORD)m_nCategory << (WORD)m_nStyle << (WORD)m_bCenter;
    return;
  }
  WORD wVersion = 0, wCategory = 0, wStyle = 0, wCenter = 0;
  // The order must match the writing above. The version is read although nothing depends on it,
  // because the other words follow it.
  ar >> wVersion >> wCategory >> wStyle >> wCenter;
  m_nCategory = wCategory;
  // The page's "no selection" (-1) is stored as a WORD; it comes back as
  // -1, not as a style number no category has.
  m_nStyle = wStyle == 0xFFFF ? -1 : wStyle;
  m_bCenter = wCenter;
}

// Answers the number of bytes consumed, base header plus 14, or 0 when either part could not be
// read in full.
UINT CFrameObj::ImportLegacyRecord(CFile* pFile, int nVersion, const BYTE* pPageRecord) {
  BYTE header[24];
  const UINT nHeader = ImportLegacyHeader(pFile, nVersion, pPageRecord, header);
  if (nHeader == 0) return 0;
  BYTE rec[14];
  UINT nRead = 0;
  TRY { nRead = pFile->Read(rec, sizeof(rec)); }
  CATCH_ALL(e) {
    // An MFC file exception has to be deleted by its catcher; the read count of 0 then makes the
    // import fail like a short record.
    e->Delete();
    nRead = 0;
  }
  END_CATCH_ALL
  if (nRead != sizeof(rec)) return 0;
  // Builds a signed 16-bit number with the low byte first, so the bytes FE FF give -2.
  auto rd = [](const BYTE* p) { return (int)(short)(p[0] | (p[1] << 8)); };
  // The header's first word names the record's kind: 6 is a tile frame,
  // the others are outline frames.
  if (rd(header) == 6) {
    const int v = rd(rec + 6);
    // One number holds category and style: 27 becomes category 1, style 7. A negative remainder
    // becomes style 0, and the centre flag keeps the value the object had.
    m_nCategory = v >= 20 ? 1 : 0;
    m_nStyle = v % 20 < 0 ? 0 : v % 20;
  } else {
    const int v = rd(rec);
    m_nCategory = FRAME_CATEGORY_OUTLINE;
    // The remainder keeps the style within the 45 outlines: 47 becomes 2, and a negative remainder
    // becomes 0.
    m_nStyle = v % 45 < 0 ? 0 : v % 45;
    m_bCenter = rec[8] & 1;
  }
  return nHeader + (UINT)sizeof(rec);
}
