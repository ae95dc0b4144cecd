/*
 * Runs the calendar property page and the holiday dialog it opens. The page edits one
 * CDateTimeSettings: a combo handler stores its choice there and calls RedrawPreview, which brings
 * the dependent lists into line and invalidates the preview, and OnPaint then draws a copy of the
 * settings. The holiday dialog works on its own copies of the values and on the holiday file, and
 * the page takes the values back only after OK. Festival days travel through that file, not
 * through the dialog's fields, so the dialog has to save before the page reloads them.
 */
#include "editor/text/CalendarDlg.h"

#include <stdio.h>

#include "editor/objects/base/WxObjProperty.h"
#include "editor/text/DateTimeDlg.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/text/DateTimeObj.h"
#include "editor/text/DateTimePanel.h"
#include "editor/text/FontDlg.h"
#include "platform/wxres42/resource.h"

namespace {

INT_PTR RunHolidaysModal(CHolidayDlg& dlg) { return dlg.DoModal(); }
// Shared by all calendar pages; SetHolidayRunner replaces it and OnHolidays calls through it.
CCalendarDlg::PFN_RUN_HOLIDAYS s_pfnRunHolidays = RunHolidaysModal;

// The part of a weekday name after its first blank.
CString WeekdayName(int nWeekday) {
  // Without a blank in the string the whole text is returned. nWeekday counts from 0, matching the
  // order of m_bWeekday.
  CString s;
  s.LoadString(13101 + nWeekday);
  const int n = s.Find(' ');
  return n >= 0 ? s.Mid(n + 1) : s;
}

}  // namespace

// ---- Holiday dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHolidayDlg, CDialogHelp)
ON_CBN_SELCHANGE(IDC_HOL_MONTH, OnMonthChange)
ON_LBN_KILLFOCUS(IDC_HOL_DAYS, StoreDayChecks)
END_MESSAGE_MAP()

CHolidayDlg::CHolidayDlg(CWnd* pParent) : CDialogHelp(IDD_HOLIDAY, pParent) {
  m_bInkPaper = FALSE;
  m_crHoliday = RGB(255, 0, 0);
  m_crFestival = RGB(0, 255, 0);
  m_bCircle = FALSE;
  m_nTopWeek = 0;
  memset(m_bWeekday, 0, sizeof(m_bWeekday));
  m_nYear = 2000;
  m_nMonth = 1;
  // Year 0 keeps entries of a real year out of the grid. SaveHolidayFile writes every grid flag
  // without a year, so a dated entry flagged here would come back as a yearly one.
  LoadHolidayFile(0);
}

void CHolidayDlg::LoadHolidayFile(int nYear) {
  memset(m_bFestival, 0, sizeof(m_bFestival));
  m_aDated.RemoveAll();
  FILE* f = fopen(GetHolidayFilePath(), "rt");
  if (f == NULL) return;
  for (;;) {
    // Reset for every entry, because y == -1 afterwards is the sign that the entry had no year.
    int m = -1, d = -1, y = -1;
    // For "5/3" the scan stops at the line end with two numbers read and y still -1; the next %d
    // skips the line break. The loop ends at the end of the file or where no number can be read.
    if (fscanf(f, "%d/%d/%d", &m, &d, &y) <= 0) break;
    if (m >= 1 && m <= 12 && d >= 1 && d <= 31 && (y == -1 || y == nYear)) m_bFestival[m - 1][d - 1] = TRUE;
    // Dated entries are kept as text whatever their year, so that a save can write them back
    // although the grid does not show them.
    if (y != -1) {
      CString s;
      s.Format("%d/%d/%d", m, d, y);
      m_aDated.Add(s);
    }
  }
  fclose(f);
}

