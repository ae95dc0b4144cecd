/*
 * Runs the property page for a date or time object and sets up the preview area that the calendar
 * page draws in too. The page's values live in m_Settings; handlers change them and end in
 * RedrawPreview, which first reads the controls back through DoDataExchange and then invalidates
 * the preview for OnPaint. A handler that changes a setting must therefore bring its control into
 * line before redrawing, or the old control state is read back over it. m_bWritingField is raised
 * while the code itself writes the hour and minute, so that their change handlers ignore those
 * writes.
 */
#include "editor/text/DateTimeDlg.h"

#include <stdlib.h>

#include "editor/objects/base/WxObjProperty.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/text/DateTimeObj.h"
#include "editor/text/DateTimePanel.h"
#include "editor/text/FontDlg.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNCREATE(CDateTimeDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CDateTimeDlg, CPropertyPageHelp)
ON_CONTROL_RANGE(BN_CLICKED, IDC_DT_DATE, IDC_DT_TIME, OnModeButton)
ON_CBN_SELCHANGE(IDC_DT_FORMAT, OnFormatChange)
ON_EN_CHANGE(IDC_DT_HOUR, OnHourChange)
ON_EN_CHANGE(IDC_DT_MINUTE, OnMinuteChange)
ON_EN_KILLFOCUS(IDC_DT_HOUR, OnTimeKillFocus)
ON_EN_KILLFOCUS(IDC_DT_MINUTE, OnTimeKillFocus)
ON_BN_CLICKED(IDC_DT_CURRENT, OnCurrentCheck)
ON_CBN_SELCHANGE(IDC_DT_MONTH, OnMonthChange)
ON_CBN_SELCHANGE(IDC_DT_DAY, OnDayChange)
ON_CBN_SELCHANGE(IDC_DT_YEAR, OnYearChange)
ON_EN_KILLFOCUS(IDC_DT_OFFSET, OnOffsetKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_DT_OFFSET_SPIN, OnOffsetSpin)
ON_CBN_SELCHANGE(IDC_DT_OFFSET_UNIT, OnUnitChange)
ON_BN_CLICKED(IDC_DT_HORIZONTAL, OnOrientation)
ON_BN_CLICKED(IDC_DT_VERTICAL, OnOrientation)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// The same limits as the range given to the spin control, for values typed into the field.
int ClampOffset(int n) { return n < -999 ? -999 : n > 999 ? 999 : n; }

}  // namespace

// Reads a plain decimal number and returns -1 for anything else: NULL, empty text, signs, blanks
// and leading zeros. "0" gives 0, but "07" gives -1.
int ParseUnsigned(LPCSTR lpszText) {
  if (lpszText == NULL || *lpszText == 0) return -1;
  if (lpszText[0] == '0') return lpszText[1] == 0 ? 0 : -1;
  int n = 0;
  for (LPCSTR p = lpszText; *p; ++p) {
    // The limit is tested before the next digit is added: from 100000000 one more digit gives at
    // most 1000000009, which fits an int, and a further digit is refused.
    if (*p < '0' || *p > '9' || n > 100000000) return -1;
    n = n * 10 + (*p - '0');
  }
  return n;
}

CDateTimeDlg::CDateTimeDlg() : CPropertyPageHelp(IDD_DATETIME_PAGE) {
  m_Settings.m_nMode = 0;
  // Zero stands for no format chosen yet; OnInitDialog then asks for the default of the mode.
  m_Settings.m_nFormat = 0;
  m_Settings.m_bCurrent = 0;
  m_Settings.m_bVertical = 0;
  m_pFontPage = NULL;
  m_pColorPage = NULL;
  m_bInkPaper = FALSE;
  m_nLastCommand = 0;
  m_bWritingField = FALSE;
  m_bChanged = FALSE;
  m_bSkipColorPage = FALSE;
}

CDateTimeDlg::~CDateTimeDlg() {}

