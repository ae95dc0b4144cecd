// A calendar object's months: the grid of months in the object's frame, one
// month drawn in the strip style (all days in one row) or the grid style
// (weeks), and the festival days of the user's holiday file.
#include <stdio.h>

#include "editor/text/DateTimeFormats.h"
#include "editor/text/DateTimeSettings.h"
#include "editor/ui/PathUtil.h"

namespace {

// Whole layout units from a distance computed in floating point.
int U(double v) { return (int)v; }

// 0 is Sunday, the numbering SYSTEMTIME uses.
int WeekdayOf(int nYear, int nMonth, int nDay) {
  SYSTEMTIME st = {};
  ::VariantTimeToSystemTime(MakeDateValue(nYear, nMonth, nDay), &st);
  return st.wDayOfWeek;
}

const UINT kEffectFrame = 14615, kEffectPlain = 14610;

}  // namespace

// The reader here and the holiday dialog both get the path from this function, so they work on the
// same file. The fixed name serves when the string is missing or empty.
CString GetHolidayFilePath() {
  CString strName;
  if (!strName.LoadString(13901) || strName.IsEmpty()) strName = "Holiday.txt";
  return GetAppDataFolder(strName, NULL);
}

int CDateTimeSettings::GetCalendarStyle() const {
  // 13140/13150 strip, 13141/13151 grid; other ids by the same parity.
  return (m_nFormat & 1) ? 1 : 0;
}

// Layouts 1 to 3 fix the number of columns, 4 to 6 the number of rows; the other side is rounded
// up. Five months in layout 2 give 2 columns and (5 + 1) / 2 = 3 rows, in layout 6 they give 3
// rows and 2 columns. Strips and other layouts stay at 1 by 1.
void CDateTimeSettings::GetMonthGrid(int& nRows, int& nColumns) const {
  nRows = nColumns = 1;
  if (!(m_nFormat & 1)) return;
  const int nCount = m_nMonthCount < 1 ? 1 : m_nMonthCount;
  if (m_nLayout >= 1 && m_nLayout <= 3) {
    nColumns = m_nLayout;
    nRows = (nCount + nColumns - 1) / nColumns;
  } else if (m_nLayout >= 4 && m_nLayout <= 6) {
    nRows = m_nLayout - 3;
    nColumns = (nCount + nRows - 1) / nRows;
  }
}

void CDateTimeSettings::DrawCalendar(CDC* pDC, const FONT_FORMAT& ff, const RECT& rect, UINT nFlags) {
  CRect rc(rect);
  rc.NormalizeRect();
  int nRows, nColumns;
  GetMonthGrid(nRows, nColumns);
  const int nCount = (m_nFormat & 1) ? m_nMonthCount : 1;
  const int W = rc.Width(), H = rc.Height();
  // Brings negative angles into 0 to 359, so -90 becomes 270. Angles other than the three cases
  // below are placed as if unturned.
  const int nAngle = ((m_nAngle % 360) + 360) % 360;
  const BOOL bTurned = nAngle == 90 || nAngle == 270;
  // In a quarter turn the rows of months run across the width, so the width is divided by rows and
  // the height by columns.
  const int cw = bTurned ? W / nRows : W / nColumns, chh = bTurned ? H / nColumns : H / nRows;
  for (int r = 0; r < nRows; ++r) {
    for (int c = 0; c < nColumns; ++c) {
      // Row order counts along a row first, column order down a column. With 3 rows and 2 columns
      // the cell at r = 1, c = 0 is month 2 in row order and month 1 in column order, counting
      // from 0.
      const int nIndex = m_bRowOrder ? r * nColumns + c : r + c * nRows;
      // The rounded-up grid can have more cells than months; those stay blank.
      if (nIndex >= nCount) continue;
      int x, y;
      switch (nAngle) {
        case 90:
          x = rc.right - (r + 1) * cw;
          y = rc.top + c * chh;
          break;
        case 180:
          x = rc.right - (c + 1) * cw;
          y = rc.bottom - (r + 1) * chh;
          break;
        case 270:
          x = rc.left + r * cw;
          y = rc.bottom - (c + 1) * chh;
          break;
        default:
          x = rc.left + c * cw;
          y = rc.top + r * chh;
          break;
      }
      // DrawMonth changes the colour in the format it is given, so each month gets a fresh copy.
      FONT_FORMAT copy = ff;
      DrawMonth(pDC, copy, CRect(x, y, x + cw, y + chh), nFlags, nIndex);
    }
  }
}

