// Splitter windows.
#include "platform/framework/include/afxext.h"
#include "platform/framework/src/winminmax.h"

// Divides a window into rows and columns of child panes, separated by draggable bars and
// optionally served by shared scroll bars. Child window IDs tie it together: a pane's ID encodes
// its row and column, a shared bar's ID its column or row. Dragging or splitting writes ideal
// sizes into m_pRowInfo and m_pColInfo, and RecalcLayout turns those into current sizes and moves
// the children; painting and hit testing read the current sizes. A splitter with
// m_pDynamicViewClass set can add and remove panes at run time, while one made by CreateStatic
// keeps its grid.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_KEYDOWN()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd()
    : m_pDynamicViewClass(NULL),
      m_nMaxRows(0),
      m_nMaxCols(0),
      m_cxSplitter(7),
      m_cySplitter(7),
      m_cxBorderShare(0),
      m_cyBorderShare(0),
      m_cxSplitterGap(7),
      m_cySplitterGap(7),
      m_cxBorder(2),
      m_cyBorder(2),
      m_nRows(0),
      m_nCols(0),
      m_bHasHScroll(FALSE),
      m_bHasVScroll(FALSE),
      m_pColInfo(NULL),
      m_pRowInfo(NULL),
      m_bTracking(FALSE),
      m_bTracking2(FALSE),
      m_ptTrackOffset(0, 0),
      m_htTrack(noHit) {}

CSplitterWnd::~CSplitterWnd() {
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
}

// Expects the maximum and current row and column counts to be set by the caller, as the arrays are
// sized from them. They are allocated for the maximum, so a later split needs no reallocation.
BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID) {
  m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
  m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
  // The shared bars are child controls, so the scroll styles must not reach the splitter window,
  // where they would create bars of its own. The SPLS_ flags are the splitter's own options and
  // not window styles.
  DWORD dwCreateStyle = dwStyle & ~(WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT | SPLS_INVERT_TRACKER);
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
  m_pRowInfo = new CRowColInfo[m_nMaxRows];
  m_pColInfo = new CRowColInfo[m_nMaxCols];
  for (int i = 0; i < m_nMaxRows; i++) m_pRowInfo[i] = {sizeMin.cy, 0, 0};
  for (int i = 0; i < m_nMaxCols; i++) m_pColInfo[i] = {sizeMin.cx, 0, 0};
  // CS_DBLCLKS is needed for OnLButtonDblClk: without it Windows sends no double-click messages to
  // this class.
  LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL);
  // Created empty: the parent's layout sizes it, and the size change lays
  // out the panes.
  if (!CreateEx(0, lpszClass, NULL, dwCreateStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  return TRUE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // The limit of 16 comes from the pane IDs, which leave 16 column numbers for each row;
  // IsChildPane divides by the same 16.
  if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nMaxRows = m_nRows = nRows;
  m_nMaxCols = m_nCols = nCols;
  m_pDynamicViewClass = NULL;
  return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

// Starts with a single pane and at most allows a 2 by 2 grid. The view class is kept from the
// context because SplitRow and SplitColumn create their panes from it later, without a context.
BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  if (nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 2 || nMaxCols > 2 || pContext == NULL ||
      pContext->m_pNewViewClass == NULL)
    return FALSE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_nRows = m_nCols = 1;
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID)) return FALSE;
  if (m_bHasHScroll && !CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST)) return FALSE;
  if (m_bHasVScroll && !CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST)) return FALSE;
  if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext)) return FALSE;
  SetActivePane(0, 0);
  RecalcLayout();
  return TRUE;
}

// The bar starts at 1 by 1 pixel and is found again only through its ID; RecalcLayout gives it its
// place. dwStyle chooses horizontal or vertical.
BOOL CSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  HWND hWnd = ::CreateWindowEx(0, "SCROLLBAR", NULL, dwStyle | WS_VISIBLE | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                               (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), NULL);
  return hWnd != NULL;
}

