/*
 * Works out the date or time to show and draws it as one text item fitted to a frame that may be
 * turned. DrawDate and DrawTime format the shown value, turn the object's frame back to its
 * unturned shape and pass it to DrawItemText, which works in that shape and turns the clip area
 * and the text origin forward again. The fitted format travels back to the caller through ff. The
 * clock and the item hook are shared by all records.
 */
#include "editor/text/DateTimeSettings.h"

#include <math.h>
#include <string.h>
#include <time.h>

#include <algorithm>

#include "editor/text/DateTimeFormats.h"
#include "editor/text/WxString.h"

namespace {

DATE SystemNow() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  DATE d = 0;
  ::SystemTimeToVariantTime(&st, &d);
  return d;
}

PFN_DATETIME_NOW s_pfnNow = SystemNow;
PFN_DATETIME_ITEM_HOOK s_pfnItemHook = NULL;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// A date of year, month and day with the time of another value; the day is
// held to the month's last day (31 January plus one month is the end of
// February, not an invalid date).
DATE WithDate(const SYSTEMTIME& st, int nYear, int nMonth) {
  const int nDay = Clamp(st.wDay, 1, DaysInMonth(nYear, nMonth));
  // Seconds are dropped here, so month and year offsets give whole minutes, while day offsets keep
  // the seconds of the clock.
  return MakeDateValue(nYear, nMonth, nDay, st.wHour, st.wMinute, 0);
}

}  // namespace

PFN_DATETIME_NOW SetDateTimeClock(PFN_DATETIME_NOW pfn) {
  PFN_DATETIME_NOW pOld = s_pfnNow;
  s_pfnNow = pfn != NULL ? pfn : SystemNow;
  return pOld;
}

DATE GetDateTimeNow() { return s_pfnNow(); }

PFN_DATETIME_ITEM_HOOK SetDateTimeItemHook(PFN_DATETIME_ITEM_HOOK pfn) {
  PFN_DATETIME_ITEM_HOOK pOld = s_pfnItemHook;
  s_pfnItemHook = pfn;
  return pOld;
}

int DaysInMonth(int nYear, int nMonth) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (nMonth < 1 || nMonth > 12) return 31;
  // February has 28 days in 1900, but 29 in 2000 and 2024.
  const BOOL bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
  return nMonth == 2 && bLeap ? 29 : kDays[nMonth - 1];
}

CDateTimeSettings::CDateTimeSettings() {
  m_nMode = 0;
  m_nFormat = 0;
  m_bCurrent = 0;
  m_bVertical = 0;
  time_t t = time(NULL);
  const struct tm* p = localtime(&t);
  if (p != NULL) {
    m_nYear = p->tm_year + 1900;
    m_nMonth = p->tm_mon + 1;
    m_nDay = p->tm_mday;
    m_nHour = p->tm_hour;
    m_nMinute = p->tm_min;
  } else {
    m_nYear = m_nMonth = m_nDay = 0;
    m_nHour = m_nMinute = -1;
  }
  m_nTopWeek = 0;
  m_crFestival = 255;
  m_crHoliday = 255;
  m_bFestivalCircle = 0;
  memset(m_bFestivalDay, 0, sizeof(m_bFestivalDay));
  memset(m_bHolidayWeekday, 0, sizeof(m_bHolidayWeekday));
  m_bOffset = 0;
  // The 10 days stay without effect while m_bOffset is 0.
  m_nOffsetUnit = DTUNIT_DAYS;
  m_nOffset = 10;
  m_nAngle = 0;
  m_nMonthCount = 1;
  m_bRowOrder = 0;
  m_nLayout = 1;
}

CDateTimeSettings::~CDateTimeSettings() {}

