/*
 * Runs the splitter that holds the label views and dresses each pane with two rulers and the
 * columns with a row of page controls beside the horizontal scroll bar. CreateView makes a view's
 * rulers and hands them to it; afterwards they are reached through the view, so they must be taken
 * down while it still exists. RecalcLayout places panes, rulers, page controls and scroll bars in
 * one pass and is run again after whatever changes them. Clicks on the page buttons are turned
 * into commands posted to the main window, while a new page name is applied here when its edit
 * loses the focus.
 */
#include "editor/view/LayoutSplitWnd.h"

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

// The page button table: command and image of each control (-1: no image).
struct PAGE_CONTROL {
  UINT nCommand;
  int nImage;
};
// The position in this table is also the control's index in m_hPageCtrls and its offset within the
// column's block of control ids, so the entries must stay in step with the PAGECTRL_ constants.
// Command 0 marks a control that sends nothing and has no tooltip text.
const PAGE_CONTROL kPageControls[PAGECTRL_COUNT] = {
    {ID_PAGE_PREV, 5}, {ID_PAGE_RENAME, -1}, {ID_PAGE_NEXT, 8}, {ID_PAGE_ADD, 9}, {0, -1}};

// UpdatePageControls disables the add button once the document has this many pages: with 15 pages
// it is still enabled, with 16 it is not.
const int kMaxPages = 16;

int SplitMax(int a, int b) { return a > b ? a : b; }

// Stock fonts are owned by the system, so the result needs no DeleteObject.
HFONT PageControlFont() {
  HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  return hFont != NULL ? hFont : (HFONT)::GetStockObject(ANSI_VAR_FONT);
}

// Posting lets the current notification finish before the command runs, so a command that changes
// the page controls does not run inside a button's own click. Without a main window the message is
// dropped.
void PostToMainWindow(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->m_hWnd != NULL) ::PostMessage(pMain->m_hWnd, nMsg, wParam, lParam);
}

CFrameWnd* SplitMainFrame() { return DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()); }

}  // namespace

// An index outside the table gives 0, the same answer as for a control without a command.
UINT GetPageControlCommand(int nIndex) {
  return nIndex >= 0 && nIndex < PAGECTRL_COUNT ? kPageControls[nIndex].nCommand : 0;
}

IMPLEMENT_DYNCREATE(CLayoutSplitWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CLayoutSplitWnd, CSplitterWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MOUSEWHEEL()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_MESSAGE(WM_WX_RULER_POINT, OnRulerPoint)
ON_MESSAGE(WM_WX_RULER_RECT, OnRulerRect)
ON_COMMAND(ID_PAGE_RENAME, OnPageRename)
ON_CONTROL_RANGE(BN_CLICKED, IDC_PAGE_CONTROL_FIRST, IDC_PAGE_CONTROL_LAST, OnPageControlClicked)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_PAGE_CONTROL_FIRST, IDC_PAGE_CONTROL_LAST, OnPageNameKillFocus)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnPageToolTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnPageToolTip)
ON_NOTIFY_EX_RANGE(TTN_POP, 0, 0xFFFF, OnToolTipPop)
END_MESSAGE_MAP()

CLayoutSplitWnd::CLayoutSplitWnd() : m_bDragMarks(0) {
  // Without settings the zoom is 1000 and both rulers show. Both ruler flags come from the one
  // setting.
  const CAppSettings* pSettings = GetAppSettings();
  m_nZoom = pSettings != NULL ? pSettings->ViewZoom : 1000;
  m_bRulerV = m_bRulerH = pSettings != NULL ? (pSettings->ShowRuler != 0) : 1;
  memset(m_hPageCtrls, 0, sizeof(m_hPageCtrls));
  memset(m_hPageIcons, 0, sizeof(m_hPageIcons));
  UpdateRulerSizes();
}

CLayoutSplitWnd::~CLayoutSplitWnd() {
  // There is one icon per control kind, shared by the buttons of all columns, so the icons are
  // freed with this object and not with the buttons in OnDestroy.
  for (int i = 0; i < PAGECTRL_COUNT; i++)
    if (m_hPageIcons[i] != NULL) ::DestroyIcon(m_hPageIcons[i]);
}

int CLayoutSplitWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CSplitterWnd::OnCreate(lpcs) == -1) return -1;
  EnableToolTips(TRUE);
  return 0;
}