// Fails if the cell already has a pane. The bounds are the maximum counts, but GetPane will not
// return the new pane until m_nRows and m_nCols include it.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols || GetDlgItem(IdFromRowCol(row, col)) != NULL)
    return FALSE;
  // The requested size becomes the ideal size of the whole row and column, so the last pane
  // created in a row or column decides it.
  m_pColInfo[col].nIdealSize = sizeInit.cx;
  m_pRowInfo[row].nIdealSize = sizeInit.cy;
  CWnd* pWnd = (CWnd*)pViewClass->CreateObject();
  if (pWnd == NULL) return FALSE;
  // A view gets the document of the context, or that of the other panes.
  CCreateContext contextT;
  if (pContext == NULL) {
    // The active pane is preferred as the source of the document, then the pane at 0, 0. If
    // neither is a view, the new view is created without a document.
    CView* pOldView = DYNAMIC_DOWNCAST(CView, GetActivePane());
    if (pOldView == NULL) pOldView = DYNAMIC_DOWNCAST(CView, GetPane(0, 0));
    if (pOldView != NULL) contextT.m_pCurrentDoc = pOldView->GetDocument();
    contextT.m_pLastView = pOldView;
    contextT.m_pCurrentFrame = GetParentFrame();
    pContext = &contextT;
  }
  CRect rect(CPoint(0, 0), sizeInit);
  // The pane draws a border only if the splitter itself has none.
  DWORD dwStyle = WS_CHILD | WS_VISIBLE | ((GetStyle() & WS_BORDER) ? 0 : WS_BORDER);
  if (!pWnd->Create(NULL, NULL, dwStyle, rect, this, (UINT)IdFromRowCol(row, col), pContext)) return FALSE;
  return TRUE;
}

// Gives the pane's rectangle in the splitter's client coordinates, mapped from the screen
// coordinates of GetWindowRect. FALSE means that the cell has no window.
BOOL CSplitterWnd::GetPaneRect(int row, int col, CRect& rect) const {
  HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  if (hPane == NULL || !::GetWindowRect(hPane, &rect)) return FALSE;
  ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rect, 2);
  return TRUE;
}

// Returns NULL for a cell outside the current grid, for an empty cell and for a child window with
// no permanent CWnd object attached, so callers have to test the result.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return NULL;
  return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

// Accepts only a direct child whose ID lies in the pane range and whose cell is inside the current
// grid; a control within a pane does not count. pRow and pCol may be NULL and are left unchanged
// on failure.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (pWnd == NULL || pWnd->m_hWnd == NULL || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int nID = pWnd->GetDlgCtrlID();
  if (nID < AFX_IDW_PANE_FIRST || nID > AFX_IDW_PANE_LAST) return FALSE;
  // Undoes the numbering of the panes: an ID 17 above AFX_IDW_PANE_FIRST is row 1, column 1.
  // IdFromRowCol has to follow the same scheme.
  int row = (nID - AFX_IDW_PANE_FIRST) / 16, col = (nID - AFX_IDW_PANE_FIRST) % 16;
  if (row >= m_nRows || col >= m_nCols) return FALSE;
  if (pRow != NULL) *pRow = row;
  if (pCol != NULL) *pCol = col;
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = m_pRowInfo[row].nCurSize;
  cyMin = m_pRowInfo[row].nMinSize;
}

// Only records the sizes; they show after the next RecalcLayout. The row must be within the
// allocated rows, as it is not checked here.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  m_pRowInfo[row].nIdealSize = cyIdeal;
  m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = m_pColInfo[col].nCurSize;
  cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  m_pColInfo[col].nIdealSize = cxIdeal;
  m_pColInfo[col].nMinSize = cxMin;
}

DWORD CSplitterWnd::GetScrollStyle() const {
  return (m_bHasHScroll ? WS_HSCROLL : 0) | (m_bHasVScroll ? WS_VSCROLL : 0);
}

// Creates missing bars and destroys surplus ones, so asking for the present style again changes
// nothing. New bars stay at their initial size until RecalcLayout runs.
void CSplitterWnd::SetScrollStyle(DWORD dwStyle) {
  BOOL bH = (dwStyle & WS_HSCROLL) != 0, bV = (dwStyle & WS_VSCROLL) != 0;
  // Shared bars appear or go for each column / row.
  for (int col = 0; col < m_nCols; col++) {
    HWND h = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col);
    if (bH && h == NULL) CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + col);
    if (!bH && h != NULL) ::DestroyWindow(h);
  }
  for (int row = 0; row < m_nRows; row++) {
    HWND h = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row);
    if (bV && h == NULL) CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + row);
    if (!bV && h != NULL) ::DestroyWindow(h);
  }
  m_bHasHScroll = bH;
  m_bHasVScroll = bV;
}

// The area left for panes and splitter bars once the shared scroll bars have taken the right and
// bottom edges. Layout, painting, hit testing and tracking start from this rectangle and so agree
// with each other.
void CSplitterWnd::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  if (m_bHasHScroll) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  if (m_bHasVScroll) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
}

