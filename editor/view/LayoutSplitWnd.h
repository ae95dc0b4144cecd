// The splitter of one label window that holds its label views (up to 2 x 2
// panes), a horizontal ruler above and a vertical ruler left of each pane,
// and the page controls beside the first column's horizontal scroll bar.
#pragma once

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxext.h"

class CRulerWnd;
class CWxView;

// Messages of the mouse tools to the split window (lParam: a layout POINT*
// or 0, a layout RECT*).
enum {
  WM_WX_RULER_POINT = 0x465,
  WM_WX_RULER_RECT = 0x466,
};

// Kinds of GetPaneRuler.
enum { RULER_KIND_HORZ = 1, RULER_KIND_VERT = 2 };

// Page controls of a column: previous, name, next, add, counter.
enum {
  PAGECTRL_PREV = 0,
  PAGECTRL_NAME = 1,
  PAGECTRL_NEXT = 2,
  PAGECTRL_ADD = 3,
  PAGECTRL_COUNTER = 4,
  PAGECTRL_COUNT = 5
};
// The command of a page control (0 for the counter).
UINT GetPageControlCommand(int nIndex);

class CLayoutSplitWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(CLayoutSplitWnd)
 public:
  CLayoutSplitWnd();
  virtual ~CLayoutSplitWnd();

  BOOL CreatePageControls(int nColumn);
  void UpdatePageControls();
  void SetRulersVisible(BOOL bHorz, BOOL bVert);
  BOOL AreRulersVisible() const { return m_bRulerH; }
  void SetZoomAll(int nZoom);
  int GetZoom() const { return m_nZoom; }
  CWxView* GetLayoutView();
  CRulerWnd* GetPaneRuler(int row, int col, int nKind);
  HWND GetPageControl(int nColumn, int nIndex) const;

  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  virtual void RecalcLayout();
  virtual void DeleteView(int row, int col);
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  virtual BOOL CanActivateNext(BOOL bPrev = FALSE);
  virtual void ActivateNext(BOOL bPrev = FALSE);
  virtual void TrackRowSize(int y, int row);
  virtual void TrackColumnSize(int x, int col);

  int m_nRulerWidth;
  int m_nRulerHeight;
  int m_bDragMarks;
  int m_nZoom;
  int m_bRulerV;
  int m_bRulerH;

 protected:
  enum { MAX_COLUMNS = 2 };
  void UpdateRulerSizes();
  void EnsureActivePane();
  void DestroyRulers(CWxView* pView);
  CWxView* GetActiveLayoutView();

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg BOOL OnMouseWheel(UINT fFlags, short zDelta, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRulerPoint(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRulerRect(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPageRename();
  afx_msg void OnPageControlClicked(UINT nID);
  afx_msg void OnPageNameKillFocus(UINT nID);
  afx_msg BOOL OnPageToolTip(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnToolTipPop(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  HWND m_hPageCtrls[MAX_COLUMNS][PAGECTRL_COUNT];
  HICON m_hPageIcons[PAGECTRL_COUNT];  // owned
};