// A ruler is as thick as a scroll bar but at least 17 pixels: a 15 pixel bar gives 17, a 21 pixel
// bar gives 21. CreateView and RecalcLayout call this again, which picks up a change of the system
// metrics.
void CLayoutSplitWnd::UpdateRulerSizes() {
  m_nRulerWidth = SplitMax(::GetSystemMetrics(SM_CXVSCROLL), 17);
  m_nRulerHeight = SplitMax(::GetSystemMetrics(SM_CYHSCROLL), 17);
}

HWND CLayoutSplitWnd::GetPageControl(int nColumn, int nIndex) const {
  if (nColumn < 0 || nColumn >= MAX_COLUMNS || nIndex < 0 || nIndex >= PAGECTRL_COUNT) return NULL;
  return m_hPageCtrls[nColumn][nIndex];
}

// May be called repeatedly: a column whose first control exists is left as it is. The controls are
// plain window handles without CWnd objects, made at the origin and put in place by the
// RecalcLayout at the end.
BOOL CLayoutSplitWnd::CreatePageControls(int nColumn) {
  if (m_hWnd == NULL || nColumn < 0 || nColumn >= MAX_COLUMNS) return FALSE;
  if (m_hPageCtrls[nColumn][0] != NULL) return TRUE;  // made already
  int cxArrow = ::GetSystemMetrics(SM_CXHSCROLL);
  int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
  // The list lives only for this call; the icons taken from it are independent copies and outlast
  // it.
  CImageList images;
  BOOL bImages = LoadButtonImageList(IDB_BUTTON_IMAGES, 17, images);
  HFONT hFont = PageControlFont();
  for (int i = 0; i < PAGECTRL_COUNT; i++) {
    // Each column owns a block of five ids: control 2 of column 1 gets the first id plus 7. The
    // handlers recover the control with n % PAGECTRL_COUNT, so the 5 here must equal that
    // constant.
    UINT nID = IDC_PAGE_CONTROL_FIRST + 5 * nColumn + i;
    const char* pszClass = "BUTTON";
    DWORD dwStyle = WS_CHILD | WS_VISIBLE;
    DWORD dwExStyle = 0;
    if (i == PAGECTRL_NAME) {
      pszClass = "EDIT";
      dwStyle |= WS_BORDER | ES_CENTER | ES_AUTOHSCROLL;
    } else if (i == PAGECTRL_COUNTER) {
      pszClass = "STATIC";
      dwStyle |= SS_CENTER | SS_NOPREFIX;
    } else {
      dwStyle |= BS_PUSHBUTTON | BS_ICON;
    }
    HWND hCtrl = ::CreateWindowExA(dwExStyle, pszClass, "", dwStyle, 0, 0, cxArrow, cyBar, m_hWnd, (HMENU)(UINT_PTR)nID,
                                   AfxGetInstanceHandle(), NULL);
    if (hCtrl == NULL) return FALSE;
    m_hPageCtrls[nColumn][i] = hCtrl;
    if (kPageControls[i].nImage >= 0) {
      // The icon is extracted for the first column that needs it and reused by the next ones.
      // Controls without an image show text and get the font instead.
      if (bImages && m_hPageIcons[i] == NULL)
        m_hPageIcons[i] = ::ImageList_GetIcon(images.GetSafeHandle(), kPageControls[i].nImage, ILD_TRANSPARENT);
      if (m_hPageIcons[i] != NULL) ::SendMessage(hCtrl, BM_SETIMAGE, IMAGE_ICON, (LPARAM)m_hPageIcons[i]);
    } else {
      ::SendMessage(hCtrl, WM_SETFONT, (WPARAM)hFont, FALSE);
    }
  }
  RecalcLayout();
  return TRUE;
}

