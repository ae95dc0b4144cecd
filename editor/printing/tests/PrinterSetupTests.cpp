// Setting a printer record up through a scripted driver: the capability
// library (the built DVWXMIF, bound through the registry as the drivers
// register it), the derived words, the resolution choice, the extents, the
// DEVMODE quirks and the driver-private option layouts.
#include <gtest/gtest.h>

#include <string.h>

#include "editor/printing/DriverData.h"
#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/tests/FakeDriverSupport.h"
#include "platform/framework/include/framework.h"

namespace {

int CountingHook(LPCTSTR, UINT, UINT nId, void* pCtx) {
  std::vector<UINT>* p = (std::vector<UINT>*)pCtx;
  p->push_back(nId);
  return IDOK;
}

FakePaper Paper(WORD id, const char* name, int w01, int l01, int wDots, int lDots, int side, int end) {
  FakePaper p;
  p.wId = id;
  p.strName = name;
  p.size = POINT{w01, l01};
  p.phys = POINT{wDots, lDots};
  p.offset = POINT{side, end};
  return p;
}

class PrinterSetup : public ::testing::Test {
 protected:
  void SetUp() override { m_pOldHook = AfxSetMessageBoxHook(CountingHook, &m_messages, &m_pOldCtx); }
  void TearDown() override { AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx); }
  // A printer on a driver of the given name with two tape papers.
  FakePrinter& AddPrinter(const char* pszName, const char* pszDriver) {
    FakePrinter p(pszName, pszDriver);
    p.dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
    p.dm.dmPaperSize = 258;
    p.dm.dmPrintQuality = 180;
    p.dm.dmYResolution = 180;
    p.papers.push_back(Paper(257, "6mm", 59, 1000, 42, 709, 5, 29));
    p.papers.push_back(Paper(258, "9mm", 90, 1000, 64, 709, 7, 29));
    p.priv.assign(64, 0);
    return m_driver.Add(p);
  }
  CFakePrinterDriver m_driver;
  std::vector<UINT> m_messages;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

}  // namespace

// The model flag word of the capability library gives the capability,
// feature and colour words; a printer without library takes the defaults.
TEST_F(PrinterSetup, ModelFlagWordsGiveTheDerivedWords) {
  AddPrinter("Tape 410", "Dorvane WX-410");      // flags 0x30911073
  AddPrinter("Tape 480", "Dorvane WX-480/481");  // flags 0x60B87077
  AddPrinter("Plain", "Some Office Driver");     // no library
  m_driver.RegisterDriverKey("Dorvane WX-410", "DVWXMIF.dll");
  m_driver.RegisterDriverKey("Dorvane WX-480/481", "DVWXMIF.dll");
  struct {
    const char* name;
    DWORD dwCode, dwFlags, dwCaps, dwFeatures, dwColors;
    WORD wSheet, wSeries;
    BYTE bMini;
  } cases[] = {
      {"Tape 410", 0x4E30, 0x30911073, 0x405, 0x10275, 1, 0x1F, 0, 1},
      {"Tape 480", 0x4830, 0x60B87077, 0x5, 0x677, 1, 0x1F, 0, 1},
      {"Plain", 0, 0, 0, 0x71, 2, 0x19, 2, 0},
  };
  for (const auto& c : cases) {
    CPrinterInfo rec;
    ASSERT_EQ(1, rec.SetPrinter(c.name, 0)) << c.name;
    const PRINTER_MODEL* pModel = rec.GetDriverExtra();
    ASSERT_NE(nullptr, pModel) << c.name;
    EXPECT_EQ(c.dwCode, pModel->dwModelCode) << c.name;
    EXPECT_EQ(c.dwFlags, rec.m_dwModelFlags) << c.name;
    EXPECT_EQ(c.dwCaps, rec.m_dwCapabilities) << c.name;
    EXPECT_EQ(c.dwFeatures, pModel->dwFeatures) << c.name;
    EXPECT_EQ(c.dwColors, pModel->dwColorCount) << c.name;
    EXPECT_EQ(c.wSheet, pModel->wSheetFeatures) << c.name;
    EXPECT_EQ(c.wSeries, pModel->wSeriesKind) << c.name;
    EXPECT_EQ(c.bMini, rec.m_bMiniDriverType) << c.name;
    EXPECT_TRUE(rec.IsSetUp());
    EXPECT_EQ(180, rec.m_ptResolution.x);
  }
  EXPECT_TRUE(m_messages.empty());
}

