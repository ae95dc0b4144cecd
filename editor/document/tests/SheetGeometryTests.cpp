// Sheet geometry against a printer record with scripted driver data: the
// defaults, margins, the SetValue answers, the read-back of an applied page,
// the stored sheet record and the profile defaults.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/ui/AppSettings.h"
#include "editor/document/LayoutSheet.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

// Drives a CLayoutSheet against test printer records and checks its margins, request answers,
// stored record and registry defaults. The sheet keeps its colours, theme, automatic length and
// band sizes in class statics, so the fixture holds a snapshot whose destructor puts them back,
// while SetUp writes known values for some of them. Tests create the ScopedTestPrinter before the
// sheet, because a new sheet binds to the current printer. StoreSheet and LoadSheet pass a sheet
// through an in-memory archive, and the Put helpers build the expected records by hand.
struct SheetStatics {
  COLORREF crPaper = CLayoutSheet::s_crPaper, crInk = CLayoutSheet::s_crInk;
  BOOL bShowTheme = CLayoutSheet::s_bShowTheme, bPreview = CLayoutSheet::s_bShowThemePreview;
  int nTheme = CLayoutSheet::s_nTheme;
  BOOL bAuto = CLayoutSheet::s_bAutoLength;
  DWORD dwDirect = CLayoutSheet::s_dwDirectPrint;
  BOOL bDraft = CLayoutSheet::s_bMonoDraft;
  int x = CLayoutSheet::s_nXBand, y = CLayoutSheet::s_nYBand;
  ~SheetStatics() {
    CLayoutSheet::s_crPaper = crPaper;
    CLayoutSheet::s_crInk = crInk;
    CLayoutSheet::s_bShowTheme = bShowTheme;
    CLayoutSheet::s_bShowThemePreview = bPreview;
    CLayoutSheet::s_nTheme = nTheme;
    CLayoutSheet::s_bAutoLength = bAuto;
    CLayoutSheet::s_dwDirectPrint = dwDirect;
    CLayoutSheet::s_bMonoDraft = bDraft;
    CLayoutSheet::s_nXBand = x;
    CLayoutSheet::s_nYBand = y;
  }
};

class SheetTest : public EdProfileTest {
 protected:
  // The band sizes, s_dwDirectPrint, s_bMonoDraft and the preview flag are not set here, so a test
  // that depends on one of them has to set it itself.
  void SetUp() override {
    EdProfileTest::SetUp();
    CLayoutSheet::s_bAutoLength = TRUE;
    CLayoutSheet::s_bShowTheme = TRUE;
    CLayoutSheet::s_crPaper = RGB(255, 255, 255);
    CLayoutSheet::s_crInk = 0;
    CLayoutSheet::s_nTheme = 0;
  }
  // Built with the fixture, before SetUp overwrites the statics, and destroyed after TearDown, so
  // the earlier values return even when a failed ASSERT leaves the test early.
  SheetStatics m_statics;
};

std::vector<BYTE> StoreSheet(CLayoutSheet& sheet) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    sheet.Serialize(ar);
    // CArchive buffers what it writes, so the file has its full length only after this flush; the
    // length and the bytes are read after it.
    ar.Close();
  }
  std::vector<BYTE> out((size_t)file.GetLength());
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), (UINT)out.size());
  return out;
}

// Loads bytes into the sheet; answers the archive exception's cause, or -1.
int LoadSheet(CLayoutSheet& sheet, const std::vector<BYTE>& bytes) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), (UINT)bytes.size());
  file.SeekToBegin();
  // The causes of CArchiveException start at 0, so -1 cannot be mistaken for one. Another
  // exception type is not caught here and would fail the test.
  int nCause = -1;
  try {
    CArchive ar(&file, CArchive::load);
    sheet.Serialize(ar);
    ar.Close();
  } catch (CArchiveException* e) {
    nCause = e->m_cause;
    // MFC exceptions are caught by pointer and must be freed with Delete, so the cause is copied
    // out first.
    e->Delete();
  }
  return nCause;
}

void PutWord(std::vector<BYTE>& v, WORD w) {
  v.push_back((BYTE)w);
  v.push_back((BYTE)(w >> 8));
}
// Low byte first, as CArchive writes a DWORD on Windows: 0x4130 becomes 30 41 00 00.
void PutDword(std::vector<BYTE>& v, DWORD d) {
  for (int i = 0; i < 4; i++) v.push_back((BYTE)(d >> (8 * i)));
}
// The archive form of a short CStringA: one length byte, then the text without its NUL. This holds
// for up to 254 bytes, since a length byte of 0xFF announces a longer form. "Test Label Printer"
// starts with 18, and an empty text is a single 0.
void PutBytesString(std::vector<BYTE>& v, const char* s) {
  v.push_back((BYTE)strlen(s));
  v.insert(v.end(), s, s + strlen(s));
}

}  // namespace

