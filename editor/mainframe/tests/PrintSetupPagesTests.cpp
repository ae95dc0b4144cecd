// The print set-up sheet over a scripted driver with one label printer of the
// tape family (bound to the built DVWXMIF) and one office printer: the paper
// page that follows the chosen printer, the length typed or stepped, the
// automatic length after the driver's dialog, themes and media, tape
// detection and the default printers as the registry tool reads them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/app/tests/ProgramRunner.h"
#include "editor/document/LayoutSheet.h"
#include "editor/mainframe/PrintSetupPages.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/FakeDriverSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxmdamm/WxMdamm.h"
#include "platform/wxres42/resource.h"

namespace {

FakePrinter OfficePrinter(const char* pszName) {
  FakePrinter p(pszName, "Some Office Driver");
  p.dm.dmFields |= DM_PAPERSIZE;
  p.dm.dmPaperSize = 9;
  p.dm.dmPrintQuality = p.dm.dmYResolution = 300;
  FakePaper a4 = {9, "A4", {2100, 2970}, {2480, 3508}, {50, 50}};
  p.papers.push_back(a4);
  return p;
}

int RecordBoxes(LPCTSTR, UINT, UINT nId, void* pCtx) {
  ((std::vector<UINT>*)pCtx)->push_back(nId);
  return IDOK;
}

// "reg query <key> /v <value>" as Wine's reg.exe prints a REG_SZ value.
std::string RegQueryValue(const std::string& key, const char* pszValue) {
  ProgramResult r = RunProgram("reg.exe query \"" + key + "\" /v " + pszValue, 30000);
  if (!r.bFinished || r.dwExitCode != 0) return "<missing>";
  size_t pos = r.output.find("REG_SZ");
  if (pos == std::string::npos) return "<missing>";
  pos += 6;
  while (pos < r.output.size() && r.output[pos] == ' ') pos++;
  size_t end = r.output.find_first_of("\r\n", pos);
  return r.output.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

std::string Caption(CWnd* pWnd) {
  char sz[128] = "";
  if (pWnd != NULL && pWnd->m_hWnd != NULL) ::GetWindowTextA(pWnd->m_hWnd, sz, sizeof(sz));
  return sz;
}

class PrintSetup : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pOldHook = AfxSetMessageBoxHook(RecordBoxes, &m_boxes, &m_pOldCtx);
    SetOsKindOverride(OS_KIND_NT, 1);
    GetPrinterList()->RemoveAll();
    m_driver.Add(TapePrinter62("Tape 410", "Dorvane WX-410"));
    m_driver.RegisterDriverKey("Dorvane WX-410", "DVWXMIF.dll");
    m_driver.Add(OfficePrinter("Office"));
    m_bOldShowTheme = CLayoutSheet::s_bShowTheme;
    CLayoutSheet::s_bShowTheme = TRUE;
    m_nOldUnit = g_nLengthUnit;
    g_nLengthUnit = 0;  // millimetres
    CPrinterInfo* pTape = GetPrinterList()->FindOrCreatePrinter("Tape 410", 0);
    ASSERT_NE(nullptr, pTape);
    m_sheet.BindPrinter(pTape);
    m_sheet.GetPrintArea(0);
    ASSERT_TRUE(m_sheet.IsTapeKind());
  }
  void TearDown() override {
    m_sheet.BindPrinter(NULL);
    GetPrinterList()->RemoveAll();
    g_nLengthUnit = m_nOldUnit;
    CLayoutSheet::s_bShowTheme = m_bOldShowTheme;
    SetOsKindOverride(0, -1);
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    EdProfileTest::TearDown();
  }
  INT_PTR RunSetup(SheetDrive& script, int nStart, int* pnPage = NULL) {
    CEditorPageSetupRunner runner;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveSheet, &script);
    int nPage = -1;
    INT_PTR n = runner.RunPageSetup(nullptr, &m_sheet, nStart, &nPage);
    AfxSetModalDialogHook(pPrev, NULL);
    if (pnPage != NULL) *pnPage = nPage;
    return n;
  }
  // The label page of a running sheet (index 1 while the sheet is a tape
  // kind).
  static CPrintSetupLabel* LabelPage(CPropertySheet* p) {
    p->SetActivePage(1);
    return DYNAMIC_DOWNCAST(CPrintSetupLabel, p->GetPage(1));
  }
  CFakePrinterDriver m_driver;
  CLayoutSheet m_sheet;
  std::vector<UINT> m_boxes;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
  BOOL m_bOldShowTheme = FALSE;
  int m_nOldUnit = 0;
};

}  // namespace

