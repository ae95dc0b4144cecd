// Extension classes: scrolling and form views, control bars (tool bar,
// status bar, dialog bar), splitter windows and the rectangle tracker.
#pragma once

#include "platform/framework/include/afxwin.h"
#include "platform/framework/include/afxcmn.h"

// ---------------------------------------------------------------------------
// Views

class FW_API CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  CScrollView();
  virtual ~CScrollView();
  // SetScrollSizes takes this as the default for both its page and its line argument. Those are
  // bound by reference, so the member needs a definition in one source file.
  static const SIZE sizeDefault;

  // nMapMode MM_TEXT..MM_ANISOTROPIC except MM_ISOTROPIC; sizes in logical units.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  void SetScaleToFitSize(SIZE sizeTotal);
  // The one scroll position stored is m_ptScrollDev, in pixels, so the logical result depends on
  // the mapping mode. Do not compare it directly with GetDeviceScrollPosition outside MM_TEXT.
  CPoint GetScrollPosition() const;        // logical units
  CPoint GetDeviceScrollPosition() const;  // pixels
  CSize GetTotalSize() const { return m_totalLog; }
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  void ScrollToPosition(POINT pt);  // logical units
  void FillOutsideRect(CDC* pDC, CBrush* pBrush);
  void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
  BOOL DoMouseWheel(UINT fFlags, short zDelta, CPoint point);

  // The struct keyword lets CPrintInfo be named here before it is defined; a pointer to an
  // incomplete type is enough for the declaration.
  virtual void OnPrepareDC(CDC* pDC, struct CPrintInfo* pInfo = NULL);
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT fFlags, short zDelta, CPoint point);

  int m_nMapMode;
  // Mixed units: m_totalLog is in logical units, while the three Dev sizes are in pixels.
  // Arithmetic across the two needs a conversion first.
  CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
  CPoint m_ptScrollDev;  // current position in pixels (the bars show it)
  BOOL m_bCenter;
  // Windows sends WM_SIZE from inside the call that shows or hides a scroll bar, so OnSize can be
  // entered while the bars are still being changed.
  BOOL m_bInsideUpdate;

 protected:
  void UpdateBars();
  void ScrollToDevicePosition(POINT ptDev);
  BOOL GetTrueClientSize(CSize& size, CSize& sizeSb);
  // The client size comes in by value; needSb, sizeRange and ptMove are references through which
  // the results go back to the caller.
  void GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove, BOOL bInsideClient);
  DECLARE_MESSAGE_MAP()
};

// A view laid out by a dialog template of the resource library.
class FW_API CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 protected:
  // Both constructors are protected, so a form view can be made only through a derived class that
  // supplies its template.
  explicit CFormView(LPCTSTR lpszTemplateName);
  explicit CFormView(UINT nIDTemplate);

 public:
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                      UINT nID, CCreateContext* pContext = NULL);
  virtual void OnInitialUpdate();
  // Draws nothing because the content of the form is child controls, and those paint themselves.
  virtual void OnDraw(CDC*) {}
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  // A plain pointer can carry either a name or a numeric id packed by MAKEINTRESOURCE. Test it
  // with IS_INTRESOURCE before reading it as text.
  LPCTSTR m_lpszTemplateName;
  // A raw handle does not follow the life of its window, so it can still hold a value after that
  // control has been destroyed.
  HWND m_hWndFocus;

 protected:
  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// Control bars

// Bar styles (high word of the window style's low part is free for them)
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
// Each border bit is the align bit of the same side shifted right by four: CBRS_ALIGN_TOP 0x2000
// gives CBRS_BORDER_TOP 0x0200. Keep the two groups in the same order.
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
// The one bar style outside the low word. In a real window style the same bit is WS_DLGFRAME, so
// it has to be kept apart from the style given to Windows.
#define CBRS_GRIPPER 0x00400000L
// Horizontal bars lie along the top or bottom edge, giving 0xA000; the vertical mask is 0x5000.
// Together they make 0xF000, the same value as CBRS_ALIGN_ANY.
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
// The whole low word plus CBRS_GRIPPER. A new style bit outside this mask would be lost wherever
// the mask is applied.
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
// Each of these four pairs a side with a border on the opposite edge, the one facing the middle of
// the frame. CBRS_LEFT is 0x1000 | 0x0400 = 0x1400.
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// CalcDynamicLayout modes
#define LM_STRETCH 0x01
// The modes are separate bits, so nMode can combine several; test them with & and not with ==.
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// Status bar pane styles
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
// This and SBPS_STRETCH lie in the high word, clear of the SBT_ values above, which the status bar
// control itself understands and which fit in the low word.
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// Tool bar button styles
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
// A TBBS_ value packs two things: the TBSTYLE_ bits in the low word and the TBSTATE_ bits in the
// high word. TBBS_CHECKED, for example, is MAKELONG(0, 1) = 0x00010000.
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
// Reuses the place of TBSTATE_ENABLED with the opposite meaning: here a set bit means disabled.
// Converting to or from the control's state has to flip it, and a style of 0 therefore describes
// an enabled button.
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)