TEST_F(SheetTest, NewSheetDefaultsAndBinding) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  EXPECT_EQ(printer.Get(), sheet.GetPrinter());
  EXPECT_EQ(680, sheet.m_nWidth);
  EXPECT_EQ(1984, sheet.m_nLength);
  EXPECT_EQ(1, sheet.m_nCopies);
  EXPECT_EQ(2, sheet.m_wKind);
  EXPECT_EQ(0, sheet.m_bPortrait);
  EXPECT_EQ(1, sheet.m_bAutoLength);
  EXPECT_EQ(0, sheet.m_bInkPaper);  // capability 0x08: colour printer
  // A variable-length medium on a model that is no roll model: 2 mm / 0.5 mm.
  RECT rcExpected = {14, 57, 14, 57};
  // Sheet units are 1/720 inch: 2 mm is 56.7, so 57 at top and bottom, and 0.5 mm is 14.2, so 14
  // at left and right.
  EXPECT_TRUE(EqualRect(&rcExpected, &sheet.m_rcMargins));
  RECT rc;
  // The new sheet is landscape, so the page rectangle swaps the sizes: the length becomes its
  // width and the sheet's width its height.
  sheet.GetPageRect(&rc);
  EXPECT_EQ(1984, rc.right);
  EXPECT_EQ(680, rc.bottom);
}

TEST_F(SheetTest, WithoutPrinterEverythingAnswersEmpty) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  // The sheet was bound to the test printer on construction, so its sizes and margins are already
  // filled in; from here on the calls have to do without a printer.
  sheet.BindPrinter(NULL);
  RECT rcBefore = sheet.m_rcMargins, rc = {1, 1, 1, 1};
  EXPECT_FALSE(sheet.SetMargins(&rc));
  EXPECT_TRUE(EqualRect(&rcBefore, &sheet.m_rcMargins));
  EXPECT_EQ(0, sheet.GetPrintArea(SHEET_REQ_ALL));
  EXPECT_EQ(0, sheet.SetValue(512, 5, FALSE, NULL));
  POINT res;
  sheet.GetDeviceResolution(&res);
  EXPECT_EQ(720, res.x);
  EXPECT_EQ(720, res.y);
  EXPECT_EQ(0u, sheet.GetModelCode());
  EXPECT_EQ(0u, sheet.GetMediaFlags());
  EXPECT_EQ(0, sheet.FindMediaBySize(100, 100));
  EXPECT_EQ(-1, sheet.GetResolutionOption());
  // Starts non-empty, so the check below shows that the buffer is cleared and not just left alone.
  char sz[8] = "x";
  EXPECT_EQ(0, sheet.GetPrinterName(sz, sizeof(sz)));
  EXPECT_STREQ("", sz);
}

TEST_F(SheetTest, DefaultMarginsByModelAndMedium) {
  struct {
    const char* name;
    DWORD dwCode;
    WORD wKind;
    DWORD dwFeatures;
    DWORD dwAttributes;
    int nAlong, nAcross;
  } cases[] = {
      {"roll model 'P','0' tape", 0x5030, 0, 0x04, 0, 43, 43},
      {"roll model '4' tape", 0x4134, 4, 0x00, 0, 43, 43},
      {"'P','0' not a tape", 0x5030, 2, 0x04, 0, 57, 14},
      {"variable length", 0x4130, 2, 0x04, 0, 57, 14},
      {"fixed length", 0x4130, 2, 0x00, 0, 0, 0},
      {"die-cut medium", 0x4130, 2, 0x04, 0x10, 0, 0},
  };
  // 43 is 1.5 mm (42.5 units). A roll model on a tape kind (0 or 4) gets it on all sides, even
  // without feature 0x04, as the second row shows. The others get 57 and 14 if they have feature
  // 0x04, and 0 if not. Attribute 0x10 on the sheet's medium brings the margins to 0 although the
  // printer has that feature.
  for (const auto& c : cases) {
    TestPrinterSpec spec;
    spec.dwModelCode = c.dwCode;
    spec.wSeriesKind = c.wKind;
    spec.dwFeatures = c.dwFeatures;
    ScopedTestPrinter printer{spec};
    CLayoutSheet sheet;
    sheet.m_dwMediaAttributes = c.dwAttributes;
    // Four different values make an untouched side visible. The first flag covers top and bottom,
    // the second left and right, so left must still be 1 after the first call.
    SetRect(&sheet.m_rcMargins, 1, 2, 3, 4);
    sheet.SetDefaultMargins(TRUE, FALSE);
    EXPECT_EQ(c.nAlong, sheet.m_rcMargins.top) << c.name;
    EXPECT_EQ(c.nAlong, sheet.m_rcMargins.bottom) << c.name;
    EXPECT_EQ(1, sheet.m_rcMargins.left) << c.name;
    sheet.SetDefaultMargins(FALSE, TRUE);
    EXPECT_EQ(c.nAcross, sheet.m_rcMargins.left) << c.name;
    EXPECT_EQ(c.nAcross, sheet.m_rcMargins.right) << c.name;
  }
}

