// Date, time and calendar objects: formats, the shown value with offsets,
// the stored form (also through a saved label) and the template profile,
// the month layout, the holiday file, the holiday dialog and the pages'
// rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/document/WxDoc.h"
#include "editor/text/CalendarDlg.h"
#include "editor/text/DateTimeDlg.h"
#include "editor/text/DateTimeFormats.h"
#include "editor/text/DateTimeObj.h"
#include "editor/text/DateTimePanel.h"
#include "editor/text/tests/DateTimeRecordSupport.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

std::string OutDir() {
  char szExe[MAX_PATH];
  ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
  std::string dir(szExe);
  dir = dir.substr(0, dir.rfind('\\')) + "\\text_out";
  ::CreateDirectoryA(dir.c_str(), NULL);
  return dir;
}

DATE s_now = 0;
DATE FixedNow() { return s_now; }

struct ClockScope {
  PFN_DATETIME_NOW old;
  explicit ClockScope(DATE d) {
    s_now = d;
    old = SetDateTimeClock(FixedNow);
  }
  ~ClockScope() { SetDateTimeClock(old); }
};

SYSTEMTIME Split(DATE d) {
  SYSTEMTIME st = {};
  ::VariantTimeToSystemTime(d, &st);
  return st;
}

// Every text item of a drawing, in order.
struct Item {
  std::string text;
  int x, y;
  COLORREF cr;
};
std::vector<Item> s_items;
void RecordItem(const CDateTimeSettings&, const FONT_FORMAT& ff, int x, int y, LPCSTR lpszText) {
  s_items.push_back({lpszText, x, y, ff.crColor});
}
struct RecordScope {
  PFN_DATETIME_ITEM_HOOK old;
  RecordScope() {
    s_items.clear();
    old = SetDateTimeItemHook(RecordItem);
  }
  ~RecordScope() { SetDateTimeItemHook(old); }
};

void WriteHolidayFile(const char* pszText) {
  const CString path = GetHolidayFilePath();
  ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
  std::ofstream f((LPCSTR)path, std::ios::binary | std::ios::trunc);
  f << pszText;
}

}  // namespace

class DateTimeTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    MakePanel();
  }
  void TearDown() override {
    const CString path = GetHolidayFilePath();
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path);
    FontTest::TearDown();
  }
};

// ---- Formats ------------------------------------------------------------------------

TEST_F(DateTimeTest, FormatsFallBackAndListSystemFormatsFirst) {
  const DATE d = MakeDateValue(2024, 3, 5, 21, 7);
  CString a, b;
  FormatDateText(a, d, 13033);  // no such string
  FormatDateText(b, d, 13020);
  EXPECT_STREQ("2024/03/05", b);
  EXPECT_STREQ(b, a);
  FormatTimeText(a, d, 13125);  // no such string
  FormatTimeText(b, d, 13130);
  EXPECT_STREQ(b, a);
  EXPECT_STREQ("09:07 PM", b);
  CUIntArray dates;
  ASSERT_GE(ListDateTimeFormats(0, dates), 3);
  EXPECT_EQ(13071u, dates[0]);
  EXPECT_EQ(13072u, dates[1]);
  CUIntArray times;
  ListDateTimeFormats(1, times);
  EXPECT_EQ(13119u, times[0]);
  EXPECT_EQ(13020u, GetDefaultDateTimeFormat(0));
  EXPECT_EQ(13130u, GetDefaultDateTimeFormat(1));
  EXPECT_EQ(13150u, GetDefaultDateTimeFormat(2));
  // "%w" outside the era format is strftime's weekday number.
  CString strFormat = "%w2";
  ReplaceEraYear(strFormat, d);
  EXPECT_STRNE("%w2", strFormat);
  // The morning mark replaces the run-time library's.
  CString strMark;
  strMark.LoadString(13191);
  FormatTimeText(a, d, 13120);
  EXPECT_EQ(0, a.Find(strMark)) << (LPCSTR)a;
  CString s = "no digits";
  EXPECT_FALSE(ToKanjiNumerals(s));
  EXPECT_STREQ("no digits", s);
}

class Cp932DateTimeTest : public DateTimeTest {};

