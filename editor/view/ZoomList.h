// The editor's fixed list of zoom steps (per mille of natural size; 1 one
// printer dot per pixel, -1 fit the label into the window), the step
// function of the zoom-in and zoom-out commands, the zoom combo box, the
// zoom list dialog and the main window's tool bars: CWxToolBar and
// CZoomToolBar, which carries the combo while docked horizontally and the
// zoom button while docked vertically.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/framework.h"

enum { ZOOM_TABLE_SIZE = 12, ZOOM_STEP_COUNT = 10, ZOOM_NO_STEP = -100 };
enum { ZOOM_PRINTER_DOT = 1, ZOOM_FIT = -1 };

// The value of entry nIndex (0..11) of the zoom table.
int GetZoomTableValue(int nIndex);
// Index of the first entry equal to nValue, else -1.
int ZoomIndexOf(int nValue);
// Up: the first of entries 0-9 above nValue; down: the last below it;
// ZOOM_NO_STEP when there is none.
int StepZoomValue(int nValue, BOOL bUp);
// The text shown for an entry.
CString GetZoomText(int nIndex);
// The zoom that command 33370 (cycle 1, fit, 100 %), 33371 (in) or 33372
// (out) gives from nZoom, whose effective value is nEffective;
// ZOOM_NO_STEP when there is none.
int ZoomForCommand(UINT nID, int nZoom, int nEffective);

class CZoomCombo : public CComboBox {
 public:
  void FillZoomList();
  // Selects the entry of the value; a value outside the table clears the
  // selection.
  void SelectZoom(int nValue);
  // The selected entry's value; -1 when nothing is selected.
  int GetSelectedZoom();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
};

class CZoomDlg : public CDialogHelp {
 public:
  explicit CZoomDlg(CWnd* pParent = NULL);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  int m_nZoom;

 protected:
  afx_msg void OnListDblClk();
  DECLARE_MESSAGE_MAP()
};

class CWxToolBar : public CToolBar {
  DECLARE_DYNAMIC(CWxToolBar)
 public:
  CWxToolBar();
  virtual ~CWxToolBar();

 protected:
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CZoomToolBar : public CWxToolBar {
  DECLARE_DYNAMIC(CZoomToolBar)
 public:
  CZoomToolBar();
  virtual ~CZoomToolBar();

  // Loads the tool bar resource; the main bar (128) gets the drop-down
  // arrow of New and the zoom combo in place of the zoom button.
  BOOL LoadToolBar(UINT nID);
  // The main bar's additions to buttons already loaded (LoadToolBar calls it).
  BOOL SetUpMainBar(UINT nID);
  BOOL ShowCombo();
  BOOL HideCombo();
  void SetZoom(int nValue);
  virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);

  CZoomCombo m_wndZoom;
  int m_bComboHidden;
  int m_nPlaceholder;
  int m_nPlaceholderImage;
  int m_nToolBarId;

 protected:
  afx_msg void OnZoomSelChange();
  afx_msg void OnZoomCloseUp();
  afx_msg void OnUpdateZoomCommand(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// Messages to the main window: a zoom chosen in the combo (wParam the
// value, lParam 1: remember it as the default zoom).
enum { WM_WX_ZOOM_CHOSEN = 0x469 };