// Parameters of WM_SIZEPARENT: each bar takes its share of rect.
struct AFX_SIZEPARENTPARAMS {
  // DeferWindowPos may return a different handle from the one it was given, so whoever adds a
  // window must store the result back here for the next bar.
  HDWP hDWP;
  // What is left for the bars still to come, so their order decides the layout. From 0,0,800,600 a
  // top bar 30 high leaves 0,30,800,600, and a left bar asked next is 570 high.
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

// Abstract base of the bars: the constructor is protected and OnUpdateCmdUI is pure, so each
// concrete bar must say how its items are updated. The CBRS_ styles are held in m_dwStyle, apart
// from the style of the window.
class FW_API CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 protected:
  CControlBar();

 public:
  virtual ~CControlBar();
  int GetCount() const { return m_nCount; }
  DWORD GetBarStyle() { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle);
  void EnableDocking(DWORD dwDockStyle);
  BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
  // Reads the bar's own WS_VISIBLE bit. Unlike IsWindowVisible it ignores the parents, so a bar in
  // a hidden frame still counts as visible.
  BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
  CFrameWnd* GetDockingFrame() const;
  void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
  // The rectangle carries four border widths and not a position, so its Width and Height mean
  // nothing. After SetBorders(1, 2, 3, 4) it holds left 1, top 2, right 3, bottom 4.
  CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }

  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  // Updates the state of the bar's items through the frame's routing.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  virtual void DoPaint(CDC* pDC);
  virtual void DelayShow(BOOL bShow);
  // Lets code that holds a plain CControlBar pointer recognise a dock bar without a cast; a dock
  // bar class overrides it.
  virtual BOOL IsDockBar() const { return FALSE; }
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Called after the window is gone, as the last notification a window object gets. This is where
  // an object can delete itself, so nothing may touch its members afterwards.
  virtual void PostNcDestroy();

  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();

  int m_cxLeftBorder, m_cxRightBorder, m_cyTopBorder, m_cyBottomBorder;
  int m_cxDefaultGap;
  UINT m_nMRUWidth;
  BOOL m_bAutoDelete;
  DWORD m_dwStyle;
  DWORD m_dwDockStyle;
  // The side (CBRS_ALIGN_ bit) the bar was last docked at; a floating bar
  // docks there again.
  DWORD m_dwLastDockAlign;
  int m_nCount;
  CFrameWnd* m_pDockSite;

 protected:
  // dwCtrlStyle travels apart from dwStyle because the two use the same low bits: TBSTYLE_FLAT and
  // CBRS_BORDER_BOTTOM are both 0x0800. Merged into one argument, they could not be told apart.
  BOOL CreateBarWindow(LPCTSTR lpszClass, DWORD dwStyle, CWnd* pParentWnd, UINT nID, DWORD dwCtrlStyle = 0);
  DECLARE_MESSAGE_MAP()
};

class FW_API CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  virtual ~CStatusBar();
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                      UINT nID = AFX_IDW_STATUS_BAR);
  // The control style comes before the window style here, while Create takes the window style
  // second. A CBRS_ value left in second place would be taken as a control style.
  virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id; ID_SEPARATOR makes a stretchy pane (the first
  // shows the message text). Texts are the first field of each id's string.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  // An alias of this object, not a copy, so it is valid just as long as the bar is. Text set
  // through it does not pass through SetPaneText.
  CStatusBarCtrl& GetStatusBarCtrl() const { return *(CStatusBarCtrl*)this; }

  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  // Callers size their buffer by this result before they ask for the text, so it must describe the
  // same string that OnGetText copies, without the terminating null.
  afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

  // Holds a CString, so panes must be constructed and destroyed as objects; malloc, memset or
  // memcpy on the array would corrupt the ownership of the strings.
  struct PANE {
    UINT nID;
    UINT nStyle;
    int cxText;
    CString strText;
  };
  PANE* m_pPanes;

 protected:
  void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
  DECLARE_MESSAGE_MAP()
};