TEST_F(PrintSetup, PrinterOfTheOtherFamilyBringsThePaperPage) {
  struct {
    std::string labelPrinter, otherPrinter, before, after;
    BOOL bLabelRadio = FALSE;
  } seen;
  SheetDrive script;
  script.fn = [&](CPropertySheet* p) {
    p->SetActivePage(0);
    CPrintSetupDriver* pDriver = DYNAMIC_DOWNCAST(CPrintSetupDriver, p->GetPage(0));
    seen.labelPrinter = Caption(&pDriver->m_labelCombo);
    seen.otherPrinter = Caption(&pDriver->m_otherCombo);
    seen.bLabelRadio = pDriver->IsDlgButtonChecked(IDC_SETUP_LABEL_RADIO);
    seen.before = DYNAMIC_DOWNCAST(CPrintSetupLabel, p->GetPage(1)) != NULL ? "Tape" : "?";
    pDriver->m_otherCombo.SetCurSel(pDriver->m_otherCombo.FindStringExact(-1, "Office"));
    pDriver->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETUP_OTHER_PRINTERS, CBN_SELCHANGE),
                         (LPARAM)pDriver->m_otherCombo.m_hWnd);
    p->SetActivePage(1);
    seen.after = Caption(p->GetPage(1));
  };
  int nPage = -1;
  ASSERT_EQ(IDOK, RunSetup(script, 0, &nPage));
  EXPECT_EQ("Tape 410", seen.labelPrinter);
  EXPECT_EQ("Office", seen.otherPrinter);
  EXPECT_TRUE(seen.bLabelRadio);  // the sheet's own printer is a label printer
  EXPECT_EQ("Tape", seen.before);
  EXPECT_EQ("Paper", seen.after);
  EXPECT_EQ(1, nPage);
  ASSERT_NE(nullptr, m_sheet.GetPrinter());
  EXPECT_STREQ("Office", m_sheet.GetPrinter()->m_szDisplayName);
  EXPECT_FALSE(m_sheet.IsTapeKind());
}

TEST_F(PrintSetup, TypedLengthAppliesAfterTheTimerAndSpinLeavesAutomaticLength) {
  m_sheet.m_bAutoLength = 0;
  m_sheet.m_dwMediaAttributes = 0;
  int nStart = m_sheet.m_nLength;
  struct {
    UINT_PTR nTimer = 0;
    int nBeforeTimer = 0, nAfterTimer = 0;
    int nAuto = -1, nAfterAutoStep = -1;
    LRESULT nStepResult = -1;
    std::string autoText;
  } seen;
  SheetDrive script;
  script.fn = [&](CPropertySheet* p) {
    CPrintSetupLabel* pPage = LabelPage(p);
    HWND hEdit = pPage->m_lengthEdit.m_hWnd;
    ::SetWindowTextA(hEdit, "100 mm");  // EN_CHANGE starts the timer
    seen.nTimer = pPage->m_nLengthTimer;
    seen.nBeforeTimer = m_sheet.m_nLength;
    ::SetFocus(hEdit);
    pPage->SendMessage(WM_TIMER, CPrintSetupLabel::LENGTH_TIMER, 0);
    seen.nAfterTimer = m_sheet.m_nLength;
    // Automatic length on: a spin step only switches it off.
    pPage->SetAutoLength(TRUE);
    seen.nAuto = m_sheet.m_bAutoLength;
    seen.autoText = Caption(&pPage->m_lengthEdit);
    NMUPDOWN nm = {};
    nm.hdr.hwndFrom = pPage->m_lengthSpin.m_hWnd;
    nm.hdr.idFrom = IDC_SETUP_LENGTH_SPIN;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = pPage->m_lengthSpin.GetPos();
    nm.iDelta = 1;
    seen.nStepResult = pPage->SendMessage(WM_NOTIFY, IDC_SETUP_LENGTH_SPIN, (LPARAM)&nm);
    seen.nAfterAutoStep = m_sheet.m_bAutoLength;
  };
  ASSERT_EQ(IDOK, RunSetup(script, 1));
  EXPECT_NE(0u, seen.nTimer);
  EXPECT_EQ(nStart, seen.nBeforeTimer);
  EXPECT_NEAR(2835, seen.nAfterTimer, 1);  // 100 mm in 1/720 inch
  EXPECT_EQ(1, seen.nAuto);
  EXPECT_EQ("Auto", seen.autoText);
  EXPECT_EQ(1, seen.nStepResult);  // the spin's own change is cancelled
  EXPECT_EQ(0, seen.nAfterAutoStep);
}