// The top pane of a column supplies the document for that column's controls; a column without
// controls, view or page list is skipped. On the first of three pages the counter reads "1/3",
// with previous disabled and next enabled.
void CLayoutSplitWnd::UpdatePageControls() {
  for (int col = 0; col < m_nCols && col < MAX_COLUMNS; col++) {
    if (m_hPageCtrls[col][0] == NULL) continue;
    CWeView* pView = DYNAMIC_DOWNCAST(CWeView, GetPane(0, col));
    CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
    CLayoutPageList* pPages = pDoc != NULL ? pDoc->GetPageList() : NULL;
    if (pPages == NULL) continue;
    int n = pPages->GetCount();
    int p = pPages->IndexOf(pPages->GetCurrentPage());
    char sz[32];
    wsprintfA(sz, "%d/%d", p + 1, n);
    ::SetWindowTextA(m_hPageCtrls[col][PAGECTRL_COUNTER], sz);
    ::EnableWindow(m_hPageCtrls[col][PAGECTRL_ADD], n < kMaxPages);
    ::EnableWindow(m_hPageCtrls[col][PAGECTRL_NEXT], p + 1 < n);
    CLayoutPage* pPage = pPages->GetCurrentPage();
    ::SetWindowTextA(m_hPageCtrls[col][PAGECTRL_NAME], pPage != NULL ? (LPCSTR)pPage->GetName() : "");
    ::EnableWindow(m_hPageCtrls[col][PAGECTRL_PREV], p + 1 > 1);
  }
}

// Hidden rulers are not destroyed; RecalcLayout gives them zero thickness and lets the pane fill
// the cell.
void CLayoutSplitWnd::SetRulersVisible(BOOL bHorz, BOOL bVert) {
  // The two flags always change together.
  m_bRulerH = bHorz ? 1 : 0;
  m_bRulerV = bVert ? 1 : 0;
  RecalcLayout();
}

void CLayoutSplitWnd::SetZoomAll(int nZoom) {
  // Remembered so that CreateView can give the same zoom to panes made by later splits.
  m_nZoom = nZoom;
  for (int row = 0; row < m_nRows; row++)
    for (int col = 0; col < m_nCols; col++) {
      CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetPane(row, col));
      if (pView != NULL) pView->SetZoom(nZoom);
    }
}

CWxView* CLayoutSplitWnd::GetActiveLayoutView() { return DYNAMIC_DOWNCAST(CWeView, GetActivePane()); }

// Falls back to the top left pane, so that callers still get a view when no label pane is active,
// for instance while the focus is in a page control.
CWxView* CLayoutSplitWnd::GetLayoutView() {
  CWxView* pView = GetActiveLayoutView();
  return pView != NULL ? pView : DYNAMIC_DOWNCAST(CWxView, GetPane(0, 0));
}

CRulerWnd* CLayoutSplitWnd::GetPaneRuler(int row, int col, int nKind) {
  CWeView* pView = DYNAMIC_DOWNCAST(CWeView, GetPane(row, col));
  if (pView == NULL) return NULL;
  // The view numbers its rulers 1 for horizontal and 2 for vertical; SetRuler uses the same
  // numbers.
  return pView->GetRuler(nKind == RULER_KIND_HORZ ? 1 : 2);
}

// Views that are not a CWeView are created without rulers. If a ruler cannot be made, the rulers
// already attached and the pane itself are removed again, so a failed call leaves no half-equipped
// pane.
BOOL CLayoutSplitWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (!CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext)) return FALSE;
  CWnd* pPane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
  CWeView* pView = DYNAMIC_DOWNCAST(CWeView, pPane);
  if (pView == NULL) return TRUE;
  UpdateRulerSizes();
  // Vertical first, then horizontal.
  static const int kKinds[2] = {CRulerWnd::VERTICAL, CRulerWnd::HORIZONTAL};
  for (int i = 0; i < 2; i++) {
    CRulerWnd* pRuler = new CRulerWnd;
    pRuler->m_nOrientation = kKinds[i];
    pRuler->SetBarSizes(m_nRulerWidth, m_nRulerHeight);
    pRuler->m_pView = pView;
    // Sixteen ids are set aside per row: the ruler of row 1, column 1 gets the first id of its
    // kind plus 17.
    UINT nID = (kKinds[i] == CRulerWnd::VERTICAL ? IDW_RULER_VERT_FIRST : IDW_RULER_HORZ_FIRST) + 16 * row + col;
    if (!pRuler->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, NULL)) {
      // This ruler has not been handed to the view yet, so DestroyRulers would not find it and it
      // is deleted here.
      delete pRuler;
      DestroyRulers(pView);
      pView->DestroyWindow();
      return FALSE;
    }
    pView->SetRuler(kKinds[i] == CRulerWnd::HORIZONTAL ? 1 : 2, pRuler);
  }
  pView->SetZoom(m_nZoom);
  return TRUE;
}

