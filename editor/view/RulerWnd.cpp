/*
 * Draws a ruler whose ticks follow a measurement unit, zoom and scroll offset, and lays inverted
 * marker lines over it. A paint runs from OnPaint through DrawRuler, which picks the font and
 * calls DrawScale twice; both rely on ComputeRulerScale, so font and spacing come from the same
 * unit row. The unit is one value shared by all rulers. Marker lines are erased by inverting them
 * again, so the stored positions must match what is on screen. The bar sizes start at 0 and must
 * be set before the ruler paints.
 */
#include "editor/view/RulerWnd.h"

#include "editor/view/WxView.h"
#include "platform/wxres42/resource.h"

namespace {

const RULER_UNIT g_rulerUnits[4] = {
    {"mm", "Small Fonts", 8, 25400, 1, 10, 5},
    {"in", "Small Fonts", 9, 16000, 16, 16, 4},
    {"pt", "Small Fonts", 8, 72000, 1, 10, 5},
    {"in", "Small Fonts", 9, 10000, 10, 10, 5},
};

int g_nRulerUnit = 0;

// The unit's own row: the index taken modulo 3 (a negative index counts
// from the end).
int UnitRow(int nUnit) {
  // The result stays within 0 to 2, so the decimal-inch row is never picked here: 4 gives 1, and
  // -1 gives 2.
  int n = nUnit % 3;
  return n < 0 ? n + 3 : n;
}

// Pixel position of tick k from the layout origin, rounded up.
LONGLONG TickPosition(LONGLONG k, int nZoom, int nPixels, int nMultiplier, int nTicks) {
  // k makes the whole product 64-bit, which a far tick at a high zoom needs. Tick 3 in mm at 96
  // pixels per inch and zoom 1000 gives 288000; divided by 25400 that is 11.3, rounded up to 12.
  LONGLONG product = k * nZoom * nPixels * nMultiplier;
  return (product + nTicks - 1) / nTicks;
}

CFrameWnd* RulerMainFrame() { return DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()); }

}  // namespace

const RULER_UNIT& GetRulerUnitRow(int nRow) { return g_rulerUnits[(nRow >= 0 && nRow < 4) ? nRow : 0]; }

void SetRulerUnit(int nUnit) { g_nRulerUnit = nUnit; }

int GetRulerUnit() { return g_nRulerUnit; }

RULER_SCALE ComputeRulerScale(int nPixelsPerInch, int nZoom, int nUnit) {
  RULER_SCALE scale = {1, UnitRow(nUnit)};
  if (nPixelsPerInch <= 0 || nZoom <= 0) return scale;
  int nTicks = g_rulerUnits[scale.nRow].nTicksPerInch;
  // Ticks closer than 4 pixels are thinned out by tens; an inch scale then
  // counts in tenths of an inch.
  while (::MulDiv(nPixelsPerInch, nZoom * scale.nMultiplier, nTicks) < 4 && scale.nMultiplier < 100000000 / nZoom) {
    // Inches at 96 pixels per inch and zoom 500: 48000 / 16000 is 3 pixels, too close, so the
    // multiplier becomes 10 and the decimal row gives 480000 / 10000, or 48 pixels per tick. The
    // loop's second condition lets the multiplier grow only while its next product with nZoom
    // stays under a billion, inside an int.
    scale.nMultiplier *= 10;
    if (nUnit == 1) scale.nRow = RULER_UNIT_DECIMAL_INCH;
    nTicks = g_rulerUnits[scale.nRow].nTicksPerInch;
  }
  return scale;
}

