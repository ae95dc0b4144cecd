// The Edit page of the option sheet (template 431): text editing, the snap
// grid, the code page of text and the line-breaking characters.
#pragma once

#include "editor/options/OptionPage.h"
#include "editor/ui/LengthUnit.h"

// A length edit box with its spin control, shown in points and counted in
// 1/720 inch. A typed length is read when the box loses the focus and is
// clamped to the range, not refused.
struct OPTION_LENGTH_FIELD {
  UINT nEditId;
  UINT nSpinId;
  int nMin;
  int nMax;
  int nValue;
  CString strShown;  // the text last shown for nValue

  void Init(CWnd* pPage, const CLengthUnit& unit);
  void Show(CWnd* pPage, const CLengthUnit& unit);
  // Reads the box when its text differs from the one shown.
  void ReadText(CWnd* pPage, const CLengthUnit& unit);
  void OnSpin(CWnd* pPage, const CLengthUnit& unit, NMHDR* pNMHDR);
};

class COptionEdit : public COptionPage {
  DECLARE_DYNCREATE(COptionEdit)
 public:
  COptionEdit();

  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_strLineStart;  // characters that may not begin a line
  CString m_strLineEnd;    // characters that may not end a line
  CLengthUnit m_unit;
  OPTION_LENGTH_FIELD m_grid;  // 3317 with spin 3318

  // Tests treat the system as one of the Windows 95 family.
  static BOOL s_bForceWin95Family;

 protected:
  BOOL IsWin95Family() const;
  void EnableGridControls();
  afx_msg void OnGridClicked();
  afx_msg void OnGridWidthKillFocus();
  afx_msg void OnGridWidthSpin(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
