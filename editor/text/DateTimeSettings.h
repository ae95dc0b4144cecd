// What a date, time or calendar object shows: one record that the object,
// its defaults panel and its property pages hold and copy whole between
// them, with the drawing of a date, a time, one text item and one calendar
// month, and the reading of the user's holiday file.
#pragma once

#include "editor/text/FontFormat.h"
#include "platform/framework/include/framework.h"

class CDateTimeSettings;

// Offset units (string ids).
enum {
  DTUNIT_MINUTES = 13260,
  DTUNIT_HOURS = 13261,
  DTUNIT_DAYS = 13262,
  DTUNIT_WEEKS = 13263,
  DTUNIT_MONTHS = 13264,
  DTUNIT_YEARS = 13265
};

// The present local date and time; tests hand in a clock of their own.
typedef DATE (*PFN_DATETIME_NOW)();
PFN_DATETIME_NOW SetDateTimeClock(PFN_DATETIME_NOW pfn);
DATE GetDateTimeNow();

// Receives every text item instead of drawing it when set (tests record the
// calendar's layout through it).
typedef void (*PFN_DATETIME_ITEM_HOOK)(const CDateTimeSettings& rec, const FONT_FORMAT& ff, int x, int y,
                                       LPCSTR lpszText);
PFN_DATETIME_ITEM_HOOK SetDateTimeItemHook(PFN_DATETIME_ITEM_HOOK pfn);

// The holiday file's full path (string 13901 in the per-user data folder).
CString GetHolidayFilePath();
// Number of days of a month (1..12) of a year.
int DaysInMonth(int nYear, int nMonth);

class CDateTimeSettings {
 public:
  CDateTimeSettings();
  virtual ~CDateTimeSettings();
  CDateTimeSettings(const CDateTimeSettings& other) { Assign(other); }
  CDateTimeSettings& operator=(const CDateTimeSettings& other) {
    Assign(other);
    return *this;
  }
  void Assign(const CDateTimeSettings& other);

  // ---- Shown values ----
  // The date a date object shows now (fixed, or the present moved by the
  // offset); the time a time object shows.
  DATE GetShownDate() const;
  DATE GetShownTime() const;

  // ---- Drawing ----
  void DrawDate(CDC* pDC, FONT_FORMAT& ff, const RECT& rect, UINT nFlags);
  void DrawTime(CDC* pDC, FONT_FORMAT& ff, const RECT& rect, UINT nFlags);
  void DrawItemText(CDC* pDC, FONT_FORMAT& ff, int cw, int ch, int x, int y, LPCSTR lpszText, const RECT& rcClip,
                    UINT nFlags);
  POINT RotatePoint(int x, int y, const RECT& rect, BOOL bForward) const;
  RECT RotateRect(const RECT& rect, BOOL bForward) const;
  static BOOL HasLeadByte(LPCSTR lpszText);

  // ---- Calendar ----
  // Rows and columns of the month grid of an object.
  void GetMonthGrid(int& nRows, int& nColumns) const;
  // Draws the months of the grid into a rectangle (at m_nAngle).
  void DrawCalendar(CDC* pDC, const FONT_FORMAT& ff, const RECT& rect, UINT nFlags);
  void DrawMonth(CDC* pDC, FONT_FORMAT& ff, const RECT& rcCell, UINT nFlags, int nIndex);
  void LoadMonthHolidays(int nYear, int nMonth);
  // 0 strip (all days in one row), 1 grid of weeks.
  int GetCalendarStyle() const;

  INT32 m_nMode;  // 0 date, 1 time, 2 calendar
  INT32 m_nFormat;
  INT32 m_bCurrent;
  INT32 m_bVertical;
  INT32 m_nYear;
  INT32 m_nMonth;
  INT32 m_nDay;
  INT32 m_nHour;
  INT32 m_nMinute;
  INT32 m_nTopWeek;
  INT32 m_crFestival;
  INT32 m_crHoliday;
  INT32 m_bFestivalCircle;
  INT32 m_bFestivalDay[31];
  INT32 m_bHolidayWeekday[7];
  INT32 m_bOffset;
  INT32 m_nOffsetUnit;
  INT32 m_nOffset;
  INT32 m_nAngle;
  INT32 m_nMonthCount;
  INT32 m_bRowOrder;
  INT32 m_nLayout;
};