// Sizes of one axis: every pane but the last takes its ideal size (as far as
// room allows), the last takes the rest.
void CSplitterWnd::LayoutRowCol(CRowColInfo* pInfo, int nMax, int nSize, int nSizeSplitter) {
  if (nMax <= 0) return;
  int nRemaining = imax(0, nSize);
  for (int i = 0; i < nMax; i++) {
    if (i == nMax - 1) {
      pInfo[i].nCurSize = nRemaining;
    } else {
      // With 200 pixels, a gap of 7 and an ideal size of 80, the first pane gets 80 and the last
      // 200 - 87 = 113. With only 50 pixels the first gets 43 and the last 0. Minimum sizes play
      // no part here; the tracking and split methods enforce them.
      int n = imin(imax(0, pInfo[i].nIdealSize), imax(0, nRemaining - nSizeSplitter));
      pInfo[i].nCurSize = n;
      nRemaining -= n + nSizeSplitter;
      if (nRemaining < 0) nRemaining = 0;
    }
  }
}

// Has to run after any change to the ideal sizes, the counts or the shared bars, since nCurSize
// and the child windows are brought up to date here.
void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == NULL || m_nRows == 0 || m_nCols == 0) return;
  CRect rectInside;
  GetInsideRect(rectInside);
  LayoutRowCol(m_pColInfo, m_nCols, rectInside.Width(), m_cxSplitterGap);
  LayoutRowCol(m_pRowInfo, m_nRows, rectInside.Height(), m_cySplitterGap);
  // Room for each pane plus one bar per column and one per row, which is 8 windows for a 2 by 2
  // grid. DeferWindowPos may return a different handle, so each call takes the handle from the one
  // before.
  HDWP hDWP = ::BeginDeferWindowPos(m_nRows * m_nCols + m_nRows + m_nCols);
  int cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL), cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  int x = rectInside.left;
  for (int col = 0; col < m_nCols; col++) {
    int cx = m_pColInfo[col].nCurSize;
    HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col);
    if (hBar != NULL)
      hDWP = ::DeferWindowPos(hDWP, hBar, NULL, x, rectInside.bottom, cx, cyHScroll, SWP_NOZORDER | SWP_NOACTIVATE);
    int y = rectInside.top;
    for (int row = 0; row < m_nRows; row++) {
      int cy = m_pRowInfo[row].nCurSize;
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (hPane != NULL) hDWP = ::DeferWindowPos(hDWP, hPane, NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      // Advances past the pane and the gap below it, even if the cell is empty, so the other panes
      // of the row stay aligned.
      y += cy + m_cySplitterGap;
    }
    x += cx + m_cxSplitterGap;
  }
  int y = rectInside.top;
  for (int row = 0; row < m_nRows; row++) {
    int cy = m_pRowInfo[row].nCurSize;
    HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row);
    if (hBar != NULL)
      hDWP = ::DeferWindowPos(hDWP, hBar, NULL, rectInside.right, y, cxVScroll, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    y += cy + m_cySplitterGap;
  }
  ::EndDeferWindowPos(hDWP);
  // The gaps are painted by the splitter itself and have moved along with the panes, so its whole
  // client area is redrawn.
  Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  // Skipping a minimized or empty window keeps the last current sizes; a layout at zero size would
  // set them all to 0.
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
  CWnd::OnSize(nType, cx, cy);
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, int nType, const CRect& rect) {
  // Without a DC the call only invalidates the rectangle, and the drawing happens in a later
  // OnPaint.
  if (pDC == NULL) {
    InvalidateRect(rect);
    return;
  }
  CRect rc = rect;
  switch (nType) {
    case splitBorder:
      pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
      break;
    default:
      pDC->FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
      break;
  }
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rectInside;
  GetInsideRect(rectInside);
  // The gaps between panes are splitter bars.
  int x = rectInside.left;
  for (int col = 0; col < m_nCols - 1; col++) {
    // There is one bar fewer than there are columns, and each starts where the current size of the
    // column before it ends.
    x += m_pColInfo[col].nCurSize;
    OnDrawSplitter(&dc, splitBar, CRect(x, rectInside.top, x + m_cxSplitterGap, rectInside.bottom));
    x += m_cxSplitterGap;
  }
  int y = rectInside.top;
  for (int row = 0; row < m_nRows - 1; row++) {
    y += m_pRowInfo[row].nCurSize;
    OnDrawSplitter(&dc, splitBar, CRect(rectInside.left, y, rectInside.right, y + m_cySplitterGap));
    y += m_cySplitterGap;
  }
  // With both kinds of shared bars, the corner where they meet belongs to neither and has to be
  // filled here.
  if (m_bHasHScroll && m_bHasVScroll) {
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(CRect(rectInside.right, rectInside.bottom, rc.right, rc.bottom), ::GetSysColor(COLOR_BTNFACE));
  }
}