TEST_F(Cp932DateTimeTest, EraYearsKanjiNumeralsAndFullWidthDigits) {
  ASSERT_EQ(932u, ::GetACP());
  struct {
    int y, m, d;
  } const eras[] = {{1989, 1, 7}, {1989, 1, 8}, {1868, 10, 22}, {2019, 4, 30}, {2019, 5, 1}};
  std::ofstream f(OutDir() + "\\datetime_cp932.txt", std::ios::binary | std::ios::trunc);
  for (const auto& e : eras) {
    CString s;
    FormatDateText(s, MakeDateValue(e.y, e.m, e.d), 13005);
    f << (LPCSTR)s << "\n";
  }
  CString s = "2024/12/20/10/3";
  EXPECT_TRUE(ToKanjiNumerals(s));
  f << (LPCSTR)s << "\n";
  FormatDateText(s, MakeDateValue(2024, 3, 5), 13002);
  f << (LPCSTR)s << "\n";
  s = "2024-05";
  EXPECT_TRUE(ToFullWidthDigits(s));
  f << (LPCSTR)s << "\n";
}

// ---- Shown value --------------------------------------------------------------------

TEST_F(DateTimeTest, OffsetsMoveThePresent) {
  struct Case {
    int y, m, d, unit, amount, ey, em, ed;
  } const cases[] = {
      {2026, 1, 15, DTUNIT_MONTHS, -1, 2025, 12, 15}, {2026, 1, 15, DTUNIT_MONTHS, -13, 2024, 12, 15},
      {2026, 1, 15, DTUNIT_MONTHS, 12, 2027, 1, 15},  {2026, 1, 31, DTUNIT_MONTHS, 1, 2026, 2, 28},
      {2024, 1, 31, DTUNIT_MONTHS, 1, 2024, 2, 29},   {9500, 6, 1, DTUNIT_YEARS, 999, 9999, 6, 1},
      {2500, 6, 1, DTUNIT_YEARS, -999, 1900, 6, 1},   {2024, 2, 29, DTUNIT_YEARS, 1, 2025, 2, 28},
      {2026, 3, 1, DTUNIT_WEEKS, -1, 2026, 2, 22},    {2026, 3, 1, DTUNIT_DAYS, 1, 2026, 3, 2},
  };
  for (const Case& c : cases) {
    ClockScope clock(MakeDateValue(c.y, c.m, c.d, 10, 30));
    CDateTimeSettings rec;
    rec.m_bCurrent = 1;
    rec.m_bOffset = 1;
    rec.m_nOffsetUnit = c.unit;
    rec.m_nOffset = c.amount;
    const SYSTEMTIME st = Split(rec.GetShownDate());
    EXPECT_EQ(c.ey, st.wYear) << c.y << "-" << c.m << "-" << c.d << " " << c.amount;
    EXPECT_EQ(c.em, st.wMonth) << c.y << "-" << c.m << "-" << c.d << " " << c.amount;
    EXPECT_EQ(c.ed, st.wDay) << c.y << "-" << c.m << "-" << c.d << " " << c.amount;
    // A fixed value ignores the offset.
    rec.m_bCurrent = 0;
    rec.m_nYear = 2001;
    rec.m_nMonth = 2;
    rec.m_nDay = 3;
    EXPECT_EQ(MakeDateValue(2001, 2, 3), rec.GetShownDate());
  }
  // A time with a days unit left from a date moves by minutes; a fixed time
  // lies on 20 March 1991.
  ClockScope clock(MakeDateValue(2026, 1, 1, 10, 0));
  CDateTimeSettings t;
  t.m_nMode = 1;
  t.m_bCurrent = 1;
  t.m_bOffset = 1;
  t.m_nOffsetUnit = DTUNIT_DAYS;
  t.m_nOffset = 90;
  EXPECT_EQ(11, Split(t.GetShownTime()).wHour);
  EXPECT_EQ(30, Split(t.GetShownTime()).wMinute);
  t.m_bCurrent = 0;
  t.m_nHour = 7;
  t.m_nMinute = 45;
  EXPECT_EQ(MakeDateValue(1991, 3, 20, 7, 45), t.GetShownTime());
}

TEST_F(DateTimeTest, RotationTurnsAboutTheCentre) {
  CDateTimeSettings rec;
  const RECT rc = {0, 0, 400, 200};
  rec.m_nAngle = 90;
  const RECT r = rec.RotateRect(rc, TRUE);
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(-100, r.top);
  EXPECT_EQ(300, r.right);
  EXPECT_EQ(300, r.bottom);
  // Forward puts the top-left corner at the top right; backward undoes it.
  const POINT p = rec.RotatePoint(0, 0, rc, TRUE);
  EXPECT_EQ(300, p.x);
  EXPECT_EQ(-100, p.y);
  const POINT q = rec.RotatePoint(p.x, p.y, rc, FALSE);
  EXPECT_EQ(0, q.x);
  EXPECT_EQ(0, q.y);
  rec.m_nAngle = 0;
  const RECT same = rec.RotateRect(rc, TRUE);
  EXPECT_EQ(0, memcmp(&same, &rc, sizeof(RECT)));
}