BOOL CDateTimeDlg::OnInitDialog() {
  CPropertyPageHelp::OnInitDialog();
  if (CWxObjProperty* pSheet = DYNAMIC_DOWNCAST(CWxObjProperty, GetParent())) {
    m_bSkipColorPage = pSheet->SkipsColorPage();
    m_bInkPaper = m_bSkipColorPage;
  }
  m_bmVertical.LoadBitmap(IDB_DT_VERTICAL);
  m_bmHorizontal.LoadBitmap(IDB_DT_HORIZONTAL);
  if (CWnd* p = GetDlgItem(IDC_DT_HORIZONTAL))
    p->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_bmHorizontal.m_hObject);
  if (CWnd* p = GetDlgItem(IDC_DT_VERTICAL)) p->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_bmVertical.m_hObject);
  // Has to precede FillFormatList, which selects the row whose id equals m_nFormat.
  if (m_Settings.m_nFormat == 0) m_Settings.m_nFormat = (INT32)GetDefaultDateTimeFormat(m_Settings.m_nMode);
  FillFormatList();
  if (CComboBox* pYear = (CComboBox*)GetDlgItem(IDC_DT_YEAR)) {
    for (int y = 1980; y <= 2036; ++y) {
      CString s;
      s.Format("%4d", y);
      pYear->AddString(s);
    }
    // Years before 1981 select the first row; the exchange below then writes the actual year into
    // the box as text.
    pYear->SetCurSel(m_Settings.m_nYear < 1981 ? 0 : m_Settings.m_nYear - 1980);
  }
  if (CComboBox* pMonth = (CComboBox*)GetDlgItem(IDC_DT_MONTH)) {
    for (UINT id = 13201; id <= 13212; ++id) {
      CString s;
      s.LoadString(id);
      pMonth->AddString(s);
    }
    pMonth->SetCurSel(m_Settings.m_nMonth - 1);
  }
  FillDayList();
  FillOffsetUnits(m_Settings.m_nMode == 0);
  if (CSpinButtonCtrl* pSpin = (CSpinButtonCtrl*)GetDlgItem(IDC_DT_OFFSET_SPIN)) {
    pSpin->SendMessage(UDM_SETRANGE32, (WPARAM)-999, 999);
    pSpin->SendMessage(UDM_SETPOS32, 0, m_Settings.m_nOffset);
  }
  m_bWritingField = TRUE;
  SetDlgItemInt(IDC_DT_OFFSET, m_Settings.m_nOffset, TRUE);
  m_bWritingField = FALSE;
  // Comes after the lists are filled and puts the settings into the radio buttons, check boxes,
  // year, hour and minute.
  UpdateData(FALSE);
  UpdateControls();
  // Writing the fields above sends EN_UPDATE through OnCommand, which sets this flag; it is
  // cleared last so that only the user's changes count.
  m_bChanged = FALSE;
  return TRUE;
}

// Moves the settings to the controls or back. When reading, text that is no number or out of range
// is passed over without a message and the old value stays.
void CDateTimeDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPageHelp::DoDataExchange(pDX);
  // The radio groups need 0 or 1, so a mode other than 1 is shown as date.
  int nMode = m_Settings.m_nMode == 1 ? 1 : 0, nVertical = m_Settings.m_bVertical ? 1 : 0;
  int bCurrent = m_Settings.m_bCurrent, bOffset = m_Settings.m_bOffset;
  DDX_Radio(pDX, IDC_DT_DATE, nMode);
  DDX_Radio(pDX, IDC_DT_HORIZONTAL, nVertical);
  DDX_Check(pDX, IDC_DT_CURRENT, bCurrent);
  DDX_Check(pDX, IDC_DT_OFFSET_ON, bOffset);
  if (pDX->m_bSaveAndValidate) {
    m_Settings.m_nMode = nMode;
    m_Settings.m_bVertical = nVertical;
    m_Settings.m_bCurrent = bCurrent;
    m_Settings.m_bOffset = bOffset;
    // The year box, the hour and the minute take only plain numbers in
    // their ranges.
    CString s;
    GetDlgItemText(IDC_DT_YEAR, s);
    // Trimmed because ParseUnsigned refuses blanks, which "%4d" puts before a short number.
    const int y = ParseUnsigned(s.Trim());
    // The typed range is wider than the list, which offers 1980 to 2036.
    if (y >= 1971 && y <= 2037) m_Settings.m_nYear = y;
    GetDlgItemText(IDC_DT_HOUR, s);
    const int h = ParseUnsigned(s);
    if (h >= 0 && h <= 23) m_Settings.m_nHour = h;
    GetDlgItemText(IDC_DT_MINUTE, s);
    const int m = ParseUnsigned(s);
    if (m >= 0 && m <= 59) m_Settings.m_nMinute = m;
  } else {
    CString s;
    s.Format("%4d", m_Settings.m_nYear);
    SetDlgItemText(IDC_DT_YEAR, s);
    // Each write raises EN_CHANGE. Unguarded, OnTimeField would redraw and read the controls back
    // before all of them are written.
    m_bWritingField = TRUE;
    SetDlgItemInt(IDC_DT_HOUR, m_Settings.m_nHour < 0 ? 0 : m_Settings.m_nHour, FALSE);
    SetDlgItemInt(IDC_DT_MINUTE, m_Settings.m_nMinute < 0 ? 0 : m_Settings.m_nMinute, FALSE);
    m_bWritingField = FALSE;
  }
}