TEST_F(SheetTest, MarginsAreClampedBetweenInsetAndHalfTheUsableSize) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  // Left, top, right and bottom all differ, so a limit taken from the wrong side would give
  // another number.
  SetRect(&sheet.m_rcInset1, 10, 20, 12, 22);
  // Below the lower limit: left and right go to inset 1, never below 0.
  EXPECT_EQ(SHEET_REQ_MARGINS, sheet.SetValue(512, -5, FALSE, NULL));
  EXPECT_EQ(10, sheet.m_rcMargins.left);
  EXPECT_EQ(12, sheet.m_rcMargins.right);
  // Too large along the feed: (min(length, 7200) - max(20, 22)) / 2.
  EXPECT_EQ(SHEET_REQ_MARGINS, sheet.SetValue(4, 5000, FALSE, NULL));
  // The larger of the two insets counts for both sides: (1984 - 22) / 2 = 981, so top and bottom
  // stay equal although their insets are 20 and 22.
  EXPECT_EQ((1984 - 22) / 2, sheet.m_rcMargins.top);
  EXPECT_EQ((1984 - 22) / 2, sheet.m_rcMargins.bottom);
  sheet.m_nLength = 9000;
  // The length is now over the 7200 cap, so the limit is (7200 - 22) / 2 = 3589 and not the 4489
  // that the full 9000 would give.
  EXPECT_EQ(SHEET_REQ_MARGINS, sheet.SetValue(256, 5000, FALSE, NULL));
  EXPECT_EQ((7200 - 22) / 2, sheet.m_rcMargins.top);
  // Across: width divided by the labels side by side.
  sheet.m_nCopies = 2;
  sheet.SetValue(512, 1000, FALSE, NULL);
  // Two labels side by side leave 340 units each, so the limit is (340 - 12) / 2 = 164.
  EXPECT_EQ((680 / 2 - 12) / 2, sheet.m_rcMargins.left);
  // An unchanged value that needs no clamping answers 0.
  EXPECT_EQ(0, sheet.SetValue(4, (7200 - 22) / 2, FALSE, NULL));
  int nMin = 0, nMax = 0;
  sheet.GetMarginLimits(1, &nMin, &nMax);  // page top of a landscape sheet = sheet right
  EXPECT_EQ(12, nMin);
  EXPECT_EQ((680 / 2 - 12) / 2, nMax);
}

TEST_F(SheetTest, OrientationMapsMarginsToPageSides) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  // A different number per side shows where each one goes. In landscape the page's left, top,
  // right and bottom take the sheet's top, right, bottom and left, so a 100 x 100 page shrinks to
  // 2, 3, 100 - 4 and 100 - 1.
  SetRect(&sheet.m_rcMargins, 1, 2, 3, 4);
  RECT rcPage = {0, 0, 100, 100}, rc;
  // Landscape: the page's left is the sheet's top, its top the sheet's right.
  EXPECT_TRUE(sheet.DeflateByMargins(&rc, &rcPage));
  RECT rcLandscape = {2, 3, 96, 99};
  EXPECT_TRUE(EqualRect(&rcLandscape, &rc));
  // Page sides are numbered 0 left, 1 top, 2 right, 3 bottom. On this landscape sheet side 0 reads
  // the sheet's top margin and side 3 its left one.
  EXPECT_EQ(2, sheet.GetMarginAt(0));
  EXPECT_EQ(1, sheet.GetMarginAt(3));
  sheet.m_bPortrait = 1;
  EXPECT_TRUE(sheet.DeflateByMargins(&rc, &rcPage));
  RECT rcPortrait = {1, 2, 97, 96};
  EXPECT_TRUE(EqualRect(&rcPortrait, &rc));
  EXPECT_EQ(1, sheet.GetMarginAt(0));
  // No insets: unchanged, answer FALSE.
  EXPECT_FALSE(sheet.DeflateByInset4(&rc, &rcPage));
  EXPECT_TRUE(EqualRect(&rcPage, &rc));
}