namespace {

// The object drawn on a white picture with draw flags.
std::vector<DWORD> Render(CDateTimeObj& obj, UINT nFlags) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 600;
  bi.bmiHeader.biHeight = -150;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* pBits = NULL;
  HDC hdc = ::CreateCompatibleDC(NULL);
  HBITMAP hbm = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
  HGDIOBJ old = ::SelectObject(hdc, hbm);
  ::PatBlt(hdc, 0, 0, 600, 150, WHITENESS);
  CDC dc;
  dc.Attach(hdc);
  obj.Draw(&dc, nFlags);
  dc.Detach();
  ::GdiFlush();
  std::vector<DWORD> px((const DWORD*)pBits, (const DWORD*)pBits + 600 * 150);
  ::SelectObject(hdc, old);
  ::DeleteObject(hbm);
  ::DeleteDC(hdc);
  return px;
}

}  // namespace

TEST_F(DateTimeTest, OffsetBadgeOnlyOnScreen) {
  ClockScope clock(MakeDateValue(2026, 6, 1, 12, 0));
  CDateTimeObj obj(RECT{0, 0, 600, 150}, 0);
  obj.m_Settings.m_nFormat = 13020;
  obj.m_Settings.m_bCurrent = 1;
  obj.m_Settings.m_bOffset = 1;
  obj.m_Settings.m_nOffsetUnit = DTUNIT_DAYS;
  obj.m_Settings.m_nOffset = 3;
  const std::vector<DWORD> printed = Render(obj, 0);
  const std::vector<DWORD> bare = Render(obj, 0x22);  // on screen without decorations
  const std::vector<DWORD> screen = Render(obj, 0x02);
  const DWORD white = printed[0];
  EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](DWORD p) { return p != white; }));  // the date shows
  // The badge's amount and unit are written in blue beside its picture;
  // the date itself is black.
  auto blue = [](const std::vector<DWORD>& px) {
    return std::count_if(px.begin(), px.end(), [](DWORD p) { return (p & 0xFFFFFF) == 0x0000FF; });
  };
  EXPECT_GT(blue(screen), 10);
  EXPECT_EQ(0, blue(bare));
  EXPECT_EQ(0, blue(printed));
}

// Fitting: a strip calendar becomes ten times as wide as high, a grid
// calendar twice (turned objects the other way round); a fixed date takes
// its text's measured box, at 90 degrees with width and height exchanged,
// and a longer text a wider box; the anchor point stays where it was.
TEST_F(DateTimeTest, FittingFollowsTheContent) {
  const struct {
    int nFormat, nAngle;
    RECT rc;
    int cx, cy;
  } calendars[] = {
      {13150, 0, {100, 100, 400, 400}, 3000, 300},   // strip
      {13150, 90, {100, 100, 400, 400}, 300, 3000},  // strip, turned
      {13151, 0, {100, 100, 400, 900}, 1600, 800},   // grid
      {13151, 270, {100, 100, 900, 400}, 800, 1600},
  };
  for (const auto& c : calendars) {
    SCOPED_TRACE(testing::Message() << c.nFormat << " at " << c.nAngle);
    CDateTimeObj obj(c.rc, 2);
    obj.m_Settings.m_nFormat = c.nFormat;
    obj.m_nAngle = obj.m_Settings.m_nAngle = c.nAngle;
    obj.FitToContent();
    const CRect rc(obj.m_rect);
    EXPECT_EQ(c.cx, rc.Width());
    EXPECT_EQ(c.cy, rc.Height());
  }
  auto fitted = [](int nFormat, int nAngle) {
    CDateTimeObj obj(RECT{1000, 1000, 1100, 1100}, 0);
    obj.m_Settings.m_nFormat = nFormat;
    obj.m_Settings.m_bCurrent = 0;
    obj.m_Settings.m_nYear = 2025;
    obj.m_Settings.m_nMonth = 12;
    obj.m_Settings.m_nDay = 24;
    obj.m_nAngle = obj.m_Settings.m_nAngle = nAngle;
    const CRect rcBefore(obj.GetNormalizedRect());
    obj.FitToContent();
    const CRect rc(obj.GetNormalizedRect());
    EXPECT_EQ(rcBefore.TopLeft(), rc.TopLeft()) << "the top left anchor moved";
    return CSize(rc.Width(), rc.Height());
  };
  const CSize flat = fitted(13020, 0), turned = fitted(13020, 90), longer = fitted(13021, 0);
  EXPECT_GT(flat.cx, flat.cy);
  EXPECT_EQ(flat.cx, turned.cy);
  EXPECT_EQ(flat.cy, turned.cx);
  EXPECT_GT(longer.cx, flat.cx);
  EXPECT_EQ(flat, fitted(13020, 0));
}