void CLayoutSplitWnd::DestroyRulers(CWxView* pView) {
  for (int nWhich = 1; nWhich <= 2; nWhich++) {
    // The ruler is detached from the view before it is destroyed, so the view does not keep a
    // pointer to a deleted window. Deleting the object is this class's task, as CreateView
    // allocated it.
    CRulerWnd* pRuler = pView->SetRuler(nWhich, NULL);
    if (pRuler == NULL) continue;
    if (pRuler->m_hWnd != NULL) pRuler->DestroyWindow();
    delete pRuler;
  }
}

void CLayoutSplitWnd::DeleteView(int row, int col) {
  CWeView* pView = DYNAMIC_DOWNCAST(CWeView, GetPane(row, col));
  // The rulers go first because they can only be found through the view, which the base class is
  // about to destroy.
  if (pView != NULL) DestroyRulers(pView);
  CSplitterWnd::DeleteView(row, col);
}

// When no context is passed, the framework takes the document for a new pane from the active pane.
// With the focus outside the panes there may be none, so the top left one is activated before a
// split or a removal.
void CLayoutSplitWnd::EnsureActivePane() {
  if (GetActivePane() == NULL) SetActivePane(0, 0);
}

BOOL CLayoutSplitWnd::SplitRow(int cyBefore) {
  EnsureActivePane();
  return CSplitterWnd::SplitRow(cyBefore);
}

BOOL CLayoutSplitWnd::SplitColumn(int cxBefore) {
  EnsureActivePane();
  return CSplitterWnd::SplitColumn(cxBefore);
}

void CLayoutSplitWnd::DeleteRow(int rowDelete) {
  EnsureActivePane();
  CSplitterWnd::DeleteRow(rowDelete);
}

void CLayoutSplitWnd::DeleteColumn(int colDelete) {
  EnsureActivePane();
  CSplitterWnd::DeleteColumn(colDelete);
}

// One pane is enough, unlike in the base class, because ActivateNext may move on to the second row
// of the parent splitter.
BOOL CLayoutSplitWnd::CanActivateNext(BOOL /*bPrev*/) { return GetActivePane() != NULL; }

void CLayoutSplitWnd::ActivateNext(BOOL bPrev) {
  int row = 0, col = 0;
  if (GetActivePane(&row, &col) != NULL) {
    // Panes count row by row: in a 2 by 2 split, pane (1, 0) is number 2 and the last is 3. Going
    // forward the end is the last pane, going back it is pane 0; from either end the step leads to
    // the parent's pane (1, 0), if it has one.
    int n = row * m_nCols + col;
    BOOL bAtEnd = bPrev ? n == 0 : n == m_nRows * m_nCols - 1;
    // From the last label pane on to the database grid of the label window.
    CSplitterWnd* pParent = DYNAMIC_DOWNCAST(CSplitterWnd, GetParent());
    if (bAtEnd && pParent != NULL && pParent->GetRowCount() > 1 && pParent->GetPane(1, 0) != NULL) {
      pParent->SetActivePane(1, 0);
      return;
    }
  }
  CSplitterWnd::ActivateNext(bPrev);
}

// The framework measures the size from the pane, which lies below (right
// of) its ruler: moved by the ruler, the size is that of the whole cell and
// the bar stays where it was dropped.
void CLayoutSplitWnd::TrackRowSize(int y, int row) {
  // With a 17 pixel ruler and the cell's top at 0, a bar dropped at 100 would measure 83 from the
  // pane's top; adding 17 gives the cell's full 100.
  if (m_bRulerH) y += m_nRulerHeight;
  CSplitterWnd::TrackRowSize(y, row);
}

void CLayoutSplitWnd::TrackColumnSize(int x, int col) {
  if (m_bRulerV) x += m_nRulerWidth;
  CSplitterWnd::TrackColumnSize(x, col);
}

