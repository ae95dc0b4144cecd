// The arranged text's two property pages: the input page (the text, the
// show-guides switch and a live preview of the object) and the setup page
// (guide shape, range, character width and gap, baseline, orientation,
// direction and alignment, with a small preview of the range).
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/ui/AutoFontEdit.h"
#include "editor/ui/DialogHelp.h"

class CArrangeObj;
class CColorDlg;
class CFontDlg;
class CWxObjProperty;

class CArrangeSetupDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CArrangeSetupDlg)
 public:
  CArrangeSetupDlg();
  virtual ~CArrangeSetupDlg();

  // The row of the number table for a spin or edit id; -1 when none.
  static int FindNumberRow(UINT nId);
  // The limits of a row (the range rows use the page's range limits).
  void GetRowLimits(int nRow, int& nLow, int& nHigh) const;
  int& RowValue(int nRow);
  // Range limits and unit for the category.
  void SetRangeForCategory(int nCategory);
  // One spin step on a row's edit text: wraps on the ellipse's range rows,
  // else clamps; answers the new value.
  int StepRow(int nRow, int nDelta);
  // Every edit re-read, clamped and written back.
  void ReadEdits();

  CIconButtonArray m_categoryButtons;
  CIconButtonArray m_orientButtons;
  CIconButtonArray m_alignButtons;
  int m_nBgnRange;
  int m_nCharCap;
  int m_nCharWidth;
  int m_nEndRange;
  int m_nAlignment;
  int m_nCategory;
  int m_nOrient;
  int m_bReverse;
  int m_nBaseline;
  int m_bCategoryEnabled;
  CColorDlg* m_pColorPage;
  CWxObjProperty* m_pSheet;
  int m_nRangeMax;
  int m_nRangeMin;
  CString m_strUnit;
  CString m_strRangeUnit;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  void RefreshPreview();
  void EnableGapControls();
  afx_msg void OnAlignment(UINT nId);
  afx_msg void OnCategory(UINT nId);
  afx_msg void OnSpin(UINT nId, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEditKillFocus(UINT nId);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CArrangeInputDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CArrangeInputDlg)
 public:
  CArrangeInputDlg();
  virtual ~CArrangeInputDlg();

  CAutoFontEdit m_editText;
  CArrangeSetupDlg* m_pSetupPage;
  CFontDlg* m_pFontPage;
  CWxObjProperty* m_pSheet;
  CString m_strText;
  CArrangeObj* m_pObject;
  int m_bShowGuides;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  // The temporary object the preview draws: the page's values on the
  // rectangle (the caller deletes it).
  CArrangeObj* BuildPreviewObject(const RECT& rect);

 protected:
  void UpdateOkButton();
  afx_msg void OnTextChange();
  afx_msg void OnShowGuides();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
