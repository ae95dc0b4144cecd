// Tests of WxBkgr2 through its exports, linked at load time as the editor links
// it, plus the layout parser and the picture builder on fixtures of this program.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bkgrtheme/BkgrBitmap.h"
#include "bkgrtheme/BkgrLayout.h"
#include "bkgrtheme/WxBkgr2.h"

namespace {

// Has to grow together with BKGR_TABLE_COUNT, or AllThemes would miss the ids of a new table.
const int kTables = 5;
const COLORREF kMagenta = RGB(255, 0, 255);
// Three different components, so that a swap of red and blue shows up in the comparisons.
const COLORREF kTint = RGB(18, 52, 86);

// Every theme id that a table or a label may name.
std::vector<int> AllThemes() {
  // These three ids stand in no table and are reached only by naming them. The set removes repeats
  // such as 620, which is in tables 1, 3 and 4. Under code page 932 the ids 596, 600 and 601 drop
  // out, because table 0 is then table 2.
  std::set<int> ids = {616, 617, 630};
  for (int t = 0; t < kTables; ++t) {
    for (int i = 0; i < BkgrTheme_GetCount(t); ++i) ids.insert(BkgrTheme_GetThemeID(t, i));
  }
  return std::vector<int>(ids.begin(), ids.end());
}

// Themes 650 to 653 have a name and a layout but no bitmap; PicturesHaveTheirSizes expects NULL
// for them.
bool HasPicture(int theme) { return theme < 650 || theme > 653; }

std::string Text(int theme, int size = 260) {
  // At least one byte is allocated even for a size of 0 or less, and the fill is not zero, so a
  // terminator found later was written by the call.
  std::vector<char> buf(size > 0 ? size : 1, 'x');
  // The marker keeps a FALSE result apart from a name cut down to an empty string.
  if (!BkgrTheme_GetText(theme, buf.data(), size)) return "<none>";
  return buf.data();
}

// The bitmap's pixels as 0x00RRGGBB, top row first.
struct Pixels {
  // A failed read leaves the sizes at 0 and rgb empty, which callers test before comparing.
  int width = 0, height = 0;
  std::vector<DWORD> rgb;
};

Pixels ReadPixels(HBITMAP bitmap) {
  Pixels p;
  BITMAP bm = {};
  if (!GetObjectW(bitmap, sizeof bm, &bm)) return p;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for top-down rows, so pixel (x, y) lies at y * width + x.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so width times height values are exactly enough.
  std::vector<DWORD> px(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
  HDC dc = GetDC(nullptr);
  int lines = GetDIBits(dc, bitmap, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // A partial read counts as a failure; p still has its empty defaults here.
  if (lines != bm.bmHeight) return p;
  // The fourth byte carries no colour and has to be cleared before values are compared with Rgb().
  for (DWORD& v : px) v &= 0x00FFFFFF;
  p.width = bm.bmWidth;
  p.height = bm.bmHeight;
  p.rgb.swap(px);
  return p;
}

// Reads the picture and hands the bitmap back through the library's own delete function, so each
// call also checks that deletion succeeds. No picture gives empty Pixels.
Pixels ThemePixels(int theme, COLORREF colour) {
  HBITMAP b = BkgrTheme_GetBitmap(theme, colour);
  if (!b) return Pixels();
  Pixels p = ReadPixels(b);
  EXPECT_TRUE(BkgrTheme_DeleteBitmap(b));
  return p;
}

// A COLORREF keeps red in the low byte, the pixels keep blue there: kTint is 0x00563412 and
// becomes 0x00123456.
DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Writes a 24-bit bottom-up BMP file for the outside check.
bool WriteBmp24(const std::string& path, const Pixels& p) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 37 gives 111 bytes of colour and a
  // stride of 112.
  const DWORD stride = (p.width * 3 + 3) & ~3u;
  const DWORD bits = stride * p.height;
  BITMAPFILEHEADER fh = {};
  BITMAPINFOHEADER ih = {};
  fh.bfType = 0x4D42;
  // The pixels follow the two headers directly, as a 24-bit picture needs no palette.
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + bits;
  ih.biSize = sizeof ih;
  ih.biWidth = p.width;
  ih.biHeight = p.height;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  ih.biSizeImage = bits;
  // Zero-filled, so that the padding at the row ends has a defined value.
  std::vector<BYTE> data(bits, 0);
  for (int y = 0; y < p.height; ++y) {
    // Turns the top-down rows into the bottom-up order of the file: with a height of 355, y = 0
    // goes to row 354.
    BYTE* row = &data[static_cast<size_t>(p.height - 1 - y) * stride];
    for (int x = 0; x < p.width; ++x) {
      DWORD v = p.rgb[static_cast<size_t>(y) * p.width + x];
      // The file stores blue, green, red; the casts cut each shifted value down to its low byte.
      row[x * 3 + 0] = static_cast<BYTE>(v);
      row[x * 3 + 1] = static_cast<BYTE>(v >> 8);
      row[x * 3 + 2] = static_cast<BYTE>(v >> 16);
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&ih, sizeof ih, 1, f) == 1 &&
            std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first so that the file is closed even after a failed write, and an error while
  // flushing also makes the result false.
  return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------

TEST(BkgrExports, ElevenPlainNamesBound) {
  // This does not load the library; it finds it because the test program is linked against it.
  HMODULE dll = GetModuleHandleW(L"WxBkgr2.dll");
  ASSERT_NE(dll, nullptr);
  const char* names[] = {"BkgrTheme_GetCount",        "BkgrTheme_GetThemeID",      "BkgrTheme_GetThemeIndex",
                         "BkgrTheme_GetSheetThemeID", "BkgrTheme_GetThemeSheetID", "BkgrTheme_GetText",
                         "BkgrTheme_GetThemeFlag",    "BkgrTheme_GetDrawRect",     "BkgrTheme_GetInsideRect",
                         "BkgrTheme_GetBitmap",       "BkgrTheme_DeleteBitmap"};
  // The lookup is by exact name, so an export with a decorated name would fail here.
  for (const char* n : names) EXPECT_NE(GetProcAddress(dll, n), nullptr) << n;
}

TEST(BkgrTables, CountsRowsAndBounds) {
  // Table 0 has 42 rows under code page 932 and 29 elsewhere. The numbers 5, -1, INT_MIN and
  // INT_MAX have to be refused by the range check and behave as empty tables.
  struct {
    int table, count;
  } counts[] = {
      {0, GetACP() == 932 ? 42 : 29}, {1, 22}, {2, 42}, {3, 14}, {4, 6}, {5, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(BkgrTheme_GetCount(c.table), c.count);
    EXPECT_EQ(BkgrTheme_GetThemeID(c.table, -1), 0);
    // The count is the first position past the end; for an empty table that is position 0.
    EXPECT_EQ(BkgrTheme_GetThemeID(c.table, c.count), 0);
    EXPECT_EQ(BkgrTheme_GetThemeID(c.table, INT_MIN), 0);
    // Theme ids are unique within a table: every row is found again at its place.
    for (int i = 0; i < c.count; ++i) {
      int theme = BkgrTheme_GetThemeID(c.table, i);
      EXPECT_NE(theme, 0);
      // FindThemeIndex searches from the end, so a repeated id would be reported at its later row
      // and fail for the earlier one.
      EXPECT_EQ(BkgrTheme_GetThemeIndex(c.table, theme), i) << theme;
    }
  }
  EXPECT_EQ(BkgrTheme_GetThemeID(1, 22), 0);

  // Samples first, last and inner rows. Theme 620 has sheet 271 in table 1 but 257 in table 4, so
  // the sheet depends on the table asked.
  struct {
    int table, index, theme, sheet;
  } rows[] = {{1, 0, 620, 271},  {1, 8, 642, 258},  {1, 13, 553, 257}, {1, 16, 646, 370},
              {1, 21, 653, 260}, {2, 0, 540, 0},    {2, 19, 570, 0},   {2, 41, 615, 0},
              {3, 9, 627, 366},  {3, 13, 653, 260}, {4, 0, 620, 257},  {4, 5, 625, 262}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.table << "/" << r.index);
    EXPECT_EQ(BkgrTheme_GetThemeID(r.table, r.index), r.theme);
    EXPECT_EQ(BkgrTheme_GetThemeSheetID(r.table, r.theme), r.sheet);
  }
  // Under code page 932 these positions do not hold: table 0 then has no 596, and 570 stands at
  // 19.
  if (GetACP() != 932) {
    EXPECT_EQ(BkgrTheme_GetThemeID(0, 0), 540);
    EXPECT_EQ(BkgrTheme_GetThemeID(0, 26), 596);  // 596 follows 598 in the listed order
    EXPECT_EQ(BkgrTheme_GetThemeID(0, 28), 601);
    EXPECT_EQ(BkgrTheme_GetThemeIndex(0, 570), -1);
  }
  EXPECT_EQ(BkgrTheme_GetThemeIndex(1, 540), -1);
  EXPECT_EQ(BkgrTheme_GetThemeIndex(7, 540), -1);
  EXPECT_EQ(BkgrTheme_GetThemeIndex(-1, 540), -1);
}

TEST(BkgrTables, SheetLookupsTakeTheFirstRow) {
  // Where a sheet repeats, the earliest row wins: 269 gives 623, not 641, and 275 gives 624, not
  // 625. Sheet 0 matches the first row of the general tables, whose rows all carry 0, but no row
  // of table 1.
  struct {
    int table, sheet, theme;
  } bySheet[] = {{0, 0, 540},   {2, 0, 540},   {1, 258, 642}, {1, 269, 623}, {1, 275, 624},
                 {1, 257, 631}, {1, 370, 646}, {3, 258, 651}, {4, 262, 625}, {1, 999, 0},
                 {1, 0, 0},     {5, 0, 0},     {-1, 258, 0}};
  for (const auto& c : bySheet) {
    EXPECT_EQ(BkgrTheme_GetSheetThemeID(c.table, c.sheet), c.theme) << c.table << "/" << c.sheet;
  }
  // A result of 0 has two sources: a row whose sheet is 0, as for 540 in table 0, and an absent
  // theme, as for 540 in table 1.
  struct {
    int table, theme, sheet;
  } byTheme[] = {{1, 642, 258}, {3, 641, 269}, {4, 620, 257}, {0, 540, 0}, {1, 540, 0}, {1, 999, 0}, {-1, 620, 0}};
  for (const auto& c : byTheme) {
    EXPECT_EQ(BkgrTheme_GetThemeSheetID(c.table, c.theme), c.sheet) << c.table << "/" << c.theme;
  }
}

TEST(BkgrNames, NamesFollowTheAliasTable) {
  struct {
    int theme;
    const char* name;
  } cases[] = {
      {540, "Floppy Disk"},
      {630, "Floppy Disk"},  // name of 540
      {631, "CompactFlash (TM)"},
      {632, "MO - Face"},
      {642, "Binder 1-1/4\" - Spine"},  // name of 592
      {643, "Binder 2\" - Spine"},
      {620, "Standard Address Label"},  // own name, picture of 600
      {640, "File Folder Label"},
      {601, "RETURN ADDRESS LABEL"},
      {616, "Tag"},
      {646, "10/11\" x 10/11\" Square Label"},
      {653, "4\" Continuous Length Paper/Film Tape"},
      {999, "<none>"},
      {0, "<none>"},
      {-540, "<none>"},
      {540 + 65536, "<none>"},  // must not wrap onto the 16-bit string id 540
  };
  // The English texts hold whichever language the system picks, because EveryNameInEveryLanguage
  // requires the same text in each.
  for (const auto& c : cases) EXPECT_EQ(Text(c.theme), c.name) << c.theme;
  for (int theme : AllThemes()) EXPECT_NE(Text(theme), "<none>") << theme;
}

TEST(BkgrNames, BufferSizes) {
  // Size 1 leaves room for the terminator only, which still counts as success.
  EXPECT_EQ(Text(540, 1), "");
  EXPECT_EQ(Text(540, 5), "Flop");
  // The name has 11 characters: size 11 loses the last one, and size 12 is the smallest that holds
  // it whole.
  EXPECT_EQ(Text(540, 11), "Floppy Dis");
  EXPECT_EQ(Text(540, 12), "Floppy Disk");

  // Nothing to write into: FALSE and the buffer untouched.
  char buf[8] = "keep";
  EXPECT_FALSE(BkgrTheme_GetText(540, buf, 0));
  EXPECT_FALSE(BkgrTheme_GetText(540, buf, -3));
  // A missing name is found out before anything is copied, so the buffer keeps its text.
  EXPECT_FALSE(BkgrTheme_GetText(999, buf, sizeof buf));
  EXPECT_STREQ(buf, "keep");
  EXPECT_FALSE(BkgrTheme_GetText(540, nullptr, 10));
}

// Reads string `id` in one language straight from this module's string table.
bool ReadString(HMODULE module, int id, WORD lang, std::wstring& out) {
  // Strings are stored in blocks of 16, numbered from 1: id 540 is entry 12 of block 34.
  HRSRC r = FindResourceExW(module, MAKEINTRESOURCEW(2 + 4) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1), lang);
  if (!r) return false;
  const WCHAR* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, r)));
  const WCHAR* end = p + SizeofResource(module, r) / sizeof(WCHAR);
  // Each entry is a length word followed by that many characters without a terminator, so the step
  // to the next entry is the length plus one. An unused entry is a single zero word.
  for (int i = 0; i < id % 16 && p < end; ++i) p += *p + 1;
  // An empty entry counts as absent, and a length that runs past the block is refused before the
  // text is copied.
  if (p >= end || *p == 0 || p + 1 + *p > end) return false;
  out.assign(p + 1, *p);
  return true;
}

