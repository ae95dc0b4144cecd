// Table drawing: cell fills, grid lines as bars or pens (stroked paths when
// the application prints in mode 1), the guides of a table without lines on
// screen, the contents, the range highlight and the table tool's cell frame.
// Everything goes through CTableObj::Draw, the one render path of the
// object.
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TableHelpers.h"

#include <algorithm>

#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/ObjDrawContext.h"
#include "editor/objects/shapes/DrawDlg.h"
#include "editor/text/TextObj.h"

namespace {

// Shared by all tables. DrawCellBorder reads it through GetTablePrintMode for each border, and
// there only the value 1 changes anything, and only on a printing DC with WXDRAW_PRINTLINES set.
int g_nTablePrintMode = 0;

// Draws in device pixels (MM_TEXT, zero origins) until destroyed.
class CTablePixelMapping {
 public:
  explicit CTablePixelMapping(CDC* pDC) : m_pDC(pDC), m_nSaved(pDC->SaveDC()) {
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
  }
  // Restoring the saved state also brings back the caller's mapping on the early returns of
  // DrawCellBorder.
  ~CTablePixelMapping() { m_pDC->RestoreDC(m_nSaved); }

 private:
  CDC* m_pDC;
  int m_nSaved;
};

// A geometric pen with square caps in the line colour.
BOOL CreateTableLinePen(CPen& pen, int nWidth, COLORREF cr) {
  LOGBRUSH lb = {BS_SOLID, cr, 0};
  // The width counts in logical units, which are pixels under CTablePixelMapping. A width that
  // rounds to 0 still gives a one-pixel pen. Attach returns FALSE when the pen could not be
  // created.
  return pen.Attach(
      ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, std::max(nWidth, 1), &lb, 0, NULL));
}

// Two lines, as plain lines or as one stroked path.
void DrawTableLinePair(CDC* pDC, POINT a0, POINT a1, POINT b0, POINT b1, BOOL bPath) {
  // Between BeginPath and EndPath the lines are only recorded. StrokePath then draws both at once
  // with the pen selected at that moment, so the caller must select its pen first.
  if (bPath) pDC->BeginPath();
  pDC->MoveTo(a0.x, a0.y);
  pDC->LineTo(a1.x, a1.y);
  pDC->MoveTo(b0.x, b0.y);
  pDC->LineTo(b1.x, b1.y);
  if (bPath) {
    pDC->EndPath();
    pDC->StrokePath();
  }
}

}  // namespace

void SetTablePrintMode(int nMode) { g_nTablePrintMode = nMode; }
int GetTablePrintMode() { return g_nTablePrintMode; }

// Returns FALSE when nothing is to be drawn. A visible pen of any style becomes solid but keeps
// its width and colour. With a null pen, the screen guides take the width of m_logpen and a grey
// of their own.
BOOL CTableObj::GetGridLine(CDC* pDC, UINT nFlags, LOGPEN& line) {
  line = m_logpen;
  if (line.lopnStyle != PS_NULL) {
    line.lopnStyle = PS_SOLID;
    return TRUE;
  }
  if (pDC->IsPrinting() || (nFlags & WXDRAW_TEMPLATE)) return FALSE;
  // Guides: dark grey where the background the view drew on has a 192
  // component, so they stay visible on the usual light-grey desk.
  COLORREF crBk = pDC->GetBkColor();
  // A background of RGB(192, 192, 192) gives the dark guides, while white, with all components
  // 255, gives the light ones.
  BOOL b192 = GetRValue(crBk) == 192 || GetGValue(crBk) == 192 || GetBValue(crBk) == 192;
  line.lopnColor = b192 ? RGB(0x80, 0x80, 0x80) : RGB(0xC0, 0xC0, 0xC0);
  line.lopnStyle = PS_SOLID;
  return TRUE;
}

