// The print pages: print the current label straight from the panel, with or
// without the print dialog, choose quality and copies, reach the print
// set-up. A page owns a PRINT_SETTINGS block and hands it to the print
// dialog or to the active view's print loop.
#pragma once

#include "editor/panels/NaviBase.h"
#include "editor/printing/PrintSettings.h"
#include "editor/ui/HoverButton.h"

class CPrinterInfo;

// The most labels a direct print may make: the copies limit, 5000 when the
// printer names none. Answers 0 when records x copies fit, else the limit
// (message 12156 names it and nothing prints).
int NaviDirectPrintExcess(int nCopiesLimit, int nRecords, int nCopies);
// The device resolution of the current sheet, (0, 0) without one.
POINT GetSheetResolution();
void SetCopiesSpinRange(CSpinButtonCtrl* pSpin, CPrinterInfo* pPrinter);

// Runs the view's print loop with the information; replaceable for tests.
typedef void (*PFN_NAVI_PRINT_LOOP)(CView* pView, CPrintInfo* pInfo);
PFN_NAVI_PRINT_LOOP SetNaviPrintLoop(PFN_NAVI_PRINT_LOOP pfn);

class CNaviPrint : public CNaviDlg {
  DECLARE_DYNAMIC(CNaviPrint)
 public:
  CNaviPrint();
  void EnableAllControls(BOOL bEnable) override;
  virtual void Reserved() {}
  virtual void Refresh();
  virtual void ApplyOptions() {}
  virtual BOOL IsQualityStale() { return FALSE; }

  INT_PTR PrintWithDialog();
  // FALSE when nothing was printed (too many labels, no view).
  BOOL PrintDirect(int nCopies);
  BOOL OnInitDialog() override;

  DWORD m_dwOptions;
  PRINT_SETTINGS m_settings;
  CPrinterInfo* m_pPrinter;
  // The page's picture buttons (strip 538; the low byte of a value is its
  // picture).
  CHoverButton m_hoverButtons[3];
  CImageList m_hoverImages;

 protected:
  void MakeHoverButtons(const UINT* pIds, const int* pValues, int nCount);
  void RunPrintLoop(CPrintInfo* pInfo);
  afx_msg void OnPrintDialog();
  afx_msg void OnPrintSetup();
  afx_msg void OnUpdatePrintDialog(CCmdUI* pCmdUI);
  afx_msg void OnUpdateQuality(CCmdUI* pCmdUI);
  afx_msg LRESULT OnSheetChange(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CNaviPrintLabel : public CNaviPrint {
  DECLARE_DYNCREATE(CNaviPrintLabel)
 public:
  CNaviPrintLabel();
  void Refresh() override;
  void ApplyOptions() override;
  BOOL IsQualityStale() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSpinButtonCtrl m_spinCopies;
  CComboBox m_quality;
  UINT m_nCopies;

 protected:
  afx_msg void OnPrintNow();
  afx_msg void OnPrintDialogLabel();
  afx_msg void OnQualityChanged();
  DECLARE_MESSAGE_MAP()
};

class CNaviPrintStamp : public CNaviPrint {
  DECLARE_DYNCREATE(CNaviPrintStamp)
 public:
  CNaviPrintStamp();
  void Refresh() override;
  void ApplyOptions() override;
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnPrintNow();
  afx_msg void OnPrintDialogStamp();
  afx_msg void OnUpdateFirstTarget(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};