int CSplitterWnd::HitTest(CPoint pt) const {
  CRect rectInside;
  GetInsideRect(rectInside);
  if (m_pDynamicViewClass != NULL) {
    // Split boxes at the start of the shared scroll bars.
    if (m_bHasVScroll && m_nRows < m_nMaxRows && pt.x >= rectInside.right && pt.y < rectInside.top + m_cySplitter)
      return vSplitterBox;
    if (m_bHasHScroll && m_nCols < m_nMaxCols && pt.y >= rectInside.bottom && pt.x < rectInside.left + m_cxSplitter)
      return hSplitterBox;
  }
  int htRow = 0, htCol = 0;
  int y = rectInside.top;
  for (int row = 0; row < m_nRows - 1; row++) {
    y += m_pRowInfo[row].nCurSize;
    // Stores the bar number plus one, so that 0 can mean that no row bar was hit.
    if (pt.y >= y && pt.y < y + m_cySplitterGap) htRow = row + 1;
    y += m_cySplitterGap;
  }
  int x = rectInside.left;
  for (int col = 0; col < m_nCols - 1; col++) {
    x += m_pColInfo[col].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitterGap) htCol = col + 1;
    x += m_cxSplitterGap;
  }
  // Packs both bar numbers into one code. 16 panes have at most 15 bars between them, hence the
  // factor of 15: the second row bar and the third column bar give 1 * 15 + 2 = 17, which divides
  // back into 1 and 2.
  if (htRow != 0 && htCol != 0) return splitterIntersection1 + (htRow - 1) * 15 + (htCol - 1);
  if (htRow != 0) return vSplitterBar1 + htRow - 1;
  if (htCol != 0) return hSplitterBar1 + htCol - 1;
  return noHit;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect) {
  CRect rectInside;
  GetInsideRect(rectInside);
  rect = rectInside;
  if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    int y = rectInside.top;
    // A bar's top is the sum of the rows above it and the gaps between those rows, without its own
    // gap. Rows of 100 and 50 with a gap of 7 put the second bar at 157.
    for (int row = 0; row <= ht - vSplitterBar1; row++) y += m_pRowInfo[row].nCurSize + (row > 0 ? m_cySplitterGap : 0);
    rect.top = y;
    rect.bottom = y + m_cySplitterGap;
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    int x = rectInside.left;
    for (int col = 0; col <= ht - hSplitterBar1; col++) x += m_pColInfo[col].nCurSize + (col > 0 ? m_cxSplitterGap : 0);
    rect.left = x;
    rect.right = x + m_cxSplitterGap;
  }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Only the splitter's own client area is handled, so panes keep their cursors, and the cursor
  // does not change during a drag.
  if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int ht = HitTest(pt);
    LPCTSTR idc = NULL;
    if (ht == vSplitterBox || (ht >= vSplitterBar1 && ht <= vSplitterBar15))
      idc = IDC_SIZENS;
    else if (ht == hSplitterBox || (ht >= hSplitterBar1 && ht <= hSplitterBar15))
      idc = IDC_SIZEWE;
    else if (ht >= splitterIntersection1)
      idc = IDC_SIZEALL;
    if (idc != NULL) {
      ::SetCursor(::LoadCursor(NULL, idc));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// PATINVERT combines the brush with the screen by XOR, so a second call with the same rectangle
// removes what the first one drew. Each m_rectTracker that is drawn must therefore be inverted
// once more before it changes.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
  CDC* pDC = GetDC();
  CBrush brush(RGB(128, 128, 128));
  CBrush* pOld = pDC->SelectObject(&brush);
  pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
  // The old brush goes back into the DC before the local brush is destroyed, because GDI does not
  // delete an object that is still selected.
  pDC->SelectObject(pOld);
  ReleaseDC(pDC);
}

