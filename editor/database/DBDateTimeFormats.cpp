/*
 * Lists the available date and time formats and writes a value in one of them. A format is a
 * string id: three ids stand for the system's own formats and go to Windows, the others name a
 * string that holds a strftime picture. An id without a usable string falls back to a default
 * picture, and a value that cannot be converted gives empty text.
 */
#include "editor/database/DBDateTimeFormats.h"

#include <time.h>

namespace {

const UINT kSystemShortDate = 13071, kSystemLongDate = 13072, kSystemTime = 13119;
const UINT kDefaultDate = 13020, kDefaultTime = 13130;

BOOL StringExists(UINT nId) {
  CString s;
  return s.LoadString(nId) && !s.IsEmpty();
}

// The picture of a format string: the text after its first line feed.
CString Picture(UINT nId, UINT nFallback) {
  CString s;
  if (!s.LoadString(nId) || s.IsEmpty()) s.LoadString(nFallback);
  // The string "Short\n%d.%m.%Y" gives "%d.%m.%Y"; one without a line feed is taken whole as the
  // picture.
  int lf = s.Find('\n');
  return lf >= 0 ? s.Mid(lf + 1) : s;
}

CString FormatPicture(const CString& picture, DATE date) {
  SYSTEMTIME st = {};
  if (picture.IsEmpty() || !::VariantTimeToSystemTime(date, &st)) return CString();
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  t.tm_year = st.wYear - 1900;
  t.tm_mon = st.wMonth - 1;
  t.tm_mday = st.wDay;
  t.tm_hour = st.wHour;
  t.tm_min = st.wMinute;
  t.tm_sec = st.wSecond;
  t.tm_wday = st.wDayOfWeek;
  char buf[256] = "";
  if (!strftime(buf, sizeof(buf), picture, &t)) return CString();
  return buf;
}

CString SystemText(DATE date, BOOL bTime, DWORD dwFlags) {
  SYSTEMTIME st = {};
  if (!::VariantTimeToSystemTime(date, &st)) return CString();
  char buf[128] = "";
  int n = bTime ? ::GetTimeFormatA(LOCALE_USER_DEFAULT, dwFlags, &st, NULL, buf, sizeof(buf))
                : ::GetDateFormatA(LOCALE_USER_DEFAULT, dwFlags, &st, NULL, buf, sizeof(buf));
  return n > 0 ? CString(buf) : CString();
}

}  // namespace

int ListDateTimeFormats(int nKind, CUIntArray& ids) {
  static const UINT kDates[] = {13071, 13072, 13000, 13001, 13002, 13003, 13004, 13005, 13020,
                                13021, 13028, 13029, 13022, 13030, 13023, 13024, 13025, 13026,
                                13027, 13031, 13032, 13033, 13034, 13035, 13036};
  static const UINT kTimes[] = {13119, 13120, 13121, 13130, 13131, 13132};
  if (nKind == 0) {
    // The system ids are listed without looking for a string, because FormatDateText never needs a
    // picture for them.
    for (UINT id : kDates)
      if (id == kSystemShortDate || id == kSystemLongDate || StringExists(id)) ids.Add(id);
  } else if (nKind == 1) {
    for (UINT id : kTimes)
      if (id == kSystemTime || StringExists(id)) ids.Add(id);
  } else {
    for (UINT id = 13140; id <= 13159; ++id)
      if (StringExists(id)) ids.Add(id);
  }
  return (int)ids.GetSize();
}

void FormatDateText(CString& strText, DATE date, UINT nFormatId) {
  if (nFormatId == kSystemShortDate)
    strText = SystemText(date, FALSE, DATE_SHORTDATE);
  else if (nFormatId == kSystemLongDate)
    strText = SystemText(date, FALSE, DATE_LONGDATE);
  else
    strText = FormatPicture(Picture(nFormatId, kDefaultDate), date);
}

void FormatTimeText(CString& strText, DATE date, UINT nFormatId) {
  if (nFormatId == kSystemTime)
    strText = SystemText(date, TRUE, TIME_NOSECONDS);
  else
    strText = FormatPicture(Picture(nFormatId, kDefaultTime), date);
}
