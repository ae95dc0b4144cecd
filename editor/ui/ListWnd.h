// The editor's owner-drawn list control: a grid of equal cells (columns x
// visible rows) that scrolls by rows, keeps one selected item and leaves
// the drawing of every item to its parent through WM_DRAWITEM. It can copy
// all its items, as the parent draws them, to the clipboard as one bitmap.
#pragma once

#include "platform/framework/include/afxtempl.h"
#include "platform/framework/include/framework.h"

// Notification codes sent to the parent with WM_COMMAND.
enum { LISTWND_SELCHANGE = 1, LISTWND_DBLCLK = 2 };
// The context menu's copy command.
const UINT ID_LISTWND_COPY = 57634;

// The scroll position a scroll-bar request asks for (a line is nLine
// units), kept inside the bar's range; the current position for requests
// that do not move.
int ScrollTargetPosition(const SCROLLINFO& si, UINT nSBCode, UINT nPos, int nLine);

class CListWnd : public CWnd {
  DECLARE_DYNAMIC(CListWnd)
 public:
  CListWnd();
  virtual ~CListWnd();

  BOOL Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);

  // Stores the count and grid (columns and rows at least 1); with bClear
  // every item value becomes 0 and the owned strings are freed. No repaint.
  void SetItemCount(int nCount, int nColumns, int nRows, BOOL bClear);
  int SetItemData(int nIndex, DWORD_PTR dwValue);
  DWORD_PTR GetItemData(int nIndex) const;
  // The item's data becomes a new owned copy of the text.
  int SetItemText(int nIndex, LPCSTR pszText);
  // The text when the item's data is one of the owned strings, else empty.
  void GetItemText(int nIndex, CString& strText) const;
  // Selects the first item from max(nStart, 0) whose text equals pszText
  // without regard to case; none: item 0 is selected and -1 answered.
  int FindItemText(int nStart, LPCSTR pszText);
  // Sorts the first n items by their texts, case-insensitively.
  void SortByText(int n);
  // Selects the index clamped to the items (-1 when there are none) and
  // scrolls it into the last visible row.
  void SetCurSel(int nIndex);
  int GetCurSel() const { return m_nSel; }
  int GetItemCount() const { return m_nCount; }
  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  // The first visible row.
  int GetTopRow() const;
  // (0, 0, client width / columns, client height / rows).
  CRect GetCellRect() const;
  // Draws the item at once through the parent when it is visible.
  void RedrawItem(int nIndex);
  // Colours and selection mark for a parent's own drawing of an item.
  void DrawItemBackground(LPDRAWITEMSTRUCT lpDIS);

  // The item under a client point (may be past the last item).
  int ItemFromPoint(CPoint pt) const;
  // The selection a navigation key leads to from the current one (the
  // current one for other keys).
  int GetKeyTarget(UINT nChar) const;
  // The "CopyListZoom" setting clamped to 10-1000 per cent.
  static int GetCopyZoom();
  // All items drawn by the parent into one bitmap at the zoom (the copy
  // command's picture); null for an empty list. Owned by the caller.
  HBITMAP RenderItemsBitmap(int nZoomPercent);

  int m_nColumns;
  int m_nRows;
  int m_nSel;
  int m_nCount;
  int m_nFrameMode;  // 0 DrawItemBackground fills, 1 it frames the selection
  // One value per item (pointer-sized: a text item holds its string's
  // address).
  CArray<DWORD_PTR, DWORD_PTR> m_itemData;
  CPtrList m_texts;  // CString*, owned

 protected:
  void FreeTexts();
  BOOL IsOwnedText(DWORD_PTR dw) const;
  void SendDrawItem(CDC* pDC, int nIndex, const CRect& rc, UINT nState);
  void NotifyParent(int nCode);
  int GetRowCount() const;  // rows of items
  UINT ItemState(int nIndex) const;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnCopyList();
  DECLARE_MESSAGE_MAP()
};

// Creates the list in place of a dialog's placeholder control: its style
// plus WS_VSCROLL, extended style, rectangle and help id; the list follows
// it in the z-order and the placeholder is destroyed.
BOOL CreateListFromPlaceholder(CListWnd* pList, CWnd* pParent, UINT nID);
// The same for any window class: the placeholder's style (plus dwAddStyle),
// extended style and rectangle are handed to pfnCreate.
typedef BOOL (*PFN_CREATE_ON_PLACEHOLDER)(CWnd* pWnd, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, CWnd* pParent,
                                          UINT nID);
BOOL ReplacePlaceholder(CWnd* pWnd, CWnd* pParent, UINT nID, DWORD dwAddStyle, PFN_CREATE_ON_PLACEHOLDER pfnCreate);