TEST_F(SheetTest, SetValueAnswers) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  RECT rc = {0, 0, 1000, 500};
  // SetValue answers with SHEET_REQ_ flags, the kind GetPrintArea takes, so the numbers are sums
  // of bits: 542 is 512 + 16 + 8 + 4 + 2, and 30 is the same without 512. Id 1024 answers
  // differently for one label and for two side by side, and the unknown id 99 answers 0.
  struct {
    int nId;
    LONG_PTR nValue;
    int nCopies;
    int nExpected;
  } cases[] = {
      {1, 2000, 1, 542}, {2, 700, 1, 542},  {8, 1, 1, 542},   {16, 3, 1, 284}, {32, 1, 1, 542},
      {128, 3, 1, 29},   {1024, 0, 1, 542}, {1024, 0, 2, 30}, {99, 0, 1, 0},
  };
  for (const auto& c : cases) {
    // SetValue changes the sheet, so each case needs a fresh one; otherwise an earlier case could
    // alter a later answer.
    CLayoutSheet sheet;
    sheet.m_nCopies = c.nCopies;
    EXPECT_EQ(c.nExpected, sheet.SetValue(c.nId, c.nValue, FALSE, &rc)) << c.nId;
  }
  CLayoutSheet source, sheet;
  source.m_nWidth = 1234;
  // For id -1 the value is a pointer to another sheet, whose settings are copied into this one.
  EXPECT_EQ(31, sheet.SetValue(-1, (LONG_PTR)&source, FALSE, NULL));
  EXPECT_EQ(1234, sheet.m_nWidth);
  // 1024 on a landscape sheet: the rectangle's height is the width.
  sheet.m_bAutoLength = 1;
  sheet.SetValue(1024, 0, FALSE, &rc);
  EXPECT_EQ(500, sheet.m_nWidth);
  EXPECT_EQ(1000, sheet.m_nLength);
  EXPECT_EQ(0, sheet.m_bAutoLength);  // the length changed
  // 16 turns automatic length off and takes the medium.
  sheet.m_bAutoLength = 1;
  sheet.SetValue(16, 9, FALSE, NULL);
  EXPECT_EQ(0, sheet.m_bAutoLength);
  EXPECT_EQ(9, sheet.m_nMediaId);
}

TEST_F(SheetTest, ThemeIsResetWhenThemesAreHidden) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  // Hiding the themes does not touch a sheet by itself. The number stays until a SetValue call
  // with an id that resets it, as id 1 does below.
  CLayoutSheet::s_bShowTheme = FALSE;
  sheet.m_nTheme = 5;
  sheet.SetValue(4, 60, FALSE, NULL);  // margin ids keep it
  EXPECT_EQ(5, sheet.m_nTheme);
  sheet.SetValue(1, 2000, FALSE, NULL);
  EXPECT_EQ(0, sheet.m_nTheme);
}

TEST_F(SheetTest, ThemeLayoutChoosesOrientationByProportion) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  struct {
    int w, h, nChoice, nPortraitBefore, nPortraitAfter;
  } cases[] = {
      {100, 70, 3, 0, 0}, {100, 70, 3, 1, 1},  // ratio below 1.5: unchanged
      {100, 60, 3, 1, 0}, {60, 100, 3, 0, 1}, {100, 100, 1, 0, 1}, {60, 100, 0, 1, 0}, {60, 100, 2, 0, 0},
  };
  // Choice 3 goes by proportion: 100 x 70 is 1.43 and changes nothing, while 100 x 60 is 1.67 and
  // turns the sheet landscape, and 60 x 100 portrait. Choice 1 sets portrait and 0 landscape
  // whatever the shape, and 2 keeps what the sheet had.
  for (const auto& c : cases) {
    CLayoutSheet sheet;
    sheet.m_bPortrait = c.nPortraitBefore;
    BKGR_THEME_LAYOUT layout = {{0, 0, c.w, c.h}, c.nChoice, 0, 0};
    EXPECT_EQ(542, sheet.SetValue(2048, (LONG_PTR)&layout, FALSE, NULL));
    EXPECT_EQ(c.nPortraitAfter, sheet.m_bPortrait) << c.w << "x" << c.h << " choice " << c.nChoice;
    // The sheet's width lies across the feed, so it is the layout's width in portrait and its
    // height in landscape: 100 x 60 turned landscape gives 60.
    int nAcross = c.nPortraitAfter ? c.w : c.h;
    EXPECT_EQ(nAcross, sheet.m_nWidth);
  }
  // A sheet-bound layout takes the medium of that size; continuous turns on
  // automatic length and keeps it.
  TestPrinterSpec spec;
  CPrinterInfo* p = MakeTestPrinter(spec);
  AddTestMedia(p, 4, 50, 50, MEDIA_DIE_CUT);  // 100 x 100 layout units at 360 dpi
  // Takes over as current printer while the outer one still exists, so the sheet below binds to
  // the record with the die-cut medium. It is destroyed before the outer one.
  ScopedTestPrinter bound(p);
  CLayoutSheet sheet;
  // Turned off first, because a new sheet starts with automatic length on and the last check would
  // then prove nothing.
  sheet.m_bAutoLength = 0;
  BKGR_THEME_LAYOUT layout = {{0, 0, 100, 100}, 2, 0x1000, 0x2000};
  EXPECT_EQ(542 | 1, sheet.SetValue(2048, (LONG_PTR)&layout, FALSE, NULL));
  EXPECT_EQ(4, sheet.m_nMediaId);
  EXPECT_EQ(1, sheet.m_bAutoLength);
}

