// The media list (driver papers through the name tables, measuring by
// escapes, lookups) and the page block's driver round trip.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/printing/PrinterInfo.h"
#include "editor/printing/tests/FakeDriverSupport.h"
#include "editor/printing/tests/PrinterTestSupport.h"

namespace {

FakePaper NamedPaper(WORD id, const char* name, int w01, int l01) {
  FakePaper p;
  p.wId = id;
  p.strName = name;
  p.size = POINT{w01, l01};
  // 300 dpi physical size, 12-dot offsets.
  p.phys = POINT{DotsFromTenthMmAt(w01, 300), DotsFromTenthMmAt(l01, 300)};
  p.offset = POINT{12, 10 + id % 7};
  return p;
}

// A record bound to a scripted roll-label printer, as the spooler read left it.
void BindRecord(CPrinterInfo& rec, CFakePrinterDriver& driver, DWORD dwModelCode, BYTE bMini) {
  FakePrinter p("Roll", "Dorvane RK-220");
  p.papers.push_back(NamedPaper(300, "62mm x 29mm", 620, 290));
  p.papers.push_back(NamedPaper(301, "12mm Dia", 120, 120));
  p.papers.push_back(NamedPaper(302, "58mm Dia", 580, 580));
  p.papers.push_back(NamedPaper(303, "62mm|2-3/7\"", 620, 1000));
  p.papers.push_back(NamedPaper(304, "Custom Roll", 500, 1000));
  driver.Add(p);
  strcpy(rec.m_szPrinterName, "Roll");
  strcpy(rec.m_szDisplayName, "Roll");
  strcpy(rec.m_szDriverName, "Dorvane RK-220");
  std::vector<BYTE> dm = MakeDevMode(p.dm, p.priv);
  rec.m_dwDevModeSize = (DWORD)dm.size();
  rec.m_pDevMode = (DEVMODEA*)calloc(1, dm.size());
  memcpy(rec.m_pDevMode, dm.data(), dm.size());
  rec.m_dwState = 1;
  rec.m_dwDevModeFields = p.dwFields;
  rec.m_ptResolution = POINT{300, 300};
  rec.m_model.dwModelCode = dwModelCode;
  rec.m_bMiniDriverType = bMini;
}

}  // namespace

TEST(MediaList, DriverPapersThroughTheNameTables) {
  CFakePrinterDriver driver;
  CPrinterInfo rec;
  BindRecord(rec, driver, 0x4F30, 2);
  ASSERT_EQ(1, rec.ReadDriverMedia(TRUE));
  ASSERT_EQ(5u, rec.m_media.size());
  struct {
    const char *metric, *inch;
    WORD wId;
    DWORD dwFlags;
  } want[] = {
      {"62mm x 29mm", "2-3/7\" x 1-1/7\"", 274, 0x10},
      {"12mm Dia", "1/2\" Dia", 362, 0x210},
      {"58mm Dia", "2-1/3\" Dia", 273, 0x1610},
      {"62mm", "2-3/7\"", 259, 0},  // split at "|", then found in the continuous table
      {"Custom Roll", "Custom Roll", 304, 0x100},
  };
  for (size_t i = 0; i < 5; i++) {
    const PRINTER_MEDIA& m = rec.m_media[i];
    EXPECT_STREQ(want[i].metric, m.szMetricName) << i;
    EXPECT_STREQ(want[i].inch, m.szInchName) << i;
    EXPECT_EQ(want[i].wId, m.wId) << i;
    EXPECT_EQ(want[i].dwFlags, m.dwFlags) << i;
    EXPECT_EQ(300 + i, m.wDriverPaper) << i;
  }
  RECT rc = rec.m_media[2].rcShape;
  EXPECT_EQ(232, rc.left);
  EXPECT_EQ(232, rc.bottom);
  // Measured through the escapes on an information context.
  EXPECT_EQ(DotsFromTenthMmAt(620, 300), rec.m_media[0].nWidth);
  EXPECT_EQ(12, rec.m_media[0].nSideMargin);
  EXPECT_EQ(rec.m_media[0].nWidth - 24, rec.m_media[0].nPrintableWidth);
  EXPECT_EQ(10, rec.m_rcSmallestOffsets.top);  // the smallest end offset over all media
  EXPECT_EQ(5 + 1, driver.m_nCreateIC);        // one per medium and the final check
}

TEST(MediaList, TablesByModelKind) {
  CPrinterInfo rec;
  struct {
    DWORD dwCode;
    const char* metric;
    const char* inch;
    int nKind;
    WORD wId;
  } cases[] = {
      {0x4E30, "12mm", "", 1, 259},     // tape table
      {0x4F30, "12mm", "", 1, 257},     // roll-label continuous table
      {0x3132, "A6", "", 2, 70},        // paper table, metric name only
      {0x3132, "", "A6", 0, 0},         // the paper table never compares inch names
      {0x4131, "whatever", "", 10, 0},  // other kinds: die-cut, id unchanged
  };
  for (const auto& c : cases) {
    char m[50], n[50];
    strcpy(m, c.metric);
    strcpy(n, c.inch);
    WORD wId = 0;
    EXPECT_EQ(c.nKind, rec.LookupMedia(c.dwCode, m, n, &wId)) << c.metric;
    EXPECT_EQ(c.wId, wId) << c.metric;
  }
  char m[50] = "x";
  EXPECT_EQ(0, rec.LookupMedia(0x4E30, m, NULL, NULL));
}