// Rewrites the whole file, so all that is to survive must be in the grid or in m_aDated by now.
// The grid has 31 days for every month: a flag for 2/29 is written even if the list was last
// filled for a year without that day.
BOOL CHolidayDlg::SaveHolidayFile() {
  FILE* f = fopen(GetHolidayFilePath(), "wt");
  if (f == NULL) return FALSE;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d)
      if (m_bFestival[m - 1][d - 1]) fprintf(f, "%d/%d\n", m, d);
  for (INT_PTR i = 0; i < m_aDated.GetSize(); ++i) fprintf(f, "%s\n", (LPCSTR)m_aDated[i]);
  fclose(f);
  return TRUE;
}

BOOL CHolidayDlg::OnInitDialog() {
  // The buttons and lists are attached to their controls first; the colour exchange, FillDayList
  // and the SetCheck calls below work through these members.
  m_btnHoliday.CreateFromDlgItem(this, IDC_HOL_HOLIDAY_COLOR, COLOR_SETS_DEFAULT);
  m_btnFestival.CreateFromDlgItem(this, IDC_HOL_FESTIVAL_COLOR, COLOR_SETS_DEFAULT);
  m_lstWeekdays.SubclassDlgItem(IDC_HOL_WEEKDAYS, this);
  m_lstDays.SubclassDlgItem(IDC_HOL_DAYS, this);
  CDialogHelp::OnInitDialog();
  CDataExchange dx(this, FALSE);
  DDX_ColorButton(&dx, IDC_HOL_HOLIDAY_COLOR, m_crHoliday);
  DDX_ColorButton(&dx, IDC_HOL_FESTIVAL_COLOR, m_crFestival);
  CheckDlgButton(IDC_HOL_CIRCLE, m_bCircle ? 1 : 0);
  // With m_bInkPaper set the colour and weekday controls are disabled, while the festival days,
  // the first weekday and the circle can still be edited.
  if (m_bInkPaper) {
    for (UINT id : {IDC_HOL_HOLIDAY_COLOR, IDC_HOL_FESTIVAL_COLOR, IDC_HOL_WEEKDAYS, IDC_HOL_WEEKDAYS_LABEL,
                    IDC_HOL_HOLIDAY_COLOR_LABEL, IDC_HOL_FESTIVAL_COLOR_LABEL})
      if (CWnd* p = GetDlgItem(id)) p->EnableWindow(FALSE);
  }
  CComboBox* pMonth = (CComboBox*)GetDlgItem(IDC_HOL_MONTH);
  for (UINT id = 13201; id <= 13212; ++id) {
    CString s;
    s.LoadString(id);
    pMonth->AddString(s);
  }
  pMonth->SetCurSel(m_nMonth - 1);
  // SetCurSel sends no CBN_SELCHANGE, so OnMonthChange does not run and the day list has to be
  // filled here.
  FillDayList();
  CComboBox* pTop = (CComboBox*)GetDlgItem(IDC_HOL_TOPWEEK);
  for (int wd = 0; wd < 7; ++wd) {
    const CString s = WeekdayName(wd);
    m_lstWeekdays.AddString(s);
    // The check goes to row wd, so the list relies on rows staying in the order they were added.
    m_lstWeekdays.SetCheck(wd, m_bWeekday[wd] ? 1 : 0);
    pTop->AddString(s);
  }
  pTop->SetCurSel(m_nTopWeek);
  return TRUE;
}

void CHolidayDlg::FillDayList() {
  // The list is not attached before OnInitDialog; until then there is nothing to fill.
  if (m_lstDays.m_hWnd == NULL) return;
  m_lstDays.ResetContent();
  const int nDays = DaysInMonth(m_nYear, m_nMonth);
  for (int d = 1; d <= nDays; ++d) {
    SYSTEMTIME st = {};
    ::VariantTimeToSystemTime(MakeDateValue(m_nYear, m_nMonth, d), &st);
    CString strDay;
    // wDayOfWeek is 0 for Sunday, so the names start at string 13101, the same base WeekdayName
    // uses.
    strDay.LoadString(13100 + st.wDayOfWeek + 1);
    CString s;
    s.Format("%d", d);
    m_lstDays.AddString(s + strDay);
    m_lstDays.SetCheck(d - 1, m_bFestival[m_nMonth - 1][d - 1] ? 1 : 0);
  }
}

