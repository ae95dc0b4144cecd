// The printer record's page block, copies, option pairing and the printer
// list's lookups and per-printer profile values.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/printing/PrintSettings.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"

// Both refusals have to come before the record is changed: the display name and the setup state
// 0x11 are still the ones it had when it was made.
TEST(PrinterRecord, EmptyNameIsRefusedWithoutTouchingTheRecord) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  EXPECT_EQ(0, p->SetPrinter("", 0));
  EXPECT_EQ(0, p->SetPrinter(NULL, 0));
  EXPECT_STREQ("Test Label Printer", p->m_szDisplayName);
  EXPECT_EQ(0x11u, p->m_dwSetupState);
  delete p;
}

TEST(PrinterRecord, NameCopiesAreBounded) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  char sz[5];
  // The fill leaves no zero byte that could pass for the terminator GetPrinterName has to write.
  memset(sz, 'x', sizeof(sz));
  // The size includes the terminator, so five bytes hold "Test" and the zero; a name cut short
  // still answers 1.
  EXPECT_EQ(1, p->GetPrinterName(sz, sizeof(sz)));
  EXPECT_STREQ("Test", sz);
  // State 0 makes the getters refuse: the buffer is emptied, so the "Test" of the call before does
  // not linger, and no DEVMODE is handed out.
  p->m_dwState = 0;
  EXPECT_EQ(0, p->GetPrinterName(sz, sizeof(sz)));
  EXPECT_STREQ("", sz);
  EXPECT_EQ(nullptr, p->GetDevMode());
  delete p;
}

TEST(PrinterRecord, SetCopiesFollowsLimitAndFeature) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  struct {
    WORD wLimit;
    DWORD dwFeatures;
    int n;
    int nExpected;
  } cases[] = {
      {5, 0x00, 2, 0},                   // no copies feature: only 1
      {5, 0x00, 1, 1}, {0, 0x20, 1, 0},  // a driver without copies refuses even 1
      {5, 0x20, 5, 1}, {5, 0x20, 6, 0}, {5, 0x20, 0, 0},
  };
  // With feature bit 0x20 the count may run from 1 up to and including the limit: at limit 5, 5 is
  // taken while 6 and 0 are refused.
  for (const auto& c : cases) {
    p->m_model.wCopiesLimit = c.wLimit;
    p->m_model.dwFeatures = c.dwFeatures;
    EXPECT_EQ(c.nExpected, p->SetCopies(c.n)) << c.wLimit << " " << c.n;
  }
  delete p;
}

TEST(PrinterRecord, OptionWordPairsBit400WithBit4000000) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  // Bit 0x4000000 is the inverse of the stored bit 0x400 and takes its place in what callers see,
  // so capabilities 0x4000403 read as 0x4000003. A record without the 0x4000000 capability reads
  // 0x400 directly, as the profile test below does with 0x0C08.
  p->m_dwCapabilities = 0x4000400 | 0x3;
  p->m_dwOptions = 0x1;  // stored 0x400 clear
  EXPECT_EQ(0x4000001u, p->GetOptionFlags());
  EXPECT_EQ(0x3u | 0x4000000u, p->GetCapabilityFlags());
  p->SetOptionFlags(0x4000002);  // paired bit set: stored 0x400 clear
  EXPECT_EQ(0x2u, p->m_dwOptions);
  p->SetOptionFlags(0x2);  // paired bit clear: stored 0x400 set
  EXPECT_EQ(0x402u, p->m_dwOptions);
  // The stored 0x402 reads back as 0x2: the set 0x400 shows itself only by the missing paired bit.
  EXPECT_EQ(0x2u, p->GetOptionFlags());
  delete p;
}

TEST(PrinterRecord, ApplyPageMediumFixesTheSize) {
  TestPrinterSpec spec;
  spec.wSheetFeatures = 0x9;  // medium and margins only
  spec.dwFeatures = 0;
  CPrinterInfo* p = MakeTestPrinter(spec);
  AddTestMedia(p, 7, 400, 500, MEDIA_DIE_CUT, 10, 12);
  PRINTER_PAGE b;
  // A zeroed block makes sure that the margins and flags checked below were written back by
  // ApplyPage.
  memset(&b, 0, sizeof(b));
  b.wMediaId = 7;
  b.nWidth = 999;
  b.nLength = 888;
  b.nLaneFilter = 1;
  // The width and length bits are passed, but the sheet features do not allow them, so 999 and 888
  // give way to the medium's 400 x 500.
  EXPECT_NE(0, p->ApplyPage(PAGE_CHANGE_MEDIA | PAGE_CHANGE_WIDTH | PAGE_CHANGE_LENGTH, &b));
  EXPECT_EQ(7, b.wMediaId);
  EXPECT_EQ(400, b.nWidth);
  EXPECT_EQ(500, b.nLength);
  // rcPrintable holds a margin for each side, not coordinates: bottom is 12 on a medium 500 dots
  // long.
  EXPECT_EQ(10, b.rcPrintable.left);
  EXPECT_EQ(12, b.rcPrintable.bottom);
  EXPECT_EQ((DWORD)MEDIA_DIE_CUT, b.dwMediaFlags);
  delete p;
}

