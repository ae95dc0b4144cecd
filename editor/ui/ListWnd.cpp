/*
 * Shows items in a grid of equal cells and leaves drawing them to the parent, which gets
 * WM_DRAWITEM as from an owner-drawn list box and may call DrawItemBackground first. An item's
 * value is either a number of the caller's or a pointer to a string kept in m_texts. The scroll
 * bar's position is the top row, and painting, hit testing and keyboard moves read it back through
 * GetTopRow. After SetItemCount, SetCurSel has to follow, as it sets the scroll range and brings
 * the selection into bounds. Mouse and keyboard changes are reported to the parent by WM_COMMAND,
 * but SetCurSel sends nothing.
 */
#include "editor/ui/ListWnd.h"

#include <algorithm>
#include <vector>

#include "platform/framework/include/afxole.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CListWnd, CWnd)

BEGIN_MESSAGE_MAP(CListWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_LISTWND_COPY, OnCopyList)
END_MESSAGE_MAP()

namespace {

// Cell size of the copied picture in percent of the size on screen.
const int kCopyZoomDefault = 150;
const int kCopyZoomMin = 10;
const int kCopyZoomMax = 1000;

}  // namespace

CListWnd::CListWnd() : m_nColumns(1), m_nRows(1), m_nSel(0), m_nCount(0), m_nFrameMode(0), m_texts(10) {}

CListWnd::~CListWnd() {
  FreeTexts();
  // Done here and not left to the base class, so that messages sent during destruction still reach
  // a complete CListWnd.
  DestroyWindow();
}

BOOL CListWnd::Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
  static LPCTSTR s_lpszClass = NULL;
  // Registered once and shared by all lists. CS_DBLCLKS is needed for OnLButtonDblClk to be
  // called, and with no background brush the default erase paints nothing.
  if (s_lpszClass == NULL)
    s_lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
  return CreateEx(dwExStyle, s_lpszClass, "", dwStyle, rect, pParent, nID);
}

// Items may still hold the addresses of the freed strings; SetItemCount therefore zeroes the
// values before it calls this.
void CListWnd::FreeTexts() {
  for (POSITION pos = m_texts.GetHeadPosition(); pos != NULL;) delete (CString*)m_texts.GetNext(pos);
  m_texts.RemoveAll();
}

// Compares addresses without following them, so a caller's plain number can be tested too. The
// search runs through the whole list, so its cost grows with the number of texts.
BOOL CListWnd::IsOwnedText(DWORD_PTR dw) const { return dw != 0 && m_texts.Find((void*)dw) != NULL; }

// Without bClear, the values that fit the new count stay. Columns and rows are held at 1 or more
// because the cell and row calculations divide by them. The selection is not adjusted here.
void CListWnd::SetItemCount(int nCount, int nColumns, int nRows, BOOL bClear) {
  m_nCount = std::max(0, nCount);
  m_itemData.SetSize(m_nCount);
  m_nColumns = std::max(1, nColumns);
  m_nRows = std::max(1, nRows);
  if (bClear) {
    for (int i = 0; i < m_nCount; ++i) m_itemData[i] = 0;
    FreeTexts();
  }
}

// Returns the index even when it is out of range and nothing was stored.
int CListWnd::SetItemData(int nIndex, DWORD_PTR dwValue) {
  if (nIndex >= 0 && nIndex < m_nCount) m_itemData[nIndex] = dwValue;
  return nIndex;
}

DWORD_PTR CListWnd::GetItemData(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? m_itemData[nIndex] : 0; }

int CListWnd::SetItemText(int nIndex, LPCSTR pszText) {
  if (nIndex < 0 || nIndex >= m_nCount) return nIndex;
  CString* pText = new CString(pszText != NULL ? pszText : "");
  // The string set earlier for the same item stays in m_texts and is freed along with the rest by
  // FreeTexts.
  m_texts.AddTail(pText);
  return SetItemData(nIndex, (DWORD_PTR)pText);
}

void CListWnd::GetItemText(int nIndex, CString& strText) const {
  DWORD_PTR dw = GetItemData(nIndex);
  if (IsOwnedText(dw))
    strText = *(CString*)dw;
  else
    strText.Empty();
}

