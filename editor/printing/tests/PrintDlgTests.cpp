// The print dialogs driven headless through the modal-dialog hook.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/printing/PrintDlg.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/framework/include/afxprint.h"
#include "platform/wxres42/resource.h"

namespace {

class CTestHost : public IPrintDlgHost {
 public:
  CPrinterInfo* m_pPrinter = NULL;
  CPrinterInfo* m_pFirst = NULL;
  int m_nPages = 1;
  BOOL m_bDatabase = FALSE;
  DWORD m_nAll = 0, m_nSelected = 0;
  int m_nNumbered = 0;
  DWORD m_dwSheetFlags = 0;
  POINT m_ptRes = {180, 180};
  std::vector<DWORD> m_updates;
  CPrinterInfo* GetPrinter() override { return m_pPrinter; }
  void SetPrinter(CPrinterInfo* p) override { m_pPrinter = p; }
  DWORD GetSheetFlags() override { return m_dwSheetFlags; }
  POINT GetSheetResolution() override { return m_ptRes; }
  void SetSheetResolution(POINT pt) override { m_ptRes = pt; }
  int GetPageCount() override { return m_nPages; }
  BOOL HasDatabase() override { return m_bDatabase; }
  DWORD CountRecords(int nKind) override { return nKind == 3 ? m_nAll : m_nSelected; }
  int CountNumberedObjects() override { return m_nNumbered; }
  void UpdateSheet(DWORD dw) override { m_updates.push_back(dw); }
  CPrinterInfo* GetFirstEnumeratedPrinter() override { return m_pFirst; }
};

struct Script {
  std::function<void(CWnd*)> fn;
};

void RunScript(CWnd* pWnd, void* pCtx) { ((Script*)pCtx)->fn(pWnd); }

int RecordMessage(LPCTSTR pszText, UINT, UINT, void* pCtx) {
  ((std::vector<std::string>*)pCtx)->push_back(pszText);
  return IDOK;
}

void Click(CWnd* pDlg, int nID) {
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)pDlg->GetDlgItem(nID)->GetSafeHwnd());
}

class PrintDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseEditorResources());
    m_pOldHook = AfxSetMessageBoxHook(RecordMessage, &m_messages, &m_pOldCtx);
    TestPrinterSpec spec;
    spec.dwCapabilities = 0x8 | 0x1 | 0x4;
    m_pPrinter = MakeTestPrinter(spec);
    m_pPrinter->m_model.wCopiesLimit = 0;  // the limit 5000 applies
    m_host.m_pPrinter = m_pPrinter;
    ClearPrintSettings(&m_block);
    m_info.m_lpUserData = &m_block;
  }
  void TearDown() override {
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    delete m_pPrinter;
  }
  // Runs the label dialog with the script; answers DoModal's result.
  INT_PTR RunLabel(std::function<void(CWnd*)> fn) {
    CPrintDlgLabel dlg;
    dlg.Init(&m_host, &m_info);
    Script s = {fn};
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &s);
    INT_PTR n = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return n;
  }
  CTestHost m_host;
  CPrinterInfo* m_pPrinter = NULL;
  PRINT_SETTINGS m_block;
  CPrintInfo m_info;
  std::vector<std::string> m_messages;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

}  // namespace

// 10 records x 10 copies x 50 repeats is the most the limit 5000 allows; one
// repeat more is refused with message 12156 and the dialog stays open; with
// the numbering closed the repeats count as 1.
TEST_F(PrintDlgTest, LabelLimitOfOneJob) {
  m_host.m_bDatabase = TRUE;
  m_host.m_nAll = 10;
  m_host.m_nNumbered = 2;
  struct {
    int nCopies, nRepeats;
    BOOL bNumbering, bAccepted;
  } cases[] = {{10, 50, TRUE, TRUE}, {10, 51, TRUE, FALSE}, {500, 0, FALSE, TRUE}, {501, 0, FALSE, FALSE}};
  CString strRefusal;
  strRefusal.Format(IDP_TOO_MANY_LABELS, 5000);
  for (const auto& c : cases) {
    m_messages.clear();
    BOOL bStillOpen = FALSE;
    INT_PTR n = RunLabel([&](CWnd* p) {
      p->CheckRadioButton(IDC_PRINT_RANGE_ALL, IDC_PRINT_RANGE_FROMTO, IDC_PRINT_RANGE_ALL);
      p->CheckDlgButton(IDC_PRINT_NUMBERING, c.bNumbering);
      Click(p, IDC_PRINT_NUMBERING);
      p->SetDlgItemInt(IDC_PRINT_COPIES, c.nCopies);
      p->SetDlgItemInt(IDC_PRINT_REPEATS, c.nRepeats);
      Click(p, IDOK);
      // A refused job leaves the dialog up: its controls are still there
      // and it ends only through Cancel.
      bStillOpen = !m_messages.empty() && ::IsWindow(p->m_hWnd);
      if (bStillOpen) Click(p, IDCANCEL);
    });
    EXPECT_EQ(c.bAccepted ? IDOK : IDCANCEL, n) << c.nCopies << " " << c.nRepeats;
    if (c.bAccepted) {
      EXPECT_TRUE(m_messages.empty());
      EXPECT_EQ((DWORD)c.nCopies, m_block.nCopies);
      EXPECT_EQ(c.bNumbering ? c.nRepeats : 0, m_block.nRepeats);
      EXPECT_EQ(0u, m_block.nRangeChoice);
    } else {
      ASSERT_EQ(1u, m_messages.size()) << c.nRepeats;
      EXPECT_EQ(std::string((LPCSTR)strRefusal), m_messages[0]);
      EXPECT_TRUE(bStillOpen);
    }
  }
}