void CSplitterWnd::StartTracking(int ht) {
  if (ht == noHit) return;
  m_htTrack = ht;
  m_bTracking = TRUE;
  // With the capture held, mouse moves and the button release arrive even when the pointer is over
  // a pane or outside the window.
  SetCapture();
  GetHitRect(ht, m_rectTracker);
  GetInsideRect(m_rectLimit);
  OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint pt) {
  if (m_bTracking) return;
  int ht = HitTest(pt);
  if (ht == noHit) return;
  StartTracking(ht);
  m_ptTrackOffset = CPoint(0, 0);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // Erases the tracker at its old place; the call at the end draws it at the new one.
  OnInvertTracker(m_rectTracker);
  if (m_htTrack == vSplitterBox || (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15)) {
    // Keeps the whole bar inside the limits: from 0 to 200 with a gap of 7, y stays between 0 and
    // 193. Because imax is applied last, the top edge wins when there is less room than one bar.
    int y = imax((LONG)m_rectLimit.top, imin((LONG)pt.y, (LONG)m_rectLimit.bottom - m_cySplitterGap));
    m_rectTracker = CRect(m_rectLimit.left, y, m_rectLimit.right, y + m_cySplitterGap);
  } else {
    int x = imax((LONG)m_rectLimit.left, imin((LONG)pt.x, (LONG)m_rectLimit.right - m_cxSplitterGap));
    m_rectTracker = CRect(x, m_rectLimit.top, x + m_cxSplitterGap, m_rectLimit.bottom);
  }
  OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) { StopTracking(TRUE); }
void CSplitterWnd::OnCancelMode() { StopTracking(FALSE); }

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bTracking && nChar == VK_ESCAPE)
    StopTracking(FALSE);
  else if (m_bTracking && nChar == VK_RETURN)
    StopTracking(TRUE);
  else
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSplitterWnd::OnLButtonDblClk(UINT, CPoint pt) {
  // Double-click on a bar of a dynamic splitter removes the split.
  int ht = HitTest(pt);
  // A static splitter keeps its panes. In a dynamic one the pane removed is the one below or to
  // the right of the bar, so the first bar removes row or column 1.
  if (m_pDynamicViewClass == NULL) return;
  if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
    DeleteRow(ht - vSplitterBar1 + 1);
  else if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
    DeleteColumn(ht - hSplitterBar1 + 1);
}

// Ends a drag, and does nothing if none is running, so a stray button release or cancel is
// harmless. The tracker is erased in either case; sizes change only when bAccept is set.
void CSplitterWnd::StopTracking(BOOL bAccept) {
  if (!m_bTracking) return;
  ::ReleaseCapture();
  OnInvertTracker(m_rectTracker);
  m_bTracking = FALSE;
  if (!bAccept) return;
  CRect rectInside;
  GetInsideRect(rectInside);
  int ht = m_htTrack;
  if (ht == vSplitterBox) {
    // SplitRow expects a height measured from the top of the inside rectangle, while TrackRowSize
    // below takes y in client coordinates.
    SplitRow(m_rectTracker.top - rectInside.top);
  } else if (ht == hSplitterBox) {
    SplitColumn(m_rectTracker.left - rectInside.left);
  } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    TrackRowSize(m_rectTracker.top, ht - vSplitterBar1);
    // TrackRowSize only stores the ideal size unless it deletes a row, so the layout has to follow
    // here.
    RecalcLayout();
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    TrackColumnSize(m_rectTracker.left, ht - hSplitterBar1);
    RecalcLayout();
  } else if (ht >= splitterIntersection1) {
    int n = ht - splitterIntersection1;
    TrackRowSize(m_rectTracker.top, n / 15);
    TrackColumnSize(m_rectTracker.left, n % 15);
    RecalcLayout();
  }
}

// Sizes the row above the bar so that the bar sits at y; a row pushed below
// its minimum in a dynamic splitter is removed. The size is measured from
// the top of the row's pane, which a subclass may place below the top of
// the row (a ruler above the pane) and then moves y by as much.
void CSplitterWnd::TrackRowSize(int y, int row) {
  CRect rectInside;
  GetInsideRect(rectInside);
  int yTop = rectInside.top;
  for (int r = 0; r < row; r++) yTop += m_pRowInfo[r].nCurSize + m_cySplitterGap;
  CRect rcPane;
  // The pane's real top replaces the computed one when the pane exists; the sum over the rows
  // above serves only an empty cell.
  if (GetPaneRect(row, 0, rcPane)) yTop = rcPane.top;
  int cy = y - yTop;
  m_pRowInfo[row].nIdealSize = imax(0, cy);
  if (m_pDynamicViewClass != NULL && m_nRows > 1) {
    // With the inside area from 0 to 200, a gap of 7 and minimums of 20, dropping the bar at 10
    // removes the upper row. Dropping it at 180 leaves 200 - 180 - 7 = 13 for the lower one, which
    // is then removed instead.
    if (cy < m_pRowInfo[row].nMinSize)
      DeleteRow(row);
    else if (rectInside.bottom - y - m_cySplitterGap < m_pRowInfo[row + 1].nMinSize)
      DeleteRow(row + 1);
  }
}