TEST_F(SheetTest, MediaBySizeAndAttributes) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  AddTestMedia(p, 1, 340, 500, MEDIA_FIXED_LENGTH);
  AddTestMedia(p, 2, 360, 520, MEDIA_DIE_CUT | 0x400);
  AddTestMedia(p, 3, 350, 500, MEDIA_DIE_CUT | MEDIA_UNKNOWN);  // skipped
  AddTestMedia(p, 5, 350, 500, 0);                              // no fixed size: skipped
  ScopedTestPrinter printer(p);
  CLayoutSheet sheet;
  sheet.m_bPortrait = 1;
  // Media sizes are in dots, two units each at 360 dpi, so medium 1 is 680 x 1000 and medium 2 is
  // 720 x 1040. Media 3 and 5 would fit 700 x 1000 exactly but are passed over, so the near match
  // 1 is the answer.
  EXPECT_EQ(1, sheet.FindMediaBySize(700, 1000));
  EXPECT_EQ(2, sheet.FindMediaBySize(720, 1040));
  EXPECT_EQ((DWORD)(MEDIA_DIE_CUT | 0x400), sheet.GetMediaAttributes(2));
  // An id the printer does not have answers 0, the same as a medium without attributes.
  EXPECT_EQ(0u, sheet.GetMediaAttributes(42));
}

TEST_F(SheetTest, PrintAreaReadsThePrinterBack) {
  TestPrinterSpec spec;
  spec.nResolution = 254;
  spec.nWidthDots = 103;  // 291.97 units: rounded 292, truncated 291
  spec.nLengthDots = 500;
  spec.rcPrintable = {2, 3, 4, 5};
  spec.dwFeatures = 0;  // fixed length: no automatic length
  ScopedTestPrinter printer{spec};
  CLayoutSheet sheet;
  // No request flags, so nothing is asked of the printer and the call just reads its page back
  // into the sheet.
  sheet.GetPrintArea(0);
  EXPECT_EQ(292, sheet.m_nWidth);
  // Dots become units by 720 / 254: 500 dots are 1417.3, and the insets of 2, 3, 4 and 5 dots are
  // 5.7, 8.5, 11.3 and 14.2, rounded to 6, 9, 11 and 14.
  EXPECT_EQ(1417, sheet.m_nLength);
  EXPECT_EQ(6, sheet.m_rcInset1.left);
  EXPECT_EQ(9, sheet.m_rcInset1.top);
  EXPECT_EQ(11 + 1, sheet.m_rcInset1.right);  // plus the rounding of the width
  EXPECT_EQ(14, sheet.m_rcInset1.bottom);
  EXPECT_EQ(0, sheet.m_bAutoLength);
  // Margins come back clamped to inset 1.
  EXPECT_EQ(12, sheet.m_rcMargins.right);
  EXPECT_EQ(14, sheet.m_rcMargins.bottom);
}

TEST_F(SheetTest, PrintAreaAppliesLengthAndOrientation) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  sheet.m_bAutoLength = 0;
  EXPECT_EQ(542, sheet.SetValue(1, 3000, FALSE, NULL));
  EXPECT_EQ(542, sheet.SetValue(32, 1, FALSE, NULL));
  EXPECT_NE(0, sheet.GetPrintArea(SHEET_REQ_ALL));
  // The sheet's 3000 units are 1500 dots at 360 dpi. GetPrintArea applies the pending length and
  // orientation to the printer's page and then reads them back, so both sides are checked.
  EXPECT_EQ(1500, printer.Get()->m_page.nLength);
  EXPECT_EQ(1, printer.Get()->m_page.wOrientation);
  EXPECT_EQ(3000, sheet.m_nLength);
  EXPECT_EQ(1, sheet.m_bPortrait);
  // Without read-back the sheet keeps its values.
  sheet.m_nLength = 4000;
  // The length still reaches the printer, 4000 units as 2000 dots, but the result is not copied
  // into the sheet.
  sheet.GetPrintArea(SHEET_REQ_NO_READBACK | SHEET_REQ_LENGTH);
  EXPECT_EQ(4000, sheet.m_nLength);
  EXPECT_EQ(2000, printer.Get()->m_page.nLength);
}