// Collects one language per call into the set whose address comes in param; returning TRUE keeps
// the enumeration going.
BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR param) {
  reinterpret_cast<std::set<WORD>*>(param)->insert(lang);
  return TRUE;
}

TEST(BkgrNames, EveryNameInEveryLanguage) {
  HMODULE dll = GetModuleHandleW(L"WxBkgr2.dll");
  const std::set<WORD> langs = {1030, 1031, 1033, 1036, 1040, 1041, 1043, 1044, 1053, 2052, 2070, 3082};
  // The names 540 to 653 fill string blocks 34 to 41; each block exists in exactly
  // the twelve languages.
  for (int block = 540 / 16 + 1; block <= 653 / 16 + 1; ++block) {
    std::set<WORD> found;
    EnumResourceLanguagesW(dll, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(block), AddLanguage,
                           reinterpret_cast<LONG_PTR>(&found));
    // Comparing whole sets reports a missing language as well as an additional one.
    EXPECT_EQ(found, langs) << "block " << block;
  }
  int names = 0;
  for (int id = 540; id <= 653; ++id) {
    std::wstring english;
    // Not every id in the range is in use; the total checked after the loop keeps skipped ids from
    // hiding lost names.
    if (!ReadString(dll, id, 1033, english)) continue;
    ++names;
    for (WORD lang : langs) {
      std::wstring s;
      EXPECT_TRUE(ReadString(dll, id, lang, s)) << id << " in " << lang;
      EXPECT_EQ(s, english) << id << " in " << lang;
    }
  }
  EXPECT_EQ(names, 64);
}