// Selects the match, ignoring case. Without a match, or for a null text, it selects item 0 but
// still returns -1, so the selection alone does not tell whether the text was found.
int CListWnd::FindItemText(int nStart, LPCSTR pszText) {
  for (int i = std::max(nStart, 0); i < m_nCount && pszText != NULL; ++i) {
    CString s;
    GetItemText(i, s);
    if (s.CompareNoCase(pszText) == 0) {
      SetCurSel(i);
      return i;
    }
  }
  SetCurSel(0);
  return -1;
}

// Sorts the first n items and leaves the rest in place. The values move but m_nSel does not, so
// the selected position may hold another item afterwards. Items without a text of their own count
// as empty, and equal texts keep their order.
void CListWnd::SortByText(int n) {
  n = std::min(n, (int)m_itemData.GetSize());
  if (n <= 1) return;
  std::vector<DWORD_PTR> items(m_itemData.GetData(), m_itemData.GetData() + n);
  auto text = [this](DWORD_PTR dw) -> LPCSTR { return IsOwnedText(dw) ? (LPCSTR) * (CString*)dw : ""; };
  std::stable_sort(items.begin(), items.end(),
                   [&](DWORD_PTR a, DWORD_PTR b) { return ::lstrcmpiA(text(a), text(b)) < 0; });
  for (int i = 0; i < n; ++i) m_itemData[i] = items[i];
}

// Rounds up so that a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
// rows.
int CListWnd::GetRowCount() const { return (m_nCount + m_nColumns - 1) / m_nColumns; }

int CListWnd::GetTopRow() const {
  if (GetSafeHwnd() == NULL) return 0;
  SCROLLINFO si = {sizeof(si), SIF_POS};
  if (!::GetScrollInfo(m_hWnd, SB_VERT, &si)) return 0;
  return std::max(0, (int)si.nPos);
}

void CListWnd::SetCurSel(int nIndex) {
  // -1 stands for no selection and occurs here only with an empty list; other indexes are brought
  // into range.
  m_nSel = m_nCount == 0 ? -1 : std::max(0, std::min(nIndex, m_nCount - 1));
  if (GetSafeHwnd() == NULL) return;
  int nRow = m_nSel >= 0 ? m_nSel / m_nColumns : 0;
  SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS};
  si.nMin = 0;
  si.nMax = std::max(0, GetRowCount() - 1);
  si.nPage = (UINT)m_nRows;
  // Puts the selected row at the bottom of the view where possible: row 5 with 3 visible rows
  // gives top row 3, and rows 0 to 2 give 0.
  si.nPos = std::max(0, nRow - m_nRows + 1);
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  Invalidate(FALSE);
}

CRect CListWnd::GetCellRect() const {
  CRect rc(0, 0, 0, 0);
  if (GetSafeHwnd() != NULL) {
    CRect rcClient;
    GetClientRect(&rcClient);
    // Whole-pixel cells can leave a strip at the right and bottom: a width of 100 in 3 columns
    // gives cells of 33 and 1 pixel over.
    rc.right = rcClient.Width() / m_nColumns;
    rc.bottom = rcClient.Height() / m_nRows;
  }
  return rc;
}

UINT CListWnd::ItemState(int nIndex) const {
  if (nIndex != m_nSel) return 0;
  return ::GetFocus() == m_hWnd ? (ODS_SELECTED | ODS_FOCUS) : ODS_SELECTED;
}