TEST_F(PrintSetup, ThemesInTheTapeComboAndAMediumChangeDropsARollTheme) {
  // A named theme of the sheet's table with an inside rectangle, and a
  // theme of any table that belongs to a continuous medium.
  CBkgrTheme themes(&m_sheet);
  int nNamed = 0, nTheme = 0, nRollTheme = 0;
  int r[4];
  for (int i = 0; i < BkgrTheme_GetCount(themes.GetTable()); ++i) {
    int t = BkgrTheme_GetThemeID(themes.GetTable(), i);
    if (GetBkgrThemeName(t, TRUE).IsEmpty()) continue;
    ++nNamed;
    if (nTheme == 0 && BkgrTheme_GetInsideRect(t, r)) nTheme = t;
  }
  for (int table = 0; table < 2 && nRollTheme == 0; ++table)
    for (int i = 0; i < BkgrTheme_GetCount(table) && nRollTheme == 0; ++i) {
      int t = BkgrTheme_GetThemeID(table, i);
      if (BkgrTheme_GetThemeFlag(t) & BKGR_FLAG_CONTINUOUS) nRollTheme = t;
    }
  ASSERT_NE(0, nTheme);
  ASSERT_NE(0, nRollTheme);
  struct {
    int nCount = 0;
    DWORD_PTR dwFirst = 1;
    int nThemeAfterNone = -1, nThemeChosen = 0, nThemeAfterMedia = -1, nKeptTheme = -1;
    int nMediaItems = 0;
  } seen;
  SheetDrive script;
  script.fn = [&](CPropertySheet* p) {
    CPrintSetupLabel* pPage = LabelPage(p);
    seen.nCount = pPage->m_themeCombo.GetCount();
    seen.dwFirst = pPage->m_themeCombo.GetItemData(0);
    m_sheet.m_nTheme = 12345;
    pPage->ChooseThemeOrOption(0);  // the first entry: no theme
    seen.nThemeAfterNone = m_sheet.m_nTheme;
    int nItem = FindData(pPage->m_themeCombo, (DWORD_PTR)nTheme);
    pPage->ChooseThemeOrOption(nItem);
    seen.nThemeChosen = m_sheet.m_nTheme;
    seen.nMediaItems = pPage->m_mediaCombo.GetCount();
    m_sheet.m_nTheme = nRollTheme;
    // Another medium: the theme of the roll goes.
    for (int i = 0; i < pPage->m_mediaCombo.GetCount(); ++i)
      if ((int)pPage->m_mediaCombo.GetItemData(i) != m_sheet.m_nMediaId) {
        pPage->ChooseMedia(i);
        break;
      }
    seen.nThemeAfterMedia = m_sheet.m_nTheme;
    // A theme of no continuous medium stays.
    m_sheet.m_nTheme = nTheme;
    for (int i = 0; i < pPage->m_mediaCombo.GetCount(); ++i)
      if ((int)pPage->m_mediaCombo.GetItemData(i) != m_sheet.m_nMediaId) {
        pPage->ChooseMedia(i);
        break;
      }
    seen.nKeptTheme = m_sheet.m_nTheme;
  };
  ASSERT_EQ(IDOK, RunSetup(script, 1));
  EXPECT_EQ(nNamed + 1, seen.nCount);
  EXPECT_EQ(0u, seen.dwFirst);
  EXPECT_EQ(0, seen.nThemeAfterNone);
  EXPECT_EQ(nTheme, seen.nThemeChosen);
  EXPECT_GT(seen.nMediaItems, 1);
  EXPECT_EQ(0, seen.nThemeAfterMedia);
  if (!(BkgrTheme_GetThemeFlag(nTheme) & BKGR_FLAG_CONTINUOUS)) {
    EXPECT_EQ(nTheme, seen.nKeptTheme);
  }
}