void CTableObj::DrawCellBorder(CDC* pDC, const RECT& rcDevice, const LOGPEN& line, UINT nFlags) {
  if (pDC == NULL || line.lopnStyle == PS_NULL) return;
  // The width must be converted here, while the caller's layout mapping is still active. The next
  // object switches the DC to pixels, in which rcDevice is already given.
  const int w = table_detail::LengthToDevice(pDC, line.lopnWidth.x);
  const BOOL bPrinter = pDC->IsPrinting() && (nFlags & WXDRAW_PRINTLINES);
  CTablePixelMapping pixels(pDC);
  const RECT& r = rcDevice;
  // Wide lines are filled as bars centred on the border pixels. With w = 9, e is 4: for a cell
  // from x = 100 to 200 the top bar runs from 96 to 204, and the right bar from 195 to 204,
  // centred on pixel 199, the last one inside. The bars therefore meet in full corners.
  if (w > 7) {
    const int e = (w - 1) / 2;
    CBrush brush;
    if (!brush.CreateSolidBrush(line.lopnColor)) return;
    RECT bars[4] = {{r.left - e, r.top - e, r.left - e + (r.right - r.left + w - 1), r.top - e + w},
                    {r.left - e, r.bottom - e - 1, r.left - e + (r.right - r.left + w - 1), r.bottom - e - 1 + w},
                    {r.left - e, r.top - e, r.left - e + w, r.top - e + (r.bottom - r.top + w - 1)},
                    {r.right - e - 1, r.top - e, r.right - e - 1 + w, r.top - e + (r.bottom - r.top + w - 1)}};
    for (const RECT& bar : bars) pDC->FillRect(&bar, &brush);
    return;
  }
  int nSecond = w, nDown = 0;
  // When all these conditions hold, the vertical pair gets a pen one pixel wider and starts one
  // pixel lower: w = 3 gives a pen of 4 from r.top + 1. Otherwise both pairs share width and
  // start. The limit of 5 applies to the layout width, not to the converted w.
  if (bPrinter && !(nFlags & WXDRAW_NOLANDSCAPEFIX) && line.lopnWidth.x <= 5 && m_pDocument != NULL) {
    CLayoutSheet* pSheet = m_pDocument->GetCurrentSheet();
    if (pSheet != NULL && pSheet->m_bPortrait) {
      nSecond = w + 1;
      nDown = 1;
    }
  }
  const BOOL bPath = bPrinter && GetTablePrintMode() == 1;
  CPen penFirst, penSecond;
  if (!CreateTableLinePen(penFirst, w, line.lopnColor) || !CreateTableLinePen(penSecond, nSecond, line.lopnColor))
    return;
  CPen* pOld = pDC->SelectObject(&penFirst);
  // The horizontal pair comes first. The right and bottom of the rectangle lie just outside the
  // cell, hence the - 1.
  DrawTableLinePair(pDC, POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                    POINT{r.right - 1, r.bottom - 1}, bPath);
  pDC->SelectObject(&penSecond);
  DrawTableLinePair(pDC, POINT{r.left, r.top + nDown}, POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.top + nDown},
                    POINT{r.right - 1, r.bottom - 1}, bPath);
  // The pens are destroyed before the pixel mapping restores the DC, so the old pen has to go back
  // first: GDI does not delete a pen that is still selected.
  pDC->SelectObject(pOld);
}

// Paints from back to front: the field mark, then fill and border cell by cell, then the contents
// of all cells, then the base class. Contents wait for a second loop so that no later cell's fill
// or border covers them.
void CTableObj::Draw(CDC* pDC, UINT nFlags) {
  if (pDC == NULL) return;
  if (QueryInfo(23, 0, NULL) != 0 && !(nFlags & WXDRAW_NOFIELDMARK)) DrawFocusFrame(pDC, GetNormalizedRect(), TRUE, 2);
  if (HasGrid()) {
    // The guides' colour depends on the view's background, before the
    // object's own colours are selected.
    LOGPEN line;
    const BOOL bGrid = GetGridLine(pDC, nFlags, line);
    CObjDrawContext ctx;
    ctx.Select(pDC, this, nFlags, TRUE);
    // Guides also set bGrid, but they must keep the grey chosen by GetGridLine, so a null table
    // pen skips this step.
    if (bGrid && m_logpen.lopnStyle != PS_NULL) {
      // The grid takes the colour of the pen the drawing context selected
      // (ink and paper modes change it).
      HGDIOBJ hPen = ::GetCurrentObject(pDC->m_hDC, OBJ_PEN);
      // The colour is taken over only if a whole LOGPEN was read. Otherwise the line keeps the
      // colour of m_logpen.
      LOGPEN selected;
      if (hPen != NULL && ::GetObject(hPen, sizeof(selected), &selected) == sizeof(selected))
        line.lopnColor = selected.lopnColor;
    }
    const BOOL bTableFill = IsHatchBrush() || IsPatternFill();
    for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
      CTableCell* pCell = GetNextCell(pos);
      const RECT rc = GetCellRect(pCell, 1);
      const RECT rcDev = table_detail::LayoutToDevice(pDC, rc);
      int nStyle = 0, nPattern = 0;
      // A cell's own fill replaces the table's pattern completely. If its style is not one of the
      // three drawn below, this loop paints no pattern for the cell rather than falling back on
      // the table's.
      if (pCell->HasOwnFill()) {
        nStyle = pCell->m_fill.nStyle;
        nPattern = pCell->m_fill.nPattern;
      } else if (bTableFill) {
        nStyle = (int)m_logbrush.lbStyle;
        nPattern = (int)m_logbrush.lbHatch;
      }
      if (nStyle == 3 || nStyle == 5 || nStyle == 6) {
        // The clip region is built from the device rectangle, since GDI takes clip regions in
        // device units, while the pattern itself is placed by the layout rectangle.
        HRGN hClip = ::CreateRectRgn(rcDev.left, rcDev.top, rcDev.right, rcDev.bottom);
        if (hClip != NULL) {
          if (nStyle == 3)
            DrawPatternBitmap(pDC, rc, nPattern, hClip);
          else
            DrawResourceBitmap(pDC, rc, nPattern, hClip, (nFlags & WXDRAW_INKPAPER) != 0);
          ::DeleteObject(hClip);
        }
      }
      if (bGrid) DrawCellBorder(pDC, rcDev, line, nFlags);
    }
    ctx.Restore(pDC);
  }
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CWxObj* pContent = GetNextCell(pos)->m_pContent;
    if (pContent == NULL) continue;
    // On a template, only contents that answer query 30 with 0 or 4 are drawn.
    if (nFlags & WXDRAW_TEMPLATE) {
      int nKind = pContent->QueryInfo(30, 0, NULL);
      if (nKind != 0 && nKind != 4) continue;
    }
    // The frame flag is masked out for the contents only. The base class call below still receives
    // it.
    pContent->Draw(pDC, nFlags & ~(UINT)WXDRAW_FRAME);
  }
  CWxObj::Draw(pDC, nFlags);
}