void CLayoutSplitWnd::RecalcLayout() {
  // Can be reached before the window or its rows and columns exist, when there is nothing to
  // place.
  if (m_hWnd == NULL || m_nRows == 0 || m_nCols == 0) return;
  UpdateRulerSizes();
  int cxArrow = ::GetSystemMetrics(SM_CXHSCROLL);
  int cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL), cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  // Column 0 leaves room for the page controls.
  for (int col = 0; col < m_nMaxCols; col++) m_pColInfo[col].nMinSize = col == 0 ? 11 * cxArrow : m_nRulerWidth;
  for (int row = 0; row < m_nMaxRows; row++) m_pRowInfo[row].nMinSize = m_nRulerHeight;
  CRect rectInside;
  // This rectangle leaves out the shared scroll bars, so its bottom and right edges are where the
  // bars begin.
  GetInsideRect(rectInside);
  // The sizes computed here are those of whole cells, ruler included; the ruler's share is taken
  // off when the pane is placed.
  LayoutRowCol(m_pColInfo, m_nCols, rectInside.Width(), m_cxSplitterGap);
  LayoutRowCol(m_pRowInfo, m_nRows, rectInside.Height(), m_cySplitterGap);
  int cxRuler = m_bRulerV ? m_nRulerWidth : 0;
  int cyRuler = m_bRulerH ? m_nRulerHeight : 0;
  // Room for a pane and two rulers per cell, one scroll bar per row and column, and the page
  // controls. DeferWindowPos may return a different handle, so each call's result must replace
  // hDWP.
  HDWP hDWP = ::BeginDeferWindowPos(3 * m_nRows * m_nCols + m_nRows + m_nCols + PAGECTRL_COUNT * MAX_COLUMNS);
  const UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  int x = rectInside.left;
  for (int col = 0; col < m_nCols; col++) {
    int cx = m_pColInfo[col].nCurSize;
    int xBar = x, cxBar = cx;
    if (col < MAX_COLUMNS && m_hPageCtrls[col][0] != NULL) {
      // Buttons as wide as the scroll bar's arrow, the name 5.8 and the
      // counter 2.2 times that.
      for (int i = 0; i < PAGECTRL_COUNT; i++) {
        // With a 17 pixel arrow the name gets 98, the counter 37 and the three buttons 51
        // together. That makes 186, which fits the minimum width of 11 * 17 = 187 set for column
        // 0.
        int w = i == PAGECTRL_NAME ? cxArrow * 58 / 10 : i == PAGECTRL_COUNTER ? cxArrow * 22 / 10 : cxArrow;
        hDWP = ::DeferWindowPos(hDWP, m_hPageCtrls[col][i], NULL, xBar, rectInside.bottom, w, cyHScroll, kFlags);
        xBar += w;
      }
      // The scroll bar takes what the controls leave: in a 400 pixel cell with 186 pixels of
      // controls it is 214 wide. The lower bound of 0 covers a cell narrower than its controls.
      cxBar = SplitMax(0, x + cx - xBar);
    }
    HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col);
    if (hBar != NULL) hDWP = ::DeferWindowPos(hDWP, hBar, NULL, xBar, rectInside.bottom, cxBar, cyHScroll, kFlags);
    int y = rectInside.top;
    for (int row = 0; row < m_nRows; row++) {
      int cy = m_pRowInfo[row].nCurSize;
      HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
      if (hPane != NULL) {
        // A 400 by 300 cell with 17 pixel rulers leaves a pane of 383 by 283, moved by 17 both
        // ways.
        hDWP = ::DeferWindowPos(hDWP, hPane, NULL, x + cxRuler, y + cyRuler, SplitMax(0, cx - cxRuler),
                                SplitMax(0, cy - cyRuler), kFlags);
        ::InvalidateRect(hPane, NULL, FALSE);
      }
      CWxView* pView = DYNAMIC_DOWNCAST(CWxView, CWnd::FromHandlePermanent(hPane));
      CRulerWnd* pH = pView != NULL ? pView->GetRuler(1) : NULL;
      CRulerWnd* pV = pView != NULL ? pView->GetRuler(2) : NULL;
      if (pH != NULL && pH->m_hWnd != NULL) {
        pH->SetBarSizes(m_nRulerWidth, m_nRulerHeight);
        // The horizontal ruler spans the whole cell and so covers the corner as well; the vertical
        // one starts below it.
        hDWP = ::DeferWindowPos(hDWP, pH->m_hWnd, NULL, x, y, cx, cyRuler, kFlags);
      }
      if (pV != NULL && pV->m_hWnd != NULL) {
        pV->SetBarSizes(m_nRulerWidth, m_nRulerHeight);
        hDWP = ::DeferWindowPos(hDWP, pV->m_hWnd, NULL, x, y + cyRuler, cxRuler, SplitMax(0, cy - cyRuler), kFlags);
      }
      y += cy + m_cySplitterGap;
    }
    x += cx + m_cxSplitterGap;
  }
  int y = rectInside.top;
  for (int row = 0; row < m_nRows; row++) {
    int cy = m_pRowInfo[row].nCurSize;
    HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row);
    if (hBar != NULL) hDWP = ::DeferWindowPos(hDWP, hBar, NULL, rectInside.right, y, cxVScroll, cy, kFlags);
    y += cy + m_cySplitterGap;
  }
  ::EndDeferWindowPos(hDWP);
  // The rulers take the scroll positions of their column's and row's bars.
  for (int row = 0; row < m_nRows; row++)
    for (int col = 0; col < m_nCols; col++) {
      // Read only after the deferred moves are carried out, since resizing a view can change its
      // scroll positions.
      CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetPane(row, col));
      if (pView == NULL) continue;
      CRulerWnd* pH = pView->GetRuler(1);
      CRulerWnd* pV = pView->GetRuler(2);
      if (pH != NULL) pH->SetScrollOffset(pView->GetScrollPos(SB_HORZ));
      if (pV != NULL) pV->SetScrollOffset(pView->GetScrollPos(SB_VERT));
    }
  Invalidate(TRUE);
}