// Records 8 to 3 print records 3 to 8; pages 3 to 2 give first and last
// page 1 (0-based); the block goes back into the print information.
TEST_F(PrintDlgTest, LabelRangesAreOrdered) {
  m_host.m_bDatabase = TRUE;
  m_host.m_nAll = 10;
  m_host.m_nPages = 5;
  INT_PTR n = RunLabel([&](CWnd* p) {
    p->CheckRadioButton(IDC_PRINT_RANGE_ALL, IDC_PRINT_RANGE_FROMTO, IDC_PRINT_RANGE_FROMTO);
    Click(p, IDC_PRINT_RANGE_FROMTO);
    EXPECT_TRUE(p->GetDlgItem(IDC_PRINT_RECORD_FROM)->IsWindowEnabled());
    p->SetDlgItemInt(IDC_PRINT_RECORD_FROM, 8);
    p->SetDlgItemInt(IDC_PRINT_RECORD_TO, 3);
    p->SetDlgItemInt(IDC_PRINT_PAGE_FROM, 3);
    p->SetDlgItemInt(IDC_PRINT_PAGE_TO, 2);
    Click(p, IDOK);
  });
  ASSERT_EQ(IDOK, n);
  EXPECT_EQ(3u, m_block.nRangeChoice);
  EXPECT_EQ(3u, m_block.nRecordFrom);
  EXPECT_EQ(8u, m_block.nRecordTo);
  EXPECT_EQ(1, m_block.nPartFrom);
  EXPECT_EQ(1, m_block.nPartTo);
  EXPECT_EQ(1u, m_block.bMerge);
  EXPECT_EQ(10u, m_block.nRecordCount);
  ASSERT_EQ(1u, m_host.m_updates.size());
  EXPECT_EQ(0xA000021Eu, m_host.m_updates[0]);  // several pages
}

// The quality box: the colour entry's texts, the high resolution entry, and
// reading the choice back into the option word and the sheet.
TEST_F(PrintDlgTest, LabelQualityReadBack) {
  m_pPrinter->m_resolutions = {POINT{180, 180}, POINT{360, 360}};
  m_pPrinter->m_dwOptions = 0x8;
  std::vector<UINT> shown;
  INT_PTR n = RunLabel([&](CWnd* p) {
    CComboBox* pBox = (CComboBox*)p->GetDlgItem(IDC_PRINT_QUALITY);
    for (int i = 0; i < pBox->GetCount(); i++) shown.push_back((UINT)pBox->GetItemData(i));
    EXPECT_EQ(0, pBox->GetCurSel());
    EXPECT_TRUE(pBox->IsWindowEnabled());
    pBox->SetCurSel(1);  // "Normal": the colour flag goes
    Click(p, IDOK);
  });
  ASSERT_EQ(IDOK, n);
  EXPECT_EQ((std::vector<UINT>{IDS_QUALITY_COLOR, IDS_QUALITY_NORMAL, IDS_QUALITY_HIGH_RES}), shown);
  EXPECT_EQ(0u, m_pPrinter->GetOptionFlags() & 0x8);
  EXPECT_EQ(180, m_host.m_ptRes.x);  // not the high resolution entry: the lowest

  n = RunLabel([&](CWnd* p) {
    CComboBox* pBox = (CComboBox*)p->GetDlgItem(IDC_PRINT_QUALITY);
    pBox->SetCurSel(2);
    Click(p, IDOK);
  });
  ASSERT_EQ(IDOK, n);
  EXPECT_EQ(360, m_host.m_ptRes.x);
}