class FW_API CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  virtual ~CToolBar();
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  // The defaults differ from those of Create: CBRS_ALIGN_TOP alone (0x2000) leaves out the bottom
  // border that CBRS_TOP (0x2800) includes. rcBorders holds four widths, as in GetBorders.
  virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                        UINT nID = AFX_IDW_TOOLBAR);
  // Tool bar resource (RT_TOOLBAR) and its bitmap, both from the resource library.
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  // MAKEINTRESOURCE keeps just the low 16 bits, so resource ids must stay below 65536.
  BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
  BOOL SetBitmap(HBITMAP hbmImageWell);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  void SetHeight(int cyHeight);
  // The button methods below take this position and not a command id. An index found earlier may
  // be stale once SetButtons or LoadToolBar has replaced the buttons.
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  // For a separator the tool bar control reads the image field of a button as a width in pixels,
  // so iImage does not always name a picture.
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
  CString GetButtonText(int nIndex) const;
  CToolBarCtrl& GetToolBarCtrl() const { return *(CToolBarCtrl*)this; }

  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);

  HBITMAP m_hbmImageWell;
  // A resource handle is meaningful just together with the module it was found in, so this and
  // m_hRsrcImageWell must be set as a pair.
  HINSTANCE m_hInstImageWell;
  HRSRC m_hRsrcImageWell;
  CSize m_sizeButton, m_sizeImage;

 protected:
  DECLARE_MESSAGE_MAP()
};

// A bar laid out by a dialog template; its controls are updated like
// tool bar buttons (enabled when a command handler exists).
class FW_API CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  virtual ~CDialogBar();
  virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  // Forwards to the virtual overload above, so overriding that one catches both forms. A subclass
  // that declares either Create hides the other by name.
  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
  }
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  CSize m_sizeDefault;
};

// ---------------------------------------------------------------------------
// Splitter windows

#define SPLS_DYNAMIC_SPLIT 0x0001
// Both SPLS_ flags sit in the low word of the window style, which Windows leaves to each window
// class for its own use.
#define SPLS_INVERT_TRACKER 0x0002