void CTableObj::DrawRangeHighlight(CDC* pDC, int nAnchorId, int nEndId) {
  if (pDC == NULL || !HasGrid()) return;
  RECT range = ExpandRangeToSpans(nAnchorId, nEndId);
  if (::IsRectEmpty(&range)) return;
  // A single cell whose text is being edited shows the text's own selection
  // (drawn by the view's text selection record).
  if (nAnchorId == nEndId) {
    CTableCell* pCell = GetCellAt(nAnchorId);
    CTextObj* pText = pCell != NULL ? pCell->GetTextObject(FALSE) : NULL;
    if (pText != NULL && pText->m_pSelection != NULL) return;
  }
  // The right and bottom of the range are one past the last column and row, as GetCellRangeRect
  // expects.
  RECT rc = GetCellRangeRect(range.left, range.top, range.right, range.bottom);
  int nSaved = pDC->SaveDC();
  // R2_NOT inverts whatever is on the screen, so drawing the same range a second time removes the
  // highlight. The brush only has to be solid for the inside to be inverted; its colour has no
  // effect.
  pDC->SetROP2(R2_NOT);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SelectStockObject(BLACK_BRUSH);
  CPen pen;
  if (pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0))) pDC->SelectObject(&pen);
  pDC->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
  pDC->RestoreDC(nSaved);
}

void CTableObj::DrawCellFrame(CDC* pDC, int nCellId) {
  if (pDC == NULL || pDC->IsPrinting() || !HasGrid()) return;
  CTableCell* pCell = GetCellAt(nCellId);
  // An id without a cell falls back on the cell at the last column and row.
  if (pCell == NULL) pCell = FindCell(m_nColumns, m_nRows, TRUE);
  if (pCell == NULL) return;
  RECT rc = GetCellRect(pCell, 1);
  // One device pixel inside the cell, four pixels of halftone.
  RECT rcDev = table_detail::LayoutToDevice(pDC, rc);
  ::InflateRect(&rcDev, -1, -1);
  // The inset was made in pixels so that it does not depend on the zoom. DrawFocusFrame takes
  // layout coordinates, so the corners are converted back.
  POINT pts[2] = {{rcDev.left, rcDev.top}, {rcDev.right, rcDev.bottom}};
  pDC->DPtoLP(pts, 2);
  RECT rcLayout = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  DrawFocusFrame(pDC, rcLayout, FALSE, 4);
}

// With m_bFillEdit set, the page edits cell fills instead of the table's own brush: loading shows
// the selected cell, storing writes to every cell of the selected range.
BOOL CTableObj::ExchangeDrawPage(CDrawDlg* pPage, BOOL bToObject) {
  if (!m_bFillEdit || pPage == NULL) return CWxObj::ExchangeDrawPage(pPage, bToObject);
  if (!bToObject) {
    // The base class fills the page first, so its values remain when no cell is selected.
    CWxObj::ExchangeDrawPage(pPage, FALSE);
    if (CTableCell* pCell = GetSelectedCell()) {
      pPage->m_logbrush.lbStyle = (UINT)pCell->m_fill.nStyle;
      pPage->m_logbrush.lbColor = (COLORREF)pCell->m_fill.crColor;
      pPage->m_logbrush.lbHatch = (ULONG_PTR)pCell->m_fill.nPattern;
    }
    pPage->m_bCanPen = pPage->m_bCanRop = pPage->m_bCanArrows = FALSE;
    pPage->m_bCanDraw = FALSE;
    return TRUE;
  }
  if (!pPage->m_bChanged) return FALSE;
  const RECT range = GetSelectionRange();
  for (POSITION pos = GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = GetNextCell(pos);
    POINT pt = {pCell->m_nColumn, pCell->m_nRow};
    // A cell counts by its starting position, and PtInRect leaves out the right and bottom. A
    // range of (1, 1, 3, 2) therefore changes cells starting in columns 1 and 2 of row 1.
    if (!::PtInRect(&range, pt)) continue;
    pCell->m_fill.nStyle = (INT32)pPage->m_logbrush.lbStyle;
    pCell->m_fill.crColor = (INT32)pPage->m_logbrush.lbColor;
    pCell->m_fill.nPattern = (INT32)pPage->m_logbrush.lbHatch;
  }
  return TRUE;
}