void CDateTimeDlg::FillFormatList() {
  m_aFormats.RemoveAll();
  ListDateTimeFormats(m_Settings.m_nMode == 0 ? 0 : 1, m_aFormats);
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_FORMAT);
  if (pList == NULL) return;
  pList->ResetContent();
  int nSelect = -1;
  for (INT_PTR i = 0; i < m_aFormats.GetSize(); ++i) {
    const UINT id = m_aFormats[i];
    CString s;
    if (id == DTFMT_DATE_SHORT || id == DTFMT_DATE_LONG || id == DTFMT_TIME_SYSTEM) {
      // The system formats have no string: they show the present in them.
      if (id == DTFMT_TIME_SYSTEM)
        FormatTimeText(s, GetDateTimeNow(), id);
      else
        FormatDateText(s, GetDateTimeNow(), id);
    } else {
      s.LoadString(id);
      s = DateTimeFormatName(s);
    }
    const int n = pList->AddString(s);
    // The id goes with the row, so OnFormatChange need not know the order of the list.
    pList->SetItemData(n, id);
    if ((int)id == m_Settings.m_nFormat) nSelect = n;
  }
  // Stays at -1, no selection, when the current format is not in this mode's list.
  pList->SetCurSel(nSelect);
  FitComboDropWidth(pList);
}

// Lists the days of the chosen month and first pulls the stored day into range, so 31 January
// becomes 28 or 29 when the month changes to February. Must be called after each change of month
// or year.
void CDateTimeDlg::FillDayList() {
  const int nDays = DaysInMonth(m_Settings.m_nYear, m_Settings.m_nMonth);
  if (m_Settings.m_nDay > nDays) m_Settings.m_nDay = nDays;
  if (m_Settings.m_nDay < 1) m_Settings.m_nDay = 1;
  if (CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_DAY)) {
    pList->ResetContent();
    CString strFormat;
    if (!strFormat.LoadString(13902)) strFormat = "%d";
    for (int d = 1; d <= nDays; ++d) {
      CString s;
      s.Format(strFormat, d);
      pList->AddString(s);
    }
    pList->SetCurSel(m_Settings.m_nDay - 1);
  }
  // With the current date in use the flags belong to today's month, which OnCurrentCheck loads, so
  // they are left alone.
  if (!m_Settings.m_bCurrent) m_Settings.LoadMonthHolidays(m_Settings.m_nYear, m_Settings.m_nMonth);
}

// Times can be shifted by minutes or hours only, dates by every unit up to years. A stored unit
// that is not offered falls back to minutes: going from a date with years to a time does this. The
// unit ids must stay consecutive, because the row is found by subtraction.
void CDateTimeDlg::FillOffsetUnits(BOOL bDate) {
  const UINT nLast = bDate ? DTUNIT_YEARS : DTUNIT_HOURS;
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_OFFSET_UNIT);
  if (pList != NULL) pList->ResetContent();
  int nSelect = 0;
  for (UINT id = DTUNIT_MINUTES; id <= nLast; ++id) {
    if (id == (UINT)m_Settings.m_nOffsetUnit) nSelect = (int)(id - DTUNIT_MINUTES);
    if (pList == NULL) continue;
    CString s;
    s.LoadString(id);
    const int n = pList->AddString(s);
    pList->SetItemData(n, id);
  }
  if (pList != NULL) pList->SetCurSel(nSelect);
  m_Settings.m_nOffsetUnit = (INT32)(DTUNIT_MINUTES + nSelect);
}