// ---- Stored form and profile --------------------------------------------------------

namespace {

std::vector<BYTE> Store(CDateTimeObj& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
  }
  std::vector<BYTE> v((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(v.data(), (UINT)v.size());
  return v;
}

void Load(CDateTimeObj& obj, std::vector<BYTE> data) {
  CMemFile file(data.data(), (UINT)data.size());
  CArchive ar(&file, CArchive::load);
  obj.Serialize(ar);
}

void PutDword(std::vector<BYTE>& v, size_t at, DWORD d) { memcpy(&v[at], &d, 4); }

}  // namespace

TEST_F(DateTimeTest, ArchiveVersionsRenumberAndSkip) {
  CDateTimeObj obj(RECT{0, 0, 1000, 300}, 0);
  obj.m_Settings.m_nMode = 1;
  obj.m_Settings.m_nFormat = 13131;
  obj.m_Settings.m_nMonthCount = 7;
  obj.m_Settings.m_nOffset = -5;
  std::vector<BYTE> data = Store(obj);
  const size_t at = data.size() - 58 * 4;
  DWORD v;
  memcpy(&v, &data[at], 4);
  EXPECT_EQ(289u, v);
  {
    CDateTimeObj back;
    Load(back, data);
    EXPECT_EQ(13131, back.m_Settings.m_nFormat);
    EXPECT_EQ(7, back.m_Settings.m_nMonthCount);
    EXPECT_EQ(-5, back.m_Settings.m_nOffset);
  }
  {
    std::vector<BYTE> old = data;
    PutDword(old, at, 288);
    CDateTimeObj back;
    Load(back, old);
    EXPECT_EQ(13121, back.m_Settings.m_nFormat);
  }
  {
    // Version 15 ends after the festival flags: count, layout and order
    // keep the panel's values.
    std::vector<BYTE> old(data.begin(), data.begin() + at + 48 * 4);
    PutDword(old, at, 15);
    CDateTimeObj back;
    const int nCount = back.m_Settings.m_nMonthCount;
    Load(back, old);
    EXPECT_EQ(nCount, back.m_Settings.m_nMonthCount);
    EXPECT_EQ(13121, back.m_Settings.m_nFormat);
  }
  {
    // A longer trailing block is skipped: what follows it is read intact.
    std::vector<BYTE> longer = data;
    PutDword(longer, longer.size() - 4, 6);
    for (BYTE b : {1, 2, 3, 4, 5, 6, 0x78, 0x56, 0x34, 0x12}) longer.push_back(b);
    CMemFile file(longer.data(), (UINT)longer.size());
    CArchive ar(&file, CArchive::load);
    CDateTimeObj back;
    back.Serialize(ar);
    DWORD next = 0;
    ar >> next;
    EXPECT_EQ(0x12345678u, next);
  }
}

// Every stored setting of an object, in order.
std::vector<int> SettingsOf(const CDateTimeObj& obj) {
  const CDateTimeSettings& s = obj.m_Settings;
  std::vector<int> v = {s.m_nMode,   s.m_nFormat,     s.m_bCurrent, s.m_bVertical,   s.m_nYear,     s.m_nMonth,
                        s.m_nDay,    s.m_nHour,       s.m_nMinute,  s.m_crFestival,  s.m_crHoliday, s.m_bFestivalCircle,
                        s.m_bOffset, s.m_nOffsetUnit, s.m_nOffset,  s.m_nMonthCount, s.m_bRowOrder, s.m_nLayout};
  v.insert(v.end(), s.m_bFestivalDay, s.m_bFestivalDay + 31);
  v.insert(v.end(), s.m_bHolidayWeekday, s.m_bHolidayWeekday + 7);
  v.push_back(obj.m_rect.left);
  v.push_back(obj.m_rect.bottom);
  return v;
}

// A label holding a date moved by an offset, a fixed time and a calendar of
// three months is saved and opened through the label document: each object
// comes back of its class with every stored setting it had. The first
// weekday is not stored: a loaded calendar takes the panel's.
TEST_F(DateTimeTest, LabelWithDatesTimesAndCalendarsSurvivesSaveAndOpen) {
  const std::string path = OutDir() + "\\datetime_" + std::to_string(::GetACP()) + ".lbl";
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CDateTimeObj* pDate = new CDateTimeObj(RECT{100, 100, 1300, 400}, 0);
  pDate->m_Settings.m_nFormat = 13020;
  pDate->m_Settings.m_bCurrent = 1;
  pDate->m_Settings.m_bOffset = 1;
  pDate->m_Settings.m_nOffsetUnit = DTUNIT_MONTHS;
  pDate->m_Settings.m_nOffset = -3;
  CDateTimeObj* pTime = new CDateTimeObj(RECT{100, 500, 1300, 800}, 0);
  pTime->m_Settings.m_nMode = 1;
  pTime->m_Settings.m_nFormat = 13131;
  pTime->m_Settings.m_bCurrent = 0;
  pTime->m_Settings.m_nHour = 17;
  pTime->m_Settings.m_nMinute = 45;
  CDateTimeObj* pCalendar = new CDateTimeObj(RECT{100, 900, 2500, 2500}, 2);
  pCalendar->m_Settings.m_bCurrent = 0;
  pCalendar->m_Settings.m_nYear = 2026;
  pCalendar->m_Settings.m_nMonth = 3;
  pCalendar->m_Settings.m_nMonthCount = 3;
  pCalendar->m_Settings.m_bRowOrder = 1;
  pCalendar->m_Settings.m_nTopWeek = 1;
  ASSERT_NE(1, GetDateTimePanel()->m_Settings.m_nTopWeek);
  pCalendar->m_Settings.m_bFestivalCircle = 1;
  pCalendar->m_Settings.m_crFestival = RGB(200, 0, 0);
  pCalendar->m_Settings.m_bHolidayWeekday[0] = 1;
  pCalendar->m_Settings.m_bHolidayWeekday[6] = 1;
  std::vector<std::vector<int>> before;
  for (CDateTimeObj* p : {pDate, pTime, pCalendar}) {
    pDoc->AddObject(p, FALSE, NULL);
    before.push_back(SettingsOf(*p));
  }
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  CWxObjList* pList = pLoaded->GetObjectList();
  ASSERT_EQ(3, pList->GetCount());
  size_t i = 0;
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL; ++i) {
    SCOPED_TRACE(i);
    CDateTimeObj* pBack = DYNAMIC_DOWNCAST(CDateTimeObj, pList->GetNextObj(pos));
    ASSERT_NE(nullptr, pBack);
    EXPECT_EQ(before[i], SettingsOf(*pBack));
    EXPECT_EQ(GetDateTimePanel()->m_Settings.m_nTopWeek, pBack->m_Settings.m_nTopWeek);
  }
  delete pLoaded;
}

