// The property page of a date or time object: date or time, format, fixed
// or current value, the fixed date and time, the offset and the writing
// direction, with a preview.
#pragma once

#include "editor/text/DateTimeSettings.h"
#include "editor/ui/DialogHelp.h"

class CFontDlg;
class CColorDlg;

// The decimal value of a text of digits only without a leading 0 (a lone 0
// is allowed); -1 for anything else.
int ParseUnsigned(LPCSTR lpszText);

// Prepares a page's preview frame (control nPreviewId) for drawing in
// twentieths of a point on white: clipped, mapped, cleared. Returns the
// saved DC state to restore (0 when the page has no preview) and the area
// in logical units.
int BeginPreviewPaint(CDC& dc, CWnd* pDlg, UINT nPreviewId, CRect* pArea);

class CDateTimeDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CDateTimeDlg)
 public:
  CDateTimeDlg();
  virtual ~CDateTimeDlg();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnKillActive() override;

  void FillFormatList();
  void FillDayList();
  void FillOffsetUnits(BOOL bDate);
  void UpdateControls();
  void RedrawPreview();
  // What the controls do (also usable before the page has a window).
  void SetMode(int nMode);
  void SetMonth(int nMonth);
  void SetYearText(LPCSTR lpszYear);

  CDateTimeSettings m_Settings;
  CUIntArray m_aFormats;
  CBitmap m_bmVertical;
  CBitmap m_bmHorizontal;
  CFontDlg* m_pFontPage;
  CColorDlg* m_pColorPage;
  BOOL m_bInkPaper;
  UINT m_nLastCommand;
  BOOL m_bWritingField;
  BOOL m_bChanged;
  BOOL m_bSkipColorPage;

 protected:
  void OnModeButton(UINT nID);
  afx_msg void OnFormatChange();
  afx_msg void OnHourChange();
  afx_msg void OnMinuteChange();
  afx_msg void OnTimeKillFocus();
  afx_msg void OnCurrentCheck();
  afx_msg void OnMonthChange();
  afx_msg void OnDayChange();
  afx_msg void OnYearChange();
  afx_msg void OnOffsetKillFocus();
  afx_msg void OnOffsetSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnUnitChange();
  afx_msg void OnOrientation();
  afx_msg void OnPaint();
  void OnTimeField(UINT nID, int nMax, INT32& nValue);
  DECLARE_MESSAGE_MAP()
};
