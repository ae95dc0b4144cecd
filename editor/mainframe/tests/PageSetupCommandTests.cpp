// The label's page set-up command in a running main window: the real set-up
// sheet over a copy of the label's sheet, its printer, medium and theme
// applied through the label view on OK and left alone on Cancel, the docks
// refreshed afterwards; and the automatic print bits the label printer's
// property dialog gets from what lies on the label.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/mainframe/PrintSetupPages.h"
#include "editor/objects/base/WxObj.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/panels/PropDockBar.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/FakeDriverSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/resource.h"

namespace {

const char* kFirstTape = "Setup Command Tape 440";
const char* kSecondTape = "Setup Command Tape 441";

int RecordBoxes(LPCTSTR, UINT, UINT nId, void* pCtx) {
  ((std::vector<UINT>*)pCtx)->push_back(nId);
  return IDOK;
}

class PageSetupCommand : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    ASSERT_TRUE(AfxOleInit());
    m_pOldHook = AfxSetMessageBoxHook(RecordBoxes, &m_boxes, &m_pOldCtx);
    SetOsKindOverride(OS_KIND_NT, 1);
    GetPrinterList()->RemoveAll();
    m_driver.Add(TapePrinter62(kFirstTape, "Dorvane WX-410"));
    m_driver.Add(TapePrinter62(kSecondTape, "Dorvane WX-410"));
    m_driver.RegisterDriverKey("Dorvane WX-410", "DVWXMIF.dll");
    m_bOldShowTheme = CLayoutSheet::s_bShowTheme;
    CLayoutSheet::s_bShowTheme = TRUE;
    m_nOldTheme = CLayoutSheet::s_nTheme;
    m_nOldUnit = g_nLengthUnit;
    g_nLengthUnit = 0;  // millimetres
    CPrinterInfo* pFirst = GetPrinterList()->FindOrCreatePrinter(kFirstTape, 0);
    ASSERT_NE(nullptr, pFirst);
    GetPrinterList()->SetCurrent(pFirst);
    m_pOldRunner = SetPageSetupRunner(&m_runner);

    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    m_pOldMain = TestApp().m_pMainWnd;
    TestApp().m_pMainWnd = m_pFrame;
    m_pOldSplit = CChildFrame::s_pMainSplitClass;
    CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
    m_pOldViewClass = CMainSplitWnd::s_pLabelViewClass;
    CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);
    m_pTemplate =
        new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CWeView));
    m_pTemplate->LoadTemplate();
    m_pDoc = DYNAMIC_DOWNCAST(CWxDoc, m_pTemplate->OpenDocumentFile(NULL));
    ASSERT_NE(nullptr, m_pDoc);
    CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
    if (pChild != nullptr) pChild->MoveWindow(0, 0, 600, 400);
    m_pSheet = m_pDoc->GetCurrentSheet();
    ASSERT_NE(nullptr, m_pSheet);
    ASSERT_NE(nullptr, m_pSheet->GetPrinter());
    ASSERT_STREQ(kFirstTape, m_pSheet->GetPrinter()->m_szDisplayName);
    ASSERT_TRUE(m_pSheet->IsTapeKind());
  }
  void TearDown() override {
    if (m_pTemplate != nullptr) {
      if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(FALSE);
      m_pTemplate->CloseAllDocuments(TRUE);
      delete m_pTemplate;
    }
    CMainSplitWnd::s_pLabelViewClass = m_pOldViewClass;
    CChildFrame::s_pMainSplitClass = m_pOldSplit;
    // Not the main window any more when it goes: no quit message is posted.
    TestApp().m_pMainWnd = m_pOldMain;
    if (m_pFrame != nullptr) m_pFrame->DestroyWindow();
    SetPageSetupRunner(m_pOldRunner);
    GetPrinterList()->RemoveAll();
    g_nLengthUnit = m_nOldUnit;
    CLayoutSheet::s_nTheme = m_nOldTheme;
    CLayoutSheet::s_bShowTheme = m_bOldShowTheme;
    SetOsKindOverride(0, -1);
    AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx);
    EdProfileTest::TearDown();
  }
  void RunCommand(SheetDrive& script) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveSheet, &script);
    m_pDoc->OnPageSetup(57605);
    AfxSetModalDialogHook(pPrev, NULL);
  }

  // What a user does in the sheet: the second tape printer on the printer
  // page, then on the tape page a named theme and another medium. The
  // chosen medium and theme come back in the out values.
  SheetDrive ChooseEverything(int* pnMedia, int* pnTheme) {
    SheetDrive script;
    script.fn = [this, pnMedia, pnTheme](CPropertySheet* p) {
      p->SetActivePage(0);
      CPrintSetupDriver* pDriver = DYNAMIC_DOWNCAST(CPrintSetupDriver, p->GetPage(0));
      pDriver->m_labelCombo.SetCurSel(pDriver->m_labelCombo.FindStringExact(-1, kSecondTape));
      pDriver->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETUP_LABEL_PRINTERS, CBN_SELCHANGE),
                           (LPARAM)pDriver->m_labelCombo.m_hWnd);
      p->SetActivePage(1);  // leaving the printer page binds the printer
      CPrintSetupLabel* pPage = DYNAMIC_DOWNCAST(CPrintSetupLabel, p->GetPage(1));
      if (pPage == NULL) return;
      CLayoutSheet* pCopy = pPage->m_pSheet;
      // The theme first: a theme bound to a sheet size chooses its own medium.
      CBkgrTheme themes(pCopy);
      int r[4];
      for (int i = 0; i < BkgrTheme_GetCount(themes.GetTable()) && *pnTheme == 0; ++i) {
        int t = BkgrTheme_GetThemeID(themes.GetTable(), i);
        if (t != pCopy->m_nTheme && !GetBkgrThemeName(t, TRUE).IsEmpty() && BkgrTheme_GetInsideRect(t, r) &&
            !(BkgrTheme_GetThemeFlag(t) & BKGR_FLAG_CONTINUOUS) && FindData(pPage->m_themeCombo, (DWORD_PTR)t) >= 0)
          *pnTheme = t;
      }
      if (*pnTheme != 0) pPage->ChooseThemeOrOption(FindData(pPage->m_themeCombo, (DWORD_PTR)*pnTheme));
      // A medium that neither the label nor the new printer's copy has.
      for (int i = 0; i < pPage->m_mediaCombo.GetCount(); ++i) {
        int nId = (int)pPage->m_mediaCombo.GetItemData(i);
        if (nId != pCopy->m_nMediaId && nId != m_pSheet->m_nMediaId) {
          pPage->ChooseMedia(i);
          break;
        }
      }
      *pnMedia = pCopy->m_nMediaId;
    };
    return script;
  }

  CFakePrinterDriver m_driver;
  CEditorPageSetupRunner m_runner;
  CPageSetupRunner* m_pOldRunner = nullptr;
  std::vector<UINT> m_boxes;
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
  BOOL m_bOldShowTheme = FALSE;
  int m_nOldTheme = 0;
  int m_nOldUnit = 0;
  CMainFrame* m_pFrame = nullptr;
  CWnd* m_pOldMain = nullptr;
  CRuntimeClass* m_pOldSplit = nullptr;
  CRuntimeClass* m_pOldViewClass = nullptr;
  CWxDocTemplate* m_pTemplate = nullptr;
  CWxDoc* m_pDoc = nullptr;
  CLayoutSheet* m_pSheet = nullptr;
};

}  // namespace