TEST(PrinterRecord, ValidatedApplyClampsLengthAndSplitsMarginShortfall) {
  TestPrinterSpec spec;
  spec.nMinLengthDots = 100;
  spec.nLengthDots = 70;
  CPrinterInfo* p = MakeTestPrinter(spec);
  // Margins 40 + 40 on a page 70 dots long: 14 short, 7 off each.
  PRINTER_PAGE b = p->m_page;
  b.rcMargins = RECT{0, 40, 0, 40};
  EXPECT_NE(0, p->ApplyPage(PAGE_CHANGE_MARGINS, &b));
  // 33 + 33 leaves 4 of the 70 dots to print on; the shortfall is 80 + 4 - 70 = 14. The margin
  // change works with the length of 70 as it stands, although the minimum is 100.
  EXPECT_EQ(33, b.rcMargins.top);
  EXPECT_EQ(33, b.rcMargins.bottom);
  // A length below the minimum is raised to it.
  b.nLength = 20;
  EXPECT_NE(0, p->ApplyPage(PAGE_CHANGE_LENGTH, &b));
  EXPECT_EQ(100, b.nLength);
  // An orientation other than 1 or 2 is refused and the block restored.
  b.wOrientation = 7;
  b.nWidth = 5;
  EXPECT_EQ(0, p->ApplyPage(PAGE_CHANGE_ORIENTATION, &b));
  // A refused call overwrites the caller's whole block with the record's page, so the width of 5
  // is gone too, though its bit was not in the mask.
  EXPECT_EQ(2, b.wOrientation);
  EXPECT_EQ(spec.nWidthDots, b.nWidth);
  delete p;
}

TEST(PrinterRecord, SetResolutionScalesThePage) {
  TestPrinterSpec spec;
  spec.nResolution = 180;
  CPrinterInfo* p = MakeTestPrinter(spec);
  POINT r360 = {360, 360};
  p->m_resolutions.push_back(r360);
  p->m_page.rcMargins = RECT{3, 4, 5, 6};
  // Only a listed resolution is accepted; 300 is not in m_resolutions.
  EXPECT_EQ(0, p->SetResolution(300, 300));
  // Going from 180 to 360 dpi doubles the page size and the margins with it: left 3 becomes 6,
  // bottom 6 becomes 12.
  EXPECT_EQ(1, p->SetResolution(360, 360));
  EXPECT_EQ(2 * spec.nWidthDots, p->m_page.nWidth);
  EXPECT_EQ(2 * spec.nLengthDots, p->m_page.nLength);
  EXPECT_EQ(6, p->m_page.rcMargins.left);
  EXPECT_EQ(12, p->m_page.rcMargins.bottom);
  int x = 0, y = 0;
  p->GetResolution(&x, &y);
  EXPECT_EQ(360, x);
  delete p;
}

TEST(PrinterRecord, ModelCodeRule) {
  EXPECT_EQ(0x5034u, NormalizeModelCode(0x5030));  // 'P','0' -> 'P','4'
  // A low byte of '0' is not enough for the change: with 'A' as the high byte the code stays as it
  // is.
  EXPECT_EQ(0x4130u, NormalizeModelCode(0x4130));
  EXPECT_EQ(0x5431u, NormalizeModelCode(0x5431));
}

TEST(PrinterRecord, CloneIsDeep) {
  CPrinterInfo* p = MakeTestPrinter(TestPrinterSpec());
  AddTestMedia(p, 3, 10, 20, 0);
  p->m_dwDevModeSize = sizeof(DEVMODEA);
  p->m_pDevMode = (DEVMODEA*)calloc(1, sizeof(DEVMODEA));
  p->m_pDevMode->dmCopies = 3;
  CPrinterInfo* q = p->Clone();
  ASSERT_NE(nullptr, q->m_pDevMode);
  EXPECT_NE(p->m_pDevMode, q->m_pDevMode);
  EXPECT_EQ(3, q->m_pDevMode->dmCopies);
  EXPECT_EQ(1, q->GetMediaCount());
  // The source goes first: a DEVMODE shared by both records would be gone by the next read.
  delete p;
  EXPECT_EQ(3, q->m_pDevMode->dmCopies);
  delete q;
}

TEST(PrinterList, CurrentKeyTexts) {
  CPrinterList list;
  CString s;
  // The key is made from the code alone, as four hex digits; the list holds no printer here. For
  // code 0 the flag decides between "0000" and a failure.
  list.m_dwCurrentCode = 0x4F30;
  EXPECT_TRUE(list.GetCurrentPrinterKey(s, TRUE));
  EXPECT_STREQ("4F30", s);
  list.m_dwCurrentCode = 0;
  EXPECT_TRUE(list.GetCurrentPrinterKey(s, TRUE));
  EXPECT_STREQ("0000", s);
  EXPECT_FALSE(list.GetCurrentPrinterKey(s, FALSE));
}

