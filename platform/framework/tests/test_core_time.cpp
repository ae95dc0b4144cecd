// CTime, CTimeSpan, COleDateTime and COleDateTimeSpan against known dates.
#include <gtest/gtest.h>

#include "platform/framework/include/afxtime.h"

// Pins the date, time and currency classes to values worked out by hand. CTime is checked as
// seconds since 1970, and COleDateTime as a double that counts days from 1899-12-30 with the time
// of day in the fraction. Most tests convert fields to the stored value and back, so an error in
// either direction shows. Invalid input is followed through return codes, status and formatted
// text. Parsing and currency tests name their locale where the result depends on it.
TEST(Time, KnownInstantsInUtc) {
  // 2000-01-01 00:00:00 UTC and 2024-02-29 12:34:56 UTC.
  CTime y2k((__time64_t)946684800);
  EXPECT_STREQ("2000-01-01 00:00:00", y2k.FormatGmt("%Y-%m-%d %H:%M:%S"));
  CTime leap((__time64_t)1709210096);
  EXPECT_STREQ("2024-02-29 12:34:56 Thu", leap.FormatGmt("%Y-%m-%d %H:%M:%S %a"));

  // FILETIME counts 100 ns from 1601-01-01 UTC.
  ULONGLONG q = 125911584000000000ULL;  // 2000-01-01 00:00 UTC
  // The low 32 bits come first in a FILETIME, then the high 32 bits.
  FILETIME ft = {(DWORD)q, (DWORD)(q >> 32)};
  EXPECT_EQ((__time64_t)946684800, CTime(ft).GetTime());
}

TEST(Time, LocalFieldsRoundTripAndArithmetic) {
  CTime t(2023, 7, 14, 9, 5, 30);
  EXPECT_EQ(2023, t.GetYear());
  EXPECT_EQ(7, t.GetMonth());
  EXPECT_EQ(14, t.GetDay());
  EXPECT_EQ(9, t.GetHour());
  EXPECT_EQ(5, t.GetMinute());
  EXPECT_EQ(30, t.GetSecond());
  // Days count from Sunday as 1, so Friday is 6.
  EXPECT_EQ(6, t.GetDayOfWeek());  // Friday
  EXPECT_STREQ("14.07.2023 09:05", t.Format("%d.%m.%Y %H:%M"));
  SYSTEMTIME st;
  ASSERT_TRUE(t.GetAsSystemTime(st));
  EXPECT_EQ(t, CTime(st));

  // 1 day, 2 hours, 3 minutes and 4 seconds is 86400 + 7200 + 180 + 4 = 93784 seconds. GetHours
  // and the getters after it return the remainder within the next larger unit, so hours are 2 and
  // not 26.
  CTime later = t + CTimeSpan(1, 2, 3, 4);
  CTimeSpan diff = later - t;
  EXPECT_EQ(1, diff.GetDays());
  EXPECT_EQ(2, diff.GetHours());
  EXPECT_EQ(3, diff.GetMinutes());
  EXPECT_EQ(4, diff.GetSeconds());
  EXPECT_EQ(93784, diff.GetTotalSeconds());
  EXPECT_STREQ("1d 02:03:04", diff.Format("%Dd %H:%M:%S"));
  EXPECT_TRUE(later > t);

  // Month 13 is refused with an exception thrown by pointer, so the expected type is a pointer
  // too.
  EXPECT_THROW(CTime(2023, 13, 1, 0, 0, 0), CInvalidArgException*);
}