// A fixed date enables the date boxes, a fixed time the time fields, and the current date or time
// the offset check box; the offset fields also need that box checked.
void CDateTimeDlg::UpdateControls() {
  if (m_hWnd == NULL) return;
  const BOOL bFixed = !m_Settings.m_bCurrent;
  const BOOL bFixedDate = bFixed && m_Settings.m_nMode == 0, bFixedTime = bFixed && m_Settings.m_nMode == 1;
  for (UINT id : {IDC_DT_YEAR, IDC_DT_MONTH, IDC_DT_DAY, IDC_DT_YEAR_LABEL, IDC_DT_MONTH_LABEL, IDC_DT_DAY_LABEL})
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(bFixedDate);
  for (UINT id : {IDC_DT_HOUR, IDC_DT_MINUTE, IDC_DT_TIME_LABEL})
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(bFixedTime);
  if (CWnd* p = GetDlgItem(IDC_DT_OFFSET_ON)) {
    p->EnableWindow(!bFixed);
    if (bFixed) {
      // Box and setting are cleared together, since the next UpdateData would otherwise read a
      // checked box back into m_bOffset.
      CheckDlgButton(IDC_DT_OFFSET_ON, 0);
      m_Settings.m_bOffset = 0;
    }
  }
  const BOOL bOffset = !bFixed && m_Settings.m_bOffset;
  for (UINT id : {IDC_DT_OFFSET_UNIT, IDC_DT_OFFSET_LABEL1, IDC_DT_OFFSET_LABEL2, IDC_DT_OFFSET, IDC_DT_OFFSET_SPIN})
    if (CWnd* p = GetDlgItem(id)) p->EnableWindow(bOffset);
}

void CDateTimeDlg::RedrawPreview() {
  if (m_hWnd == NULL) return;
  UpdateData(TRUE);
  if (CWnd* p = GetDlgItem(IDC_DT_PREVIEW)) {
    CRect rc;
    p->GetWindowRect(&rc);
    ScreenToClient(&rc);
    InvalidateRect(&rc, FALSE);
  }
}

// ---- Handlers -----------------------------------------------------------------------

void CDateTimeDlg::SetMode(int nMode) {
  if (nMode == m_Settings.m_nMode) return;
  m_Settings.m_nMode = nMode;
  // Cleared before the list is filled so that no row matches the old id.
  m_Settings.m_nFormat = 0;
  FillFormatList();
  if (m_aFormats.GetSize() > 0) m_Settings.m_nFormat = (INT32)m_aFormats[0];
  if (CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_FORMAT)) pList->SetCurSel(0);
  FillOffsetUnits(nMode == 0);
  UpdateControls();
}

void CDateTimeDlg::OnModeButton(UINT nID) {
  SetMode(nID == IDC_DT_TIME ? 1 : 0);
  RedrawPreview();
}

void CDateTimeDlg::OnFormatChange() {
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_FORMAT);
  const int n = pList != NULL ? pList->GetCurSel() : -1;
  if (n >= 0) m_Settings.m_nFormat = (INT32)pList->GetItemData(n);
  RedrawPreview();
}

// Serves both time fields. An empty field counts as 0 so that it can be cleared while typing.
// Refused text is replaced by the last good value: with 2 in the hour, typing 25 exceeds 23 and
// the field returns to 2.
void CDateTimeDlg::OnTimeField(UINT nID, int nMax, INT32& nValue) {
  if (m_bWritingField) return;
  CString s;
  GetDlgItemText(nID, s);
  const int n = s.IsEmpty() ? 0 : ParseUnsigned(s);
  if (n < 0 || n > nMax) {
    m_bWritingField = TRUE;
    SetDlgItemInt(nID, nValue < 0 ? 0 : nValue, FALSE);
    m_bWritingField = FALSE;
  } else {
    nValue = n;
  }
  RedrawPreview();
}

void CDateTimeDlg::OnHourChange() { OnTimeField(IDC_DT_HOUR, 23, m_Settings.m_nHour); }

void CDateTimeDlg::OnMinuteChange() { OnTimeField(IDC_DT_MINUTE, 59, m_Settings.m_nMinute); }

// An emptied field was stored as 0; this shows the stored value once typing is over.
void CDateTimeDlg::OnTimeKillFocus() {
  m_bWritingField = TRUE;
  SetDlgItemInt(IDC_DT_HOUR, m_Settings.m_nHour < 0 ? 0 : m_Settings.m_nHour, FALSE);
  SetDlgItemInt(IDC_DT_MINUTE, m_Settings.m_nMinute < 0 ? 0 : m_Settings.m_nMinute, FALSE);
  m_bWritingField = FALSE;
}