void CHolidayDlg::OnMonthChange() {
  // Must come before m_nMonth changes: the checks on screen belong to the old month and are stored
  // under m_nMonth.
  StoreDayChecks();
  const int n = ((CComboBox*)GetDlgItem(IDC_HOL_MONTH))->GetCurSel();
  if (n >= 0) m_nMonth = n + 1;
  FillDayList();
}

void CHolidayDlg::StoreDayChecks() {
  if (m_lstDays.m_hWnd == NULL) return;
  // Row i is day i + 1. Only the days listed are stored, so flags past the end of a short month
  // stay as they were.
  for (int i = 0; i < m_lstDays.GetCount() && i < 31; ++i) m_bFestival[m_nMonth - 1][i] = m_lstDays.GetCheck(i) != 0;
}

// Takes the controls into the fields, writes the file and ends the dialog itself, without the base
// class. Nothing else writes the file, so Cancel leaves it as it was.
void CHolidayDlg::OnOK() {
  // Enter can close the dialog while the day list still has the focus, in which case its
  // kill-focus handler has not stored the checks yet.
  StoreDayChecks();
  for (int wd = 0; wd < 7; ++wd) m_bWeekday[wd] = m_lstWeekdays.GetCheck(wd) != 0;
  // A failed write is not reported: the dialog still ends with OK.
  SaveHolidayFile();
  const int nTop = ((CComboBox*)GetDlgItem(IDC_HOL_TOPWEEK))->GetCurSel();
  if (nTop >= 0) m_nTopWeek = nTop;
  m_bCircle = IsDlgButtonChecked(IDC_HOL_CIRCLE) != 0;
  CDataExchange dx(this, TRUE);
  DDX_ColorButton(&dx, IDC_HOL_HOLIDAY_COLOR, m_crHoliday);
  DDX_ColorButton(&dx, IDC_HOL_FESTIVAL_COLOR, m_crFestival);
  EndDialog(IDOK);
}

// ---- Calendar page ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CCalendarDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CCalendarDlg, CPropertyPageHelp)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_CAL_HOLIDAYS, OnHolidays)
ON_CBN_SELCHANGE(IDC_CAL_FORMAT, OnFormatChange)
ON_CBN_SELCHANGE(IDC_CAL_YEAR, OnYearChange)
ON_CBN_SELCHANGE(IDC_CAL_MONTH, OnMonthChange)
ON_CBN_SELCHANGE(IDC_CAL_COUNT, OnCountChange)
ON_CBN_SELCHANGE(IDC_CAL_LAYOUT, OnLayoutChange)
ON_CBN_SELCHANGE(IDC_CAL_ORDER, OnOrderChange)
END_MESSAGE_MAP()

CCalendarDlg::PFN_RUN_HOLIDAYS CCalendarDlg::SetHolidayRunner(PFN_RUN_HOLIDAYS pfn) {
  PFN_RUN_HOLIDAYS pOld = s_pfnRunHolidays;
  s_pfnRunHolidays = pfn != NULL ? pfn : RunHolidaysModal;
  return pOld;
}

CCalendarDlg::CCalendarDlg() : CPropertyPageHelp(IDD_CALENDAR_PAGE) {
  m_Settings.m_nMode = 2;
  // Both page pointers may stay NULL: OnPaint then takes the font from the date and time panel and
  // sets no colours from a colour page.
  m_pFontPage = NULL;
  m_pColorPage = NULL;
  m_bInkPaper = FALSE;
  m_bSkipColorPage = FALSE;
  m_bChanged = FALSE;
}

CCalendarDlg::~CCalendarDlg() {}

// Gives -1 both for a missing control and for no selection; the handlers then leave the setting
// alone.
int CCalendarDlg::GetSel(UINT nID) {
  CComboBox* p = (CComboBox*)GetDlgItem(nID);
  return p != NULL ? p->GetCurSel() : -1;
}