// A library whose file is not DVWXMI... is no mini-driver: its options live
// in layout A of the private data, read from the driver folder's "3" copy.
TEST_F(PrinterSetup, LayoutALibraryFromTheDriverFolderGivesOptionsAndMediaOptions) {
  FakePrinter& p = AddPrinter("Tape A", "Dorvane WX-410");
  p.priv = MakeLayoutA(0x3, 1);
  WORD wOpt = 7, wMedia = 258, wLen = 300;
  memcpy(&p.priv[30], &wOpt, 2);
  memcpy(&p.priv[30 + 130], &wMedia, 2);
  memcpy(&p.priv[30 + 132], &wLen, 2);
  ASSERT_TRUE(m_driver.CopyLibraryToDriverFolder("DVWXMIF.dll", "LBLCAPS.dll"));
  m_driver.RegisterDriverKey("Dorvane WX-410", "LBLCAPS.dll");
  CPrinterInfo rec;
  ASSERT_EQ(1, rec.SetPrinter("Tape A", 0));
  EXPECT_EQ(0, rec.m_bMiniDriverType);
  EXPECT_STREQ("LBLCAPS.dll", rec.m_szInfoDll);
  EXPECT_EQ('A', rec.GetPrivateLayout(FALSE));
  EXPECT_EQ(0x1u, rec.GetOptionFlags());  // 0x1 in the capability word, 0x2 not
  ASSERT_EQ(1u, rec.m_options.size());
  EXPECT_EQ(7, rec.m_options[0].wId);
  EXPECT_EQ(64, rec.m_options[0].wWidth);  // from the 9 mm medium
  EXPECT_EQ(0x11Fu, rec.GetDriverExtra()->wSheetFeatures);
}

// Names are compared exactly: a key that differs in case is no driver key;
// a library named in lower case is still the mini-driver library.
TEST_F(PrinterSetup, DriverKeysMatchExactlyAndLibraryNamesIgnoreCase) {
  char sz[260];
  m_driver.RegisterDriverKey("Dorvane WX-410", "dvwxmif.dll");
  EXPECT_EQ(0, FindDriverInfoDll("DORVANE WX-410", sz, sizeof(sz)));
  EXPECT_EQ(1, FindDriverInfoDll("Dorvane WX-410", sz, sizeof(sz)));
  EXPECT_STREQ("dvwxmif.dll", sz);
  CPrinterInfo rec;
  EXPECT_EQ(2, rec.GetMiniDriverType("Dorvane WX-410"));
  EXPECT_EQ(0, FindDriverInfoDll("Qux 1000", sz, sizeof(sz)));  // another maker's driver
  EXPECT_EQ(3, rec.GetMiniDriverType("Dorvane HN-999"));        // mobile printer without library
}

// An "Info Dll" value stored without a terminating zero is read bounded.
TEST_F(PrinterSetup, UnterminatedInfoDllIsReadBounded) {
  m_driver.RegisterDriverKey("Dorvane WX-410", NULL);
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                                           "SOFTWARE\\Dorvane Industries, Ltd.\\Wexly\\Driver\\3.0\\Dorvane WX-410", 0,
                                           KEY_WRITE, &h));
  ::RegSetValueExA(h, "Info Dll", 0, REG_SZ, (const BYTE*)"DVWXMIF.dllXYZ", 11);  // no terminator
  ::RegCloseKey(h);
  char sz[8];
  memset(sz, 'x', sizeof(sz));
  EXPECT_EQ(0, FindDriverInfoDll("Dorvane WX-410", sz, sizeof(sz)));  // too long for the buffer: no name
  EXPECT_STREQ("", sz);
  char szWide[260];
  EXPECT_EQ(1, FindDriverInfoDll("Dorvane WX-410", szWide, sizeof(szWide)));
  EXPECT_STREQ("DVWXMIF.dll", szWide);
}

