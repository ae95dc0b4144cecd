// The date, time and calendar formats: every format is a string of the
// resource library named by its id, "display name\npicture", the picture a
// strftime picture. The formatters add the system formats, the Japanese era
// year, kanji numerals and full-width digits. Texts are bytes of the
// application's code page.
#pragma once

#include "platform/framework/include/framework.h"

// Format ids that are not loaded as strings or that other code names.
enum {
  DTFMT_DATE_FIRST = 13000,       // 13000..13005: Japanese dates
  DTFMT_DATE_ERA = 13005,         // holds the era placeholder "%w2"
  DTFMT_DATE_DEFAULT = 13020,     // default date, fallback of every date
  DTFMT_DATE_SHORT = 13071,       // system short date
  DTFMT_DATE_LONG = 13072,        // system long date
  DTFMT_TIME_SYSTEM = 13119,      // system time without seconds
  DTFMT_TIME_MARK_FIRST = 13120,  // starts with the morning/afternoon mark
  DTFMT_TIME_DEFAULT = 13130,     // default time, fallback of every time
  DTFMT_CALENDAR_FIRST = 13140,   // 13140..13159: calendars
  DTFMT_CALENDAR_DEFAULT = 13150,
  DTFMT_CALENDAR_LAST = 13159,
  DTSTR_AM = 13190,
  DTSTR_PM = 13191
};

// 13020 for mode 0 (date), 13130 for 1 (time), 13150 for 2 (calendar).
UINT GetDefaultDateTimeFormat(int nMode);
// Appends the format ids of a kind (0 dates, 1 times, other calendars) to
// ids and returns the list's new count.
int ListDateTimeFormats(int nKind, CUIntArray& ids);
// Whether a format id is drawn with a multi-byte face (13000..13009,
// 13120..13129, 13140..13149).
BOOL IsMultiByteDateTimeFormat(int nFormatId);
// The date part and the time of day of a value in a format.
void FormatDateText(CString& strText, DATE date, UINT nFormatId);
void FormatTimeText(CString& strText, DATE date, UINT nFormatId);
// Replaces every "%w2" of a format string by the era name and era year of
// the value (the plain year before the first era).
void ReplaceEraYear(CString& strFormat, DATE date);
// Digits to kanji numerals; TRUE when the text changed.
BOOL ToKanjiNumerals(CString& strText);
// Digits to their full-width forms of the current code page; TRUE when the
// text changed.
BOOL ToFullWidthDigits(CString& strText);
// The text of a format string before its first line feed (the whole string
// without one, or when the line feed comes first).
CString DateTimeFormatName(const CString& strFormat);
// A date-time value of a local calendar date and time; 0 when invalid.
DATE MakeDateValue(int nYear, int nMonth, int nDay, int nHour = 0, int nMinute = 0, int nSecond = 0);