TEST(MediaList, LookupsAndResolutionGuess) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  AddTestMedia(p, 257, 42, 709, 0);  // 6 mm tape
  AddTestMedia(p, 258, 64, 709, 0);
  AddTestMedia(p, 260, 128, 709, 0);  // 18 mm
  AddTestMedia(p, 274, 400, 300, MEDIA_DIE_CUT);
  // Three lanes of 6 mm tape: one 18 mm tape.
  EXPECT_EQ(260, p->FindMediaCopy(257, 3).wId);
  EXPECT_EQ(257, p->FindMediaCopy(999, 1).wId);  // nothing: the first medium
  PRINTER_MEDIA m;
  EXPECT_EQ(0, p->FindNearestMedia(500, 0, 0, 1, &m, 0));  // wider than every medium
  EXPECT_EQ(1, p->FindNearestMedia(60, 0, 0, 1, &m, 0));
  EXPECT_EQ(258, m.wId);
  EXPECT_EQ(1, p->FindNearestMedia(390, 310, 0, 2, &m, 0));  // die-cut: both sizes count
  EXPECT_EQ(274, m.wId);
  EXPECT_EQ(0, p->FindMediaRecord(5).wId);
  EXPECT_EQ(274, p->FindMediaIdBySize(400, 300));

  // 42 dots over 5.9 mm without listed resolutions: 180 dpi.
  p->m_resolutions.clear();
  p->m_media[0].nWidthTenthMm = 59;
  p->m_media[0].nLengthTenthMm = 1000;
  p->m_media[0].nLength = 709;
  p->GuessResolution();
  EXPECT_EQ(180, p->m_ptResolution.x);
  EXPECT_EQ(180, p->m_ptResolution.y);
  delete p;

  CPrinterInfo empty;
  BOOL bThrown = FALSE;
  try {
    empty.FindMediaCopy(257, 1);
  } catch (CInvalidArgException* e) {
    bThrown = TRUE;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
}

TEST(MediaList, SpecialTapeSuffix) {
  char sz[64] = "Tape 410";
  AddSpecialTapeSuffix(sz, sizeof(sz));
  EXPECT_STREQ("Tape 410(Special Tape)", sz);
  AddSpecialTapeSuffix(sz, sizeof(sz));  // once only
  EXPECT_TRUE(HasSpecialTapeSuffix(sz));
  RemoveSpecialTapeSuffix(sz);
  EXPECT_STREQ("Tape 410", sz);
  char small[12] = "Tape 410";
  AddSpecialTapeSuffix(small, sizeof(small));  // no room: left whole
  EXPECT_STREQ("Tape 410", small);
}

// The page block through the driver: the mask is ANDed with the sheet
// features, a reset to the same length of print kind 1 does nothing.
TEST(PrinterPage, ApplyThroughTheDriver) {
  CFakePrinterDriver driver;
  CPrinterInfo rec;
  BindRecord(rec, driver, 0, 0);
  ASSERT_EQ(1, rec.ReadDriverMedia(FALSE));
  rec.m_model.wSheetFeatures = 0x9;  // medium and margins only
  rec.m_model.dwFeatures = 0x51;
  rec.RebuildPage();
  PRINTER_PAGE b = rec.m_page;
  b.wMediaId = 304;
  b.nWidth = 1;
  b.nLength = 2;
  b.wOrientation = 1;
  ASSERT_EQ(1, rec.ApplyPage(PAGE_CHANGE_MEDIA | PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH | PAGE_CHANGE_ORIENTATION, &b));
  EXPECT_EQ(304, b.wMediaId);
  EXPECT_EQ(rec.FindMedia(304)->nWidth, b.nWidth);  // the medium fixes the size
  EXPECT_EQ(rec.FindMedia(304)->nLength, b.nLength);
  EXPECT_EQ(2, b.wOrientation);  // orientation is not a sheet feature here
  const DEVMODEA* pIn = (const DEVMODEA*)driver.Find("Roll")->lastIn.data();
  EXPECT_EQ(304, pIn->dmPaperSize);
  EXPECT_FALSE(pIn->dmFields & DM_PAPERWIDTH);

  HDC hDC = rec.CreateDC();
  ASSERT_NE(nullptr, hDC);
  EXPECT_EQ(nullptr, rec.ResetDC(hDC, rec.m_page.nLength, 1));
  EXPECT_EQ(0, driver.m_nResetDC);
  EXPECT_EQ(hDC, rec.ResetDC(hDC, rec.m_page.nLength, 2));
  EXPECT_EQ(1u, rec.m_dwDCReset);
}

TEST(PrinterPage, BlockIsPacked) {
  PRINTER_PAGE page;
  memset(&page, 0, sizeof(page));
  page.dwReserved = 0x11223344;
  const BYTE* p = (const BYTE*)&page;
  EXPECT_EQ(0x44, p[82]);
  EXPECT_EQ(92u, sizeof(page));
}