// Each row is checked both ways, from fields to dt and from dt to fields. The last two numbers are
// the weekday, with Sunday as 1, and the day of the year. For -1.25 the whole part means one day
// before day 0 and the fraction 0.25 means 06:00. Years 9999 and 100 test the ends of the range.
TEST(OleDateTime, KnownDatesAndDateValues) {
  struct Case {
    int y, mo, d, h, mi, s;
    double dt;
    int dow, doy;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 7, 364},    {1900, 1, 1, 0, 0, 0, 2.0, 2, 1},
      {2000, 1, 1, 0, 0, 0, 36526.0, 7, 1},    {2000, 12, 31, 18, 0, 0, 36891.75, 1, 366},
      {1899, 12, 29, 6, 0, 0, -1.25, 6, 363},  // before day 0 the time stays positive
      {1800, 3, 1, 12, 0, 0, -36463.5, 7, 60}, {9999, 12, 31, 0, 0, 0, 2958465.0, 6, 365},
      {100, 1, 1, 0, 0, 0, -657434.0, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(COleDateTime::valid, t.GetStatus());
    EXPECT_DOUBLE_EQ(c.dt, t.m_dt);
    COleDateTime back(c.dt);
    EXPECT_EQ(c.y, back.GetYear());
    EXPECT_EQ(c.mo, back.GetMonth());
    EXPECT_EQ(c.d, back.GetDay());
    EXPECT_EQ(c.h, back.GetHour());
    EXPECT_EQ(c.mi, back.GetMinute());
    EXPECT_EQ(c.s, back.GetSecond());
    EXPECT_EQ(c.dow, back.GetDayOfWeek());
    EXPECT_EQ(c.doy, back.GetDayOfYear());
  }
}

TEST(OleDateTime, InvalidFieldsAndStatus) {
  COleDateTime t;
  // The setters return 1 on failure and 0 on success, and also set the status. 2023 is not a leap
  // year, so February 29 fails; the same day in 2024 succeeds and makes the object valid again.
  EXPECT_EQ(1, t.SetDate(2023, 2, 29));
  EXPECT_EQ(COleDateTime::invalid, t.GetStatus());
  EXPECT_EQ(AFX_OLE_DATETIME_ERROR, t.GetYear());
  EXPECT_STREQ("Invalid DateTime", t.Format("%Y"));
  EXPECT_EQ(0, t.SetDate(2024, 2, 29));
  EXPECT_EQ(COleDateTime::valid, t.GetStatus());
  // Year 99 lies just below the first allowed year, 100, and hour 24 just above the last, 23.
  EXPECT_EQ(1, t.SetDateTime(99, 1, 1, 0, 0, 0));
  EXPECT_EQ(1, t.SetTime(24, 0, 0));
  EXPECT_EQ(0, t.SetTime(13, 30, 0));
  // SetTime leaves the day part at 0, so 13:30 is stored as 13.5 / 24 = 0.5625.
  EXPECT_DOUBLE_EQ(13.5 / 24, t.m_dt);
  EXPECT_EQ(AFX_OLE_DATETIME_ERROR, COleDateTime(1e9).GetYear());
  t.SetStatus(COleDateTime::null);
  EXPECT_STREQ("", t.Format("%Y"));
}

TEST(OleDateTime, ArithmeticAcrossDayZeroAndRounding) {
  COleDateTime before(1899, 12, 29, 18, 0, 0);  // -1.75
  // Adding 0.5 directly to -1.75 would give -1.25, which is 06:00 on the 29th. The sum must use a
  // continuous scale: -1.75 is -1 + 0.75 = -0.25, and adding 0.5 gives 0.25.
  COleDateTime after = before + COleDateTimeSpan(0, 12, 0, 0);
  EXPECT_DOUBLE_EQ(0.25, after.m_dt);  // 1899-12-30 06:00
  EXPECT_DOUBLE_EQ(0.5, (after - before).GetTotalDays());
  EXPECT_TRUE(before < after);
  // The way back: 0.25 - 0.5 = -0.25 on the continuous scale, which is day -1 plus 0.75 and is
  // stored as -1.75.
  EXPECT_DOUBLE_EQ(-1.75, (after - COleDateTimeSpan(0.5)).m_dt);

  // The range includes February 29, so the difference is one day and one second.
  COleDateTimeSpan span = COleDateTime(2024, 3, 1, 0, 0, 0) - COleDateTime(2024, 2, 28, 23, 59, 59);
  EXPECT_EQ(1, span.GetDays());
  EXPECT_EQ(0, span.GetHours());
  EXPECT_EQ(0, span.GetMinutes());
  EXPECT_EQ(1, span.GetSeconds());
  EXPECT_STREQ("1 00:00:01", span.Format("%D %H:%M:%S"));

  // A fraction just below the next second rounds up to it.
  COleDateTime almost(36526.0 + (59.9996 / 86400.0));
  // 59.9996 seconds round to 60, which has to carry into the minute and give 00:01:00, not second
  // 60.
  EXPECT_EQ(1, almost.GetMinute());
  EXPECT_EQ(0, almost.GetSecond());
}