// A library that is named but cannot be loaded tells the user (1311) and
// the record falls back to the driver's own media.
TEST_F(PrinterSetup, MissingLibraryShowsMessageAndUsesDefaults) {
  AddPrinter("Tape X", "Dorvane WX-410");
  m_driver.RegisterDriverKey("Dorvane WX-410", "NoSuchLibrary.dll");
  CPrinterInfo rec;
  ASSERT_EQ(1, rec.SetPrinter("Tape X", 0));
  ASSERT_EQ(1u, m_messages.size());
  EXPECT_EQ(0x51u | 0x20u, rec.GetDriverExtra()->dwFeatures);
  EXPECT_EQ(2u, rec.m_media.size());
}

// The choice by quality over 1 to 4 listed resolutions.
TEST_F(PrinterSetup, ResolutionChoiceByQuality) {
  const POINT r[4] = {{180, 180}, {360, 180}, {360, 360}, {720, 360}};
  struct {
    int nCount;
    short q;
    LONG x, y;
  } cases[] = {{1, -3, 180, 180}, {2, -3, 180, 180}, {3, -3, 0, 0},     {3, -2, 0, 0},     {4, -3, 360, 180},
               {4, -2, 360, 360}, {4, -4, 720, 360}, {3, -1, 180, 180}, {2, 300, 300, 300}};
  for (const auto& c : cases) {
    CFakePrinterDriver driver;
    FakePrinter p("Q", "Some Office Driver");
    p.dm.dmFields = DM_PRINTQUALITY;
    p.dm.dmPrintQuality = c.q;
    // Listed unsorted: the record sorts them by x times y.
    for (int i = c.nCount - 1; i >= 0; i--) p.resolutions.push_back(r[i]);
    driver.Add(p);
    CPrinterInfo rec;
    ASSERT_EQ(1, rec.SetPrinter("Q", 0));
    EXPECT_EQ(c.x, rec.m_ptResolution.x) << c.nCount << " " << c.q;
    EXPECT_EQ(c.y, rec.m_ptResolution.y) << c.nCount << " " << c.q;
  }
}