// Without database, numbered objects and pages and with a copies limit of
// 1, every group is hidden and the dialog shrinks; the option list shows the
// printer's flags only.
TEST_F(PrintDlgTest, LabelHidesGroupsAndShrinks) {
  int nFullHeight = 0;
  {
    m_host.m_bDatabase = TRUE;
    m_host.m_nAll = 5;
    m_host.m_nNumbered = 1;
    m_host.m_nPages = 2;
    m_pPrinter->m_model.wCopiesLimit = 20;
    RunLabel([&](CWnd* p) {
      CRect rc;
      p->GetWindowRect(&rc);
      nFullHeight = rc.Height();
      EXPECT_TRUE(p->GetDlgItem(IDC_PRINT_RANGE_GROUP)->GetStyle() & WS_VISIBLE);
      Click(p, IDCANCEL);
    });
  }
  m_host = CTestHost();
  m_host.m_pPrinter = m_pPrinter;
  m_pPrinter->m_model.wCopiesLimit = 1;
  std::vector<std::string> options;
  INT_PTR n = RunLabel([&](CWnd* p) {
    for (UINT id : {IDC_PRINT_COPIES_GROUP, IDC_PRINT_NUMBER_GROUP, IDC_PRINT_PAGE_GROUP, IDC_PRINT_RANGE_GROUP,
                    IDC_PRINT_COPIES, IDC_PRINT_REPEATS, IDC_PRINT_RANGE_ALL})
      EXPECT_FALSE(p->GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
    EXPECT_TRUE(p->GetDlgItem(IDC_PRINT_OPTIONS)->GetStyle() & WS_VISIBLE);
    CRect rc;
    p->GetWindowRect(&rc);
    EXPECT_LT(rc.Height(), nFullHeight - 100);
    CListBox* pList = (CListBox*)p->GetDlgItem(IDC_PRINT_OPTIONS);
    for (int i = 0; i < pList->GetCount(); i++) {
      CString s;
      pList->GetText(i, s);
      options.push_back((LPCSTR)s);
    }
    Click(p, IDOK);
  });
  EXPECT_EQ(IDOK, n);
  CString s1, s4;
  s1.LoadString(IDS_PRINT_OPTION_1);
  s4.LoadString(IDS_PRINT_OPTION_4);
  EXPECT_EQ((std::vector<std::string>{(LPCSTR)s1, (LPCSTR)s4}), options);
  EXPECT_EQ(1u, m_block.bNumberPerRecord);  // no database: restart
}

// A printer whose feature word has 0x2000000 shows the hint balloon while
// the first option is ticked; a click in the dialog hides it.
TEST_F(PrintDlgTest, LabelHintBalloon) {
  m_pPrinter->m_model.dwFeatures |= 0x2000000;
  m_pPrinter->m_dwOptions = 0x1;
  BOOL bShown = FALSE, bAfterClick = TRUE;
  CPrintDlgLabel dlg;
  dlg.Init(&m_host, &m_info);
  Script s = {[&](CWnd* p) {
    bShown = dlg.IsBalloonShown();
    p->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    bAfterClick = dlg.IsBalloonShown();
    Click(p, IDCANCEL);
  }};
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &s);
  dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_TRUE(bShown);
  EXPECT_FALSE(bAfterClick);
  EXPECT_EQ(0x1u, m_pPrinter->GetOptionFlags());  // Cancel keeps the option word
}

TEST(PrintDlgPreview, PictureTables) {
  struct {
    DWORD dwCode, dwSheet, dwTicked;
    int nPicture;
  } cases[] = {
      {0x4F30, 0, 0x1, 16},        {0x5030, 0, 0x4000000, 17}, {0x4F30, 0, 0x4000000, -1}, {0x3130, 0x20, 0x1, 18},
      {0x3130, 0, 0x601, 11},      {0x4A30, 0, 0x201, 9},      {0x4130, 0, 0, -1},         {0x4E30, 0, 0x401, 6},
      {0x5431, 0, 0x1, 2},         {0x4330, 0, 0x200, 9},      {0x3230, 0, 0x2, 13},       {0x3930, 0, 0x1, 2},
      {0x4630, 0, 0x601 | 0x8, 5},  // flags outside the mask do not count
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.nPicture, CPrintDlgLabel::PreviewIndex(c.dwCode, c.dwSheet, c.dwTicked))
        << std::hex << c.dwCode << " " << c.dwTicked;
}

// The stamp dialog's radio 2 switches the job to the first printer of the
// default-printer enumeration.
TEST_F(PrintDlgTest, StampRadio2SwitchesPrinter) {
  TestPrinterSpec other;
  other.name = "Default Printer";
  CPrinterInfo* pOther = MakeTestPrinter(other);
  m_host.m_pFirst = pOther;
  m_pPrinter->m_dwCapabilities |= 0x80;
  CPrintDlgStamp dlg;
  dlg.Init(&m_host, &m_info);
  Script s = {[&](CWnd* p) {
    CString strName;
    p->GetDlgItemText(IDC_PRINT_PRINTER, strName);
    EXPECT_STREQ("Test Label Printer", strName);
    EXPECT_FALSE(p->GetDlgItem(IDC_PRINT_STAMP_COMBO)->GetStyle() & WS_VISIBLE);
    p->CheckRadioButton(IDC_PRINT_STAMP_RADIO1, IDC_PRINT_STAMP_RADIO3, IDC_PRINT_STAMP_RADIO3);
    Click(p, IDOK);
  }};
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &s);
  INT_PTR n = dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(IDOK, n);
  EXPECT_EQ(pOther, m_host.m_pPrinter);
  EXPECT_EQ(1u, m_block.bDirectDraw);
  EXPECT_EQ(1u, m_block.nRangeChoice);
  EXPECT_EQ(0u, m_pPrinter->GetOptionFlags() & 0x80);
  delete pOther;
}