// The column counterpart of TrackRowSize: the width runs from the left edge of the pane in row 0
// to x, and a column left narrower than its minimum in a dynamic splitter is deleted.
void CSplitterWnd::TrackColumnSize(int x, int col) {
  CRect rectInside;
  GetInsideRect(rectInside);
  int xLeft = rectInside.left;
  for (int c = 0; c < col; c++) xLeft += m_pColInfo[c].nCurSize + m_cxSplitterGap;
  CRect rcPane;
  if (GetPaneRect(0, col, rcPane)) xLeft = rcPane.left;
  int cx = x - xLeft;
  m_pColInfo[col].nIdealSize = imax(0, cx);
  if (m_pDynamicViewClass != NULL && m_nCols > 1) {
    if (cx < m_pColInfo[col].nMinSize)
      DeleteColumn(col);
    else if (rectInside.right - x - m_cxSplitterGap < m_pColInfo[col + 1].nMinSize)
      DeleteColumn(col + 1);
  }
}

// Splits the last row at cyBefore pixels and fills the new row with views of the dynamic class. If
// either part would fall below its minimum, it returns FALSE before anything has changed.
BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (m_pDynamicViewClass == NULL || m_nRows >= m_nMaxRows) return FALSE;
  CRect rectInside;
  GetInsideRect(rectInside);
  // An inside height of 207 split at 100 with a gap of 7 leaves 100 for the new row.
  int cyNew = rectInside.Height() - cyBefore - m_cySplitterGap;
  if (cyBefore < m_pRowInfo[0].nMinSize || cyNew < m_pRowInfo[m_nRows - 1].nMinSize) return FALSE;
  int rowNew = m_nRows;
  // Raised before any view is created, because GetPane, which the loop and DeleteView rely on,
  // refuses rows beyond m_nRows.
  m_nRows++;
  m_pRowInfo[rowNew - 1].nIdealSize = cyBefore;
  m_pRowInfo[rowNew].nIdealSize = cyNew;
  if (m_bHasVScroll) CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + rowNew);
  for (int col = 0; col < m_nCols; col++) {
    // Passing the column's current width keeps the column as wide as it is, since CreateView
    // stores the given size as the ideal one.
    CSize size(m_pColInfo[col].nCurSize, cyNew);
    if (!CreateView(rowNew, col, m_pDynamicViewClass, size, NULL)) {
      // Undo the half-made row.
      for (int c = 0; c < col; c++) DeleteView(rowNew, c);
      HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + rowNew);
      if (hBar != NULL) ::DestroyWindow(hBar);
      // Lowered only after DeleteView has removed the panes already made, as it could not find
      // them otherwise. The row above is then the last again and takes all the room, whatever its
      // ideal size says.
      m_nRows--;
      RecalcLayout();
      return FALSE;
    }
    CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(rowNew, col));
    if (pView != NULL) pView->OnInitialUpdate();
  }
  RecalcLayout();
  return TRUE;
}

// Mirrors SplitRow along the other axis, including the order of steps: the count goes up first,
// and on failure the new panes and the bar go before the count comes down.
BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (m_pDynamicViewClass == NULL || m_nCols >= m_nMaxCols) return FALSE;
  CRect rectInside;
  GetInsideRect(rectInside);
  int cxNew = rectInside.Width() - cxBefore - m_cxSplitterGap;
  if (cxBefore < m_pColInfo[0].nMinSize || cxNew < m_pColInfo[m_nCols - 1].nMinSize) return FALSE;
  int colNew = m_nCols;
  m_nCols++;
  m_pColInfo[colNew - 1].nIdealSize = cxBefore;
  m_pColInfo[colNew].nIdealSize = cxNew;
  if (m_bHasHScroll) CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + colNew);
  for (int row = 0; row < m_nRows; row++) {
    CSize size(cxNew, m_pRowInfo[row].nCurSize);
    if (!CreateView(row, colNew, m_pDynamicViewClass, size, NULL)) {
      for (int r = 0; r < row; r++) DeleteView(r, colNew);
      HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + colNew);
      if (hBar != NULL) ::DestroyWindow(hBar);
      m_nCols--;
      RecalcLayout();
      return FALSE;
    }
    CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(row, colNew));
    if (pView != NULL) pView->OnInitialUpdate();
  }
  RecalcLayout();
  return TRUE;
}