class FW_API CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  virtual ~CSplitterWnd();

  // Dynamic splitter: up to nMaxRows x nMaxCols panes of the context's view
  // class, split and joined by the user.
  BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
              UINT nID = AFX_IDW_PANE_FIRST);
  // Static splitter: a fixed grid whose panes the caller creates with CreateView.
  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  // Takes the wanted height, while GetRowInfo reports the current one. The two can differ, since
  // RecalcLayout has to fit the rows into the window; SetColumnInfo works the same way.
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  DWORD GetScrollStyle() const;
  void SetScrollStyle(DWORD dwStyle);
  CWnd* GetPane(int row, int col) const;
  // The pane's window rectangle in this window's client coordinates; FALSE
  // when the pane has no window.
  BOOL GetPaneRect(int row, int col, CRect& rect) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  BOOL IsChildPane(CWnd* pWnd, int& row, int& col) { return IsChildPane(pWnd, &row, &col); }
  // Each row owns 16 consecutive ids: row 2, column 3 gives AFX_IDW_PANE_FIRST + 35. A column of
  // 16 would collide with column 0 of the next row, so the grid is limited to 16 columns.
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsTracking() { return m_bTracking; }

  virtual void RecalcLayout();
  virtual void OnDrawSplitter(CDC* pDC, int nType, const CRect& rect);
  virtual void OnInvertTracker(const CRect& rect);
  virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  virtual void DeleteView(int row, int col);
  // Either pointer may be left out by a caller that wants the window and not its place in the
  // grid.
  virtual CWnd* GetActivePane(int* pRow = NULL, int* pCol = NULL);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = NULL);
  virtual BOOL CanActivateNext(BOOL bPrev = FALSE);
  virtual void ActivateNext(BOOL bPrev = FALSE);
  virtual BOOL DoKeyboardSplit();
  virtual BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll = TRUE);
  virtual BOOL DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll = TRUE);
  virtual void StartTracking(int ht);
  virtual void StopTracking(BOOL bAccept);
  virtual void TrackRowSize(int y, int row);
  virtual void TrackColumnSize(int x, int col);
  virtual int HitTest(CPoint pt) const;
  virtual void GetInsideRect(CRect& rect) const;
  virtual void GetHitRect(int ht, CRect& rect);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint pt);
  afx_msg void OnCancelMode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT fFlags, short zDelta, CPoint point);
  afx_msg void OnDisplayChange() {}

  // Layout state, reachable by subclasses that override the layout.
  struct CRowColInfo {
    int nMinSize;
    // The requested size is kept apart from nCurSize, the size the layout granted, so squeezing a
    // pane in a small window need not lose what was asked for.
    int nIdealSize;
    int nCurSize;
  };
  CRuntimeClass* m_pDynamicViewClass;
  int m_nMaxRows, m_nMaxCols;
  int m_cxSplitter, m_cySplitter;
  int m_cxBorderShare, m_cyBorderShare;
  int m_cxSplitterGap, m_cySplitterGap;
  int m_cxBorder, m_cyBorder;
  // The rows and columns in use now, at most m_nMaxRows and m_nMaxCols. Splitting and joining
  // panes changes these counts and leaves the limits alone.
  int m_nRows, m_nCols;
  BOOL m_bHasHScroll, m_bHasVScroll;
  CRowColInfo* m_pColInfo;
  CRowColInfo* m_pRowInfo;
  // Dragging an intersection moves a row bar and a column bar at once, hence the second flag here
  // and the second tracker rectangle below.
  BOOL m_bTracking, m_bTracking2;
  CPoint m_ptTrackOffset;
  CRect m_rectLimit;
  CRect m_rectTracker, m_rectTracker2;
  int m_htTrack;

  // Splitter hit codes
  enum HitTestValue {
    noHit = 0,
    vSplitterBox = 1,
    hSplitterBox = 2,
    bothSplitterBox = 3,
    // Bars are numbered from 1 to 15 because 16 panes in a line have 15 bars between them, which
    // matches the 16 ids per row in IdFromRowCol.
    vSplitterBar1 = 101,
    vSplitterBar15 = 115,
    hSplitterBar1 = 201,
    hSplitterBar15 = 215,
    // One code for each crossing of 15 by 15 bars: 301 to 525 is 225 values. Raising the pane
    // limit means widening these ranges together.
    splitterIntersection1 = 301,
    splitterIntersection225 = 525
  };
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

 protected:
  BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
  // One routine serves both directions: it is given the row or the column array with the matching
  // extent and bar thickness, so a change here affects heights and widths alike.
  void LayoutRowCol(CRowColInfo* pInfoArray, int nMax, int nSize, int nSizeSplitter);
  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// Rectangle tracker

class FW_API CRectTracker {
 public:
  // Separate bits, so a line style, a border and a handle placement can be combined in m_nStyle.
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32
  };
  // Corners run clockwise from 0 and sides clockwise from 4, so the opposite handle is two steps
  // on within its group: 0 and 2, 1 and 3, 4 and 6, 5 and 7. Renumbering would break code that
  // relies on this.
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8
  };
  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
  virtual ~CRectTracker();

  // Held by value, so tracking changes this copy and not the rectangle given to the constructor;
  // read it back after Track returns TRUE.
  CRect m_rect;
  CSize m_sizeMin;
  int m_nStyle;
  int m_nHandleSize;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bErase;
  BOOL m_bFinalErase;
  BOOL m_bAllowInvert;

  void Draw(CDC* pDC) const;
  void GetTrueRect(LPRECT lpTrueRect) const;
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Follows the mouse until the button is released (TRUE) or the drag is
  // cancelled with Escape or another button (FALSE).
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = NULL);
  // Inverting is allowed by default here, unlike in Track, because a rubber band starts at a
  // single point and may be pulled in any direction from it.
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
  int HitTest(CPoint point) const;
  // Once a rectangle is inverted, with left greater than right, its left handle appears on the
  // right. This maps a handle to the one that matches what the user sees.
  int NormalizeHit(int nHandle) const;

  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);
  virtual UINT GetHandleMask() const;
  virtual int GetHandleSize(LPCRECT lpRect = NULL) const;

 protected:
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;
  // Hands back, through ppx and ppy, pointers to the coordinates that the handle moves. A side
  // handle concerns one axis: hitTop moves the top edge and leaves x alone.
  void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
  int HitTestHandles(CPoint point) const;
};