// The copy constructor fills a new record through this alone, so a field missing here would stay
// uninitialised in the copy.
void CDateTimeSettings::Assign(const CDateTimeSettings& o) {
  m_nMode = o.m_nMode;
  m_nFormat = o.m_nFormat;
  m_bCurrent = o.m_bCurrent;
  m_bVertical = o.m_bVertical;
  m_nYear = o.m_nYear;
  m_nMonth = o.m_nMonth;
  m_nDay = o.m_nDay;
  m_nHour = o.m_nHour;
  m_nMinute = o.m_nMinute;
  m_nTopWeek = o.m_nTopWeek;
  m_crFestival = o.m_crFestival;
  m_crHoliday = o.m_crHoliday;
  m_bFestivalCircle = o.m_bFestivalCircle;
  memcpy(m_bFestivalDay, o.m_bFestivalDay, sizeof(m_bFestivalDay));
  memcpy(m_bHolidayWeekday, o.m_bHolidayWeekday, sizeof(m_bHolidayWeekday));
  m_bOffset = o.m_bOffset;
  m_nOffsetUnit = o.m_nOffsetUnit;
  m_nOffset = o.m_nOffset;
  m_nAngle = o.m_nAngle;
  m_nMonthCount = o.m_nMonthCount;
  m_bRowOrder = o.m_bRowOrder;
  m_nLayout = o.m_nLayout;
}

// ---- Shown values -------------------------------------------------------------------

DATE CDateTimeSettings::GetShownDate() const {
  if (!m_bCurrent) return MakeDateValue(m_nYear, m_nMonth, Clamp(m_nDay, 1, DaysInMonth(m_nYear, m_nMonth)));
  DATE now = GetDateTimeNow();
  if (!m_bOffset) return now;
  SYSTEMTIME st = {};
  ::VariantTimeToSystemTime(now, &st);
  switch (m_nOffsetUnit) {
    case DTUNIT_MINUTES:
      // A DATE counts days, so a minute is 1/1440 and an hour 1/24.
      return now + m_nOffset / 1440.0;
    case DTUNIT_HOURS:
      return now + m_nOffset / 24.0;
    case DTUNIT_DAYS:
      return now + m_nOffset;
    case DTUNIT_WEEKS:
      return now + 7.0 * m_nOffset;
    case DTUNIT_MONTHS: {
      // Months are counted across year ends, with division rounding towards zero. November plus 3
      // is 14: month 13 % 12 + 1 = 2, one year on. February minus 3 is -1: month -1 + 12 = 11, and
      // -13 / 12 = -1 year.
      const int m = st.wMonth + m_nOffset;
      int nMonth, nYear = st.wYear;
      if (m > 0) {
        nMonth = (m - 1) % 12 + 1;
        nYear += (m - 1) / 12;
      } else {
        nMonth = m % 12 + 12;
        nYear += (m - 12) / 12;
      }
      return WithDate(st, Clamp(nYear, 1900, 9999), nMonth);
    }
    default:
      return WithDate(st, Clamp(st.wYear + m_nOffset, 1900, 9999), st.wMonth);
  }
}

DATE CDateTimeSettings::GetShownTime() const {
  if (!m_bCurrent) return MakeDateValue(1991, 3, 20, Clamp(m_nHour, 0, 23), Clamp(m_nMinute, 0, 59));
  DATE now = GetDateTimeNow();
  if (!m_bOffset) return now;
  return now + (m_nOffsetUnit == DTUNIT_HOURS ? m_nOffset / 24.0 : m_nOffset / 1440.0);
}

// ---- Drawing ------------------------------------------------------------------------

void CDateTimeSettings::DrawDate(CDC* pDC, FONT_FORMAT& ff, const RECT& rect, UINT nFlags) {
  CString strText;
  FormatDateText(strText, GetShownDate(), (UINT)m_nFormat);
  const RECT rc = RotateRect(rect, FALSE);
  DrawItemText(pDC, ff, 0, rc.bottom - rc.top, (rc.left + rc.right) / 2, rc.top, strText, rc, nFlags);
}

void CDateTimeSettings::DrawTime(CDC* pDC, FONT_FORMAT& ff, const RECT& rect, UINT nFlags) {
  CString strText;
  FormatTimeText(strText, GetShownTime(), (UINT)m_nFormat);
  const RECT rc = RotateRect(rect, FALSE);
  DrawItemText(pDC, ff, 0, rc.bottom - rc.top, (rc.left + rc.right) / 2, rc.top, strText, rc, nFlags);
}