void CDateTimeSettings::DrawMonth(CDC* pDC, FONT_FORMAT& ff, const RECT& rcCell, UINT nFlags, int nIndex) {
  // Months past December run into the next year: start 11 with nIndex 3 gives 13 % 12 + 1 = 2, and
  // 13 / 12 adds one year.
  const int m = (m_nMonth + nIndex - 1) % 12 + 1;
  const int y = m_nYear + (m_nMonth + nIndex - 1) / 12;
  // Replaces m_bFestivalDay of this object, so after a calendar of several months the flags are
  // those of the last one drawn.
  LoadMonthHolidays(y, m);
  const RECT rc = RotateRect(rcCell, FALSE);
  const int W = rc.right - rc.left, H = rc.bottom - rc.top;
  const int left = rc.left, top = rc.top, bottom = rc.bottom;
  const int nStyle = GetCalendarStyle();
  const COLORREF crOwn = ff.crColor;
  CString s;

  // Month number.
  s.Format("%d", m);
  if (nStyle == 0)
    DrawItemText(pDC, ff, U(0.01 * W), U(0.6 * H), left + U(0.02 * W), top + U(0.52 * H), s, rc, nFlags);
  else
    DrawItemText(pDC, ff, U(0.076 * W), U(0.65 * H), left + U(0.14 * W), top + U(0.57 * H), s, rc, nFlags);

  const int nDays = DaysInMonth(y, m);
  // Empty places before day 1. A month starting on Wednesday (3) with weeks from Monday (1) has 2;
  // the added 14 keeps the difference from going negative.
  const int nFirst = (WeekdayOf(y, m, 1) - m_nTopWeek + 7 * 2) % 7;
  // Weeks are rounded up: 2 empty places and 31 days give 39 / 7 = 5 rows. The height is then
  // divided by one more, for the weekday heads.
  const int nRows = (nFirst + nDays + 6) / 7;
  const int rowH = H / (nRows + 1);
  const int colW = W / nDays;

  // Weekday heads.
  const BOOL bJapaneseHeads = m_nFormat >= 13140 && m_nFormat <= 13149;
  const int nHeads = nStyle == 1 ? 7 : nDays;
  for (int i = 0; i < nHeads; ++i) {
    // In the grid the heads begin with the first weekday of the week, in the strip with the
    // weekday of day 1, so each head stands above its own day.
    const int wd = (m_nTopWeek + (nStyle == 1 ? 0 : nFirst) + i) % 7;
    CString strHead;
    if (bJapaneseHeads) {
      strHead.LoadString(13101 + wd);
      strHead = strHead.Mid(2, 2);
    } else {
      strHead.LoadString(13111 + wd);
    }
    if (nStyle == 1)
      DrawItemText(pDC, ff, U(0.019 * W), rowH, left + U(0.333 * W + 0.1 * W * i), top + rowH, strHead, rc, nFlags);
    else
      DrawItemText(pDC, ff, colW / 5, U(0.4 * H), left + U(0.05 * W + 0.96 * colW * i), top + U(0.5 * H), strHead, rc,
                   nFlags);
  }

  // Days.
  int nColumn = nStyle == 1 ? nFirst : 0, r = 2;
  for (int d = 1; d <= nDays; ++d) {
    const int i = d - 1;
    if (nStyle == 0) nColumn = i;
    // In the grid nColumn already includes the empty places of the first week; in the strip it is
    // just the day index, so nFirst has to be added.
    const int wd = (m_nTopWeek + nColumn + (nStyle == 0 ? nFirst : 0)) % 7;
    const BOOL bFestival = m_bFestivalDay[d - 1] != 0;
    COLORREF cr = crOwn;
    // Flag 0x40 keeps every day in the text colour. Otherwise a festival's colour wins over that
    // of a weekly holiday.
    if (!(nFlags & 0x40)) {
      if (bFestival)
        cr = (COLORREF)m_crFestival;
      else if (m_bHolidayWeekday[wd])
        cr = (COLORREF)m_crHoliday;
    }
    ff.crColor = cr;
    int cw, ch, x, yy;
    if (nStyle == 1) {
      cw = U(0.0285 * W);
      ch = U(0.9 * rowH);
      x = left + U(0.333 * W + 0.1 * W * nColumn);
      yy = top + U(0.95 * rowH * r);
    } else {
      cw = U(2.0 * colW / 7);
      ch = U(0.35 * H);
      x = left + U(0.05 * W + 0.96 * colW * i);
      yy = bottom - U(0.1 * H);
    }
    s.Format("%d", d);
    DrawItemText(pDC, ff, cw, ch, x, yy, s, rc, nFlags);
    if (bFestival && m_bFestivalCircle) {
      // With this character set the mark is drawn as text, twice as wide as a digit cell; a framed
      // effect is switched to the plain one for the mark and then put back. Other fonts get an
      // ellipse, which needs a device context.
      if (ff.lf.lfCharSet == SHIFTJIS_CHARSET) {
        const INT32 nEffect = ff.nEffect;
        if (ff.nEffect == (INT32)kEffectFrame) ff.nEffect = kEffectPlain;
        DrawItemText(pDC, ff, cw * 2, U(ch * 1.2), x, yy + U(0.1 * ch), "\x81\x9B", rcCell, nFlags);
        ff.nEffect = nEffect;
      } else if (pDC != NULL) {
        const POINT c = RotatePoint(x, yy - U(0.36 * ch), rc, TRUE);
        const int hw = U(1.5 * cw), hh = U(0.5 * ch);
        const RECT rcBox = {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
        const RECT rcEllipse = RotateRect(rcBox, TRUE);
        // For cw below 5 the width comes out as 0, which GDI draws as a line one pixel wide.
        CPen pen(PS_SOLID, cw / 5, cr);
        CPen* pOldPen = pDC->SelectObject(&pen);
        CBrush* pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
        pDC->Ellipse(&rcEllipse);
        // The old objects go back before pen is destroyed at the end of the block, as a pen must
        // not be deleted while selected.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
      }
    }
    if (nStyle == 1 && ++nColumn > 6) {
      nColumn = 0;
      ++r;
    }
  }

  // Year.
  ff.crColor = crOwn;
  s.Format("%d", y);
  if (nStyle % 2 == 0)
    DrawItemText(pDC, ff, U(0.0063 * W), U(0.4 * H), left + U(0.023 * W), bottom - U(0.08 * H), s, rc, nFlags);
  else
    DrawItemText(pDC, ff, U(0.043 * W), U(0.3 * H), left + U(0.162 * W), bottom - U(0.06 * H), s, rc, nFlags);
}

void CDateTimeSettings::LoadMonthHolidays(int nYear, int nMonth) {
  // Cleared first, so a missing file means no festivals rather than those of the month loaded
  // before.
  memset(m_bFestivalDay, 0, sizeof(m_bFestivalDay));
  // Read-only: a holiday file the user cannot write is still read.
  FILE* f = fopen(GetHolidayFilePath(), "rt");
  if (f == NULL) return;
  for (;;) {
    int m = -1, d = -1, y = -1;
    if (fscanf(f, "%d/%d/%d", &m, &d, &y) <= 0) break;
    // An entry without a year counts in every year, a dated one only in its own: "5/3" marks 3 May
    // always, "5/3/2001" only when nYear is 2001.
    if (m == nMonth && d >= 1 && d <= 31 && (y == -1 || y == nYear)) m_bFestivalDay[d - 1] = 1;
  }
  fclose(f);
}