void CListWnd::SendDrawItem(CDC* pDC, int nIndex, const CRect& rc, UINT nState) {
  CWnd* pParent = GetParent();
  if (pParent == NULL) return;
  DRAWITEMSTRUCT dis = {};
  // Poses as a list box so that the parent can use its usual owner-draw code. SendMessage returns
  // after the parent has drawn, so the structure can live on the stack.
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = (UINT)GetDlgCtrlID();
  dis.itemID = (UINT)nIndex;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = nState;
  dis.hwndItem = m_hWnd;
  dis.hDC = pDC->GetSafeHdc();
  dis.rcItem = rc;
  dis.itemData = GetItemData(nIndex);
  pParent->SendMessage(WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
}

void CListWnd::RedrawItem(int nIndex) {
  if (GetSafeHwnd() == NULL || nIndex < 0 || nIndex >= m_nCount) return;
  int nTop = GetTopRow();
  int nRow = nIndex / m_nColumns;
  // Rows outside the view need no drawing; they are painted when they scroll in.
  if (nRow < nTop || nRow >= nTop + m_nRows) return;
  // Lets pending painting finish first, so that the item is drawn onto an up-to-date window.
  UpdateWindow();
  CRect rcCell = GetCellRect();
  rcCell.OffsetRect((nIndex % m_nColumns) * rcCell.Width(), (nRow - nTop) * rcCell.Height());
  CClientDC dc(this);
  SendDrawItem(&dc, nIndex, rcCell, ItemState(nIndex));
}

void CListWnd::NotifyParent(int nCode) {
  CWnd* pParent = GetParent();
  if (pParent == NULL) return;
  pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

// Leaves the text and background colours set in the DC on purpose, so that the parent's text drawn
// afterwards matches the state. Frame mode 0 fills the cell; other modes draw a frame around a
// selected item and leave its inside alone.
void CListWnd::DrawItemBackground(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS == NULL) return;
  HDC hdc = lpDIS->hDC;
  BOOL bFocus = (lpDIS->itemState & ODS_FOCUS) != 0;
  BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  COLORREF crBack;
  if (bFocus) {
    ::SetTextColor(hdc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    crBack = ::GetSysColor(COLOR_HIGHLIGHT);
  } else if (bSelected) {
    ::SetTextColor(hdc, ::GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    crBack = ::GetSysColor(COLOR_INACTIVECAPTION);
  } else {
    ::SetTextColor(hdc, ::GetSysColor(COLOR_WINDOWTEXT));
    crBack = ::GetSysColor(COLOR_WINDOW);
  }
  ::SetBkColor(hdc, crBack);
  if (m_nFrameMode == 0) {
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &lpDIS->rcItem, NULL, 0, NULL);
    if (bFocus) ::DrawFocusRect(hdc, &lpDIS->rcItem);
    return;
  }
  if (!bSelected) return;
  // PS_INSIDEFRAME keeps the wide pen within the cell, so the frame does not spill over into its
  // neighbours.
  CPen pen(PS_INSIDEFRAME, bFocus ? 3 : 2, ::GetSysColor(COLOR_HIGHLIGHT));
  HGDIOBJ hOldPen = ::SelectObject(hdc, pen.GetSafeHandle());
  HGDIOBJ hOldBrush = ::SelectObject(hdc, ::GetStockObject(HOLLOW_BRUSH));
  const RECT& rc = lpDIS->rcItem;
  ::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
  ::SelectObject(hdc, hOldBrush);
  ::SelectObject(hdc, hOldPen);
}

void CListWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rcCell = GetCellRect();
  if (rcCell.IsRectEmpty()) return;
  int nTop = GetTopRow();
  // Walks through the visible cells, not the items, so that cells behind the last item are filled
  // with the face colour.
  for (int i = nTop * m_nColumns; i < (nTop + m_nRows) * m_nColumns; ++i) {
    int nCell = i - nTop * m_nColumns;
    CRect rc = rcCell;
    rc.OffsetRect((nCell % m_nColumns) * rcCell.Width(), (nCell / m_nColumns) * rcCell.Height());
    CRect rcMeet;
    if (!rcMeet.IntersectRect(&rc, &dc.m_ps.rcPaint)) continue;
    if (i < m_nCount)
      SendDrawItem(&dc, i, rc, ItemState(i));
    else
      ::FillRect(dc.GetSafeHdc(), &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  }
}

BOOL CListWnd::OnEraseBkgnd(CDC* pDC) {
  CRect rcClip, rcClient;
  pDC->GetClipBox(&rcClip);
  GetClientRect(&rcClient);
  // Fills when the whole client area is being erased, which also covers the strip beside the
  // cells. For a partial erase the cells are left as they are, which avoids flicker.
  if (rcClip == rcClient) {
    ::FillRect(pDC->GetSafeHdc(), &rcClient, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
  }
  return (BOOL)Default();
}

int CListWnd::ItemFromPoint(CPoint pt) const {
  CRect rcClient;
  GetClientRect(&rcClient);
  int nHitW = std::max(1, (rcClient.Width() + 1) / m_nColumns);
  int nHitH = std::max(1, (rcClient.Height() + 1) / m_nRows);
  // A point in the strip at the right belongs to the last column: with width 100 and 3 columns, x
  // = 99 gives 99 / 33 = 3, limited to 2. The row has no such limit, so callers must compare the
  // result with m_nCount.
  int nColumn = std::min(std::max(0, (int)pt.x / nHitW), m_nColumns - 1);
  int nRow = std::max(0, (int)pt.y / nHitH) + GetTopRow();
  return nRow * m_nColumns + nColumn;
}

void CListWnd::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  // The focus comes first because ItemState asks for it when the items are redrawn.
  if (::GetFocus() != m_hWnd) SetFocus();
  int nIndex = ItemFromPoint(point);
  if (nIndex != m_nSel && nIndex < m_nCount) {
    int nOld = m_nSel;
    // Changed before both redraws, since ItemState compares with m_nSel to tell the old item from
    // the new one.
    m_nSel = nIndex;
    RedrawItem(nOld);
    RedrawItem(nIndex);
  }
  // Sent for a click on the selected item or an empty cell as well, so the parent must not take it
  // as proof of a change.
  NotifyParent(LISTWND_SELCHANGE);
}

void CListWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) { NotifyParent(LISTWND_DBLCLK); }

int CListWnd::GetKeyTarget(UINT nChar) const {
  int s = m_nSel, r;
  switch (nChar) {
    case VK_PRIOR:
      r = s - m_nRows * m_nColumns;
      break;
    case VK_NEXT:
      r = s + m_nRows * m_nColumns;
      break;
    case VK_END:
      r = m_nCount - 1;
      break;
    case VK_HOME:
      r = 0;
      break;
    case VK_LEFT:
      r = s - 1;
      break;
    case VK_UP:
      r = s - m_nColumns;
      break;
    case VK_RIGHT:
      r = s + 1;
      break;
    case VK_DOWN:
      r = s + m_nColumns;
      break;
    default:
      return s;
  }
  // Keeps the selection, as there is no item to go to.
  if (m_nCount <= 0) return s;
  // Past the first row: the same column in the first row; past the last
  // item: the same column in the last row that has it.
  if (r < 0)
    r = std::max(0, s) % m_nColumns;
  else if (r >= m_nCount)
    r = s + m_nColumns * ((m_nCount - s - 1) / m_nColumns);
  return r;
}

void CListWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  int nNew = GetKeyTarget(nChar);
  if (nNew == m_nSel || nNew < 0 || nNew >= m_nCount) {
    // A navigation key that cannot move further is swallowed; other keys go on to the base class.
    if (nChar != VK_PRIOR && nChar != VK_NEXT && nChar != VK_END && nChar != VK_HOME && nChar != VK_LEFT &&
        nChar != VK_UP && nChar != VK_RIGHT && nChar != VK_DOWN)
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  int nOld = m_nSel;
  m_nSel = nNew;
  // Redrawn before any scrolling, so that the pixels moved by ScrollWindow no longer show the old
  // selection.
  RedrawItem(nOld);
  int nTop = GetTopRow();
  int nRow = nNew / m_nColumns;
  int nPos = nTop;
  if (nRow < nTop)
    nPos = nRow;
  else if (nRow >= nTop + m_nRows)
    nPos = nRow - m_nRows + 1;
  if (nPos != nTop) {
    nPos = std::max(0, std::min(nPos, GetRowCount() - m_nRows));
    // Goes through OnVScroll so that scroll bar and picture move together. The position travels in
    // the 16-bit high word of wParam.
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nPos), 0);
  }
  RedrawItem(nNew);
  NotifyParent(LISTWND_SELCHANGE);
}

