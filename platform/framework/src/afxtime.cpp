/*
 * Converts between calendar fields, C runtime times, Windows time structures and OLE dates, and
 * formats or parses them along with spans and currency. CTime wraps a 64-bit time_t and leaves
 * calendar work to the C runtime, throwing on bad input. COleDateTime holds a DATE plus a status
 * and does its own calendar arithmetic: SetDateTime builds the value through DateFromParts, and
 * the getters take it apart through SplitDate. Arithmetic and ordering on DATE values go through
 * LinearFromDate, because the raw numbers run backwards within days before day 0. Failures in
 * COleDateTime show up as a null or invalid status, apart from running out of memory while
 * parsing, which throws.
 */
#include "platform/framework/include/afxtime.h"

#include <math.h>
#include <string.h>

#include "platform/framework/include/afxexcept.h"

namespace {

// strftime into a CString; an empty format gives an empty string.
CString FormatTm(LPCTSTR pFormat, const struct tm* ptm) {
  if (pFormat == NULL || *pFormat == '\0' || ptm == NULL) return CString();
  // strftime returns 0 both when the buffer is too small and when the output is truly empty, so
  // the buffer grows from 256 to 65536 by fours and a 0 at the last size is taken as an empty
  // result.
  for (size_t nSize = 256; nSize <= 65536; nSize *= 4) {
    CString strResult;
    LPSTR lpsz = strResult.GetBuffer((int)nSize);
    size_t n = strftime(lpsz, nSize, pFormat, ptm);
    if (n > 0 || nSize >= 65536) {
      strResult.ReleaseBuffer((int)n);
      return strResult;
    }
    strResult.ReleaseBuffer(0);
  }
  return CString();
}

// %D %H %M %S of a span (days, hours, minutes, seconds), %% a percent.
CString FormatSpan(LPCTSTR pFormat, LONGLONG nDays, LONG nHours, LONG nMins, LONG nSecs) {
  CString strResult;
  if (pFormat == NULL) return strResult;
  char szNum[32];
  for (LPCTSTR p = pFormat; *p != '\0'; ++p) {
    // A lone percent at the end of the format is copied as it stands, which also keeps the ++p
    // below from stepping past the terminator.
    if (*p != '%' || p[1] == '\0') {
      strResult += *p;
      continue;
    }
    switch (*++p) {
      case 'D':
        wsprintfA(szNum, "%I64d", nDays);
        strResult += szNum;
        break;
      case 'H':
        wsprintfA(szNum, "%02ld", (long)nHours);
        strResult += szNum;
        break;
      case 'M':
        wsprintfA(szNum, "%02ld", (long)nMins);
        strResult += szNum;
        break;
      case 'S':
        wsprintfA(szNum, "%02ld", (long)nSecs);
        strResult += szNum;
        break;
      case '%':
        strResult += '%';
        break;
      default:
        // An unknown code is kept with its percent, so "%x" comes out as "%x".
        strResult += '%';
        strResult += *p;
        break;
    }
  }
  return strResult;
}

CString LoadFormat(UINT nFormatID) {
  CString strFormat;
  strFormat.LoadString(nFormatID);
  return strFormat;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the very end and gives the other
  // months a fixed offset. January and February therefore belong to the previous year.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
  // negative years, so yoe stays within 0 to 399.
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is
  // 719468, so the result is 0.
  return era * 146097 + (LONGLONG)doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras. Day 0 gives era 4,
// yoe 369, doy 306 and mp 10, which is January, so the year moves on from 1969 to 1970.
void CivilFromDays(LONGLONG z, int* py, int* pm, int* pd) {
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  // The corrections take out the leap days seen so far in the era, so that dividing by 365 gives
  // the right year even on the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const LONGLONG y = (LONGLONG)yoe + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  *py = (int)(y + (m <= 2));
  *pm = (int)m;
  *pd = (int)d;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12 because it indexes the table; DateFromParts tests the month before it calls
  // this.
  return m == 2 && IsLeapYear(y) ? 29 : s_days[m - 1];
}

// Day 0 of OLE dates, 1899-12-30, in days from 1970-01-01.
const LONGLONG nOleEpochDays = -25569;
// Valid OLE dates: 100-01-01 to 9999-12-31 (end of day).
const double dblMinDate = -657434.0;
// The fraction is 86399/86400 of a day, which is 23:59:59.
const double dblMaxDate = 2958465.999988426;

// An OLE DATE keeps the time of day as a positive fraction even before day
// 0 (-1.25 is 1899-12-29 06:00), so it is not monotonic below 0. This is the
// same moment on a plain number line, in days.
double LinearFromDate(DATE dt) {
  if (dt >= 0) return dt;
  // ceil cuts toward zero here, leaving the whole day. Values between -1 and 0 fall on day 0 as
  // well: -0.5 and 0.5 both mean noon on 1899-12-30, and both give 0.5.
  double whole = ceil(dt);
  return whole - (dt - whole);  // e.g. -1.25 -> -1 + 0.25 = -0.75
}

// Inverse of LinearFromDate. floor picks the day the moment falls in, and the time of day is then
// subtracted so that it is stored as a fraction growing away from zero.
DATE DateFromLinear(double linear) {
  if (linear >= 0) return linear;
  double day = floor(linear);
  return day - (linear - day);  // -0.25 (day -1, 18:00) -> -1.75
}

struct DateParts {
  int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

// Splits a valid DATE into its parts, rounded to the nearest second.
bool SplitDate(DATE dt, DateParts* p) {
  // The test is written as a negated range so that a NaN, for which both comparisons are false, is
  // rejected too.
  if (!(dt >= dblMinDate && dt <= dblMaxDate)) return false;
  double linear = LinearFromDate(dt);
  double day = floor(linear);
  LONGLONG nSecs = (LONGLONG)floor((linear - day) * 86400.0 + 0.5);
  LONGLONG nDay = (LONGLONG)day;
  // Rounding can reach a full day: a fraction of 0.999999 is 86399.9 seconds, which rounds to
  // 86400 and has to become 00:00:00 of the next day.
  if (nSecs >= 86400) {
    nSecs -= 86400;
    nDay += 1;
  }
  CivilFromDays(nDay + nOleEpochDays, &p->year, &p->month, &p->day);
  if (p->year > 9999) return false;
  p->hour = (int)(nSecs / 3600);
  p->minute = (int)(nSecs / 60 % 60);
  p->second = (int)(nSecs % 60);
  LONGLONG nUnixDays = nDay + nOleEpochDays;  // 1970-01-01 was a Thursday (5)
  // The result runs from 1 for Sunday to 7 for Saturday. The extra + 7 and % 7 handle days before
  // 1970, where % gives a negative remainder: day -5 gives -1, then 6, then 7, a Saturday.
  p->dayOfWeek = (int)(((nUnixDays + 4) % 7 + 7) % 7) + 1;
  p->dayOfYear = (int)(nUnixDays - DaysFromCivil(p->year, 1, 1)) + 1;
  return true;
}

bool DateFromParts(int y, int mo, int d, int h, int mi, int s, DATE* pdt) {
  // The order matters: the month is known to be in range by the time DaysInMonth uses it. On
  // failure *pdt is left untouched.
  if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59)
    return false;
  double days = (double)(DaysFromCivil(y, (unsigned)mo, (unsigned)d) - nOleEpochDays);
  // Before day 0 the time is subtracted, not added: 1899-12-29 06:00 is day -1 with time 0.25,
  // stored as -1.25.
  double time = (h * 3600 + mi * 60 + s) / 86400.0;
  *pdt = days >= 0 ? days + time : days - time;
  return true;
}

}  // namespace

// ================================================================ CTimeSpan

CString CTimeSpan::Format(LPCTSTR pFormat) const {
  return FormatSpan(pFormat, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}

// ==================================================================== CTime

CTime PASCAL CTime::GetCurrentTime() { return CTime(_time64(NULL)); }

BOOL PASCAL CTime::IsValidFILETIME(const FILETIME& ft) {
  FILETIME ftLocal;
  SYSTEMTIME st;
  if (!::FileTimeToLocalFileTime(&ft, &ftLocal)) return FALSE;
  if (!::FileTimeToSystemTime(&ftLocal, &st)) return FALSE;
  // The year is tested after conversion to local time, so a UTC stamp late in 1969 passes where
  // local clocks already show 1970.
  return st.wYear >= 1970 && st.wYear <= 3000;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  // The day is checked only against 31; _mktime64 carries the surplus over, so 30 February 2023
  // becomes 2 March.
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
      nMin > 59 || nSec < 0 || nSec > 59)
    AfxThrowInvalidArgException();
  struct tm atm;
  memset(&atm, 0, sizeof(atm));
  atm.tm_sec = nSec;
  atm.tm_min = nMin;
  atm.tm_hour = nHour;
  atm.tm_mday = nDay;
  atm.tm_mon = nMonth - 1;
  atm.tm_year = nYear - 1900;
  atm.tm_isdst = nDST;
  m_time = _mktime64(&atm);
  // -1 is the runtime's failure value. It also comes back for times before 1970, so years from
  // 1900 to 1969 pass the first check and mostly end here.
  if (m_time == -1) AfxThrowInvalidArgException();
}

CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST) {
  struct tm atm;
  memset(&atm, 0, sizeof(atm));
  // DOS times pack two-second units in bits 0 to 4, minutes in 5 to 10 and hours from 11 up.
  // 0x6B2F unpacks to 15, 25 and 13, which is 13:25:30.
  atm.tm_sec = (wDosTime & 0x1F) * 2;
  atm.tm_min = (wDosTime >> 5) & 0x3F;
  atm.tm_hour = wDosTime >> 11;
  atm.tm_mday = wDosDate & 0x1F;
  atm.tm_mon = ((wDosDate >> 5) & 0x0F) - 1;
  // DOS dates pack the day in bits 0 to 4, the month in 5 to 8 and years since 1980 above that,
  // while tm_year counts from 1900, hence + 80. 0x5A21 unpacks to 45, 1 and 1, which is
  // 2025-01-01.
  atm.tm_year = (wDosDate >> 9) + 80;
  atm.tm_isdst = nDST;
  m_time = _mktime64(&atm);
  if (m_time == -1) AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int nDST) {
  if (st.wYear < 1900) AfxThrowInvalidArgException();
  *this = CTime((int)st.wYear, (int)st.wMonth, (int)st.wDay, (int)st.wHour, (int)st.wMinute, (int)st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST) {
  FILETIME ftLocal;
  SYSTEMTIME st;
  // A FILETIME is in UTC, but the constructor that finally does the work takes local fields, so
  // the conversion has to come first.
  if (!::FileTimeToLocalFileTime(&ft, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
    AfxThrowInvalidArgException();
  *this = CTime(st, nDST);
}

// Fills the caller's buffer and returns it, or NULL on failure. FormatTm accepts that NULL and
// gives an empty string, so the formatting methods need no check of their own.
struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (ptm == NULL) return NULL;
  return _gmtime64_s(ptm, &m_time) == 0 ? ptm : NULL;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (ptm == NULL) return NULL;
  return _localtime64_s(ptm, &m_time) == 0 ? ptm : NULL;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm ttm;
  if (GetLocalTm(&ttm) == NULL) return FALSE;
  st.wYear = (WORD)(1900 + ttm.tm_year);
  st.wMonth = (WORD)(1 + ttm.tm_mon);
  // Both fields count from 0 for Sunday, so there is no shift here, unlike in GetDayOfWeek.
  st.wDayOfWeek = (WORD)ttm.tm_wday;
  st.wDay = (WORD)ttm.tm_mday;
  st.wHour = (WORD)ttm.tm_hour;
  st.wMinute = (WORD)ttm.tm_min;
  st.wSecond = (WORD)ttm.tm_sec;
  st.wMilliseconds = 0;
  return TRUE;
}

namespace {
struct tm LocalTmOf(__time64_t t) {
  struct tm ttm;
  // A time that cannot be converted leaves a zeroed structure, so the getters then report year
  // 1900, month 1 and day 0. Day 0 does not occur in a real date.
  if (_localtime64_s(&ttm, &t) != 0) memset(&ttm, 0, sizeof(ttm));
  return ttm;
}
}  // namespace

int CTime::GetYear() const { return LocalTmOf(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalTmOf(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalTmOf(m_time).tm_mday; }
int CTime::GetHour() const { return LocalTmOf(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalTmOf(m_time).tm_min; }
int CTime::GetSecond() const { return LocalTmOf(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalTmOf(m_time).tm_wday + 1; }

CString CTime::Format(LPCTSTR pFormat) const {
  struct tm ttm;
  return FormatTm(pFormat, GetLocalTm(&ttm));
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
  struct tm ttm;
  return FormatTm(pFormat, GetGmtTm(&ttm));
}

// The temporary CString from LoadFormat lives until the whole expression ends, so the pointer
// stays good during the call.
CString CTime::Format(UINT nFormatID) const { return Format((LPCTSTR)LoadFormat(nFormatID)); }
CString CTime::FormatGmt(UINT nFormatID) const { return FormatGmt((LPCTSTR)LoadFormat(nFormatID)); }

// ========================================================= COleDateTimeSpan

namespace {
// Whole seconds of a span, rounded to the nearest.
LONGLONG SpanSeconds(double span) {
  // Fractions of a day are inexact in binary, so an hour may come out a hair below 3600 seconds.
  // Without rounding it would read as 59 minutes 59 seconds. Halves round away from zero for both
  // signs.
  double secs = span * 86400.0;
  return (LONGLONG)(secs < 0 ? ceil(secs - 0.5) : floor(secs + 0.5));
}
}  // namespace

// The four getters work from the same rounded total, so their parts agree with each other.
// Division cuts toward zero, so the parts of a negative span carry its sign: -1.5 days gives -1
// day and -12 hours.
LONG COleDateTimeSpan::GetDays() const { return (LONG)(SpanSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const { return (LONG)(SpanSeconds(m_span) / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return (LONG)(SpanSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (LONG)(SpanSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const {
  COleDateTimeSpan result(m_span + o.m_span);
  // Invalid outweighs null: the result is null only if neither side is invalid.
  if (m_status != valid || o.m_status != valid)
    result.m_status = (m_status == invalid || o.m_status == invalid) ? invalid : null;
  return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const {
  COleDateTimeSpan result(m_span - o.m_span);
  if (m_status != valid || o.m_status != valid)
    result.m_status = (m_status == invalid || o.m_status == invalid) ? invalid : null;
  return result;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
  // The parts are simply added up with no range check, so 36 hours is accepted and makes 1.5 days.
  m_span = lDays + ((double)nHours) / 24 + ((double)nMins) / (24 * 60) + ((double)nSecs) / (24 * 60 * 60);
  m_status = valid;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const {
  // Null and invalid spans both give an empty string, whereas COleDateTime::Format has a visible
  // text for an invalid date.
  if (m_status != valid) return CString();
  return FormatSpan(pFormat, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}

// ============================================================= COleDateTime

COleDateTime PASCAL COleDateTime::GetCurrentTime() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  st.wMilliseconds = 0;
  return COleDateTime(st);
}

// These constructors set a defined state and hand over to the matching assignment operator, which
// holds the conversion rules.
COleDateTime::COleDateTime(const VARIANT& varSrc) : m_dt(0), m_status(valid) { *this = varSrc; }
COleDateTime::COleDateTime(__time64_t timeSrc) : m_dt(0), m_status(valid) { *this = timeSrc; }
COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) : m_dt(0), m_status(valid) { *this = systimeSrc; }
COleDateTime::COleDateTime(const FILETIME& filetimeSrc) : m_dt(0), m_status(valid) { *this = filetimeSrc; }

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) : m_dt(0), m_status(valid) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime) : m_dt(0), m_status(valid) {
  // Uses the same packed layout as the CTime constructor, but an impossible date sets the invalid
  // status instead of throwing.
  SetDateTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11, (wDosTime >> 5) & 0x3F,
              (wDosTime & 0x1F) * 2);
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) {
  // A VT_DATE value is taken over without a range check; the getters catch a bad one later, when
  // SplitDate refuses it.
  if (varSrc.vt == VT_DATE) {
    m_dt = varSrc.date;
    m_status = valid;
    return *this;
  }
  if (varSrc.vt == VT_NULL || varSrc.vt == VT_EMPTY) {
    m_dt = 0;
    m_status = null;
    return *this;
  }
  VARIANT varTemp;
  ::VariantInit(&varTemp);
  // The conversion goes into a temporary so that the caller's variant keeps its type and value.
  if (SUCCEEDED(::VariantChangeType(&varTemp, const_cast<VARIANT*>(&varSrc), 0, VT_DATE))) {
    m_dt = varTemp.date;
    m_status = valid;
  } else {
    m_dt = 0;
    m_status = invalid;
  }
  ::VariantClear(&varTemp);
  return *this;
}

COleDateTime& COleDateTime::operator=(DATE dtSrc) {
  m_dt = dtSrc;
  m_status = valid;
  return *this;
}

COleDateTime& COleDateTime::operator=(const __time64_t& timeSrc) {
  struct tm ttm;
  // The stored date is local time, so converting the same time_t under another time zone gives a
  // different DATE.
  if (_localtime64_s(&ttm, &timeSrc) != 0) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  SetDateTime(ttm.tm_year + 1900, ttm.tm_mon + 1, ttm.tm_mday, ttm.tm_hour, ttm.tm_min, ttm.tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
  // Milliseconds are dropped. SetDateTime's return value is not passed on, so callers see a
  // failure through the status.
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& ft) {
  FILETIME ftLocal;
  SYSTEMTIME st;
  if (::FileTimeToLocalFileTime(&ft, &ftLocal) && ::FileTimeToSystemTime(&ftLocal, &st)) {
    *this = st;
  } else {
    m_dt = 0;
    m_status = invalid;
  }
  return *this;
}

// Returns 0 on success and 1 on failure. A rejected date also resets the value to 0, so an earlier
// date does not survive a failed call.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  DATE dt;
  if (!DateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, &dt)) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_dt = dt;
  m_status = valid;
  return 0;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
// Day 0 is used as the date, which leaves just the fraction: 18:00:00 is stored as 0.75. The
// previous date is replaced, as SetDate replaces the previous time.
int COleDateTime::SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  DateParts p;
  if (m_status != valid || !SplitDate(m_dt, &p)) return FALSE;
  st.wYear = (WORD)p.year;
  st.wMonth = (WORD)p.month;
  st.wDay = (WORD)p.day;
  // SplitDate counts Sunday as 1, SYSTEMTIME as 0.
  st.wDayOfWeek = (WORD)(p.dayOfWeek - 1);
  st.wHour = (WORD)p.hour;
  st.wMinute = (WORD)p.minute;
  st.wSecond = (WORD)p.second;
  st.wMilliseconds = 0;
  return TRUE;
}

BOOL COleDateTime::GetAsUDATE(UDATE& udate) const {
  if (!GetAsSystemTime(udate.st)) return FALSE;
  DateParts p;
  // This repeats a split that GetAsSystemTime has just done successfully on the same value, so the
  // result needs no check.
  SplitDate(m_dt, &p);
  udate.wDayOfYear = (USHORT)p.dayOfYear;
  return TRUE;
}

// Each generated getter splits the date afresh and returns AFX_OLE_DATETIME_ERROR alike for a
// null, invalid or out-of-range date.
#define OLE_DATE_PART(name, field)                                                \
  int COleDateTime::name() const {                                                \
    DateParts p;                                                                  \
    if (m_status != valid || !SplitDate(m_dt, &p)) return AFX_OLE_DATETIME_ERROR; \
    return p.field;                                                               \
  }
OLE_DATE_PART(GetYear, year)
OLE_DATE_PART(GetMonth, month)
OLE_DATE_PART(GetDay, day)
OLE_DATE_PART(GetHour, hour)
OLE_DATE_PART(GetMinute, minute)
OLE_DATE_PART(GetSecond, second)
OLE_DATE_PART(GetDayOfWeek, dayOfWeek)
OLE_DATE_PART(GetDayOfYear, dayOfYear)
#undef OLE_DATE_PART

bool COleDateTime::operator==(const COleDateTime& date) const { return m_status == date.m_status && m_dt == date.m_dt; }

bool COleDateTime::operator<(const COleDateTime& date) const {
  // Raw values would order times within a day before day 0 the wrong way round: -1.75 (18:00) is
  // later than -1.25 (06:00). The status plays no part in the comparison.
  return LinearFromDate(m_dt) < LinearFromDate(date.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const {
  COleDateTime result;
  if (m_status != valid || dateSpan.m_status != COleDateTimeSpan::valid) {
    // Null results only when at least one side is null and neither is invalid.
    result.m_status = (m_status == null || dateSpan.m_status == COleDateTimeSpan::null) && m_status != invalid &&
                              dateSpan.m_status != COleDateTimeSpan::invalid
                          ? null
                          : invalid;
    return result;
  }
  // Adding half a day to -1.25 (1899-12-29 06:00) gives -0.75 + 0.5 = -0.25, stored as -1.75,
  // which is 18:00 the same day. Adding to the raw value would give -0.75, a day too late.
  result.m_dt = DateFromLinear(LinearFromDate(m_dt) + dateSpan.m_span);
  if (!(result.m_dt >= dblMinDate && result.m_dt <= dblMaxDate)) result.m_status = invalid;
  return result;
}

// Negating the span lets subtraction share the status and range checks of operator+.
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const { return *this + (-dateSpan); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
  COleDateTimeSpan span;
  if (m_status != valid || date.m_status != valid) {
    span.m_status = (m_status == null || date.m_status == null) && m_status != invalid && date.m_status != invalid
                        ? COleDateTimeSpan::null
                        : COleDateTimeSpan::invalid;
    return span;
  }
  // From -1.75 (1899-12-29 18:00) to 0.25 (the next day, 06:00) this gives 0.25 - (-0.25), half a
  // day; the raw values would differ by 2.
  span.m_span = LinearFromDate(m_dt) - LinearFromDate(date.m_dt);
  return span;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid) {
  m_dt = 0;
  if (lpszDate == NULL) {
    m_status = invalid;
    return false;
  }
  // With a length of -1 the count includes the terminator. SysAllocStringLen adds its own, so
  // nWide - 1 characters are requested and the second conversion still has room for nWide.
  int nWide = ::MultiByteToWideChar(CP_ACP, 0, lpszDate, -1, NULL, 0);
  if (nWide <= 0) {
    m_status = invalid;
    return false;
  }
  BSTR bstr = ::SysAllocStringLen(NULL, (UINT)(nWide - 1));
  if (bstr == NULL) AfxThrowMemoryException();
  ::MultiByteToWideChar(CP_ACP, 0, lpszDate, -1, bstr, nWide);
  DATE dt = 0;
  HRESULT hr = ::VarDateFromStr(bstr, lcid, dwFlags, &dt);
  ::SysFreeString(bstr);
  // The BSTR has been freed by now, so throwing leaks nothing. Other failures count as unreadable
  // text and set the invalid status.
  if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
  if (FAILED(hr)) {
    m_status = invalid;
    return false;
  }
  m_dt = dt;
  m_status = valid;
  return true;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid DateTime");
  BSTR bstr = NULL;
  if (FAILED(::VarBstrFromDate(m_dt, lcid, dwFlags, &bstr)) || bstr == NULL) return CString("Invalid DateTime");
  CString strResult((LPCWSTR)bstr);
  ::SysFreeString(bstr);
  return strResult;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  DateParts p;
  if (m_status != valid || !SplitDate(m_dt, &p)) return CString("Invalid DateTime");
  struct tm ttm;
  memset(&ttm, 0, sizeof(ttm));
  // The structure is filled from the split date without passing through a time_t, so dates outside
  // the range of CTime can get this far.
  ttm.tm_year = p.year - 1900;
  ttm.tm_mon = p.month - 1;
  ttm.tm_mday = p.day;
  ttm.tm_hour = p.hour;
  ttm.tm_min = p.minute;
  ttm.tm_sec = p.second;
  ttm.tm_wday = p.dayOfWeek - 1;
  ttm.tm_yday = p.dayOfYear - 1;
  ttm.tm_isdst = -1;
  return FormatTm(lpszFormat, &ttm);
}

CString COleDateTime::Format(UINT nFormatID) const { return Format((LPCTSTR)LoadFormat(nFormatID)); }

// ---------------------------------------------------------------------------
// COleCurrency

CString COleCurrency::Format(DWORD dwFlags, LCID lcid) const {
  // Null and invalid amounts both give an empty string.
  if (m_status != valid) return CString();
  BSTR bstr = NULL;
  if (FAILED(::VarBstrFromCy(m_cur, lcid, dwFlags, &bstr)) || bstr == NULL) return CString();
  CString strResult((LPCWSTR)bstr);
  ::SysFreeString(bstr);
  return strResult;
}

bool COleCurrency::ParseCurrency(LPCTSTR lpszCurrency, DWORD dwFlags, LCID lcid) {
  // Zero and invalid are set first, so each early return or exception below leaves the object in
  // that state.
  m_cur.int64 = 0;
  m_status = invalid;
  if (lpszCurrency == NULL) return false;
  int nWide = ::MultiByteToWideChar(CP_ACP, 0, lpszCurrency, -1, NULL, 0);
  if (nWide <= 0) return false;
  BSTR bstr = ::SysAllocStringLen(NULL, (UINT)(nWide - 1));
  if (bstr == NULL) AfxThrowMemoryException();
  ::MultiByteToWideChar(CP_ACP, 0, lpszCurrency, -1, bstr, nWide);
  CURRENCY cy;
  HRESULT hr = ::VarCyFromStr(bstr, lcid, dwFlags, &cy);
  ::SysFreeString(bstr);
  if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
  if (FAILED(hr)) return false;
  m_cur = cy;
  m_status = valid;
  return true;
}