TEST(BkgrLayout, FlagsAndRectangles) {
  // Layout strings are found by theme id plus 1000 without the alias table, so 630 reads string
  // 1630 although it borrows the name and picture of 540. Flags 0x2110 combine BKGR_FLAG_SHEET,
  // BKGR_FLAG_VCENTER and BKGR_FLAG_HCENTER with orientation 0.
  struct {
    int theme, flags;
    int draw[4], inside[4];
  } cases[] = {
      {540, 0x0000, {-278, -45, 2273, 2616}, {0, 0, 1993, 1505}},
      {544, 0x0011, {-54, -113, 224, 3419}, {0, 0, 170, 3305}},
      {622, 0x2001, {-2098, -998, 3895, 2001}, {0, 0, 1757, 822}},
      {630, 0x0011, {-278, -60, 2273, 2602}, {0, 0, 1993, 1417}},  // own layout, not 540's
      {642, 0x0011, {-462, -1454, 1315, 7254}, {0, 0, 845, 5924}},
      {646, 0x2110, {-981, -981, 4765, 1644}, {0, 0, 655, 655}},  // not 645's
      {650, 0x1002, {0, 0, 340, 340}, {0, 0, 340, 340}},
      {653, 0x1002, {0, 0, 2891, 2891}, {0, 0, 2891, 2891}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    EXPECT_EQ(BkgrTheme_GetThemeFlag(c.theme), c.flags);
    int r[4] = {7, 7, 7, 7};
    ASSERT_TRUE(BkgrTheme_GetDrawRect(c.theme, r));
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>(c.draw, c.draw + 4));
    ASSERT_TRUE(BkgrTheme_GetInsideRect(c.theme, r));
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>(c.inside, c.inside + 4));
  }
  // Every inside rectangle starts at the origin and lies in the drawing rectangle.
  for (int theme : AllThemes()) {
    int d[4], i[4];
    ASSERT_TRUE(BkgrTheme_GetDrawRect(theme, d)) << theme;
    ASSERT_TRUE(BkgrTheme_GetInsideRect(theme, i)) << theme;
    EXPECT_TRUE(i[0] == 0 && i[1] == 0 && i[2] > 0 && i[3] > 0) << theme;
    EXPECT_TRUE(d[0] <= 0 && d[1] <= 0 && d[2] >= i[2] && d[3] >= i[3]) << theme;
  }
  // Unknown themes: flags 0, rectangles FALSE and untouched.
  for (int theme : {999, 0, -1, 1, 540 + 65536, INT_MAX, INT_MIN}) {
    // Ids of 0 or less are stopped before 1000 is added; otherwise -460 would reach string 540,
    // which is a name. 540 + 65536 gives 67076, beyond the 16-bit range, and INT_MAX turns
    // negative in the cast to int and is refused as well.
    SCOPED_TRACE(theme);
    EXPECT_EQ(BkgrTheme_GetThemeFlag(theme), 0);
    int r[4] = {7, 7, 7, 7};
    EXPECT_FALSE(BkgrTheme_GetDrawRect(theme, r));
    EXPECT_FALSE(BkgrTheme_GetInsideRect(theme, r));
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>(4, 7));
  }
  EXPECT_FALSE(BkgrTheme_GetDrawRect(540, nullptr));
  EXPECT_FALSE(BkgrTheme_GetInsideRect(540, nullptr));
}