void CDateTimeSettings::DrawItemText(CDC* pDC, FONT_FORMAT& ff, int cw, int ch, int x, int y, LPCSTR lpszText,
                                     const RECT& rcClip, UINT nFlags) {
  if (ch == 0 || lpszText == NULL || *lpszText == 0) return;
  const BOOL bCalendar = m_nMode == 2;
  CString strText = lpszText;
  // Vertical text stacks its characters, so each gets a share of the height. The check above rules
  // out an empty text and with it a division by zero.
  if (m_bVertical && !bCalendar) ch /= strText.GetLength();
  const int nCharSet = IsMultiByteCharSet(ff);
  if (nCharSet == 0 && HasLeadByte(strText)) ff.UseUnicodeFallback();
  if (!bCalendar && nCharSet != 0) ToFullWidthDigits(strText);
  // The hook comes before the check for a context, so it also works without one, and it sees the
  // unturned position and the unscaled format.
  if (s_pfnItemHook != NULL) {
    s_pfnItemHook(*this, ff, x, y, strText);
    return;
  }
  if (pDC == NULL || ch <= 0) return;
  const RECT rcTurned = RotateRect(rcClip, TRUE);
  const int nSaved = pDC->SaveDC();
  pDC->IntersectClipRect(&rcTurned);
  CWxString str(ff);
  str.m_crBack = pDC->GetBkColor();
  str.m_nTextAlign = bCalendar ? 30 : 6;
  str.SetSizeAndWidth(cw, ch);
  str.InsertText(0, strText, strText.GetLength());
  str.Measure(pDC, TRUE);
  if (!bCalendar) {
    str.SetVertical(m_bVertical);
    const int w = rcClip.right - rcClip.left, h = rcClip.bottom - rcClip.top;
    // A vertical line runs along the frame's height, so the two sides change places.
    str.ScaleToBox(pDC, m_bVertical ? h : w, m_bVertical ? w : h, 200);
  }
  const POINT pt = RotatePoint(x, y, rcClip, TRUE);
  str.SetAngle(m_nAngle * 10);
  str.SetOrigin(pt.x, pt.y);
  str.Draw(pDC, nFlags);
  pDC->RestoreDC(nSaved);
  ff = str.m_Format;
}

// Turns about the centre of rect. In a frame 200 wide and 100 high at the origin, 90 degrees take
// the corner (0, 0), which is (-100, -50) from the centre, to (150, -50).
POINT CDateTimeSettings::RotatePoint(int x, int y, const RECT& rect, BOOL bForward) const {
  POINT pt = {x, y};
  const int nAngle = ((bForward ? m_nAngle : 360 - m_nAngle) % 360 + 360) % 360;
  if (nAngle == 0) return pt;
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const double dx = x - cx, dy = y - cy;
  // In layout coordinates (y downwards) a growing direction turns the point
  // clockwise on the page, the way the text engine turns its strings.
  const double a = nAngle * 3.14159265358979323846 / 180.0;
  double c = cos(a), s = sin(a);
  // The cosine of a right angle comes out slightly off 0; without the rounding, the conversion to
  // int could cut a coordinate one unit short.
  if (nAngle % 90 == 0) {
    c = (double)lround(c);
    s = (double)lround(s);
  }
  pt.x = (int)(cx + dx * c - dy * s);
  pt.y = (int)(cy + dx * s + dy * c);
  return pt;
}

// Turns one corner and mirrors it through the centre for the opposite one, then sorts the sides.
// The frame of the example in RotatePoint becomes 50 to 150 across and -50 to 150 down, 100 wide
// and 200 high.
RECT CDateTimeSettings::RotateRect(const RECT& rect, BOOL bForward) const {
  if (m_nAngle % 360 == 0) return rect;
  const POINT p = RotatePoint(rect.left, rect.top, rect, bForward);
  const int cx2 = rect.left + rect.right, cy2 = rect.top + rect.bottom;
  RECT rc = {p.x, p.y, cx2 - p.x, cy2 - p.y};
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  return rc;
}

BOOL CDateTimeSettings::HasLeadByte(LPCSTR lpszText) {
  if (lpszText == NULL) return FALSE;
  for (const BYTE* p = (const BYTE*)lpszText; *p; ++p)
    if (::IsDBCSLeadByte(*p)) return TRUE;
  return FALSE;
}