int ScrollTargetPosition(const SCROLLINFO& si, UINT nSBCode, UINT nPos, int nLine) {
  int nPage = (int)si.nPage;
  int n = si.nPos;
  switch (nSBCode) {
    case SB_LINEUP:
      n -= nLine;
      break;
    case SB_LINEDOWN:
      n += nLine;
      break;
    case SB_PAGEUP:
      n -= nPage;
      break;
    case SB_PAGEDOWN:
      n += nPage;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      n = (int)nPos;
      break;
    case SB_TOP:
      n = si.nMin;
      break;
    case SB_BOTTOM:
      // The last top row that still fills the page: 10 rows, so nMax 9, with a page of 3 give 7.
      n = si.nMax - nPage + 1;
      break;
    default:
      return si.nPos;
  }
  // The lower limit is applied last, so a list shorter than its page stays at nMin although nMax -
  // nPage + 1 falls below it.
  return std::max((int)si.nMin, std::min(n, si.nMax - nPage + 1));
}

void CListWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  SCROLLINFO si = {sizeof(si), SIF_ALL};
  if (!::GetScrollInfo(m_hWnd, SB_VERT, &si)) return;
  int nOld = si.nPos, n = ScrollTargetPosition(si, nSBCode, nPos, 1);
  if (n == nOld) return;
  // The new position is stored before anything is repainted, because OnPaint takes the top row
  // from the scroll bar.
  si.fMask = SIF_POS;
  si.nPos = n;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  int nDiff = n - nOld;
  CRect rcCell = GetCellRect();
  if (std::abs(nDiff) < m_nRows && rcCell.Height() > 0) {
    // Only whole cells move; the rows that come into view are drawn new.
    CRect rcScroll(0, 0, rcCell.Width() * m_nColumns, rcCell.Height() * m_nRows);
    ScrollWindow(0, -nDiff * rcCell.Height(), &rcScroll, &rcScroll);
    if (nDiff > 0) {
      // Moving down 2 rows with 5 visible rows of 20 pixels leaves the area from y = 60 to 100 to
      // be drawn new.
      CRect rcNew(0, (m_nRows - nDiff) * rcCell.Height(), rcScroll.right, rcScroll.bottom);
      InvalidateRect(&rcNew, FALSE);
    }
  } else {
    Invalidate(FALSE);
  }
}