TEST_F(DateTimeTest, ProfileSectionsAndQueries) {
  // Left in text_out for a reading by Python's configparser
  // (check_datetime_profile.py), one file per code page run.
  const std::string ini = OutDir() + "\\dt_profile_" + std::to_string(::GetACP()) + ".ini";
  ::DeleteFileA(ini.c_str());
  CDateTimeObj obj(RECT{0, 0, 1000, 300}, 0);
  obj.m_Settings.m_nMode = 0;
  obj.m_Settings.m_nFormat = 13020;
  obj.m_Settings.m_bCurrent = 1;
  obj.m_Settings.m_bOffset = 1;
  obj.m_Settings.m_nOffsetUnit = DTUNIT_MONTHS;
  obj.m_Settings.m_nOffset = -3;
  PROFILE_WRITE_CONTEXT ctx = {};
  auto text = [&](LPCSTR section) {
    char sz[256] = "";
    ::GetPrivateProfileStringA(section, "Text", "", sz, sizeof(sz), ini.c_str());
    return std::string(sz);
  };
  ctx.nCapMask = 0x100;
  ASSERT_TRUE(obj.WriteProfile(TRUE, ini.c_str(), "Text1", &ctx));
  EXPECT_EQ("{{Date,%Y/%m/%d,m-3}}", text("Text1"));
  ctx.nCapMask = 0;
  ASSERT_TRUE(obj.WriteProfile(TRUE, ini.c_str(), "Text2", &ctx));
  EXPECT_EQ("{{Date,%Y/%m/%d,m0}}", text("Text2"));
  EXPECT_EQ(1, obj.QueryInfo(30, 1, NULL));
  obj.m_Settings.m_bCurrent = 0;
  obj.m_Settings.m_nYear = 2025;
  obj.m_Settings.m_nMonth = 12;
  obj.m_Settings.m_nDay = 24;
  ASSERT_TRUE(obj.WriteProfile(TRUE, ini.c_str(), "Text3", &ctx));
  EXPECT_EQ("2025/12/24", text("Text3"));  // the reader drops the quotes
  EXPECT_EQ(0, obj.QueryInfo(30, 1, NULL));
  EXPECT_EQ(1, obj.QueryInfo(30, 0, NULL));
  obj.m_Settings.m_nMode = 2;
  EXPECT_EQ(0, obj.QueryInfo(30, 0, NULL));
}