TEST_F(PageSetupCommand, OkAppliesPrinterMediumAndThemeThroughTheViewAndCancelLeavesThem) {
  CPropDockBar* pDock = m_pFrame->GetPropertyDock();
  ASSERT_NE(nullptr, pDock);
  const int nMediaBefore = m_pSheet->m_nMediaId, nThemeBefore = m_pSheet->m_nTheme;

  int nMedia = 0, nTheme = 0;
  SheetDrive cancelled = ChooseEverything(&nMedia, &nTheme);
  cancelled.nButton = PSBTN_CANCEL;
  int nRefreshes = pDock->m_nRefreshes;
  RunCommand(cancelled);
  ASSERT_NE(0, nMedia);
  ASSERT_NE(0, nTheme);
  ASSERT_NE(nMediaBefore, nMedia);
  EXPECT_STREQ(kFirstTape, m_pSheet->GetPrinter()->m_szDisplayName);
  EXPECT_EQ(nMediaBefore, m_pSheet->m_nMediaId);
  EXPECT_EQ(nThemeBefore, m_pSheet->m_nTheme);
  EXPECT_STREQ(kFirstTape, GetPrinterList()->m_strCurrentName);
  EXPECT_FALSE(m_pDoc->IsModified());
  EXPECT_EQ(nRefreshes, pDock->m_nRefreshes);

  nMedia = nTheme = 0;
  SheetDrive accepted = ChooseEverything(&nMedia, &nTheme);
  RunCommand(accepted);
  ASSERT_NE(nullptr, m_pSheet->GetPrinter());
  EXPECT_STREQ(kSecondTape, m_pSheet->GetPrinter()->m_szDisplayName);
  EXPECT_EQ(nMedia, m_pSheet->m_nMediaId);
  EXPECT_EQ(nTheme, m_pSheet->m_nTheme);
  EXPECT_EQ(nTheme, CLayoutSheet::s_nTheme);  // the default theme for new labels
  EXPECT_STREQ(kSecondTape, GetPrinterList()->m_strCurrentName);
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_GT(pDock->m_nRefreshes, nRefreshes);
  EXPECT_TRUE(m_boxes.empty());
}