// The rulers and page controls are removed while the panes still exist, because a parent gets this
// message before its children are destroyed. The cleared handles make later calls treat the page
// controls as not created.
void CLayoutSplitWnd::OnDestroy() {
  for (int row = 0; row < m_nRows; row++)
    for (int col = 0; col < m_nCols; col++) {
      CWeView* pView = DYNAMIC_DOWNCAST(CWeView, GetPane(row, col));
      if (pView != NULL) DestroyRulers(pView);
    }
  for (int col = 0; col < MAX_COLUMNS; col++)
    for (int i = 0; i < PAGECTRL_COUNT; i++) {
      if (m_hPageCtrls[col][i] != NULL) ::DestroyWindow(m_hPageCtrls[col][i]);
      m_hPageCtrls[col][i] = NULL;
    }
  CSplitterWnd::OnDestroy();
}

BOOL CLayoutSplitWnd::OnMouseWheel(UINT fFlags, short zDelta, CPoint /*point*/) {
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetActivePane());
  if (pView == NULL) return FALSE;
  // With Ctrl the message is consumed even when its delta is below one full step; such small
  // deltas are not added up. The 1 in the high word marks the command as coming from an
  // accelerator.
  if (fFlags & MK_CONTROL) {
    // Whole wheel steps zoom, as the accelerators do.
    if (zDelta >= WHEEL_DELTA || zDelta <= -WHEEL_DELTA)
      PostToMainWindow(WM_COMMAND, MAKEWPARAM(zDelta > 0 ? ID_ZOOM_IN : ID_ZOOM_OUT, 1), 0);
    return TRUE;
  }
  int nMapMode;
  SIZE sizeTotal, sizePage, sizeLine;
  pView->GetDeviceScrollSizes(nMapMode, sizeTotal, sizePage, sizeLine);
  CRect rc;
  pView->GetClientRect(&rc);
  BOOL bCanH = sizeTotal.cx > rc.Width(), bCanV = sizeTotal.cy > rc.Height();
  if (!bCanH && !bCanV) return FALSE;
  CWxDoc* pDoc = pView->GetDocument();
  CLayoutSheet* pSheet = pDoc != NULL ? pDoc->GetCurrentSheet() : NULL;
  // The wheel scrolls vertically on a portrait sheet or when the width fits the pane, otherwise
  // horizontally.
  BOOL bVert = (pSheet != NULL && pSheet->m_bPortrait) || !bCanH;
  CSize sizeScroll(0, 0);
  if (bVert) {
    // Turning away from the user gives a positive delta and scrolls up: a delta of 120 with a line
    // of 20 gives -20, a delta of 60 gives -10. One message moves at most a page.
    int dy = -zDelta * sizeLine.cy / WHEEL_DELTA;
    sizeScroll.cy = dy > sizePage.cy ? sizePage.cy : dy < -sizePage.cy ? -sizePage.cy : dy;
  } else {
    int dx = -zDelta * sizeLine.cx / WHEEL_DELTA;
    sizeScroll.cx = dx > sizePage.cx ? sizePage.cx : dx < -sizePage.cx ? -sizePage.cx : dx;
  }
  // Scrolling through the splitter instead of the view also moves the panes that share the scroll
  // bar.
  return DoScrollBy(pView, sizeScroll, TRUE);
}

