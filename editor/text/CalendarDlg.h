// The property page of a calendar object and its holiday dialog.
#pragma once

#include "editor/text/DateTimeSettings.h"
#include "editor/ui/ColorButton.h"
#include "editor/ui/DialogHelp.h"

class CFontDlg;
class CColorDlg;

// The holiday file's festival days and the weekly holidays, first weekday,
// colours and circle flag of a calendar.
class CHolidayDlg : public CDialogHelp {
 public:
  explicit CHolidayDlg(CWnd* pParent = NULL);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Fills the grid of festival flags from the file for one year (0: the
  // yearless entries only); dated entries are kept as texts.
  void LoadHolidayFile(int nYear);
  // Writes the grid (yearless entries first) and the kept texts.
  BOOL SaveHolidayFile();

  BOOL m_bInkPaper;
  COLORREF m_crHoliday;
  COLORREF m_crFestival;
  BOOL m_bCircle;
  int m_nTopWeek;
  BOOL m_bFestival[12][31];
  BOOL m_bWeekday[7];
  int m_nYear;
  int m_nMonth;
  CStringArray m_aDated;

 protected:
  void FillDayList();
  afx_msg void OnMonthChange();
  afx_msg void StoreDayChecks();
  CColorButton m_btnHoliday;
  CColorButton m_btnFestival;
  CCheckListBox m_lstWeekdays;
  CCheckListBox m_lstDays;
  DECLARE_MESSAGE_MAP()
};

class CCalendarDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CCalendarDlg)
 public:
  CCalendarDlg();
  virtual ~CCalendarDlg();

  BOOL OnInitDialog() override;
  void FillFormatList();
  void UpdateLayoutList();
  void RedrawPreview();

  CDateTimeSettings m_Settings;
  CFontDlg* m_pFontPage;
  CColorDlg* m_pColorPage;
  BOOL m_bInkPaper;
  BOOL m_bSkipColorPage;
  BOOL m_bChanged;

  // Runs the holiday dialog; tests replace it (no modal dialog).
  typedef INT_PTR (*PFN_RUN_HOLIDAYS)(CHolidayDlg& dlg);
  static PFN_RUN_HOLIDAYS SetHolidayRunner(PFN_RUN_HOLIDAYS pfn);

 protected:
  afx_msg void OnPaint();
  afx_msg void OnHolidays();
  afx_msg void OnFormatChange();
  afx_msg void OnYearChange();
  afx_msg void OnMonthChange();
  afx_msg void OnCountChange();
  afx_msg void OnLayoutChange();
  afx_msg void OnOrderChange();
  int GetSel(UINT nID);
  DECLARE_MESSAGE_MAP()
};