TEST_F(PrintSetup, TapeDetectionWithoutAnAnswerSaysSo) {
  SheetDrive script;
  BOOL bDetectEnabled = TRUE;
  int nMedia = m_sheet.m_nMediaId;
  script.fn = [&](CPropertySheet* p) {
    CPrintSetupLabel* pPage = LabelPage(p);
    bDetectEnabled = ::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_SETUP_DETECT_TAPE));
    pPage->DetectTape();
  };
  ASSERT_EQ(IDOK, RunSetup(script, 1));
  EXPECT_FALSE(bDetectEnabled);  // no tape-detection library here
  EXPECT_EQ(std::vector<UINT>{IDS_NO_TAPE_FOUND}, m_boxes);
  EXPECT_EQ(nMedia, m_sheet.m_nMediaId);
}

// The tape-detection stand-in reports the tape loaded in a printer of its
// own (no other test configures it): a width the printer has a roll for
// chooses that roll, without a message.
TEST_F(PrintSetup, DetectedTapeChoosesItsRoll) {
  const char* kPrinter = "Setup Detect Tape 430";
  m_driver.Add(TapePrinter62(kPrinter, "Dorvane WX-410"));
  CPrinterInfo* pPrinter = GetPrinterList()->FindOrCreatePrinter(kPrinter, 0);
  ASSERT_NE(nullptr, pPrinter);
  m_sheet.BindPrinter(pPrinter);
  m_sheet.GetPrintArea(0);
  ASSERT_TRUE(m_sheet.IsTapeKind());
  // A continuous roll of whole millimetres that the sheet does not use yet.
  const PRINTER_MEDIA* pRoll = NULL;
  for (int i = 0; i < pPrinter->GetMediaCount() && pRoll == NULL; ++i) {
    const PRINTER_MEDIA* m = pPrinter->GetMedia(i);
    if (m->wId != m_sheet.m_nMediaId && !(m->dwFlags & (MEDIA_DIE_CUT | 0x100)) && m->nLanes == 1 &&
        m->nWidthTenthMm % 10 == 0 && m->nWidthTenthMm / 10 < 256 &&
        pPrinter->FindMediaForSheet(m->nWidthTenthMm, 0, (int)m_sheet.m_wKind) == m->wId)
      pRoll = m;
  }
  ASSERT_NE(nullptr, pRoll);
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegCreateKeyExA(HKEY_CURRENT_USER, WXMDAMM_TAPES_KEY, 0, NULL, 0, KEY_WRITE, NULL, &h, NULL));
  DWORD dwTape = 0x00010500u | (DWORD)(pRoll->nWidthTenthMm / 10);  // kind 1, flags 5, the width
  ::RegSetValueExA(h, kPrinter, 0, REG_DWORD, (const BYTE*)&dwTape, 4);
  BOOL bDetectEnabled = FALSE;
  int nMediaSeen = 0;
  SheetDrive script;
  script.fn = [&](CPropertySheet* p) {
    CPrintSetupLabel* pPage = LabelPage(p);
    bDetectEnabled = ::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_SETUP_DETECT_TAPE));
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETUP_DETECT_TAPE, BN_CLICKED),
                       (LPARAM)::GetDlgItem(pPage->m_hWnd, IDC_SETUP_DETECT_TAPE));
    int nSel = pPage->m_mediaCombo.GetCurSel();
    nMediaSeen = nSel >= 0 ? (int)pPage->m_mediaCombo.GetItemData(nSel) : 0;
  };
  INT_PTR nResult = RunSetup(script, 1);
  ::RegDeleteValueA(h, kPrinter);
  ::RegCloseKey(h);
  ASSERT_EQ(IDOK, nResult);
  EXPECT_TRUE(bDetectEnabled);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ((int)pRoll->wId, m_sheet.m_nMediaId);
  EXPECT_EQ((int)pRoll->wId, nMediaSeen);  // the medium list shows it
}