BEGIN_MESSAGE_MAP(CRulerWnd, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CRulerWnd::CRulerWnd()
    : m_pView(NULL),
      m_pNotifyWnd(NULL),
      m_nOrientation(HORIZONTAL),
      m_nZoom(1000),
      m_nScrollOffset(0),
      m_nV(0),
      m_nH(0) {
  m_nMarks[0] = m_nMarks[1] = -1;
}

CRulerWnd::~CRulerWnd() {
  if (m_hWnd != NULL) DestroyWindow();
}

void CRulerWnd::SetScrollOffset(int nPos) {
  if (m_pView != NULL && m_pView->m_hWnd != NULL) {
    POINT pt = {0, 0};
    // The offset is the origin's client position negated: an origin scrolled to x = -40 gives 40,
    // and one lying at 25 gives -25.
    m_pView->LayoutToClient(&pt);
    m_nScrollOffset = m_nOrientation == HORIZONTAL ? -pt.x : -pt.y;
  } else {
    m_nScrollOffset = nPos;
  }
  if (m_hWnd != NULL) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

void CRulerWnd::DrawMarkLine(CDC* pDC, int nPos) {
  if (m_nOrientation == HORIZONTAL) {
    // The unit box takes the first m_nV pixels of the horizontal ruler, so view positions are
    // shifted past it; the vertical ruler has no box.
    pDC->MoveTo(nPos + m_nV, 0);
    pDC->LineTo(nPos + m_nV, m_nH);
  } else {
    pDC->MoveTo(0, nPos);
    pDC->LineTo(m_nV, nPos);
  }
}

void CRulerWnd::DrawMark(int nPos, int nIndex) {
  if (nIndex < 0 || nIndex > 1) return;
  // A device context is taken only when there is a line to erase or to draw.
  if (m_hWnd != NULL && (m_nMarks[nIndex] >= 0 || nPos >= 0)) {
    CWindowDC dc(this);
    DrawMarkOn(&dc, nPos, nIndex);
  }
  m_nMarks[nIndex] = nPos;
}

void CRulerWnd::DrawMarkOn(CDC* pDC, int nPos, int nIndex) {
  if (nIndex < 0 || nIndex > 1) return;
  // With an unchanged position the line is erased and drawn again, so it stays visible.
  int nOldRop = pDC->SetROP2(R2_NOT);
  // Drawing the old line again restores the pixels under it.
  if (m_nMarks[nIndex] >= 0) DrawMarkLine(pDC, m_nMarks[nIndex]);
  if (nPos >= 0) DrawMarkLine(pDC, nPos);
  pDC->SetROP2(nOldRop);
  m_nMarks[nIndex] = nPos;
}

HFONT CRulerWnd::CreateRulerFont(const RULER_UNIT& row) {
  LOGFONTA lf;
  memset(&lf, 0, sizeof(lf));
  // A negative height asks for the character height without internal leading. The caller must
  // delete the returned font.
  lf.lfHeight = -row.nFontHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = VARIABLE_PITCH;
  lstrcpynA(lf.lfFaceName, row.pszFace, LF_FACESIZE);
  return ::CreateFontIndirectA(&lf);
}

BOOL CRulerWnd::IsInUnitBox(CPoint pt) const {
  return m_nOrientation == HORIZONTAL && pt.x >= 0 && pt.y >= 0 && pt.x < m_nV && pt.y < m_nH;
}

void CRulerWnd::DrawUnitBox(CDC* pDC) {
  CRect rcBox(0, 0, m_nV, m_nH);
  pDC->DrawEdge(&rcBox, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
  pDC->DrawEdge(&rcBox, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
  const RULER_UNIT& row = g_rulerUnits[UnitRow(g_nRulerUnit)];
  HFONT hFont = CreateRulerFont(row);
  if (hFont == NULL) return;
  HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hFont);
  rcBox.DeflateRect(1, 1);
  pDC->SetBkMode(TRANSPARENT);
  UINT nOldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
  pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
  ::ExtTextOutA(pDC->m_hDC, m_nV / 2, m_nH / 2 + 2, ETO_CLIPPED, &rcBox, row.pszName, 2, NULL);
  // This pass lies one pixel to the left and leaves the first one showing as a light edge. Both
  // pass a length of 2, so a unit name needs two characters.
  pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  ::ExtTextOutA(pDC->m_hDC, m_nV / 2 - 1, m_nH / 2 + 2, ETO_CLIPPED, &rcBox, row.pszName, 2, NULL);
  pDC->SetTextAlign(nOldAlign);
  ::SelectObject(pDC->m_hDC, hOld);
  ::DeleteObject(hFont);
}

void CRulerWnd::DrawScale(CDC* pDC, const CRect& rcArea, int nShift, COLORREF cr) {
  BOOL bHorz = m_nOrientation == HORIZONTAL;
  int nUnit = g_nRulerUnit;
  int nPixels = pDC->GetDeviceCaps(bHorz ? LOGPIXELSX : LOGPIXELSY);
  int nZoom = m_nZoom > 0 ? m_nZoom : 1;
  RULER_SCALE scale = ComputeRulerScale(nPixels, nZoom, nUnit);
  const RULER_UNIT& row = g_rulerUnits[scale.nRow];
  int M = scale.nMultiplier, U = row.nTicksPerInch;
  // The ruler's thickness across its scale.
  int T = bHorz ? m_nH : m_nV;
  int nBase = nShift ? T - 3 : T - 2;
  int nStart = bHorz ? rcArea.left : rcArea.top;
  int nEnd = bHorz ? rcArea.right : rcArea.bottom;
  int nFirst = bHorz ? m_nV : 0;
  LONGLONG unitPixels = (LONGLONG)nZoom * M * nPixels;
  // MulDiv below takes this as an int, so a larger value draws no scale at all.
  if (unitPixels <= 0 || unitPixels > 0x7FFFFFFF) return;
  // The inverse of TickPosition, begun 2 * T pixels early so that a number whose tick lies before
  // the area can still reach into it. With offset 0, nStart 17 and T 17, in mm at 96 pixels per
  // inch and zoom 1000, -17 * 25400 / 96000 gives tick -4.
  int k0 = ::MulDiv(m_nScrollOffset + nStart - 2 * T, U, (int)unitPixels);
  CPen pen(PS_SOLID, 1, cr);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->SetTextColor(cr);
  char sz[16];
  // Bounded: a tick is at least 4 pixels from the next.
  for (LONGLONG k = k0, nCount = 0; nCount < 100000; k++, nCount++) {
    LONGLONG p = TickPosition(k, nZoom, nPixels, M, U) + nShift - m_nScrollOffset + (bHorz ? m_nV : 0);
    int nTickEnd;
    BOOL bNumber;
    // In the inch row, tick 3 is short, tick 4 stops 5 pixels from the edge, and tick 16 runs to
    // the edge with a number. Once ticks are thinned out (M > 1), the medium ones are numbered
    // too.
    if (k % row.nMediumInterval != 0) {
      nTickEnd = T / 2 + 1;
      bNumber = FALSE;
    } else if (k % row.nLongInterval != 0) {
      nTickEnd = 5;
      bNumber = M > 1;
    } else {
      nTickEnd = 0;
      bNumber = TRUE;
    }
    // Ticks before the layout origin are skipped, but the loop goes on to reach the visible ones.
    if (k >= 0) {
      int x = (int)p;
      if (p >= nFirst) {
        if (bHorz) {
          pDC->MoveTo(x, nBase);
          pDC->LineTo(x, nTickEnd);
        } else {
          pDC->MoveTo(nBase, x);
          pDC->LineTo(nTickEnd, x);
        }
      }
      // A number is drawn even when its tick falls under the unit box; rcArea clips it.
      if (bNumber) {
        // Tick 32 of the inch row reads 32 * 1 / 16 = 2; tick 5 in mm with M = 10 reads 50.
        int nLen = wsprintfA(sz, "%d", ::MulDiv((int)k, M, row.nLabelDivisor));
        if (bHorz)
          ::ExtTextOutA(pDC->m_hDC, x + 1, 0, ETO_CLIPPED, &rcArea, sz, nLen, NULL);
        else
          ::ExtTextOutA(pDC->m_hDC, 0, x + 1, ETO_CLIPPED, &rcArea, sz, nLen, NULL);
      }
    }
    if (p >= nEnd) break;
  }
  pDC->SelectObject(pOldPen);
}

void CRulerWnd::DrawRuler(CDC* pDC, const CRect& rcClient) {
  pDC->FillSolidRect(&rcClient, ::GetSysColor(COLOR_BTNFACE));
  CRect rcArea = rcClient;
  if (m_nOrientation == HORIZONTAL) {
    CRect rcFrame = rcClient;
    rcFrame.left = m_nV;
    pDC->DrawEdge(&rcFrame, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    pDC->DrawEdge(&rcFrame, EDGE_RAISED, BF_BOTTOM);
    DrawUnitBox(pDC);
    rcArea.left = rcClient.left > m_nV ? rcClient.left : m_nV;
  } else {
    CRect rcFrame = rcClient;
    pDC->DrawEdge(&rcFrame, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    pDC->DrawEdge(&rcFrame, EDGE_RAISED, BF_RIGHT);
    // Keeps the numbers off the raised right edge.
    int nRight = m_nV - 2;
    if (rcArea.right > nRight) rcArea.right = nRight;
  }
  int nPixels = pDC->GetDeviceCaps(m_nOrientation == HORIZONTAL ? LOGPIXELSX : LOGPIXELSY);
  HFONT hFont = CreateRulerFont(g_rulerUnits[ComputeRulerScale(nPixels, m_nZoom, g_nRulerUnit).nRow]);
  if (hFont == NULL) return;
  HGDIOBJ hOldFont = ::SelectObject(pDC->m_hDC, hFont);
  int nOldMode = pDC->SetBkMode(TRANSPARENT);
  // Twice, offset by a pixel, for an embossed look.
  DrawScale(pDC, rcArea, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawScale(pDC, rcArea, 0, ::GetSysColor(COLOR_BTNTEXT));
  pDC->SetBkMode(nOldMode);
  ::SelectObject(pDC->m_hDC, hOldFont);
  ::DeleteObject(hFont);
}

void CRulerWnd::OnPaint() {
  // A repaint leaves no marker line.
  DrawMark(-1, 0);
  DrawMark(-1, 1);
  // Created after the markers are erased, because it is clipped to the invalid region and a line
  // outside that would stay on screen.
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // Returning only now, with the paint DC already made, validates the window; otherwise WM_PAINT
  // would keep coming.
  if (rc.IsRectEmpty()) return;
  CDC dcMem;
  CBitmap bmp;
  if (dcMem.CreateCompatibleDC(&dc) && bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height())) {
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    DrawRuler(&dcMem, rc);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &dcMem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before its destructor deletes it.
    dcMem.SelectObject(pOld);
  } else {
    DrawRuler(&dc, rc);
  }
}

void CRulerWnd::OnMouseMove(UINT nFlags, CPoint point) {
  DrawMark(-1, 0);
  DrawMark(-1, 1);
  if (m_nOrientation == HORIZONTAL) {
    CFrameWnd* pFrame = RulerMainFrame();
    if (IsInUnitBox(point)) {
      // Capture keeps mouse moves coming after the pointer leaves the box, so the branch below can
      // restore the idle message and release it.
      if (::GetCapture() != m_hWnd) SetCapture();
      if (pFrame != NULL) pFrame->SetMessageText(ID_CYCLE_MEASURE_UNIT);
    } else if (::GetCapture() == m_hWnd) {
      if (pFrame != NULL) pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
      ::ReleaseCapture();
    }
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CRulerWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (IsInUnitBox(point)) {
    CWnd* pMain = AfxGetMainWnd();
    // The unit is not changed here: the main window and the notify window are each posted a
    // command, handled after this mouse message.
    if (pMain != NULL && pMain->m_hWnd != NULL)
      ::PostMessage(pMain->m_hWnd, WM_COMMAND, ID_CYCLE_MEASURE_UNIT, (LPARAM)m_hWnd);
    if (m_pNotifyWnd != NULL && m_pNotifyWnd->m_hWnd != NULL)
      ::PostMessage(m_pNotifyWnd->m_hWnd, WM_COMMAND, ID_RULER_UNIT_NOTIFY, (LPARAM)m_hWnd);
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}
