// The sheet pages: printer, orientation, medium or tape, length with
// automatic length, feed margin and background theme of the current page.
// A page keeps a copy of the page's sheet and posts each change to the
// editing view as WM_WX_SHEETCHANGE (change code, value); the view applies
// it with undo and its notification refreshes the page.
#pragma once

#include "editor/document/LayoutSheet.h"
#include "editor/panels/NaviBase.h"
#include "editor/ui/LengthUnit.h"

// Change codes of WM_WX_SHEETCHANGE as the sheet understands them.
enum {
  SHEETCODE_LENGTH = 1,
  SHEETCODE_MARGIN_SPIN = 4,
  SHEETCODE_AUTO_LENGTH = 8,
  SHEETCODE_TAPE = 16,
  SHEETCODE_ORIENTATION = 32,
  SHEETCODE_MEDIA = 128,
  SHEETCODE_MARGIN = 256,
  SHEETCODE_WHOLE = -1,
};

// Delay of an applied typed value, and the sheet pages' timers.
enum { NAVI_APPLY_DELAY = 1500, NAVI_TIMER_LENGTH = 11, NAVI_TIMER_MARGIN = 12 };

class CNaviSheet : public CNaviDlg {
  DECLARE_DYNAMIC(CNaviSheet)
 public:
  CNaviSheet();
  virtual ~CNaviSheet();

  void EnableAllControls(BOOL bEnable) override;
  virtual BOOL Refresh();
  virtual void UpdateControls();

  CLayoutSheet m_sheet;
  CLengthUnit m_unit;

  BOOL OnInitDialog() override;

 protected:
  BOOL OnToolTipHook(UINT nId, NMTTDISPINFOA* pInfo) override;
  afx_msg void OnPortrait();
  afx_msg void OnLandscape();
  afx_msg void OnDriverProperties();
  afx_msg void OnUpdateLengthControls(CCmdUI* pCmdUI);
  afx_msg LRESULT OnSheetChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// Fills a list or combo box with the printer's driver media options (tape
// sheets) or media list, skipping media without names; item data the id.
void FillNaviMediaList(CWnd* pList, CPrinterInfo* pPrinter, BOOL bOptions, BOOL bInch, BOOL bCombo);
// Selects the entry whose item data is the value, searching from the last
// entry; entry 0 when none matches. Answers the index.
int SelectNaviItemByData(CWnd* pList, DWORD_PTR dwData, BOOL bCombo);

class CNaviSheetStamp : public CNaviSheet {
  DECLARE_DYNCREATE(CNaviSheetStamp)
 public:
  CNaviSheetStamp();
  BOOL Refresh() override;
  void UpdateControls() override;
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnMediaSelected();
  DECLARE_MESSAGE_MAP()
};

class CNaviSheetLabel : public CNaviSheet {
  DECLARE_DYNCREATE(CNaviSheetLabel)
 public:
  CNaviSheetLabel();
  virtual ~CNaviSheetLabel();
  BOOL Refresh() override;
  void UpdateControls() override;
  BOOL OnInitDialog() override;

  // Applies the typed length or margin when it differs from the copy's.
  void ApplyLength();
  void ApplyMargin();
  // The margin edit turns bold at the printer's minimum length.
  BOOL IsMarginBold() const;

  UINT_PTR m_nTimer;  // 0, NAVI_TIMER_LENGTH or NAVI_TIMER_MARGIN
  CFont m_boldFont;
  BYTE m_bNormalFont;
  BYTE m_bUpdating;

 protected:
  void StartTimer(UINT_PTR nId);
  void StopTimer();
  void UpdateLengthControls();
  void UpdateMarginControls();
  afx_msg void OnLengthChange();
  afx_msg void OnMarginChange();
  afx_msg void OnLengthKillFocus();
  afx_msg void OnMarginKillFocus();
  afx_msg void OnTimer(UINT_PTR nId);
  afx_msg void OnLengthSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMarginSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAutoLength();
  afx_msg void OnThemeSelected();
  afx_msg void OnMediaSelected();
  afx_msg void OnShowTheme();
  afx_msg void OnUpdateShowTheme(CCmdUI* pCmdUI);
  afx_msg void OnTapeDetect();
  afx_msg void OnExtraButton();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