TEST(PrinterList, FindByNameOrCodeAndReuseRecords) {
  CPrinterList list;
  TestPrinterSpec a, b;
  b.name = "Second";
  b.dwModelCode = 0x5030;
  CPrinterInfo* pa = MakeTestPrinter(a);
  CPrinterInfo* pb = MakeTestPrinter(b);
  list.AddPrinter(pa);
  list.AddPrinter(pb);
  // A code other than 0 finds the record even when the name matches nothing; with code 0 the name
  // decides.
  EXPECT_EQ(pb, list.FindPrinter("whatever", 0x5030));
  EXPECT_EQ(pa, list.FindPrinter("Test Label Printer", 0));
  EXPECT_EQ(nullptr, list.FindPrinter("test label printer", 0));  // exact names
  // Asking again for a built printer answers the same record.
  EXPECT_EQ(pb, list.FindOrCreatePrinter("Second", 0));
  EXPECT_EQ(2, list.GetCount());
  // SetCurrent has to keep the name, the code and the record in step, as each is read separately.
  list.SetCurrent(pb);
  EXPECT_STREQ("Second", list.m_strCurrentName);
  EXPECT_EQ(0x5030u, list.GetCurrentCode());
  EXPECT_EQ(pb, list.GetCurrentPrinter());
}

class PrinterListProfile : public EdProfileTest {};

TEST_F(PrinterListProfile, SavedOptionWordAndAdjustmentRoundTrip) {
  TestPrinterSpec spec;
  spec.dwCapabilities = 0x0C08;
  {
    CPrinterList list;
    list.m_bKeepSettings = 1;
    // The value and the keep flag must be in place before AddPrinter, which reads the profile. The
    // first number is hex, the second an unsigned decimal that wraps: 4294967196 is 2^32 - 100, so
    // the adjustment is -100.
    PutString(HKEY_CURRENT_USER, UserKey("Settings\\Print"), "Test Label Printer", "c00,4294967196");
    CPrinterInfo* p = MakeTestPrinter(spec);
    p->m_dwOptions = 0x8;
    list.AddPrinter(p);
    // The stored word replaces the record's 0x8 instead of being added to it, though the
    // capabilities would allow that bit.
    EXPECT_EQ(0xC00u, p->GetOptionFlags());  // masked by the capability word
    EXPECT_EQ(-100, p->m_nLengthAdjust);
    p->m_dwOptions = 0x408;
    p->m_nLengthAdjust = -5;
    list.SavePrinterSettings();
  }
  EXPECT_EQ("408,4294967291", GetString(HKEY_CURRENT_USER, UserKey("Settings\\Print"), "Test Label Printer"));
  {
    // An empty value leaves the record's own option word.
    CPrinterList list;
    list.m_bKeepSettings = 1;
    PutString(HKEY_CURRENT_USER, UserKey("Settings\\Print"), "Test Label Printer", "");
    CPrinterInfo* p = MakeTestPrinter(spec);
    p->m_dwOptions = 0x8;
    list.AddPrinter(p);
    EXPECT_EQ(0x8u, p->m_dwOptions);
  }
}

// Loading the settings tells the printer list whether new labels take their
// size from the printer ("NewSize" non-zero); only then does it keep each
// printer's options in the profile.
TEST_F(PrinterListProfile, LoadedNewSizeDecidesWhetherTheListKeepsOptions) {
  CPrinterList* pList = GetPrinterList();
  DWORD dwOld = pList->m_bKeepSettings;
  struct Case {
    int nStored;  // -1: no value (the default 2)
    DWORD dwKeep;
  } cases[] = {{-1, 1}, {0, 0}, {1, 1}, {2, 1}, {0, 0}};
  // The case without a value has to run first, because the later ones leave "NewSize" in the
  // profile.
  for (const Case& c : cases) {
    if (c.nStored >= 0) {
      ASSERT_TRUE(AfxGetApp()->WriteProfileInt("Layout Settings", "NewSize", c.nStored));
    }
    // Starting from the opposite value makes a load that never sets the flag fail in every case.
    pList->m_bKeepSettings = !c.dwKeep;
    CAppSettings settings;
    settings.LoadAppSettings();
    EXPECT_EQ(c.dwKeep, pList->m_bKeepSettings) << "NewSize " << c.nStored;
  }
  // The list is shared with other tests, so its flag is put back.
  pList->m_bKeepSettings = dwOld;
}

// The path helpers' media folder and model key follow the printer list's
// current printer.
TEST(PrinterList, CurrentPrinterGivesMediaNameAndModelKey) {
  TestPrinterSpec spec;
  spec.dwModelCode = 0x4130;  // '0','A'
  spec.wSeriesKind = 0;
  {
    ScopedTestPrinter printer(spec);
    EXPECT_EQ(CString("Paper"), GetMediaFolderName());
    EXPECT_EQ(CString("4130"), GetCurrentModelKey());
  }
  spec.dwModelCode = 0x5030;  // '0','P'
  spec.wSeriesKind = 10;
  {
    ScopedTestPrinter printer(spec);
    EXPECT_EQ(CString("Stamp"), GetMediaFolderName());
    // The key shows the code as it is stored, 5030, and not the 5034 that NormalizeModelCode would
    // give.
    EXPECT_EQ(CString("5030"), GetCurrentModelKey());
  }
}