BOOL CCalendarDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  if (CWxObjProperty* pSheet = DYNAMIC_DOWNCAST(CWxObjProperty, GetParent())) {
    m_bSkipColorPage = pSheet->SkipsColorPage();
    m_bInkPaper = m_bSkipColorPage;
  }
  // Comes before UpdateLayoutList, since it can replace m_nFormat and the parity of that id
  // decides which layouts are offered.
  FillFormatList();
  auto fill = [&](UINT nID, UINT nFirst, UINT nLast, int nSel) {
    CComboBox* p = (CComboBox*)GetDlgItem(nID);
    if (p == NULL) return;
    for (UINT id = nFirst; id <= nLast; ++id) {
      CString s;
      s.LoadString(id);
      p->AddString(s);
    }
    p->SetCurSel(nSel);
  };
  if (CComboBox* pYear = (CComboBox*)GetDlgItem(IDC_CAL_YEAR)) {
    for (int y = 1980; y <= 2036; ++y) {
      CString s;
      s.Format("%4d", y);
      pYear->AddString(s);
    }
    // The row is the distance from 1980, so 2001 selects row 21; OnYearChange adds 1980 again.
    pYear->SetCurSel(m_Settings.m_nYear - 1980);
  }
  fill(IDC_CAL_MONTH, 13201, 13212, m_Settings.m_nMonth - 1);
  fill(IDC_CAL_COUNT, 13220, 13231, m_Settings.m_nMonthCount - 1);
  fill(IDC_CAL_ORDER, 13255, 13256, m_Settings.m_bRowOrder);
  UpdateLayoutList();
  return TRUE;
}

void CCalendarDlg::FillFormatList() {
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_CAL_FORMAT);
  if (pList == NULL) return;
  pList->ResetContent();
  for (UINT id = DTFMT_CALENDAR_FIRST; id <= DTFMT_CALENDAR_LAST; ++id) {
    CString s;
    // Ids without a usable string are skipped, so rows and ids do not run in parallel. That is why
    // each row carries its id as item data.
    if (!s.LoadString(id) || s.IsEmpty() || s == "NULL") continue;
    // Only the part of the string before the line break is shown.
    const int lf = s.Find('\n');
    const int n = pList->AddString(lf >= 0 ? s.Left(lf) : s);
    pList->SetItemData(n, id);
  }
  if (pList->GetCount() == 0) return;
  pList->SetCurSel(0);
  if (m_Settings.m_nFormat < DTFMT_CALENDAR_FIRST) m_Settings.m_nFormat = (INT32)pList->GetItemData(0);
  for (int i = 0; i < pList->GetCount(); ++i)
    if ((INT32)pList->GetItemData(i) == m_Settings.m_nFormat) pList->SetCurSel(i);
}