TEST_F(SheetTest, StoredRecordByteForByte) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  sheet.m_nMediaId = 0x102;
  sheet.m_nTheme = 7;
  sheet.m_bInkPaper = 1;
  sheet.m_crPaper = RGB(1, 2, 3);
  std::vector<BYTE> expected;
  // The record opens with its version, which the loader uses to choose the fields that follow;
  // then come the units per inch, the kind, width and length, and the margins as left, top, right,
  // bottom.
  PutWord(expected, 1);
  PutDword(expected, 720);
  PutWord(expected, 2);
  PutDword(expected, 680);
  PutDword(expected, 1984);
  PutDword(expected, 14);
  PutDword(expected, 57);
  PutDword(expected, 14);
  PutDword(expected, 57);
  // Bit 0x1 would be portrait, as the version 0 record in the next test shows; this sheet is
  // landscape, so it stays clear.
  PutWord(expected, 0x2 | 0x4);  // automatic length, ink/paper
  PutDword(expected, 0x030201);
  PutDword(expected, 0);
  PutWord(expected, 1);
  PutDword(expected, 0x102);
  PutDword(expected, 7);
  PutDword(expected, 0);
  PutDword(expected, 0);
  PutDword(expected, 0);
  // The model code and the name identify the printer the sheet was bound to when it was stored.
  PutDword(expected, 0x4130);
  PutBytesString(expected, "Test Label Printer");
  EXPECT_EQ(expected, StoreSheet(sheet));

  CLayoutSheet loaded;
  // Unbound first, so that the printer found afterwards can only come from loading.
  loaded.BindPrinter(NULL);
  ASSERT_EQ(-1, LoadSheet(loaded, expected));
  EXPECT_EQ(printer.Get(), loaded.GetPrinter());  // no document: the current printer
  EXPECT_EQ(0x102, loaded.m_nMediaId);
  EXPECT_EQ(7, loaded.m_nTheme);
  EXPECT_EQ(1, loaded.m_bInkPaper);
  EXPECT_EQ(RGB(1, 2, 3), loaded.m_crPaper);
  // Storing the loaded sheet must give the same bytes, which also covers the fields without a
  // check of their own above.
  EXPECT_EQ(expected, StoreSheet(loaded));
}

TEST_F(SheetTest, OlderAndBadRecords) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  // A version 0 record has no fields for copies, medium id or theme. Loading it sets the copies to
  // 1 and leaves the other two as they were, which is why the sheet gets values of its own before
  // the load.
  std::vector<BYTE> v0;
  PutWord(v0, 0);
  PutDword(v0, 720);
  PutWord(v0, 4);
  PutDword(v0, 500);
  PutDword(v0, 600);
  for (int i = 0; i < 4; i++) PutDword(v0, 10 + i);
  PutWord(v0, 1);  // portrait
  PutDword(v0, 0xFFFFFF);
  PutDword(v0, 0xFF);
  PutDword(v0, 0x12345678);  // ignored
  PutDword(v0, 0);
  PutBytesString(v0, "");
  CLayoutSheet sheet;
  sheet.m_nMediaId = 33;
  sheet.m_nTheme = 44;
  sheet.m_nCopies = 3;
  ASSERT_EQ(-1, LoadSheet(sheet, v0));
  EXPECT_EQ(4, sheet.m_wKind);
  EXPECT_EQ(500, sheet.m_nWidth);
  EXPECT_EQ(13, sheet.m_rcMargins.bottom);
  EXPECT_EQ(1, sheet.m_bPortrait);
  EXPECT_EQ(0, sheet.m_bAutoLength);
  EXPECT_EQ((COLORREF)0xFF, sheet.m_crInk);
  EXPECT_EQ(1, sheet.m_nCopies);
  EXPECT_EQ(33, sheet.m_nMediaId);  // kept
  EXPECT_EQ(44, sheet.m_nTheme);

  std::vector<BYTE> v2 = v0;
  // Changes the low byte of the version word, giving version 2, which is refused. Cause 5 is
  // CArchiveException::badIndex.
  v2[0] = 2;
  EXPECT_EQ(5, LoadSheet(sheet, v2));
  // 20 bytes reach just past the first margin: 2 + 4 + 2 + 4 + 4 for the fields before it, then 4.
  // The load must report the short record, whatever the cause.
  std::vector<BYTE> cut(v0.begin(), v0.begin() + 20);
  EXPECT_NE(-1, LoadSheet(sheet, cut));
}

