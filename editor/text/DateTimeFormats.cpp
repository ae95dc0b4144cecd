/*
 * Turns date values into text by numbered format. The string of a format is loaded by its id, the
 * part behind the line feed is the picture, and the picture is expanded with the calendar fields
 * of the value; the system formats skip the strings and go to the Windows locale functions. The
 * era year goes into the picture before the expansion, because its placeholder looks like a
 * directive, while kanji numerals are put into the finished text. The functions share no changing
 * state.
 */
#include "editor/text/DateTimeFormats.h"

#include <mbstring.h>
#include <time.h>

namespace {

BOOL StringExists(UINT nId) {
  CString s;
  return s.LoadString(nId) && !s.IsEmpty();
}

CString AfterLineFeed(const CString& s) {
  int lf = s.Find('\n');
  return lf >= 0 ? s.Mid(lf + 1) : s;
}

CString FormatPicture(const CString& picture, DATE date) {
  SYSTEMTIME st = {};
  if (picture.IsEmpty() || !::VariantTimeToSystemTime(date, &st)) return CString();
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0: May 2019 is 119 and 4.
  t.tm_year = st.wYear - 1900;
  t.tm_mon = st.wMonth - 1;
  t.tm_mday = st.wDay;
  t.tm_hour = st.wHour;
  t.tm_min = st.wMinute;
  t.tm_sec = st.wSecond;
  t.tm_wday = st.wDayOfWeek;
  // Each directive goes to strftime alone and the bytes between them are
  // copied: the run-time library's strftime fails on bytes of a multi-byte
  // code page that its locale does not know, and not every library knows
  // the flag of unpadded numbers ("%#d": 5 rather than 05), written here.
  CString strText;
  const int n = picture.GetLength();
  for (int i = 0; i < n; ++i) {
    // The bytes can be scanned one at a time, since trail bytes of code page 932 start at 0x40 and
    // none equals a percent sign. A percent sign that ends the picture is copied as it is.
    if (picture[i] != '%' || i + 1 >= n) {
      strText += picture[i];
      continue;
    }
    if (picture[i + 1] == '#' && i + 2 < n) {
      int nValue = -1;
      switch (picture[i + 2]) {
        case 'd':
          nValue = t.tm_mday;
          break;
        case 'm':
          nValue = t.tm_mon + 1;
          break;
        case 'H':
          nValue = t.tm_hour;
          break;
        case 'I':
          // Hours 0 and 12 both show as 12, hour 13 as 1.
          nValue = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
          break;
        case 'M':
          nValue = t.tm_min;
          break;
        case 'y':
          nValue = t.tm_year % 100;
          break;
        case 'Y':
          nValue = t.tm_year + 1900;
          break;
      }
      if (nValue >= 0) {
        CString strNumber;
        strNumber.Format("%d", nValue);
        strText += strNumber;
        i += 2;
        continue;
      }
    }
    const char directive[3] = {'%', picture[i + 1], 0};
    char buf[128] = "";
    // A result of 0 leaves the buffer undefined, so nothing is appended then; this happens for a
    // mark the locale does not have.
    if (strftime(buf, sizeof(buf), directive, &t)) strText += buf;
    ++i;
  }
  return strText;
}

CString SystemText(DATE date, BOOL bTime, DWORD dwFlags) {
  SYSTEMTIME st = {};
  if (!::VariantTimeToSystemTime(date, &st)) return CString();
  char buf[128] = "";
  int n = bTime ? ::GetTimeFormatA(LOCALE_USER_DEFAULT, dwFlags, &st, NULL, buf, sizeof(buf))
                : ::GetDateFormatA(LOCALE_USER_DEFAULT, dwFlags, &st, NULL, buf, sizeof(buf));
  return n > 0 ? CString(buf) : CString();
}

// Code page 932 bytes of the kanji numerals 0..9 and of ten.
const char* const kKanjiDigits[10] = {"\x81\x5A", "\x88\xEA", "\x93\xF1", "\x8E\x4F", "\x8E\x6C",
                                      "\x8C\xDC", "\x98\x5A", "\x8E\xB5", "\x94\xAA", "\x8B\xE3"};
const char kKanjiTen[] = "\x8F\x5C";

BOOL IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

UINT GetDefaultDateTimeFormat(int nMode) {
  return nMode == 0 ? DTFMT_DATE_DEFAULT : nMode == 1 ? DTFMT_TIME_DEFAULT : DTFMT_CALENDAR_DEFAULT;
}

int ListDateTimeFormats(int nKind, CUIntArray& ids) {
  static const UINT kDates[] = {13071, 13072, 13000, 13001, 13002, 13003, 13004, 13005, 13020,
                                13021, 13028, 13029, 13022, 13030, 13023, 13024, 13025, 13026,
                                13027, 13031, 13032, 13033, 13034, 13035, 13036};
  static const UINT kTimes[] = {13119, 13120, 13121, 13130, 13131, 13132};
  if (nKind == 0) {
    // The system formats have no string to test, so they are listed without the check.
    for (UINT id : kDates)
      if (id == DTFMT_DATE_SHORT || id == DTFMT_DATE_LONG || StringExists(id)) ids.Add(id);
  } else if (nKind == 1) {
    for (UINT id : kTimes)
      if (id == DTFMT_TIME_SYSTEM || StringExists(id)) ids.Add(id);
  } else {
    for (UINT id = DTFMT_CALENDAR_FIRST; id <= DTFMT_CALENDAR_LAST; ++id)
      if (StringExists(id)) ids.Add(id);
  }
  return (int)ids.GetSize();
}

BOOL IsMultiByteDateTimeFormat(int nFormatId) {
  return (nFormatId >= 13000 && nFormatId <= 13009) || (nFormatId >= 13120 && nFormatId <= 13129) ||
         (nFormatId >= 13140 && nFormatId <= 13149);
}

void FormatDateText(CString& strText, DATE date, UINT nFormatId) {
  if (nFormatId == DTFMT_DATE_SHORT) {
    strText = SystemText(date, FALSE, DATE_SHORTDATE);
    return;
  }
  if (nFormatId == DTFMT_DATE_LONG) {
    strText = SystemText(date, FALSE, DATE_LONGDATE);
    return;
  }
  CString s;
  if (!s.LoadString(nFormatId)) s.LoadString(DTFMT_DATE_DEFAULT);
  // Only this format knows the placeholder: in the others "%w" is
  // strftime's weekday number.
  if (nFormatId == DTFMT_DATE_ERA) ReplaceEraYear(s, date);
  strText = FormatPicture(AfterLineFeed(s), date);
  if (nFormatId >= 13002 && nFormatId <= 13004) ToKanjiNumerals(strText);
}

void FormatTimeText(CString& strText, DATE date, UINT nFormatId) {
  if (nFormatId == DTFMT_TIME_SYSTEM) {
    strText = SystemText(date, TRUE, TIME_NOSECONDS);
    return;
  }
  CString s;
  // Unlike the date formatter, this one also falls back when the string loads but is empty.
  if (!s.LoadString(nFormatId) || s.IsEmpty()) s.LoadString(DTFMT_TIME_DEFAULT);
  strText = FormatPicture(AfterLineFeed(s), date);
  if (nFormatId == DTFMT_TIME_MARK_FIRST) {
    CString strMark;
    // The text is taken to start with a two-character AM or PM mark: from "AM 9:30" the mark is
    // cut with Mid(2) and the one of the resource library put in its place.
    strMark.LoadString(!strText.IsEmpty() && strText[0] == 'A' ? DTSTR_AM : DTSTR_PM);
    strText = strMark + strText.Mid(2);
  } else if (nFormatId == DTFMT_TIME_DEFAULT && FormatPicture("%p", date).IsEmpty()) {
    // The run-time library's locale has no morning/afternoon marks.
    SYSTEMTIME st = {};
    ::VariantTimeToSystemTime(date, &st);
    CString strMark;
    strMark.LoadString(st.wHour < 12 ? DTSTR_AM : DTSTR_PM);
    strText += strMark;
  }
}

void ReplaceEraYear(CString& strFormat, DATE date) {
  // Era starts at 00:00, latest first, with the era names in code page 932.
  // The list includes the era begun on 1 May 2019, so that later dates do
  // not count on in the era before it.
  static const struct {
    int nYear, nMonth, nDay;
    const char* pszName;
  } kEras[] = {{2019, 5, 1, "\x97\xDF\x98\x61"},
               {1989, 1, 8, "\x95\xBD\x90\xAC"},
               {1926, 12, 25, "\x8F\xBA\x98\x61"},
               {1912, 7, 30, "\x91\xE5\x90\xB3"},
               {1868, 10, 23, "\x96\xBE\x8E\xA1"}};
  SYSTEMTIME st = {};
  if (!::VariantTimeToSystemTime(date, &st)) return;
  CString strEra;
  strEra.Format("%d", (int)st.wYear);
  for (const auto& era : kEras) {
    // The list runs from the latest era back, so the first start that is not after the date
    // decides. 30 April 2019 fails the first entry and gets 2019 - 1989 + 1 = 31; the next day
    // gets year 1.
    if (date >= MakeDateValue(era.nYear, era.nMonth, era.nDay)) {
      strEra.Format("%s%d", era.pszName, st.wYear - era.nYear + 1);
      break;
    }
  }
  strFormat.Replace("%w2", strEra);
}

// Later numbers must be below 100 and unpadded: 10 becomes ten alone because a closing 0 is
// dropped, but in 05 the 0 would be written out before ten.
BOOL ToKanjiNumerals(CString& strText) {
  CString out;
  const int n = strText.GetLength();
  int nNumbers = 0;
  for (int i = 0; i < n; ++i) {
    const char c = strText[i];
    if (!IsDigit(c)) {
      out += c;
      continue;
    }
    // A run of digits: the first number of the text digit by digit, every
    // later one in the counting form (12 -> ten two, 20 -> two ten).
    const BOOL bFirst = nNumbers++ == 0;
    for (; i < n && IsDigit(strText[i]); ++i) {
      const int d = strText[i] - '0';
      const BOOL bMore = i + 1 < n && IsDigit(strText[i + 1]);
      if (bFirst) {
        out += kKanjiDigits[d];
      } else if (bMore) {
        if (d != 1) out += kKanjiDigits[d];
        out += kKanjiTen;
      } else if (d != 0) {
        out += kKanjiDigits[d];
      }
    }
    // The inner loop stops one past the run; stepping back lets the outer loop land on the byte
    // behind it.
    --i;
  }
  if (out == strText) return FALSE;
  strText = out;
  return TRUE;
}

BOOL ToFullWidthDigits(CString& strText) {
  CString out;
  for (int i = 0; i < strText.GetLength(); ++i) {
    const char c = strText[i];
    if (!IsDigit(c)) {
      out += c;
      continue;
    }
    // _mbbtombc returns the byte unchanged when the current code page has no wide form. In code
    // page 932 '5' gives 0x8254, appended as 0x82 and then 0x54.
    const unsigned int w = _mbbtombc((unsigned char)c);
    if (w > 0xFF) out += (char)(w >> 8);
    out += (char)(w & 0xFF);
  }
  if (out == strText) return FALSE;
  strText = out;
  return TRUE;
}

CString DateTimeFormatName(const CString& strFormat) {
  const int lf = strFormat.Find('\n');
  return lf > 0 ? strFormat.Left(lf) : strFormat;
}

DATE MakeDateValue(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
  SYSTEMTIME st = {};
  st.wYear = (WORD)nYear;
  st.wMonth = (WORD)nMonth;
  st.wDay = (WORD)nDay;
  st.wHour = (WORD)nHour;
  st.wMinute = (WORD)nMinute;
  st.wSecond = (WORD)nSecond;
  DATE d = 0;
  // Variant dates begin with the year 100. The 0 for failure is also the value of 30 December
  // 1899, 00:00, so that one moment cannot be told from an error.
  if (nYear < 100 || nMonth < 1 || nMonth > 12 || nDay < 1 || !::SystemTimeToVariantTime(&st, &d)) return 0;
  return d;
}