BOOL CListWnd::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  // One line per message, whatever the size of the wheel turn.
  SendMessage(WM_VSCROLL, zDelta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
  return TRUE;
}

// The selected item looks different with and without the focus, so both focus handlers redraw it.
// With no selection, RedrawItem ignores the index -1.
void CListWnd::OnSetFocus(CWnd* /*pOldWnd*/) { RedrawItem(m_nSel); }

void CListWnd::OnKillFocus(CWnd* /*pNewWnd*/) { RedrawItem(m_nSel); }

// Without this, a dialog would use the arrow keys to move between its controls.
UINT CListWnd::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CListWnd::OnContextMenu(CWnd* /*pWnd*/, CPoint pos) {
  CString strText;
  if (!strText.LoadString(IDS_LISTWND_COPY) || strText.IsEmpty()) strText = "&Copy the List Data";
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  ::AppendMenuA(menu.GetSafeHmenu(), MF_STRING | (m_nCount == 0 ? MF_GRAYED : 0), ID_LISTWND_COPY, strText);
  // A menu request from the keyboard comes with (-1, -1); the menu then opens at the pointer.
  if (pos.x == -1 && pos.y == -1) ::GetCursorPos(&pos);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

int CListWnd::GetCopyZoom() {
  CWinApp* pApp = AfxGetApp();
  int z = pApp != NULL ? (int)pApp->GetProfileInt("Settings", "CopyListZoom", kCopyZoomDefault) : kCopyZoomDefault;
  return std::max(kCopyZoomMin, std::min(z, kCopyZoomMax));
}

// Draws all items, scrolled out of view or not, and with state 0 so that no selection shows. Cells
// of 80 x 60 at 150 percent become 120 x 90, and 7 items in 3 columns make a 360 x 270 bitmap. The
// caller owns the result, which is null for an empty list.
HBITMAP CListWnd::RenderItemsBitmap(int nZoomPercent) {
  if (m_nCount <= 0 || GetSafeHwnd() == NULL) return NULL;
  CRect rcCell = GetCellRect();
  int cx = ::MulDiv(rcCell.Width(), nZoomPercent, 100);
  int cy = ::MulDiv(rcCell.Height(), nZoomPercent, 100);
  if (cx <= 0 || cy <= 0) return NULL;
  HDC hScreen = ::GetDC(NULL);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap and would yield
  // another one.
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, m_nColumns * cx, GetRowCount() * cy);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  ::ReleaseDC(NULL, hScreen);
  if (hBitmap == NULL || hMem == NULL) {
    if (hBitmap != NULL) ::DeleteObject(hBitmap);
    if (hMem != NULL) ::DeleteDC(hMem);
    return NULL;
  }
  // The former bitmap is selected back before the DC is deleted, which frees hBitmap for the
  // caller.
  HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
  RECT rcAll = {0, 0, m_nColumns * cx, GetRowCount() * cy};
  ::FillRect(hMem, &rcAll, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  {
    CDC* pDC = CDC::FromHandle(hMem);
    for (int i = 0; i < m_nCount; ++i) {
      CRect rc(0, 0, cx, cy);
      rc.OffsetRect((i % m_nColumns) * cx, (i / m_nColumns) * cy);
      SendDrawItem(pDC, i, rc, 0);
    }
  }
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  return hBitmap;
}

void CListWnd::OnCopyList() {
  CWaitCursor wait;
  HBITMAP hBitmap = RenderItemsBitmap(GetCopyZoom());
  if (hBitmap == NULL) return;
  COleDataSource* pSource = new COleDataSource;
  STGMEDIUM stg = {};
  stg.tymed = TYMED_GDI;
  stg.hBitmap = hBitmap;
  // The data source takes over the bitmap, and SetClipboard the data source, so neither is freed
  // here.
  pSource->CacheData(CF_BITMAP, &stg);
  pSource->SetClipboard();
}

// Gives pWnd the placeholder's styles, place, id, help id and position in the tab order, then
// destroys the placeholder. If creation fails, the placeholder gets its id back and stays.
BOOL ReplacePlaceholder(CWnd* pWnd, CWnd* pParent, UINT nID, DWORD dwAddStyle, PFN_CREATE_ON_PLACEHOLDER pfnCreate) {
  if (pWnd == NULL || pParent == NULL || pfnCreate == NULL) return FALSE;
  HWND hPlaceholder = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
  if (hPlaceholder == NULL) return FALSE;
  DWORD dwStyle = (DWORD)::GetWindowLongA(hPlaceholder, GWL_STYLE) | dwAddStyle;
  DWORD dwExStyle = (DWORD)::GetWindowLongA(hPlaceholder, GWL_EXSTYLE);
  RECT rc;
  ::GetWindowRect(hPlaceholder, &rc);
  ::MapWindowPoints(NULL, pParent->GetSafeHwnd(), (LPPOINT)&rc, 2);
  // Read now, as the placeholder is gone by the time the new window can be given the id.
  DWORD dwHelp = ::GetWindowContextHelpId(hPlaceholder);
  // The placeholder goes first so that the control takes over its id.
  ::SetWindowLongPtrA(hPlaceholder, GWLP_ID, 0);
  if (!pfnCreate(pWnd, dwExStyle, dwStyle, rc, pParent, nID)) {
    ::SetWindowLongPtrA(hPlaceholder, GWLP_ID, (LONG_PTR)nID);
    return FALSE;
  }
  ::SetWindowPos(pWnd->GetSafeHwnd(), hPlaceholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  pWnd->SetWindowContextHelpId(dwHelp);
  ::DestroyWindow(hPlaceholder);
  return TRUE;
}

static BOOL CreateListOnPlaceholder(CWnd* pWnd, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, CWnd* pParent,
                                    UINT nID) {
  // The cast holds because CreateListFromPlaceholder, which passes this routine on, supplies a
  // CListWnd.
  return ((CListWnd*)pWnd)->Create(dwExStyle, dwStyle, rc, pParent, nID);
}

BOOL CreateListFromPlaceholder(CListWnd* pList, CWnd* pParent, UINT nID) {
  // WS_VSCROLL is added because the list keeps its top row in the vertical scroll bar.
  return ReplacePlaceholder(pList, pParent, nID, WS_VSCROLL, CreateListOnPlaceholder);
}
