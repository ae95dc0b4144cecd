// The two small dialogs of a table's cell commands that set the width of the
// selected columns or the height of the selected rows: a length in the
// user's display unit, clamped to a minimum and a maximum in layout units
// (1/720 inch). A typed value is taken when the edit loses the focus or when
// typing has paused for 1500 ms.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/LengthUnit.h"

class CTableCellSizeDlg : public CDialogHelp {
  DECLARE_DYNCREATE(CTableCellSizeDlg)
 public:
  CTableCellSizeDlg();
  CTableCellSizeDlg(UINT nIDTemplate, UINT nEditId, UINT nSpinId, int nMin, int nMax, int nValue, CWnd* pParent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The value clamped to minimum .. maximum.
  int Clamp(int nValue) const;
  // The value shown in the edit and as the spin position.
  void ShowValue();
  // Takes the edit's text when it differs from the value shown: parsed,
  // clamped and shown again; text that does not parse keeps the value.
  void ApplyEditText();

  enum { TIMER_APPLY = 20, APPLY_DELAY = 1500 };

  CLengthUnit m_unit;
  CIconButtonArray m_icons;
  UINT m_nEditId;
  UINT m_nSpinId;
  UINT_PTR m_nTimer;  // 0 while no delayed apply is pending
  int m_nMax;
  int m_nMin;
  int m_nValue;
  CString m_strShown;
  BOOL m_bShowing;  // the dialog itself is writing the edit's text

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  void StopTimer();
  HWND Item(UINT nId) const { return ::GetDlgItem(m_hWnd, (int)nId); }
  DECLARE_MESSAGE_MAP()
};

class CTableCellWidthDlg : public CTableCellSizeDlg {
  DECLARE_DYNCREATE(CTableCellWidthDlg)
 public:
  CTableCellWidthDlg();
  CTableCellWidthDlg(int nMin, int nMax, int nValue, CWnd* pParent);
};

class CTableCellHeightDlg : public CTableCellSizeDlg {
  DECLARE_DYNCREATE(CTableCellHeightDlg)
 public:
  CTableCellHeightDlg();
  CTableCellHeightDlg(int nMin, int nMax, int nValue, CWnd* pParent);
};
