// The Print page of the option sheet (template 436): direct printing, the
// band size of banded printing and the current printer's length adjustment
// in tenths of a per cent (-20.0 % to 20.0 %).
#pragma once

#include "editor/options/OptionPage.h"

class CLayoutSheet;
class CPrinterInfo;

class COptionPrint : public COptionPage {
  DECLARE_DYNCREATE(COptionPrint)
 public:
  COptionPrint();

  void SetData(CAppSettings* pSettings, CWxDoc* pDoc) override;
  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The adjustment as shown: whole per cents as "%d %", others with one
  // decimal in the locale's number format (CLengthUnit::GetLocale).
  static CString FormatAdjustment(int nTenths);
  // The text read as a number in the same locale, times ten and clamped to
  // -200 ... 200; nPrevious when the text holds no number.
  static int ParseAdjustment(LPCSTR pszText, int nPrevious);

  CSpinButtonCtrl m_spinYBand;   // 3377
  CSpinButtonCtrl m_spinXBand;   // 3374
  CSpinButtonCtrl m_spinAdjust;  // 3380
  int m_nXBand;
  int m_nYBand;
  int m_nAdjust;  // tenths of a per cent
  int m_bDirectPrint;

 protected:
  CLayoutSheet* GetSheet() const;
  void ShowAdjustment(BOOL bFromSpin);
  void ApplyDirectPrintRule();
  void ReadAdjustmentText();
  afx_msg void OnDirectPrint();
  afx_msg void OnDefaults();
  afx_msg void OnAdjustKillFocus();
  afx_msg void OnAdjustSpin(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  CString m_strAdjustShown;
  int m_bDirectAtStart;
};