// Answers only for the page controls, and not while the view has an in-place active item.
void CLayoutSplitWnd::OnContextMenu(CWnd* pWnd, CPoint point) {
  if (pWnd == NULL) return;
  int nID = pWnd->GetDlgCtrlID();
  if (nID < IDC_PAGE_CONTROL_FIRST || nID > IDC_PAGE_CONTROL_LAST) return;
  CWxView* pView = GetLayoutView();
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  if (pDoc != NULL && pDoc->GetInPlaceActiveItem(pView) != NULL) return;
  CWnd* pMain = AfxGetMainWnd();
  HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_WXLABELTYPE));
  if (hMenu == NULL || pMain == NULL) {
    if (hMenu != NULL) ::DestroyMenu(hMenu);
    return;
  }
  // The submenus are taken by position, so reordering the menu resource changes what appears here.
  HMENU hPopup = ::GetSubMenu(hMenu, 6);
  if (hPopup != NULL) hPopup = ::GetSubMenu(hPopup, 0);
  // The chosen command goes to the main window, not to this splitter. The call returns once the
  // popup is closed, so the menu can be destroyed right after it.
  if (hPopup != NULL) ::TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, point.x, point.y, 0, pMain->m_hWnd, NULL);
  ::DestroyMenu(hMenu);
}

LRESULT CLayoutSplitWnd::OnHelpHitTest(WPARAM /*wParam*/, LPARAM lParam) {
  POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  HWND hChild = ::ChildWindowFromPointEx(m_hWnd, pt, CWP_SKIPINVISIBLE);
  // For a point over no child the function returns the window itself, which counts as no hit.
  return hChild != NULL && hChild != m_hWnd ? ::GetDlgCtrlID(hChild) : 0;
}

// Shows the pointer position on the active view's rulers; a null lParam passes -1 for both. The
// parameter is a pointer to the sender's point in layout units, so the message has to be sent, not
// posted.
LRESULT CLayoutSplitWnd::OnRulerPoint(WPARAM /*wParam*/, LPARAM lParam) {
  CWxView* pView = GetActiveLayoutView();
  if (pView == NULL) return 0;
  POINT pt = {-1, -1};
  if (lParam != 0) {
    pt = *(const POINT*)lParam;
    pView->LayoutToClient(&pt);
  }
  CRulerWnd* pH = pView->GetRuler(1);
  CRulerWnd* pV = pView->GetRuler(2);
  if (pH != NULL) pH->DrawMark(pt.x, 1);
  if (pV != NULL) pV->DrawMark(pt.y, 1);
  // The first point after a drag rectangle also resets the second mark on each ruler; the flag
  // spares ordinary moves that work.
  if (m_bDragMarks) {
    if (pH != NULL) pH->DrawMark(-1, 0);
    if (pV != NULL) pV->DrawMark(-1, 0);
    m_bDragMarks = 0;
  }
  return 0;
}

LRESULT CLayoutSplitWnd::OnRulerRect(WPARAM /*wParam*/, LPARAM lParam) {
  CWxView* pView = GetActiveLayoutView();
  if (pView == NULL || lParam == 0) return 0;
  m_bDragMarks = 1;
  RECT rc = *(const RECT*)lParam;
  pView->LayoutToClientRect(&rc);
  CRulerWnd* pH = pView->GetRuler(1);
  CRulerWnd* pV = pView->GetRuler(2);
  // Mark 1 follows the right or bottom edge and mark 0 the opposite one: left 40 and right 120 put
  // them at 120 and 40. A rectangle without extent passes -1 for mark 0, so the two do not
  // coincide.
  if (pH != NULL) {
    pH->DrawMark(rc.right, 1);
    pH->DrawMark(rc.left == rc.right ? -1 : rc.left, 0);
  }
  if (pV != NULL) {
    pV->DrawMark(rc.bottom, 1);
    pV->DrawMark(rc.top == rc.bottom ? -1 : rc.top, 0);
  }
  return 0;
}

// Only puts the caret into the name edit with all its text selected; the renaming happens in
// OnPageNameKillFocus. If several columns have controls, the last one ends up with the focus.
void CLayoutSplitWnd::OnPageRename() {
  for (int col = 0; col < MAX_COLUMNS; col++) {
    HWND hEdit = m_hPageCtrls[col][PAGECTRL_NAME];
    if (hEdit == NULL) continue;
    ::SetFocus(hEdit);
    ::SendMessage(hEdit, EM_SETSEL, 0, -1);
  }
}