// Fits the count, layout and order boxes to the format and month count, and corrects the settings
// where they no longer match. It selects rows in the count and order boxes, so these must be
// filled before the first call.
void CCalendarDlg::UpdateLayoutList() {
  CComboBox* pLayout = (CComboBox*)GetDlgItem(IDC_CAL_LAYOUT);
  if (pLayout == NULL) return;
  // Odd format ids are the grid style, which can show several months; even ids are the strip,
  // which shows one.
  const BOOL bOdd = (m_Settings.m_nFormat & 1) != 0;
  for (UINT id : {IDC_CAL_COUNT, IDC_CAL_LAYOUT, IDC_CAL_ORDER})
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(bOdd);
  pLayout->ResetContent();
  if (bOdd) {
    CUIntArray layouts;
    if (m_Settings.m_nMonthCount <= 1) {
      layouts.Add(1);
      m_Settings.m_nLayout = 1;
    } else if (m_Settings.m_nMonthCount == 2) {
      // Two months can only stand one above the other or side by side. Layout 1 is one column and
      // layout 4 is one row; layout 2 would give the same grid as 4, and 5 the same as 1.
      layouts.Add(1);
      layouts.Add(4);
      if (m_Settings.m_nLayout != 1 && m_Settings.m_nLayout != 4) m_Settings.m_nLayout = 1;
    } else {
      for (UINT n = 1; n <= 6; ++n) layouts.Add(n);
    }
    int nSelect = 0;
    for (INT_PTR i = 0; i < layouts.GetSize(); ++i) {
      CString s;
      s.LoadString(13240 + layouts[i] - 1);
      const int n = pLayout->AddString(s);
      // Item data holds the layout less one, and OnLayoutChange adds the one back. Layout 4 has
      // string 13243 and item data 3.
      pLayout->SetItemData(n, layouts[i] - 1);
      if ((int)layouts[i] == m_Settings.m_nLayout) nSelect = n;
    }
    pLayout->SetCurSel(nSelect);
    // A stored layout that is not in the list is replaced here by the one selected in its place.
    m_Settings.m_nLayout = (INT32)pLayout->GetItemData(nSelect) + 1;
  } else {
    m_Settings.m_nMonthCount = 1;
    m_Settings.m_bRowOrder = 0;
    CString s;
    s.LoadString(13240);
    pLayout->SetItemData(pLayout->AddString(s), 0);
    pLayout->SetCurSel(0);
  }
  if (CComboBox* p = (CComboBox*)GetDlgItem(IDC_CAL_COUNT)) p->SetCurSel(m_Settings.m_nMonthCount - 1);
  if (CComboBox* p = (CComboBox*)GetDlgItem(IDC_CAL_ORDER)) p->SetCurSel(m_Settings.m_bRowOrder);
}

void CCalendarDlg::RedrawPreview() {
  // Set before the window test, so a change counts even while the page has no window.
  m_bChanged = TRUE;
  if (m_hWnd == NULL) return;
  SetModified(TRUE);
  // A new format or month count can rule out the current layout. The SetCurSel calls inside send
  // no notification, so this does not lead back here.
  UpdateLayoutList();
  if (CWnd* p = GetDlgItem(IDC_CAL_PREVIEW)) {
    CRect rc;
    p->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // No erase is needed, because BeginPreviewPaint fills the area itself.
    InvalidateRect(&rc, FALSE);
  }
}

void CCalendarDlg::OnFormatChange() {
  const int n = GetSel(IDC_CAL_FORMAT);
  if (n >= 0) m_Settings.m_nFormat = (INT32)((CComboBox*)GetDlgItem(IDC_CAL_FORMAT))->GetItemData(n);
  RedrawPreview();
}

void CCalendarDlg::OnYearChange() {
  if (GetSel(IDC_CAL_YEAR) >= 0) m_Settings.m_nYear = 1980 + GetSel(IDC_CAL_YEAR);
  RedrawPreview();
}

void CCalendarDlg::OnMonthChange() {
  if (GetSel(IDC_CAL_MONTH) >= 0) m_Settings.m_nMonth = GetSel(IDC_CAL_MONTH) + 1;
  RedrawPreview();
}

void CCalendarDlg::OnCountChange() {
  if (GetSel(IDC_CAL_COUNT) >= 0) m_Settings.m_nMonthCount = GetSel(IDC_CAL_COUNT) + 1;
  RedrawPreview();
}

void CCalendarDlg::OnLayoutChange() {
  const int n = GetSel(IDC_CAL_LAYOUT);
  if (n >= 0) m_Settings.m_nLayout = (INT32)((CComboBox*)GetDlgItem(IDC_CAL_LAYOUT))->GetItemData(n) + 1;
  RedrawPreview();
}

void CCalendarDlg::OnOrderChange() {
  if (GetSel(IDC_CAL_ORDER) >= 0) m_Settings.m_bRowOrder = GetSel(IDC_CAL_ORDER);
  RedrawPreview();
}