TEST_F(DateTimeTest, OlderRecordOfACalendarStaysAligned) {
  std::vector<BYTE> rec;
  AppendOlderCommonChunk(rec, std::vector<BYTE>(24, 0));  // common part: no flags
  // The calendar block is longer than the 18 bytes read from it.
  AppendOlderCalendarChunks(rec);
  BYTE page[110] = {};
  page[106] = 0xD0;  // 720 units per inch
  page[107] = 0x02;
  CMemFile file(rec.data(), (UINT)rec.size());
  CDateTimeObj obj;
  EXPECT_EQ(rec.size(), obj.ImportLegacyRecord(&file, 2, page));
  EXPECT_EQ(rec.size(), (size_t)file.GetPosition());
  EXPECT_EQ(2, obj.m_Settings.m_nMode);
  EXPECT_EQ(13141, obj.m_Settings.m_nFormat);
  EXPECT_EQ(2026, obj.m_Settings.m_nYear);
  EXPECT_EQ(3, obj.m_Settings.m_nMonth);
  // A record cut short is refused.
  CMemFile cut(rec.data(), (UINT)rec.size() - 6);
  CDateTimeObj other;
  EXPECT_EQ(0u, other.ImportLegacyRecord(&cut, 2, page));
}

// ---- Calendar -----------------------------------------------------------------------

// Each day's row and column for every month 1971..2037 with weeks from
// Sunday and from Monday, for a comparison with ncal outside Wine.
TEST_F(DateTimeTest, CalendarLayoutOfEveryMonth) {
  RecordScope record;
  // Only the run the ncal check reads writes the file: other runs of this
  // program may be going on at the same time.
  std::ofstream f;
  if (const char* pszOut = getenv("WX_CALENDAR_OUT"))
    f.open(OutDir() + "\\" + pszOut, std::ios::binary | std::ios::trunc);
  CDateTimeSettings rec;
  rec.m_nMode = 2;
  rec.m_nFormat = 13151;
  const RECT cell = {0, 0, 10000, 7000};
  for (int nTop = 0; nTop <= 1; ++nTop) {
    rec.m_nTopWeek = nTop;
    for (int y = 1971; y <= 2037; ++y) {
      for (int m = 1; m <= 12; ++m) {
        rec.m_nYear = y;
        rec.m_nMonth = m;
        s_items.clear();
        FONT_FORMAT ff{};
        rec.DrawMonth(NULL, ff, cell, 0, 0);
        const int nDays = DaysInMonth(y, m);
        ASSERT_EQ((size_t)(1 + 7 + nDays + 1), s_items.size());
        // The checker numbers the rows by their distinct base lines.
        for (int d = 1; d <= nDays; ++d) {
          const Item& it = s_items[7 + d];
          ASSERT_EQ(std::to_string(d), it.text);
          const int col = (it.x - 3330 + 500) / 1000;
          f << y << " " << m << " " << nTop << " " << d << " " << it.y << " " << col << "\n";
        }
      }
    }
  }
}