void CLayoutSplitWnd::OnPageControlClicked(UINT nID) {
  int n = (int)nID - IDC_PAGE_CONTROL_FIRST;
  // Ids beyond the columns now present are ignored. In column 1, control 3 has n = 8, and 8 % 5
  // leads back to table entry 3.
  if (n < 0 || n >= PAGECTRL_COUNT * m_nCols) return;
  UINT nCommand = kPageControls[n % PAGECTRL_COUNT].nCommand;
  if (nCommand == 0) return;
  PostToMainWindow(WM_COMMAND, nCommand, (LPARAM)::GetDlgItem(m_hWnd, (int)nID));
}

void CLayoutSplitWnd::OnPageNameKillFocus(UINT nID) {
  int n = (int)nID - IDC_PAGE_CONTROL_FIRST;
  if (n < 0 || n % PAGECTRL_COUNT != PAGECTRL_NAME) return;
  // The document is taken from the top left pane, whichever column's edit lost the focus.
  CWxView* pView = DYNAMIC_DOWNCAST(CWxView, GetPane(0, 0));
  CWxDoc* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  if (pDoc != NULL && pDoc->GetPageList() != NULL) {
    // Holds 255 characters and the terminator; a longer name is cut off.
    char sz[256] = "";
    ::GetWindowTextA(::GetDlgItem(m_hWnd, (int)nID), sz, sizeof(sz));
    // The page list refuses names with ".\/:!" and names in use.
    if (pDoc->GetPageList()->RenameCurrentPage(sz) == 0) pDoc->SetModifiedFlag();
  }
  // The title update refreshes the page controls (the old name comes back
  // when the new one was refused).
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != NULL) pFrame->OnUpdateFrameTitle(TRUE);
  // Called directly as well, so the edit shows the page's actual name even without a parent frame.
  UpdatePageControls();
}

BOOL CLayoutSplitWnd::OnPageToolTip(UINT /*nID*/, NMHDR* pNMHDR, LRESULT* pResult) {
  BOOL bWide = pNMHDR->code == TTN_NEEDTEXTW;
  UINT uFlags = bWide ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : ((NMTTDISPINFOA*)pNMHDR)->uFlags;
  // The map entry covers every tool id, but only tools identified by window handle have a handle
  // in idFrom that can be asked for its control id.
  if (!(uFlags & TTF_IDISHWND)) return FALSE;
  int n = ::GetDlgCtrlID((HWND)pNMHDR->idFrom) - IDC_PAGE_CONTROL_FIRST;
  if (n < 0 || n > IDC_PAGE_CONTROL_LAST - IDC_PAGE_CONTROL_FIRST) return FALSE;
  UINT nCommand = kPageControls[n % PAGECTRL_COUNT].nCommand;
  CString strFull, strStatus, strTip;
  // The string resource holds the status bar text and the tooltip, separated by a line break.
  // Without a command both stay empty.
  if (nCommand != 0 && strFull.LoadString(nCommand)) {
    AfxExtractSubString(strStatus, strFull, 0, '\n');
    AfxExtractSubString(strTip, strFull, 1, '\n');
  }
  CFrameWnd* pMain = SplitMainFrame();
  if (pMain != NULL && nCommand != 0) pMain->SetMessageText(strStatus);
  if (bWide) {
    NMTTDISPINFOW* p = (NMTTDISPINFOW*)pNMHDR;
    ::MultiByteToWideChar(CP_ACP, 0, strTip, -1, p->szText, (int)(sizeof(p->szText) / sizeof(p->szText[0])));
    // MultiByteToWideChar does not terminate the text when it fills the buffer, so the last
    // element is set to 0 in any case; lstrcpynA in the other branch terminates by itself.
    p->szText[sizeof(p->szText) / sizeof(p->szText[0]) - 1] = 0;
    p->lpszText = p->szText;
  } else {
    NMTTDISPINFOA* p = (NMTTDISPINFOA*)pNMHDR;
    lstrcpynA(p->szText, strTip, (int)sizeof(p->szText));
    p->lpszText = p->szText;
  }
  *pResult = 0;
  return TRUE;
}

// Puts the idle message back in the status bar after OnPageToolTip has replaced it. FALSE lets the
// notification travel on to other handlers.
BOOL CLayoutSplitWnd::OnToolTipPop(UINT /*nID*/, NMHDR* /*pNMHDR*/, LRESULT* /*pResult*/) {
  CFrameWnd* pMain = SplitMainFrame();
  if (pMain != NULL) pMain->SetMessageText(AFX_IDS_IDLEMESSAGE);
  return FALSE;
}