void CCalendarDlg::OnHolidays() {
  // The constructor has already read the holiday file; the fields set below only have to be in
  // place before the dialog opens.
  CHolidayDlg dlg(this);
  dlg.m_bInkPaper = m_bInkPaper;
  dlg.m_nYear = m_Settings.m_nYear;
  dlg.m_nMonth = m_Settings.m_nMonth;
  dlg.m_nTopWeek = m_Settings.m_nTopWeek;
  dlg.m_crFestival = (COLORREF)m_Settings.m_crFestival;
  dlg.m_crHoliday = (COLORREF)m_Settings.m_crHoliday;
  dlg.m_bCircle = m_Settings.m_bFestivalCircle;
  for (int i = 0; i < 7; ++i) dlg.m_bWeekday[i] = m_Settings.m_bHolidayWeekday[i];
  if (s_pfnRunHolidays(dlg) != IDOK) return;
  // Reads the flags back from the file OnOK has written. The month chosen in the dialog is not
  // taken over as the calendar's month, and DrawMonth loads the flags of each month it draws.
  m_Settings.LoadMonthHolidays(dlg.m_nYear, dlg.m_nMonth);
  for (int i = 0; i < 7; ++i) m_Settings.m_bHolidayWeekday[i] = dlg.m_bWeekday[i] ? 1 : 0;
  m_Settings.m_nTopWeek = dlg.m_nTopWeek;
  m_Settings.m_crFestival = (INT32)dlg.m_crFestival;
  m_Settings.m_crHoliday = (INT32)dlg.m_crHoliday;
  m_Settings.m_bFestivalCircle = dlg.m_bCircle ? 1 : 0;
  RedrawPreview();
}

void CCalendarDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rcArea;
  const int nSaved = BeginPreviewPaint(dc, this, IDC_CAL_PREVIEW, &rcArea);
  // Zero means there is no preview control and no saved state to restore.
  if (nSaved == 0) return;

  FONT_FORMAT ff;
  if (m_pFontPage != NULL)
    m_pFontPage->GetFontFormat(ff);
  else
    GetDateTimePanel()->GetFontFormat(ff);
  // These two formats need a multi-byte font. If the chosen font has another character set it is
  // replaced for the preview, and the effect of the user's choice is carried over.
  if ((m_Settings.m_nFormat == 13140 || m_Settings.m_nFormat == 13141) && IsMultiByteCharSet(ff) == 0) {
    const INT32 nEffect = ff.nEffect;
    if (m_pFontPage != NULL && m_pFontPage->m_hWnd != NULL) {
      m_pFontPage->GetMultiByteFontFormat(ff);
    } else {
      GetDateTimePanel()->GetMultiByteFormat(ff);
      ff.nUnderline = ff.nStrikeOut = -1;
    }
    ff.nEffect = nEffect;
  }
  if (m_bSkipColorPage) {
    ff.crColor = ::GetSysColor(COLOR_WINDOWTEXT);
    dc.SetTextColor(ff.crColor);
    dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
  } else if (m_pColorPage != NULL) {
    dc.SetTextColor(m_pColorPage->m_crPen);
    dc.SetBkColor(m_pColorPage->m_crBack);
  }
  if (ff.nEffect == ID_FONTEFFECT_REVERSE) dc.FillSolidRect(&rcArea, ff.crColor);
  // Drawing works on a copy: the preview is never turned, and DrawMonth overwrites the festival
  // flags of the object it runs on.
  CDateTimeSettings rec(m_Settings);
  rec.m_nAngle = 0;
  const UINT nFlags = m_bInkPaper ? 0x40 : 0;
  if (rec.m_nFormat == 13140 || rec.m_nFormat == 13150) {
    const int d = rcArea.Height() * 15 / 100;
    rcArea.DeflateRect(0, d);
    // The strip cell is five times as wide as the preview, and the clip region cuts off the rest.
    // In an area 200 wide the cell is 1000: for 31 days colW is 32, days start at 50 and step by
    // about 31, so roughly the first five show.
    CRect rcCell(rcArea.left, rcArea.top, rcArea.left + rcArea.Width() * 5, rcArea.bottom);
    rec.DrawMonth(&dc, ff, rcCell, nFlags, 0);
  } else {
    rec.DrawCalendar(&dc, ff, rcArea, nFlags);
  }
  dc.RestoreDC(nSaved);
}