TEST(BkgrLayout, ParserCases) {
  // Characters that are not hex digits are skipped without ending the number: "x1-2 g3" collects
  // 1, 2 and 3, and in "0x10" the x simply drops out. Eight F digits fill all 32 bits, which reads
  // as -1 in an int.
  struct {
    const char* field;
    int flags;
  } flags[] = {{"", 0},        {"0000", 0},        {"1002", 0x1002}, {"2110", 0x2110},
               {"aBc", 0xABC}, {"x1-2 g3", 0x123}, {"FFFFFFFF", -1}, {"0x10", 0x10}};
  for (const auto& c : flags) EXPECT_EQ(bkgr::ParseFlags(c.field), c.flags) << c.field;

  // A value ends at the first character that is not a digit, so "7x" is 7, and an empty field
  // counts as 0. Values too large stop at the limits of int, while the exact limits pass
  // unchanged. A fifth value is ignored.
  struct {
    const char* field;
    int rect[4];
  } rects[] = {
      {"0,0,340,340", {0, 0, 340, 340}},
      {" -278,\t+45 ,2273,2616", {-278, 45, 2273, 2616}},
      {"1,2", {1, 2, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"1,,3", {1, 0, 3, 0}},
      {"7x,8,", {7, 8, 0, 0}},
      {"1,2,3,4,5", {1, 2, 3, 4}},
      {"99999999999,-99999999999,2147483647,-2147483648", {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
  };
  for (const auto& c : rects) {
    // The 7s show that missing values are written as 0 and not left as they were.
    int r[4] = {7, 7, 7, 7};
    bkgr::ParseRect(c.field, r);
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>(c.rect, c.rect + 4)) << c.field;
  }

  // An empty text still has one field, the empty field 0, and two bars in a row enclose an empty
  // field. Asking past the last field or for a negative one fails.
  struct {
    const char* text;
    int field;
    const char* out;  // nullptr: no such field
  } fields[] = {{"1002|0,0,1,1|0,0,2,2", 0, "1002"},
                {"1002|0,0,1,1|0,0,2,2", 2, "0,0,2,2"},
                {"1002|0,0,1,1", 2, nullptr},
                {"a||c", 1, ""},
                {"", 0, ""},
                {"", 1, nullptr},
                {"a|b", -1, nullptr}};
  for (const auto& c : fields) {
    std::string out = "?";
    bool found = bkgr::GetField(c.text, c.field, out);
    EXPECT_EQ(found, c.out != nullptr) << c.text << " #" << c.field;
    if (c.out && found) {
      EXPECT_EQ(out, c.out) << c.text << " #" << c.field;
    }
  }
}

TEST(Cp932Tables, GeneralTableIsTheJapaneseOne) {
  // The assertion makes a run under another code page fail at once instead of comparing the wrong
  // table.
  ASSERT_EQ(GetACP(), 932u) << "needs ANSI code page 932 (run bkgrtheme_tests_cp932)";
  ASSERT_EQ(BkgrTheme_GetCount(0), 42);
  for (int i = 0; i < 42; ++i) EXPECT_EQ(BkgrTheme_GetThemeID(0, i), BkgrTheme_GetThemeID(2, i));
  EXPECT_EQ(BkgrTheme_GetThemeID(0, 42), 0);
  // The 19 rows before it are 540-545, 550-553 and 560-568.
  EXPECT_EQ(BkgrTheme_GetThemeIndex(0, 570), 19);
  EXPECT_EQ(BkgrTheme_GetThemeIndex(0, 596), -1);  // only in the general table of other systems
  EXPECT_EQ(BkgrTheme_GetSheetThemeID(0, 0), 540);
  EXPECT_EQ(BkgrTheme_GetCount(1), 22);  // only table 0 is replaced
  EXPECT_EQ(Text(642), "Binder 1-1/4\" - Spine");
}

TEST(Cp932Layout, DoubleByteCharactersStepAsOne) {
  // Lead bytes are judged by the ANSI code page of the process, so the expected values hold under
  // 932 only. The first literal is split because the hex escape would otherwise take in the 1 that
  // follows.
  ASSERT_EQ(GetACP(), 932u) << "needs ANSI code page 932 (run bkgrtheme_tests_cp932)";
  // 0x83 0x41 is one character whose trail byte looks like the hex digit "A".
  EXPECT_EQ(bkgr::ParseFlags("\x83\x41"
                             "1"),
            0x1);
  // 0x83 0x7C is one character whose trail byte looks like "|".
  std::string out;
  ASSERT_TRUE(bkgr::GetField("\x83\x7C|12", 1, out));
  EXPECT_EQ(out, "12");
  ASSERT_TRUE(bkgr::GetField("\x83\x7C|12", 0, out));
  EXPECT_EQ(out, "\x83\x7C");
  // A double-byte character that does not fit whole is left out.
  char buf[4];
  // Of the 4 bytes one is kept for the terminator; the first character takes 2 and the second
  // would need 4 of the remaining 3, so it is dropped whole.
  bkgr::CopyTruncated("\x83\x41\x83\x41", buf, sizeof buf);
  EXPECT_STREQ(buf, "\x83\x41");
}

TEST(BkgrBitmap, PicturesHaveTheirSizes) {
  // Aliased themes must show the size of the picture they borrow: 630 that of 540, 620 and 601
  // that of 600, 640 that of 596.
  struct {
    int theme, width, height;
  } sizes[] = {{540, 340, 355}, {630, 340, 355}, {620, 799, 400}, {601, 799, 400}, {640, 756, 639}, {646, 766, 350},
               {624, 545, 426}, {544, 37, 471},  {594, 65, 1163}, {641, 649, 505}, {644, 61, 411},  {617, 96, 288}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.theme);
    HBITMAP b = BkgrTheme_GetBitmap(s.theme, kTint);
    ASSERT_NE(b, nullptr);
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectW(b, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, s.width);
    EXPECT_EQ(bm.bmHeight, s.height);
    EXPECT_TRUE(BkgrTheme_DeleteBitmap(b));
  }
  // The low 16 bits of 600 + 65536 are 600, a picture that exists, so NULL here proves that the id
  // is refused and not cut down.
  for (int theme : {650, 651, 652, 653, 999, 0, -1, 600 + 65536, INT_MIN}) {
    EXPECT_EQ(BkgrTheme_GetBitmap(theme, kTint), nullptr) << theme;
  }
  EXPECT_FALSE(BkgrTheme_DeleteBitmap(nullptr));
}

// The magenta entry becomes the tint and nothing else changes. Also writes each
// tinted picture for the outside check against an independent decoder.
TEST(BkgrBitmap, MagentaEntryTakesTheColour) {
  // The result is ignored because the directory may be left from an earlier run; if it cannot be
  // created, WriteBmp24 fails below.
  CreateDirectoryA("bkgr_pictures", nullptr);
  for (int theme : AllThemes()) {
    if (!HasPicture(theme)) continue;
    SCOPED_TRACE(theme);
    // Replacing magenta by magenta leaves the palette as stored, which gives the reference picture
    // through the same path.
    Pixels stored = ThemePixels(theme, kMagenta);
    Pixels tinted = ThemePixels(theme, kTint);
    ASSERT_FALSE(stored.rgb.empty());
    ASSERT_EQ(tinted.width, stored.width);
    ASSERT_EQ(tinted.height, stored.height);
    // Mismatches are counted and reported once per theme, not once per pixel.
    size_t marked = 0, wrong = 0;
    for (size_t i = 0; i < stored.rgb.size(); ++i) {
      if (stored.rgb[i] == Rgb(kMagenta)) {
        ++marked;
        if (tinted.rgb[i] != Rgb(kTint)) ++wrong;
      } else if (tinted.rgb[i] != stored.rgb[i]) {
        ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u);
    // The binder spines have no magenta entry: the same for every colour.
    bool untinted = theme == 592 || theme == 593 || theme == 642 || theme == 643;
    if (untinted) {
      EXPECT_EQ(marked, 0u);
    } else {
      // Without a marked pixel the comparison above would pass even if no tinting took place.
      EXPECT_GT(marked, 0u);
    }
    EXPECT_TRUE(WriteBmp24("bkgr_pictures/theme_" + std::to_string(theme) + ".bmp", tinted));
  }
}

TEST(BkgrBitmap, TopByteOfTheColourIsIgnored) {
  for (int theme : {540, 624, 645}) {
    SCOPED_TRACE(theme);
    Pixels plain = ThemePixels(theme, kTint);
    // The tint is built from the three low bytes of the colour, so 0xAB in the top byte must not
    // change a pixel.
    Pixels high = ThemePixels(theme, kTint | 0xAB000000);
    ASSERT_FALSE(plain.rgb.empty());
    EXPECT_TRUE(plain.rgb == high.rgb);
  }
}

TEST(BkgrBitmap, FixturePictures) {
  // The fixtures are resources of the test program itself. The exports look only in their own
  // library, so the builder is called directly.
  HMODULE self = GetModuleHandleW(nullptr);
  // 1 bit per pixel: monochrome and unchanged.
  HBITMAP mono = bkgr::BuildThemeBitmap(self, 101, kTint);
  ASSERT_NE(mono, nullptr);
  BITMAP bm = {};
  ASSERT_TRUE(GetObjectW(mono, sizeof bm, &bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 2);
  // This bitmap did not come from an export, so it is freed with DeleteObject.
  DeleteObject(mono);

  // A palette or header that runs past the resource is refused.
  EXPECT_EQ(bkgr::BuildThemeBitmap(self, 102, kTint), nullptr);
  EXPECT_EQ(bkgr::BuildThemeBitmap(self, 103, kTint), nullptr);
  EXPECT_EQ(bkgr::BuildThemeBitmap(self, 105, kTint), nullptr);  // absent

  // Two magenta entries: only the first one changes.
  HBITMAP two = bkgr::BuildThemeBitmap(self, 104, kTint);
  ASSERT_NE(two, nullptr);
  Pixels p = ReadPixels(two);
  DeleteObject(two);
  // The picture is 4 by 2 pixels; a failed read would give 0 and stop here before the loop indexes
  // rgb.
  ASSERT_EQ(p.rgb.size(), 8u);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(p.rgb[x], Rgb(kMagenta)) << x;   // top row: entry 2
    EXPECT_EQ(p.rgb[4 + x], Rgb(kTint)) << x;  // bottom row: entry 1
  }
}

}  // namespace