// The label printer's property dialog works on a private record whose
// automatic print bits follow what lies on the label; the list's record
// keeps them once the dialog is confirmed.
TEST_F(PageSetupCommand, PropertyDialogTakesTheAutomaticPrintBitsOfTheLabel) {
  CPrinterInfo* pRecord = GetPrinterList()->FindPrinter(kFirstTape, 0);
  ASSERT_NE(nullptr, pRecord);
  RECT rcPage;
  m_pDoc->GetLayoutRect(NULL, &rcPage, TRUE);
  const RECT rcSmall = {rcPage.left, rcPage.top, rcPage.left + 100, rcPage.top + 100};
  struct Case {
    const char* what;
    RECT rcPicture;  // empty: no picture
    bool bOther;
    DWORD dwExpected;
  } cases[] = {
      {"only other objects", {}, true, 0x1000},
      {"a picture over most of the page", rcPage, false, 0x4000},
      {"a small picture and other objects", rcSmall, true, 0x2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CWxObj*> added;
    if (!::IsRectEmpty(&c.rcPicture)) added.push_back(new CCoverObj(c.rcPicture, 1));
    if (c.bOther) added.push_back(new CCoverObj(rcSmall, 0));
    for (CWxObj* p : added) m_pDoc->AddObject(p);
    pRecord->m_dwCapabilities |= 0xF000;
    pRecord->SetOptionFlags(0x8000);
    ASSERT_EQ(0x8000u, pRecord->GetOptionFlags() & 0xF000);
    int nCancelled = -1, nConfirmed = -1;
    DWORD dwAfterCancel = 0;
    SheetDrive script;
    script.fn = [&](CPropertySheet* p) {
      p->SetActivePage(0);
      CPrintSetupDriver* pDriver = DYNAMIC_DOWNCAST(CPrintSetupDriver, p->GetPage(0));
      FakePrinter* pFake = m_driver.Find(kFirstTape);
      pFake->nMergeAnswer = IDCANCEL;
      nCancelled = pDriver->RunLabelProperties(kFirstTape);
      dwAfterCancel = pRecord->GetOptionFlags() & 0xF000;
      pFake->nMergeAnswer = IDOK;
      nConfirmed = pDriver->RunLabelProperties(kFirstTape);
    };
    script.nButton = PSBTN_CANCEL;
    RunCommand(script);
    EXPECT_EQ(0, nCancelled);
    EXPECT_EQ(0x8000u, dwAfterCancel);  // a cancelled dialog leaves the record
    EXPECT_EQ(1, nConfirmed);
    EXPECT_EQ(c.dwExpected, pRecord->GetOptionFlags() & 0xF000);
    for (CWxObj* p : added) m_pDoc->RemoveObject(p, TRUE);
  }
}