TEST_F(PrinterSetup, ExtentsAndSizeRange) {
  struct {
    DWORD dwMin, dwMax;
    LONG minX, minY, maxX, maxY;
  } cases[] = {
      {MAKELONG(60, 100), MAKELONG(620, 10000), 60, 100, 620, 10000},
      {0x7FFF7FFF, (DWORD)-1, 0, 0, 0, 0},
      {MAKELONG(0, 100), MAKELONG(0, 500), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CFakePrinterDriver driver;
    FakePrinter p("E", "Some Office Driver");
    p.dm.dmFields = DM_PRINTQUALITY;
    p.dm.dmPrintQuality = 254;
    p.dwMinExtent = c.dwMin;
    p.dwMaxExtent = c.dwMax;
    p.papers.push_back(Paper(9, "A4", 2100, 2970, 2100, 2970, 0, 0));
    driver.Add(p);
    CPrinterInfo rec;
    ASSERT_EQ(1, rec.SetPrinter("E", 0));
    EXPECT_EQ(c.minX, rec.m_ptMinExtent.x);
    EXPECT_EQ(c.minY, rec.m_ptMinExtent.y);
    EXPECT_EQ(c.maxX, rec.m_ptMaxExtent.x);
    EXPECT_EQ(c.maxY, rec.m_ptMaxExtent.y);
    if (c.minX != 0) {
      // 254 dpi: one dot per 0.1 mm; the minimum width grows by one.
      EXPECT_EQ(61, rec.m_rcSizeRange.left);
      EXPECT_EQ(100, rec.m_rcSizeRange.top);
      EXPECT_EQ(1, rec.GetDriverExtra()->bMinLength);
      EXPECT_EQ(100, rec.GetDriverExtra()->nMinLength);
    } else {
      // Missing extents come from the media list (A4 measured by the escapes).
      EXPECT_EQ(2100, rec.m_rcSizeRange.right);
      EXPECT_EQ(2970, rec.m_rcSizeRange.bottom);
      EXPECT_EQ(2100, rec.m_rcSizeRange.left);
    }
  }
}

// A mini-driver printer with mini-driver value 0: the maximum length is cut
// to 990 mm, a width of 59 goes to the driver as 60 and the WX-410 lengths
// grow by 42; a DEVMODE that does not mark the width passes unchanged.
TEST_F(PrinterSetup, MiniDriverQuirks) {
  FakePrinter& p = AddPrinter("Tape 410", "Dorvane WX-410");
  p.dwMaxExtent = MAKELONG(240, 12000);
  m_driver.RegisterDriverKey("Dorvane WX-410", "DVWXMIF.dll");
  CPrinterInfo rec;
  ASSERT_EQ(1, rec.SetPrinter("Tape 410", 0));
  EXPECT_EQ(9900 * 180 / 254, rec.m_rcSizeRange.bottom);

  std::vector<BYTE> dm(rec.m_dwDevModeSize);
  memcpy(dm.data(), rec.m_pDevMode, dm.size());
  DEVMODEA* d = (DEVMODEA*)dm.data();
  d->dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
  d->dmPaperWidth = 59;
  d->dmPaperLength = 500;
  ASSERT_TRUE(rec.ApplyDevMode(d));
  const DEVMODEA* pIn = (const DEVMODEA*)m_driver.Find("Tape 410")->lastIn.data();
  EXPECT_EQ(60, pIn->dmPaperWidth);
  EXPECT_EQ(542, pIn->dmPaperLength);
  EXPECT_EQ(59, d->dmPaperWidth);  // the caller's DEVMODE is left alone
  d->dmFields = DM_ORIENTATION;
  ASSERT_TRUE(rec.ApplyDevMode(d));
  pIn = (const DEVMODEA*)m_driver.Find("Tape 410")->lastIn.data();
  EXPECT_EQ(59, pIn->dmPaperWidth);
  // A driver that refuses keeps the previous DEVMODE.
  m_driver.Find("Tape 410")->nMergeAnswer = IDCANCEL;
  EXPECT_FALSE(rec.ApplyDevMode(d));
  m_driver.Find("Tape 410")->nMergeAnswer = -1;
  EXPECT_FALSE(rec.ApplyDevMode(d));
}

// The option word in the three private layouts: written and read back.
TEST_F(PrinterSetup, OptionBitsRoundTripInLayoutsABAndSignature) {
  struct {
    char layout;
    BYTE bMini;
    DWORD dwFlags, dwCaps, dwOptions, dwBack;
  } cases[] = {
      {'A', 0, 0x800000, 0x1C7, 0x185, 0x185},
      {'A', 0, 0x800000, 0x1C7, 0x042, 0x142},  // 0x100 follows the page's medium (not fixed-length)
      {'S', 2, 0x800000, 0xFFFF, 0x1234, 0x1234},
  };
  for (const auto& c : cases) {
    CPrinterInfo rec;
    std::vector<BYTE> priv = c.layout == 'A' ? MakeLayoutA(0, 0) : std::vector<BYTE>(2700, 0);
    if (c.layout == 'S') memcpy(&priv[100], "DorvaneWXM", 10);
    DEVMODEA pub;
    memset(&pub, 0, sizeof(pub));
    std::vector<BYTE> dm = MakeDevMode(pub, priv);
    rec.m_dwDevModeSize = (DWORD)dm.size();
    rec.m_pDevMode = (DEVMODEA*)calloc(1, dm.size());
    memcpy(rec.m_pDevMode, dm.data(), dm.size());
    rec.m_dwState = 1;
    rec.m_bMiniDriverType = c.bMini;
    rec.m_dwModelFlags = c.dwFlags;
    rec.m_dwCapabilities = c.dwCaps;
    rec.m_dwOptions = c.dwOptions;
    EXPECT_EQ(c.layout, rec.GetPrivateLayout(FALSE));
    rec.WritePrivateData();
    rec.m_dwOptions = 0;
    rec.ReadOptionWord();
    EXPECT_EQ(c.dwBack, rec.m_dwOptions) << c.layout << " " << std::hex << c.dwOptions;
  }
}

// Layout B writes bits 6 and 7 of the word at 89 (0x1 first, then 0x2 over
// it), bit 0 at 2650 and 0x28 at 80; it reads bits 6 and 7 of the byte at 107.
TEST_F(PrinterSetup, LayoutBOptionBytes) {
  CPrinterInfo rec;
  DEVMODEA pub;
  memset(&pub, 0, sizeof(pub));
  std::vector<BYTE> dm = MakeDevMode(pub, std::vector<BYTE>(2700, 0));
  rec.m_dwDevModeSize = (DWORD)dm.size();
  rec.m_pDevMode = (DEVMODEA*)calloc(1, dm.size());
  memcpy(rec.m_pDevMode, dm.data(), dm.size());
  rec.m_dwModelFlags = 0x80000;
  rec.m_dwCapabilities = 0x47;
  BYTE* priv = (BYTE*)rec.m_pDevMode + sizeof(DEVMODEA);
  struct {
    DWORD dwOptions;
    BYTE b89, b2650;
  } writes[] = {{0x1, 0x00, 0}, {0x2, 0x40, 0}, {0x4, 0x80, 0}, {0x46, 0xC0, 1}};
  for (const auto& w : writes) {
    rec.m_dwOptions = w.dwOptions;
    rec.WritePrivateData();
    EXPECT_EQ(w.b89, priv[89]) << w.dwOptions;
    EXPECT_EQ(w.b2650, priv[2650]) << w.dwOptions;
    EXPECT_EQ(0x28, priv[80]);
  }
  struct {
    BYTE b107;
    DWORD dwOptions;
  } reads[] = {{0x40, 0x3}, {0x80, 0x4}, {0xC0, 0x7}, {0x00, 0x0}};
  for (const auto& r : reads) {
    priv[107] = r.b107;
    rec.m_dwOptions = 0x40;
    rec.ReadOptionWord();
    EXPECT_EQ(r.dwOptions | 0x40, rec.m_dwOptions) << (int)r.b107;
  }
}

TEST_F(PrinterSetup, LayoutAValidityWord) {
  struct {
    WORD wFirst, wCount;
    BOOL bValid;
  } cases[] = {{30, 0, TRUE}, {31, 0, FALSE}, {3030, 0, TRUE}, {4530, 0, TRUE}, {330, 2, TRUE}, {330, 1, FALSE}};
  for (const auto& c : cases) {
    CPrinterInfo rec;
    std::vector<BYTE> priv(64, 0);
    memcpy(&priv[0], &c.wFirst, 2);
    memcpy(&priv[14], &c.wCount, 2);
    DEVMODEA pub;
    memset(&pub, 0, sizeof(pub));
    std::vector<BYTE> dm = MakeDevMode(pub, priv);
    rec.m_dwDevModeSize = (DWORD)dm.size();
    rec.m_pDevMode = (DEVMODEA*)calloc(1, dm.size());
    memcpy(rec.m_pDevMode, dm.data(), dm.size());
    EXPECT_EQ(c.bValid, rec.IsLayoutAValid()) << c.wFirst;
  }
}

// The band correction of 180 dpi tape printers by page width and offset.
TEST_F(PrinterSetup, BandCorrection) {
  FakePrinter& p = AddPrinter("Tape 460", "Dorvane WX-460");
  p.nPhysOffsetY = 5;
  CPrinterInfo rec;
  strcpy(rec.m_szPrinterName, "Tape 460");
  strcpy(rec.m_szDriverName, "Dorvane WX-460");
  rec.m_bMiniDriverType = 1;
  rec.m_model.dwModelCode = 0x4B30;
  rec.m_ptResolution = POINT{180, 180};
  rec.m_page.wOrientation = 2;
  HDC hIC = m_driver.CreateIC(NULL, "Tape 460", NULL, NULL);
  struct {
    int nWidth, nExpected;
  } cases[] = {{64, 4}, {128, 6}, {100, 0}};
  for (const auto& c : cases) {
    rec.m_page.nWidth = c.nWidth;
    EXPECT_EQ(c.nExpected, rec.GetBandCorrection(hIC).x) << c.nWidth;
  }
  rec.m_dwMiniDriverValue = 3;
  EXPECT_EQ(0, rec.GetBandCorrection(hIC).x);
}