// Destroys the pane but leaves the counts, the IDs and the layout to the caller.
void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pPane = GetPane(row, col);
  if (pPane == NULL) return;
  // Another pane becomes active before this one goes.
  if (GetActivePane() == pPane) {
    // Takes the first other pane in row order; setting r to m_nRows ends the outer loop too. If no
    // other pane exists, activation is left as it is.
    for (int r = 0; r < m_nRows; r++)
      for (int c = 0; c < m_nCols; c++)
        if ((r != row || c != col) && GetPane(r, c) != NULL) {
          SetActivePane(r, c);
          r = m_nRows;
          break;
        }
  }
  pPane->DestroyWindow();
}

// Leaves at least one row. The panes of the row are destroyed before the renumbering, so the IDs
// that the next row moves into are free.
void CSplitterWnd::DeleteRow(int rowDelete) {
  if (m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows) return;
  for (int col = 0; col < m_nCols; col++) DeleteView(rowDelete, col);
  // Later rows move up: renumber their panes.
  for (int row = rowDelete + 1; row < m_nRows; row++) {
    for (int col = 0; col < m_nCols; col++) {
      // Going upwards from the deleted row, each ID has been vacated before it is reused. In the
      // opposite order two panes would share an ID and GetDlgItem could return the wrong one.
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (hPane != NULL) ::SetWindowLongPtr(hPane, GWLP_ID, IdFromRowCol(row - 1, col));
    }
    m_pRowInfo[row - 1] = m_pRowInfo[row];
  }
  m_nRows--;
  // Whichever row was deleted, the bar with the highest number goes, because bars belong to row
  // numbers and the remaining rows are numbered from 0 again. m_nRows is already lowered and so
  // names that bar.
  HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + m_nRows);
  if (hBar != NULL) ::DestroyWindow(hBar);
  RecalcLayout();
}

// Works like DeleteRow with columns: panes to the right take over the IDs and size records one
// column to the left, then the last horizontal bar is destroyed.
void CSplitterWnd::DeleteColumn(int colDelete) {
  if (m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols) return;
  for (int row = 0; row < m_nRows; row++) DeleteView(row, colDelete);
  for (int col = colDelete + 1; col < m_nCols; col++) {
    for (int row = 0; row < m_nRows; row++) {
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (hPane != NULL) ::SetWindowLongPtr(hPane, GWLP_ID, IdFromRowCol(row, col - 1));
    }
    m_pColInfo[col - 1] = m_pColInfo[col];
  }
  m_nCols--;
  HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + m_nCols);
  if (hBar != NULL) ::DestroyWindow(hBar);
  RecalcLayout();
}

// Asks the frame for its active view and falls back to the focus window only if there is none. A
// window that is not a direct pane of this splitter gives NULL, in which case pRow and pCol are
// not written.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* pView = NULL;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pView = pFrame->GetActiveView();
  if (pView == NULL) pView = CWnd::GetFocus();
  if (pView != NULL && !IsChildPane(pView, pRow, pCol)) pView = NULL;
  return pView;
}

// A given pWnd takes precedence over row and col. Views are activated through the frame, which
// then knows its active view; other panes just get the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pPane = pWnd != NULL ? pWnd : GetPane(row, col);
  if (pPane == NULL) return;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL && pPane->IsKindOf(RUNTIME_CLASS(CView)))
    pFrame->SetActiveView((CView*)pPane);
  else
    pPane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) { return m_nRows * m_nCols > 1; }

void CSplitterWnd::ActivateNext(BOOL bPrev) {
  int row = 0, col = 0;
  if (GetActivePane(&row, &col) == NULL) {
    SetActivePane(0, 0);
    return;
  }
  int n = row * m_nCols + col;
  int nPanes = m_nRows * m_nCols;
  // Panes are counted row by row. Going back adds nPanes - 1 rather than subtracting 1, which
  // keeps the value from turning negative: in a 2 by 2 grid, pane 0 goes to (0 + 3) % 4 = 3, which
  // is row 1, column 1.
  n = (n + (bPrev ? nPanes - 1 : 1)) % nPanes;
  SetActivePane(n / m_nCols, n % m_nCols);
}