TEST_F(DateTimeTest, MonthsOfAGridAndTheirColours) {
  RecordScope record;
  CDateTimeSettings rec;
  rec.m_nMode = 2;
  rec.m_nFormat = 13151;
  rec.m_nYear = 2026;
  rec.m_nMonth = 3;
  FONT_FORMAT ff{};
  ff.crColor = RGB(1, 2, 3);
  rec.DrawMonth(NULL, ff, RECT{0, 0, 10000, 7000}, 0, 11);
  ASSERT_GE(s_items.size(), 2u);
  EXPECT_EQ("2", s_items.front().text);
  EXPECT_EQ("2027", s_items.back().text);

  // Festival days from the file (yearless and dated), weekly holidays.
  WriteHolidayFile("12/31\n12/25/2025\n2/30\n");
  const CString path = GetHolidayFilePath();
  ::SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
  rec.LoadMonthHolidays(2025, 12);
  EXPECT_TRUE(rec.m_bFestivalDay[30]);
  EXPECT_TRUE(rec.m_bFestivalDay[24]);
  rec.LoadMonthHolidays(2026, 12);
  EXPECT_TRUE(rec.m_bFestivalDay[30]);
  EXPECT_FALSE(rec.m_bFestivalDay[24]);
  rec.LoadMonthHolidays(2026, 2);
  for (int d = 0; d < 31; ++d) EXPECT_EQ(d == 29, rec.m_bFestivalDay[d] != 0) << d;

  // 31 December 2028 is a Sunday: a festival on a holiday weekday takes
  // the festival colour; ink/paper mode keeps the format's own.
  rec.m_nYear = 2028;
  rec.m_nMonth = 12;
  rec.m_crFestival = RGB(0, 255, 0);
  rec.m_crHoliday = RGB(255, 0, 0);
  rec.m_bHolidayWeekday[0] = 1;
  s_items.clear();
  rec.DrawMonth(NULL, ff, RECT{0, 0, 10000, 7000}, 0, 0);
  EXPECT_EQ(RGB(0, 255, 0), s_items[8 + 30].cr);  // the 31st
  EXPECT_EQ(RGB(255, 0, 0), s_items[8 + 2].cr);   // the 3rd, a Sunday
  EXPECT_EQ(RGB(1, 2, 3), s_items[8 + 3].cr);
  s_items.clear();
  rec.DrawMonth(NULL, ff, RECT{0, 0, 10000, 7000}, 0x40, 0);
  EXPECT_EQ(RGB(1, 2, 3), s_items[8 + 30].cr);
}

TEST_F(DateTimeTest, MonthGridOfLayouts) {
  CDateTimeSettings rec;
  rec.m_nFormat = 13151;
  rec.m_nMonthCount = 3;
  struct {
    int layout, rows, columns;
  } const cases[] = {{1, 3, 1}, {2, 2, 2}, {3, 1, 3}, {4, 1, 3}, {5, 2, 2}, {6, 3, 1}, {9, 1, 1}};
  for (const auto& c : cases) {
    rec.m_nLayout = c.layout;
    int r, col;
    rec.GetMonthGrid(r, col);
    EXPECT_EQ(c.rows, r) << c.layout;
    EXPECT_EQ(c.columns, col) << c.layout;
  }
  rec.m_nFormat = 13150;
  int r, col;
  rec.GetMonthGrid(r, col);
  EXPECT_EQ(1, r * col);
}

// ---- Panel and page -----------------------------------------------------------------

TEST_F(DateTimeTest, PanelHolidayFlagsAndPageRules) {
  PutInt("Objects\\DateTime", "HoliFlag", 1);
  CDateTimePanel panel;
  panel.LoadSettings();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(i == 6, panel.m_Settings.m_bHolidayWeekday[i] != 0) << i;
  PutInt("Objects\\DateTime", "HoliFlag", 127);
  panel.LoadSettings();
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(panel.m_Settings.m_bHolidayWeekday[i]) << i;
  panel.m_Settings.m_bHolidayWeekday[0] = 0;
  panel.SaveSettings();
  EXPECT_EQ(63, (int)AfxGetApp()->GetProfileInt("Objects\\DateTime", "HoliFlag", 0));

  CDateTimeDlg page;
  page.m_Settings.m_nMode = 0;
  page.m_Settings.m_nOffsetUnit = DTUNIT_DAYS;
  page.m_Settings.m_nOffset = 42;
  page.SetMode(1);
  EXPECT_EQ(DTUNIT_MINUTES, page.m_Settings.m_nOffsetUnit);
  EXPECT_EQ(42, page.m_Settings.m_nOffset);
  page.SetMode(0);
  page.m_Settings.m_nYear = 2025;
  page.m_Settings.m_nDay = 31;
  page.SetMonth(2);
  EXPECT_EQ(28, page.m_Settings.m_nDay);

  struct {
    const char* text;
    int value;
  } const numbers[] = {{"7", 7}, {"07", -1}, {"0", 0}, {"", -1}, {"12a", -1}, {"-1", -1}, {"2037", 2037}};
  for (const auto& n : numbers) EXPECT_EQ(n.value, ParseUnsigned(n.text)) << n.text;
}

// ---- Holiday dialog and calendar page -----------------------------------------------