TEST_F(SheetTest, ReservedRecordRoundTrip) {
  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    sheet.SerializeReserved(ar);
    ar.Close();
  }
  EXPECT_EQ(6u, (unsigned)file.GetLength());  // DWORD 0, count WORD 0
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  // Reading takes the same six bytes back. There is nothing to compare, but a reader that wanted
  // more would throw and fail the test.
  sheet.SerializeReserved(ar);
  ar.Close();
}

TEST_F(SheetTest, ProfileDefaultsAndSheetSize) {
  CLayoutSheet::s_crPaper = RGB(10, 20, 30);
  // Bit 0x4 is there to be dropped: saving stores 0x10000001, and loading returns that value, not
  // the one set here.
  CLayoutSheet::s_dwDirectPrint = 0x10000005;
  CLayoutSheet::s_nXBand = 2048;
  CLayoutSheet::s_bAutoLength = FALSE;
  CLayoutSheet::SaveSheetDefaults(NULL);
  EXPECT_EQ("10,20,30", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "MonoPaperColor"));
  HKEY h = NULL;
  DWORD dw = 0, cb = sizeof(dw);
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, UserKey("Settings\\Print").c_str(), 0, KEY_READ, &h));
  ::RegQueryValueExA(h, "DirectPrint", NULL, NULL, (BYTE*)&dw, &cb);
  ::RegCloseKey(h);
  EXPECT_EQ(0x10000001u, dw);

  // Overwritten so that the checks after the load see values from the registry and not those left
  // in the statics.
  CLayoutSheet::s_crPaper = 0;
  CLayoutSheet::s_nXBand = 1;
  CLayoutSheet::LoadSheetDefaults(NULL);
  EXPECT_EQ(RGB(10, 20, 30), CLayoutSheet::s_crPaper);
  EXPECT_EQ(2048, CLayoutSheet::s_nXBand);
  EXPECT_EQ(0x10000001u, CLayoutSheet::s_dwDirectPrint);

  ScopedTestPrinter printer{TestPrinterSpec()};
  CLayoutSheet sheet;
  // No SheetSize value has been written yet, so there is nothing to load and the answer is FALSE.
  EXPECT_FALSE(sheet.LoadSheetSize());
  PutString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "SheetSize", "1000,2000,1,0,20,30,40,50,0");
  // Set against the stored text, whose fourth number, 0, turns automatic length off again. The
  // last number is the copies: its 0 is raised to 1, which is why the saved text below ends in 1.
  CLayoutSheet::s_bAutoLength = TRUE;
  EXPECT_TRUE(sheet.LoadSheetSize());
  EXPECT_EQ(1000, sheet.m_nWidth);
  EXPECT_EQ(2000, sheet.m_nLength);
  EXPECT_EQ(1, sheet.m_bPortrait);
  EXPECT_EQ(1, sheet.m_nCopies);  // at least 1
  EXPECT_FALSE(CLayoutSheet::s_bAutoLength);
  // 1000 units are 500 dots at 360 dpi.
  EXPECT_EQ(500, printer.Get()->m_page.nWidth);  // applied to the printer
  sheet.SaveSheetSize();
  EXPECT_EQ("1000,2000,1,0,20,30,40,50,1", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "SheetSize"));
}

TEST_F(SheetTest, ResolutionOptionAndBandSize) {
  TestPrinterSpec spec;
  spec.dwFeatures = 0x10004;
  ScopedTestPrinter printer{spec};
  CLayoutSheet sheet;
  struct {
    DWORD dwDirect;
    int nExpected;
  } cases[] = {{0, 1}, {1, 1}, {0x10000000, 0}, {0x10000001, 1}};
  // The answer is 0 just where bit 0x10000000 is set and the lowest bit is clear; without the high
  // bit the lowest one makes no difference and the answer is 1.
  for (const auto& c : cases) {
    CLayoutSheet::s_dwDirectPrint = c.dwDirect;
    EXPECT_EQ(c.nExpected, sheet.GetResolutionOption()) << c.dwDirect;
  }
  // Taking feature 0x10000 from the record the sheet is bound to leaves no option to report, hence
  // -1 whatever s_dwDirectPrint holds.
  printer.Get()->m_model.dwFeatures = 0x4;
  EXPECT_EQ(-1, sheet.GetResolutionOption());

  CLayoutSheet::s_nXBand = 100;
  CLayoutSheet::s_nYBand = 50;
  SIZE sz;
  sheet.GetBandSize(&sz, FALSE);
  EXPECT_EQ(100, sz.cx);
  EXPECT_EQ(50, sz.cy);
  // TRUE asks for the enlarged band, four times the width here: 100 becomes 400. The portrait
  // sheet of kind 10 below doubles both sizes and swaps them instead.
  sheet.GetBandSize(&sz, TRUE);
  EXPECT_EQ(400, sz.cx);
  sheet.m_wKind = 10;
  sheet.m_bPortrait = 1;
  sheet.GetBandSize(&sz, TRUE);
  EXPECT_EQ(100, sz.cx);  // (YBand x 2, XBand x 2) on a portrait stamp
  EXPECT_EQ(200, sz.cy);
}