// Offers a row split first and a column split only when the rows are at their maximum. A static
// splitter is at its maximum in both directions and returns FALSE. TRUE means that tracking has
// begun, not that a pane has been added.
BOOL CSplitterWnd::DoKeyboardSplit() {
  // Keyboard splitting is the mouse tracking started from the center.
  int ht = (m_nRows < m_nMaxRows) ? vSplitterBox : (m_nCols < m_nMaxCols) ? hSplitterBox : noHit;
  if (ht == noHit) return FALSE;
  StartTracking(ht);
  return TRUE;
}

BOOL CSplitterWnd::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll) {
  // Panes sharing the bar scroll together.
  int rowFrom = 0, colFrom = 0;
  if (!IsChildPane(pViewFrom, &rowFrom, &colFrom)) return FALSE;
  BOOL bResult = FALSE;
  // The two axes are sent separately because they reach different panes: the horizontal code goes
  // to the column of pViewFrom, the vertical one to its row. A byte of 0xFF means no scrolling on
  // that axis. The position is passed as 0, so this suits line, page and end codes rather than
  // thumb codes.
  if (LOBYTE(nScrollCode) != 0xFF) {
    for (int row = 0; row < m_nRows; row++) {
      CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(row, colFrom));
      if (pView != NULL && pView->OnScroll(MAKEWORD(LOBYTE(nScrollCode), 0xFF), 0, bDoScroll)) bResult = TRUE;
    }
  }
  if (HIBYTE(nScrollCode) != 0xFF) {
    for (int col = 0; col < m_nCols; col++) {
      CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(rowFrom, col));
      if (pView != NULL && pView->OnScroll(MAKEWORD(0xFF, HIBYTE(nScrollCode)), 0, bDoScroll)) bResult = TRUE;
    }
  }
  return bResult;
}

// Returns TRUE if at least one pane moved, or could move when bDoScroll is FALSE. Each pane clamps
// the distance to its own range.
BOOL CSplitterWnd::DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll) {
  int rowFrom = 0, colFrom = 0;
  if (!IsChildPane(pViewFrom, &rowFrom, &colFrom)) return FALSE;
  BOOL bResult = FALSE;
  for (int row = 0; row < m_nRows; row++)
    for (int col = 0; col < m_nCols; col++) {
      // For a move of 10, 20 from pane 0, 0 in a 2 by 2 grid, that pane gets both parts, pane 0, 1
      // gets 0, 20, pane 1, 0 gets 10, 0 and the diagonal one is skipped.
      CSize size((col == colFrom) ? sizeScroll.cx : 0, (row == rowFrom) ? sizeScroll.cy : 0);
      if (size.cx == 0 && size.cy == 0) continue;
      CView* pView = DYNAMIC_DOWNCAST(CView, GetPane(row, col));
      if (pView != NULL && pView->OnScrollBy(size, bDoScroll)) bResult = TRUE;
    }
  return bResult;
}

// A shared bar's scrolling goes to every pane of its column or row.
void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // No control means that the message is not from a shared bar, so there is no column to forward
  // it to.
  if (pScrollBar == NULL) return;
  // The bar's ID gives its column. GetPane returns NULL for a number outside the grid, so a
  // message from some other scroll bar reaches no pane.
  int col = pScrollBar->GetDlgCtrlID() - AFX_IDW_HSCROLL_FIRST;
  for (int row = 0; row < m_nRows; row++) {
    CWnd* pPane = GetPane(row, col);
    if (pPane != NULL) pPane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
  }
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar == NULL) return;
  // Here the ID gives the row, and the message goes to each pane across that row.
  int row = pScrollBar->GetDlgCtrlID() - AFX_IDW_VSCROLL_FIRST;
  for (int col = 0; col < m_nCols; col++) {
    CWnd* pPane = GetPane(row, col);
    if (pPane != NULL) pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->m_hWnd);
  }
}

BOOL CSplitterWnd::OnMouseWheel(UINT fFlags, short zDelta, CPoint point) {
  CWnd* pPane = GetActivePane();
  if (pPane != NULL)
    return (BOOL)pPane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(fFlags, zDelta), MAKELPARAM(point.x, point.y));
  return FALSE;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // Commands from panes go on to the frame.
  CWnd* pParent = GetParent();
  return pParent != NULL && pParent->SendMessage(WM_COMMAND, wParam, lParam);
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CWnd* pParent = GetParent();
  if (pParent == NULL) return FALSE;
  *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
  // Once the parent has been asked, the notification counts as handled, since *pResult already
  // holds the parent's answer.
  return TRUE;
}