TEST(OleDateTime, ConversionsFromSystemTypes) {
  // The third field, the weekday, is left at 0 although the date is a Tuesday; the 2 read back
  // below is therefore computed from the date.
  SYSTEMTIME st = {2021, 6, 0, 15, 8, 30, 45, 0};
  COleDateTime t(st);
  EXPECT_EQ(2021, t.GetYear());
  EXPECT_EQ(45, t.GetSecond());
  SYSTEMTIME back;
  ASSERT_TRUE(t.GetAsSystemTime(back));
  EXPECT_EQ(2, back.wDayOfWeek);  // Tuesday
  EXPECT_EQ(30, back.wMinute);

  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DATE;
  v.date = 36526.5;
  EXPECT_EQ(12, COleDateTime(v).GetHour());
  v.vt = VT_NULL;
  EXPECT_EQ(COleDateTime::null, COleDateTime(v).GetStatus());

  // DOS date 2010-05-06, time 07:08:10.
  WORD wDate = (WORD)(((2010 - 1980) << 9) | (5 << 5) | 6);
  // Hours take the top 5 bits, minutes the next 6, and seconds the low 5 in steps of two, so 5
  // means 10 seconds.
  WORD wTime = (WORD)((7 << 11) | (8 << 5) | 5);
  COleDateTime dos(wDate, wTime);
  EXPECT_STREQ("2010-05-06 07:08:10", dos.Format("%Y-%m-%d %H:%M:%S"));
}

TEST(OleDateTime, ParseDateTimeThroughTheSystemParser) {
  // A fixed locale makes 3/14/2015 read as month first, whatever the user's settings are.
  const LCID lcidUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
  COleDateTime t;
  EXPECT_TRUE(t.ParseDateTime("3/14/2015 9:26:53 AM", 0, lcidUS));
  EXPECT_EQ(COleDateTime::valid, t.GetStatus());
  EXPECT_STREQ("2015-03-14 09:26:53", t.Format("%Y-%m-%d %H:%M:%S"));

  EXPECT_TRUE(t.ParseDateTime("14:05", VAR_TIMEVALUEONLY, lcidUS));
  EXPECT_EQ(14, t.GetHour());
  EXPECT_EQ(5, t.GetMinute());

  EXPECT_FALSE(t.ParseDateTime("not a date", 0, lcidUS));
  EXPECT_EQ(COleDateTime::invalid, t.GetStatus());
}

TEST(OleCurrency, FormatAndParseWithTheLocalesSeparator) {
  // 1234.5678 as the scaled integer; the decimal separator as the locale
  // reports it (German uses a comma).
  const LCID lcids[] = {MAKELCID(0x0409, SORT_DEFAULT), MAKELCID(0x0407, SORT_DEFAULT)};
  for (LCID lcid : lcids) {
    char sep[8] = "";
    // LOCALE_NOUSEROVERRIDE ignores the user's own separator; the same flag goes to Format and
    // ParseCurrency, so both sides agree.
    ASSERT_GT(::GetLocaleInfoA(lcid, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, sep, sizeof(sep)), 0);
    CURRENCY cy;
    // CURRENCY holds ten-thousandths, so 12345678 is 1234.5678.
    cy.int64 = 12345678;
    COleCurrency cur(cy);
    CString want = CString("1234") + sep + "5678";
    EXPECT_STREQ(want, cur.Format(LOCALE_NOUSEROVERRIDE, lcid)) << lcid;
    COleCurrency back;
    EXPECT_TRUE(back.ParseCurrency(want, LOCALE_NOUSEROVERRIDE, lcid)) << lcid;
    EXPECT_EQ(12345678, back.m_cur.int64);
    EXPECT_EQ(COleCurrency::valid, back.GetStatus());
  }
  COleCurrency bad;
  // A failed parse sets the amount to 0 and the status to invalid, and Format then returns an
  // empty string.
  EXPECT_FALSE(bad.ParseCurrency("twelve"));
  EXPECT_EQ(COleCurrency::invalid, bad.GetStatus());
  EXPECT_EQ(0, bad.m_cur.int64);
  EXPECT_STREQ("", bad.Format());
  EXPECT_FALSE(bad.ParseCurrency(NULL));
}