TEST_F(SheetTest, ModelPredicates) {
  struct {
    DWORD dwCode;
    WORD wKind;
    BOOL bRoll, bNotAG, bStamp5;
  } cases[] = {
      {0x5030, 0, TRUE, TRUE, FALSE},   {0x5330, 4, TRUE, TRUE, FALSE},  {0x5430, 0, FALSE, TRUE, FALSE},
      {0x4130, 0, FALSE, FALSE, FALSE}, {0x4734, 0, TRUE, FALSE, FALSE}, {0x3530, 10, FALSE, FALSE, TRUE},
  };
  // The code's low two bytes are characters, so 0x5030 is 'P','0'. On tape kinds 'P','0' and
  // 'S','0' are roll models and 'T','0' is not, while a second character '4' makes 'G','4' one
  // too. A first letter 'A' or 'G' clears bNotAG, and so does the non-tape kind 10.
  for (const auto& c : cases) {
    TestPrinterSpec spec;
    spec.dwModelCode = c.dwCode;
    spec.wSeriesKind = c.wKind;
    ScopedTestPrinter printer{spec};
    CLayoutSheet sheet;
    EXPECT_EQ(c.bRoll, sheet.IsRollModel()) << std::hex << c.dwCode;
    EXPECT_EQ(c.bNotAG, sheet.IsTapeModelNotAG()) << std::hex << c.dwCode;
    EXPECT_EQ(c.bStamp5, sheet.IsStampModel5()) << std::hex << c.dwCode;
  }
}

TEST_F(SheetTest, ApplicationSettingsCarryTheSheetDefaults) {
  PutString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "MonoInkColor", "0,0,255");
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, UserKey("Settings\\Print").c_str(), 0, NULL, 0,
                                             KEY_WRITE, NULL, &h, NULL));
  // Written straight to the registry, so the value of s_nYBand after loading shows that the
  // application settings read the sheet defaults too.
  DWORD dw = 640;
  ::RegSetValueExA(h, "YBand", 0, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
  ::RegCloseKey(h);
  CAppSettings settings;
  settings.LoadAppSettings();
  EXPECT_EQ(RGB(0, 0, 255), CLayoutSheet::s_crInk);
  EXPECT_EQ(640, CLayoutSheet::s_nYBand);
  CLayoutSheet::s_bAutoLength = FALSE;
  settings.SaveAppSettings();
  EXPECT_EQ("0,0,255", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "MonoInkColor"));
  // Starts at 7 so that a read that delivers nothing cannot pass for the stored 0.
  DWORD dwAuto = 7, cb = sizeof(dwAuto);
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, UserKey("Layout Settings").c_str(), 0, KEY_READ, &h));
  EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValueExA(h, "AutoLength", NULL, NULL, (BYTE*)&dwAuto, &cb));
  ::RegCloseKey(h);
  EXPECT_EQ(0u, dwAuto);
}

TEST_F(SheetTest, LoadedSheetBindsItsStoredPrinterOnlyForSpecialTape) {
  TestPrinterSpec a, b;
  b.name = "Tape Printer";
  // The plain code 0x5030 with bit 0x10000 added; the second half of the test takes that bit away
  // again.
  b.dwModelCode = 0x15030;  // special-tape mode
  CPrinterInfo* pa = MakeTestPrinter(a);
  ScopedTestPrinter current(pa);
  CPrinterInfo* pb = MakeTestPrinter(b);
  // The loader has to find the stored printer among the known ones, so it must be in the list; the
  // current printer remains the first one.
  GetPrinterList()->AddPrinter(pb);

  CLayoutSheet sheet;
  sheet.BindPrinter(pb);
  std::vector<BYTE> bytes = StoreSheet(sheet);
  CLayoutSheet loaded;
  ASSERT_EQ(-1, LoadSheet(loaded, bytes));
  EXPECT_EQ(pb, loaded.GetPrinter());

  pb->m_model.dwModelCode = 0x5030;  // plain code, clipboard-like archive: the current printer
  // Stored again because the record carries the model code; the earlier bytes still hold 0x15030.
  // The loaded sheet is still bound to the tape printer, so ending up on the current one shows
  // that loading binds it anew.
  bytes = StoreSheet(sheet);
  ASSERT_EQ(-1, LoadSheet(loaded, bytes));
  EXPECT_EQ(pa, loaded.GetPrinter());
}