namespace {

std::string ReadHolidayFile() {
  std::ifstream f((LPCSTR)GetHolidayFilePath(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// February 14 ticked in the day list of February, Sunday off and Wednesday
// on among the weekly holidays, Monday first, circles on; then OK.
void EditHolidays(CWnd* pWnd, void*) {
  CHolidayDlg* pDlg = dynamic_cast<CHolidayDlg*>(pWnd);
  if (pDlg == NULL) return;
  CComboBox* pMonth = (CComboBox*)pDlg->GetDlgItem(IDC_HOL_MONTH);
  pMonth->SetCurSel(1);
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HOL_MONTH, CBN_SELCHANGE), (LPARAM)pMonth->m_hWnd);
  CCheckListBox* pDays = dynamic_cast<CCheckListBox*>(pDlg->GetDlgItem(IDC_HOL_DAYS));
  CCheckListBox* pWeekdays = dynamic_cast<CCheckListBox*>(pDlg->GetDlgItem(IDC_HOL_WEEKDAYS));
  if (pDays == NULL || pWeekdays == NULL) return;
  pDays->SetCheck(13, 1);
  pWeekdays->SetCheck(0, 0);
  pWeekdays->SetCheck(3, 1);
  ((CComboBox*)pDlg->GetDlgItem(IDC_HOL_TOPWEEK))->SetCurSel(1);
  pDlg->CheckDlgButton(IDC_HOL_CIRCLE, 1);
  pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The holiday dialog's answer for the calendar page: Monday first, Friday
// the only weekly holiday, circles on, other colours; the year and month
// whose festival days the page reloads.
INT_PTR AnswerHolidays(CHolidayDlg& dlg) {
  dlg.m_nTopWeek = 1;
  for (int i = 0; i < 7; ++i) dlg.m_bWeekday[i] = i == 5;
  dlg.m_bCircle = TRUE;
  dlg.m_crFestival = RGB(1, 2, 3);
  dlg.m_crHoliday = RGB(4, 5, 6);
  return IDOK;
}

class CTestCalendarPage : public CCalendarDlg {
 public:
  using CCalendarDlg::OnHolidays;
};

}  // namespace

// The grid holds the yearless entries and the dated ones are kept as texts;
// OK writes the grid, yearless entries first in calendar order, then the
// dated texts as they were, and hands back weekdays, first weekday and
// circles.
TEST_F(DateTimeTest, HolidayDialogWritesYearlessEntriesFirstAndKeepsDatedOnes) {
  ASSERT_TRUE(UseEditorResources());
  WriteHolidayFile("12/31/2025\n12/25\n5/5/2026\n1/1\n");
  CHolidayDlg dlg;
  EXPECT_TRUE(dlg.m_bFestival[0][0]);
  EXPECT_TRUE(dlg.m_bFestival[11][24]);
  EXPECT_FALSE(dlg.m_bFestival[11][30]);
  ASSERT_EQ(2, dlg.m_aDated.GetSize());
  dlg.m_nYear = 2026;
  dlg.m_nMonth = 1;
  dlg.m_bWeekday[0] = dlg.m_bWeekday[6] = TRUE;
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(EditHolidays, NULL);
  const INT_PTR nResult = dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  ASSERT_EQ(IDOK, nResult);
  // Text mode: each line ends in CR LF.
  EXPECT_EQ("1/1\r\n2/14\r\n12/25\r\n12/31/2025\r\n5/5/2026\r\n", ReadHolidayFile());
  const BOOL weekdays[7] = {FALSE, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(weekdays[i], dlg.m_bWeekday[i]) << i;
  EXPECT_EQ(1, dlg.m_nTopWeek);
  EXPECT_TRUE(dlg.m_bCircle);
}

// The calendar page's holiday button takes the dialog's answers back and
// reloads the festival days of its month from the file: yearless ones and
// those of its year.
TEST_F(DateTimeTest, CalendarPageTakesTheHolidayAnswers) {
  WriteHolidayFile("3/20\n3/21/2026\n3/22/2025\n4/1\n");
  CTestCalendarPage page;
  page.m_Settings.m_nMode = 2;
  page.m_Settings.m_nYear = 2026;
  page.m_Settings.m_nMonth = 3;
  CCalendarDlg::PFN_RUN_HOLIDAYS pOld = CCalendarDlg::SetHolidayRunner(AnswerHolidays);
  page.OnHolidays();
  CCalendarDlg::SetHolidayRunner(pOld);
  EXPECT_EQ(1, page.m_Settings.m_nTopWeek);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(i == 5 ? 1 : 0, page.m_Settings.m_bHolidayWeekday[i]) << i;
  EXPECT_EQ(1, page.m_Settings.m_bFestivalCircle);
  EXPECT_EQ((INT32)RGB(1, 2, 3), page.m_Settings.m_crFestival);
  EXPECT_EQ((INT32)RGB(4, 5, 6), page.m_Settings.m_crHoliday);
  for (int d = 1; d <= 31; ++d) EXPECT_EQ(d == 20 || d == 21, page.m_Settings.m_bFestivalDay[d - 1] != 0) << d;
}