void CDateTimeDlg::OnCurrentCheck() {
  m_Settings.m_bCurrent = !m_Settings.m_bCurrent;
  if (m_Settings.m_bCurrent) {
    // The festival flags follow the date shown, so they are loaded for today's month here and for
    // the fixed month otherwise.
    SYSTEMTIME st = {};
    ::VariantTimeToSystemTime(GetDateTimeNow(), &st);
    m_Settings.LoadMonthHolidays(st.wYear, st.wMonth);
  } else {
    m_Settings.LoadMonthHolidays(m_Settings.m_nYear, m_Settings.m_nMonth);
  }
  // RedrawPreview reads this box back into m_bCurrent, so it has to agree with the toggled value
  // first.
  if (m_hWnd != NULL) CheckDlgButton(IDC_DT_CURRENT, m_Settings.m_bCurrent ? 1 : 0);
  UpdateControls();
  RedrawPreview();
}

void CDateTimeDlg::SetMonth(int nMonth) {
  m_Settings.m_nMonth = nMonth;
  FillDayList();
}

void CDateTimeDlg::OnMonthChange() {
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_MONTH);
  if (pList != NULL && pList->GetCurSel() >= 0) SetMonth(pList->GetCurSel() + 1);
  RedrawPreview();
}

void CDateTimeDlg::OnDayChange() {
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_DAY);
  if (pList != NULL && pList->GetCurSel() >= 0) m_Settings.m_nDay = pList->GetCurSel() + 1;
  RedrawPreview();
}

// Takes the year if it is valid and writes the stored one back, so refused text disappears from
// the box. The day list is filled again because the year decides about 29 February: 29 in 2004
// becomes 28 in 2005.
void CDateTimeDlg::SetYearText(LPCSTR lpszYear) {
  CString s = lpszYear;
  s.Trim();
  const int y = ParseUnsigned(s);
  if (y >= 1971 && y <= 2037) m_Settings.m_nYear = y;
  if (m_hWnd != NULL) {
    s.Format("%4d", m_Settings.m_nYear);
    SetDlgItemText(IDC_DT_YEAR, s);
  }
  FillDayList();
}

void CDateTimeDlg::OnYearChange() {
  CComboBox* pYear = (CComboBox*)GetDlgItem(IDC_DT_YEAR);
  CString s;
  // At CBN_SELCHANGE the box's own text can still be the previous one, so the year is taken from
  // the selected row.
  if (pYear != NULL && pYear->GetCurSel() >= 0)
    pYear->GetLBText(pYear->GetCurSel(), s);
  else
    GetDlgItemText(IDC_DT_YEAR, s);
  SetYearText(s);
  RedrawPreview();
}

void CDateTimeDlg::OnOffsetKillFocus() {
  // Text that is no number reads as 0. The clamped value goes to the setting, the spin control and
  // the field, so all three agree.
  const int n = ClampOffset((int)GetDlgItemInt(IDC_DT_OFFSET, NULL, TRUE));
  m_Settings.m_nOffset = n;
  if (CWnd* p = GetDlgItem(IDC_DT_OFFSET_SPIN)) p->SendMessage(UDM_SETPOS32, 0, n);
  SetDlgItemInt(IDC_DT_OFFSET, n, TRUE);
  RedrawPreview();
}

void CDateTimeDlg::OnOffsetSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  const NMUPDOWN* p = (const NMUPDOWN*)pNMHDR;
  // UDN_DELTAPOS arrives before the position changes, so the new value is the sum, held within the
  // limits: 998 with a step of 5 gives 999.
  m_Settings.m_nOffset = ClampOffset(p->iPos + p->iDelta);
  SetDlgItemInt(IDC_DT_OFFSET, m_Settings.m_nOffset, TRUE);
  *pResult = 0;
  RedrawPreview();
}

void CDateTimeDlg::OnUnitChange() {
  CComboBox* pList = (CComboBox*)GetDlgItem(IDC_DT_OFFSET_UNIT);
  const int n = pList != NULL ? pList->GetCurSel() : -1;
  if (n >= 0) m_Settings.m_nOffsetUnit = (INT32)pList->GetItemData(n);
  RedrawPreview();
}

// The UpdateData in RedrawPreview takes the radio buttons into m_bVertical, so nothing else is
// needed here.
void CDateTimeDlg::OnOrientation() { RedrawPreview(); }