// The driver's dialog: Cancel answers 0 and leaves the sheet; a confirmed
// dialog that makes the tape much longer (the scripted driver raises the
// length to its least length) switches automatic length off. Within 2/720
// inch it would stay on.
TEST_F(PrintSetup, DriverDialogAndAutomaticLength) {
  SheetDrive script;
  int nCancelled = -1, nConfirmed = -1, nAuto = -1, nLengthBefore = 0, nLengthCancelled = 0;
  script.fn = [&](CPropertySheet* p) {
    p->SetActivePage(0);
    CPrintSetupDriver* pDriver = DYNAMIC_DOWNCAST(CPrintSetupDriver, p->GetPage(0));
    FakePrinter* pFake = m_driver.Find("Tape 410");
    m_sheet.m_bAutoLength = 1;
    nLengthBefore = m_sheet.m_nLength;
    pFake->nMergeAnswer = IDCANCEL;
    nCancelled = pDriver->RunLabelProperties("Tape 410");
    nLengthCancelled = m_sheet.m_nLength;
    pFake->nMergeAnswer = IDOK;
    pFake->nMinPaperLength = 2000;  // 200 mm
    nConfirmed = pDriver->RunLabelProperties("Tape 410");
    nAuto = m_sheet.m_bAutoLength;
  };
  ASSERT_EQ(IDOK, RunSetup(script, 0));
  EXPECT_EQ(0, nCancelled);
  EXPECT_EQ(nLengthBefore, nLengthCancelled);
  EXPECT_EQ(1, nConfirmed);
  EXPECT_EQ(0, nAuto);
  EXPECT_GT(m_sheet.m_nLength, 5000);
  struct {
    int nBefore, nAfter;
    BOOL bKeeps;
  } cases[] = {{2834, 2834, TRUE}, {2834, 2836, TRUE}, {2834, 2832, TRUE}, {2834, 2837, FALSE}, {2834, 2831, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(c.bKeeps, CPrintSetupDriver::KeepsAutoLength(c.nBefore, c.nAfter)) << c.nAfter;
}

TEST_F(PrintSetup, MakeDefaultWritesBothNamesForTheRegistryTool) {
  SheetDrive script;
  script.fn = [&](CPropertySheet* p) {
    p->SetActivePage(0);
    CPrintSetupDriver* pDriver = DYNAMIC_DOWNCAST(CPrintSetupDriver, p->GetPage(0));
    pDriver->MakeDefault();  // radio 12710: the label printer
  };
  script.nButton = PSBTN_CANCEL;
  ASSERT_EQ(IDCANCEL, RunSetup(script, 0));
  std::string key = "HKCU\\" + UserKey("Settings");
  EXPECT_EQ("Tape 410", RegQueryValue(key, "DefWxPrn"));
  EXPECT_EQ("Tape 410", RegQueryValue(key, "DefPrn"));
  EXPECT_STREQ("Tape 410", GetPrinterList()->m_strCurrentName);
}