// Sees commands before the message map does, as the base call at the end dispatches them. It marks
// the page changed for clicks, selections and edits.
BOOL CDateTimeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
  m_nLastCommand = nID;
  if (lParam == 0 || nCode == BN_CLICKED || nCode == CBN_SELCHANGE || nCode == EN_UPDATE) {
    m_bChanged = TRUE;
    SetModified(TRUE);
  }
  // This check box has no entry in the message map. Its state is read first, because
  // UpdateControls decides by m_bOffset whether the offset fields are enabled.
  if (nID == IDC_DT_OFFSET_ON && nCode == BN_CLICKED) {
    UpdateData(TRUE);
    m_Settings.m_nOffset = ClampOffset((int)GetDlgItemInt(IDC_DT_OFFSET, NULL, TRUE));
    UpdateControls();
  }
  return CPropertyPageHelp::OnCommand(wParam, lParam);
}

BOOL CDateTimeDlg::OnKillActive() {
  CString s;
  GetDlgItemText(IDC_DT_YEAR, s);
  // A year typed by hand raises no CBN_SELCHANGE, so it is taken here, with the day list adjusted,
  // before the page is left.
  SetYearText(s);
  return CPropertyPageHelp::OnKillActive();
}

// Prepares dc for drawing inside the preview control and returns the SaveDC level, which the
// caller must hand to RestoreDC; 0 means no such control and nothing saved. The area comes back in
// logical units with its corner at 0, 0.
int BeginPreviewPaint(CDC& dc, CWnd* pDlg, UINT nPreviewId, CRect* pArea) {
  CWnd* pPreview = pDlg->GetDlgItem(nPreviewId);
  if (pPreview == NULL) return 0;
  CRect rc;
  pPreview->GetWindowRect(&rc);
  pDlg->ScreenToClient(&rc);
  rc.DeflateRect(1, 1);
  const int nSaved = dc.SaveDC();
  // Done while logical units are still pixels; after the mapping below the same rectangle would
  // mean another area.
  dc.IntersectClipRect(&rc);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(720, 720);
  // Maps 720 units to one inch: at 96 pixels per inch, 100 pixels become 750 units.
  dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
  dc.SetViewportOrg(rc.left, rc.top);
  CRect rcArea(0, 0, rc.Width(), rc.Height());
  dc.DPtoLP((POINT*)&rcArea, 2);
  // The new origin makes the converted corner negative, so the area is shifted back to 0, 0.
  rcArea.OffsetRect(-rcArea.left, -rcArea.top);
  dc.FillSolidRect(&rcArea, RGB(255, 255, 255));
  *pArea = rcArea;
  return nSaved;
}

void CDateTimeDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rcArea;
  const int nSaved = BeginPreviewPaint(dc, this, IDC_DT_PREVIEW, &rcArea);
  if (nSaved == 0) return;

  FONT_FORMAT ff;
  if (m_pFontPage != NULL)
    m_pFontPage->GetFontFormat(ff);
  else
    GetDateTimePanel()->GetFontFormat(ff);
  // As on the calendar page, a format with multi-byte text gets a matching font for the preview,
  // and only the effect of the chosen font is kept.
  if (IsMultiByteDateTimeFormat(m_Settings.m_nFormat) && IsMultiByteCharSet(ff) == 0) {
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
    dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
  } else if (m_pColorPage != NULL) {
    dc.SetBkColor(m_pColorPage->m_crBack);
  }
  dc.SetTextColor(ff.crColor);
  if (ff.nEffect == ID_FONTEFFECT_REVERSE) dc.FillSolidRect(&rcArea, ff.crColor);
  // A copy, so that setting the angle to 0 for the preview leaves the object's own angle alone.
  CDateTimeSettings rec(m_Settings);
  rec.m_nAngle = 0;
  // Margins come off both sides: vertical text keeps the middle 30 percent of the width,
  // horizontal text the middle 60 percent of the height. A width of 200 loses 70 on each side and
  // leaves 60.
  if (rec.m_bVertical)
    rcArea.DeflateRect(rcArea.Width() * 35 / 100, 0);
  else
    rcArea.DeflateRect(0, rcArea.Height() * 20 / 100);
  if (rec.m_nMode == 1)
    rec.DrawTime(&dc, ff, rcArea, 0);
  else
    rec.DrawDate(&dc, ff, rcArea, 0);
  dc.RestoreDC(nSaved);
}
