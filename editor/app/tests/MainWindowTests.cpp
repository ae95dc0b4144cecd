// The main window's placement ("WindowPos", read back with Wine's reg.exe),
// its zoom commands over a real label window, the main splitter's database
// row (the stored split, the refused row deletion while linked, the
// next-pane switch), the changed-database, printer-change and font-change
// broadcasts over the labels, and the add-in hand-over through a real shared
// block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <shlwapi.h>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/app/tests/ProgramRunner.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/document/DocExport.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/mainframe/AddinData.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/printing/PrinterDriver.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/text/TextObj.h"
#include "editor/view/PictureServices.h"
#include "editor/view/PrintStatusDlg.h"
#include "editor/view/ViewServices.h"
#include "editor/view/WeView.h"
#include "editor/view/WxViewPrint.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/wxres42/resource.h"

// Stands in for the database window of row 1.
class CTestGridView : public CView {
  DECLARE_DYNCREATE(CTestGridView)
 protected:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CTestGridView, CView)

// A database link that counts how often its records are read again.
class CRecordingLink : public CDBMerge {
 public:
  BOOL Requery() override {
    m_nRequeries++;
    return TRUE;
  }
  int m_nRequeries = 0;
};

// A label document whose database link a test switches on and off.
class CLinkTestDoc : public CWeDoc {
  DECLARE_DYNCREATE(CLinkTestDoc)
 public:
  CDBMerge* GetDatabaseLink() override { return s_bLinked ? &s_link : CWeDoc::GetDatabaseLink(); }
  static BOOL s_bLinked;
  static CRecordingLink s_link;
};
IMPLEMENT_DYNCREATE(CLinkTestDoc, CWeDoc)
BOOL CLinkTestDoc::s_bLinked = FALSE;
CRecordingLink CLinkTestDoc::s_link;

// A label view that counts the updates its document sends.
class CCountingView : public CWeView {
  DECLARE_DYNCREATE(CCountingView)
 public:
  static int s_nUpdates;

 protected:
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    s_nUpdates++;
    CWeView::OnUpdate(pSender, lHint, pHint);
  }
};
IMPLEMENT_DYNCREATE(CCountingView, CWeView)
int CCountingView::s_nUpdates = 0;

namespace {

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

// The command that runs through the fitting zoom codes.
const UINT kZoomFitCycle = 33370;

int FixedDesktop800() { return 800; }
int FixedDesktop1280() { return 1280; }

class MainWindowPlacement : public EdProfileTest {
 protected:
  void TearDown() override {
    CMainFrame::s_pfnDesktopWidth = m_pfnOldWidth;
    TestApp().m_nCmdShow = m_nOldShow;
    EdProfileTest::TearDown();
  }
  // PreCreateWindow as the frame's creation calls it; the show command the
  // application is left with.
  int ShowCommandAfterPreCreate(CREATESTRUCT& cs) {
    TestApp().m_nCmdShow = SW_SHOWNORMAL;
    CMainFrame frame;
    cs = CREATESTRUCT{};
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.style = WS_OVERLAPPEDWINDOW;
    frame.PreCreateWindow(cs);
    return TestApp().m_nCmdShow;
  }
  int (*m_pfnOldWidth)() = CMainFrame::s_pfnDesktopWidth;
  int m_nOldShow = TestApp().m_nCmdShow;
};

TEST_F(MainWindowPlacement, ClosingMaximisedStoresFlagsTwoAndShowThree) {
  CMainFrame* pFrame = new CMainFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  pFrame->ShowWindow(SW_SHOWMAXIMIZED);
  ASSERT_TRUE(pFrame->IsZoomed());
  WINDOWPLACEMENT before = {};
  before.length = sizeof(before);
  ASSERT_TRUE(pFrame->GetWindowPlacement(&before));
  // Closing without a label: the placement is stored, the bar state is not.
  pFrame->SendMessage(WM_CLOSE);
  HKEY hKey = NULL;
  EXPECT_NE(ERROR_SUCCESS,
            ::RegOpenKeyExA(HKEY_CURRENT_USER, UserKey("Toolbars2\\State-Summary").c_str(), 0, KEY_READ, &hKey));

  // Ten fields as reg.exe shows them: flags 2, show 3, then the positions.
  std::string value = RegQueryValue("HKCU\\" + UserKey("Settings"), "WindowPos");
  char szExpected[128];
  snprintf(szExpected, sizeof(szExpected), "2,3,%d,%d,%d,%d,%d,%d,%d,%d", (int)before.ptMinPosition.x,
           (int)before.ptMinPosition.y, (int)before.ptMaxPosition.x, (int)before.ptMaxPosition.y,
           (int)before.rcNormalPosition.left, (int)before.rcNormalPosition.top, (int)before.rcNormalPosition.right,
           (int)before.rcNormalPosition.bottom);
  EXPECT_EQ(szExpected, value);

  // The next start takes the normal rectangle and opens maximised.
  CREATESTRUCT cs;
  EXPECT_EQ(SW_SHOWMAXIMIZED, ShowCommandAfterPreCreate(cs));
  EXPECT_EQ(before.rcNormalPosition.left, cs.x);
  EXPECT_EQ(before.rcNormalPosition.top, cs.y);
  EXPECT_EQ(before.rcNormalPosition.right - before.rcNormalPosition.left, cs.cx);
  EXPECT_EQ(before.rcNormalPosition.bottom - before.rcNormalPosition.top, cs.cy);
}

TEST_F(MainWindowPlacement, StoredValuesAndSmallDesktops) {
  CMainFrame::s_pfnDesktopWidth = FixedDesktop800;
  CREATESTRUCT cs;
  // Nothing stored: a desktop under 1024 pixels starts maximised, a wider
  // one keeps the show command.
  EXPECT_EQ(SW_SHOWMAXIMIZED, ShowCommandAfterPreCreate(cs));
  EXPECT_EQ(CW_USEDEFAULT, cs.x);
  CMainFrame::s_pfnDesktopWidth = FixedDesktop1280;
  EXPECT_EQ(SW_SHOWNORMAL, ShowCommandAfterPreCreate(cs));

  struct Case {
    const char* pszValue;
    BOOL bLoads;
  } cases[] = {
      {"0,1,-1,-1,-8,-8,10,20,610,420", TRUE},
      {"0,1,-1,-1,-8,-8,10,20,610", FALSE},  // nine fields
      {"", FALSE},
      {"x,1,-1,-1,-8,-8,10,20,610,420", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszValue);
    App()->WriteProfileString("Settings", "WindowPos", c.pszValue);
    WINDOWPLACEMENT wp = {};
    EXPECT_EQ(c.bLoads, CMainFrame::LoadWindowPlacement(&wp));
    if (c.bLoads) {
      EXPECT_EQ(44u, wp.length);
      EXPECT_EQ(1u, wp.showCmd);
      EXPECT_EQ(CRect(10, 20, 610, 420), CRect(wp.rcNormalPosition));
      EXPECT_EQ(-8, wp.ptMaxPosition.x);
    }
    // A value that does not load leaves the default placement.
    CMainFrame::s_pfnDesktopWidth = FixedDesktop800;
    EXPECT_EQ(c.bLoads ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED, ShowCommandAfterPreCreate(cs));
    EXPECT_EQ(c.bLoads ? 10 : CW_USEDEFAULT, cs.x);
  }
}

// A main window with one label window of the test template open.
class LabelWindow : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    ASSERT_TRUE(AfxOleInit());
    m_pPrinter = new ScopedTestPrinter{TestPrinterSpec()};
    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    m_pOldMain = TestApp().m_pMainWnd;
    TestApp().m_pMainWnd = m_pFrame;
    m_pOldSplit = CChildFrame::s_pMainSplitClass;
    CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
    CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);
    m_pTemplate = new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CLinkTestDoc), RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(CWeView));
    m_pTemplate->LoadTemplate();
    m_pDoc = OpenLabel();
    ASSERT_NE(nullptr, m_pDoc);
  }
  void TearDown() override {
    CLinkTestDoc::s_bLinked = FALSE;
    if (m_pTemplate != nullptr) {
      m_pTemplate->CloseAllDocuments(TRUE);
      delete m_pTemplate;
    }
    CChildFrame::s_pMainSplitClass = m_pOldSplit;
    if (m_pFrame != nullptr) m_pFrame->DestroyWindow();
    TestApp().m_pMainWnd = m_pOldMain;
    delete m_pPrinter;
    EdProfileTest::TearDown();
  }
  CDocument* OpenLabel() {
    CDocument* pDoc = m_pTemplate->OpenDocumentFile(NULL);
    if (pDoc != nullptr) {
      // A label window of a usable size.
      CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
      if (pChild != nullptr) pChild->MoveWindow(0, 0, 600, 400);
    }
    return pDoc;
  }
  // The zoom after the main window ran the command.
  int AfterCommand(UINT nId) {
    m_pFrame->SendMessage(WM_COMMAND, nId, 0);
    return m_pFrame->GetCurrentZoom();
  }
  // The height of the split's upper row.
  static int UpperRowHeight(CMainSplitWnd* pSplit) {
    int cyCur = 0, cyMin = 0;
    pSplit->GetRowInfo(0, cyCur, cyMin);
    return cyCur;
  }

  ScopedTestPrinter* m_pPrinter = nullptr;
  CMainFrame* m_pFrame = nullptr;
  CWnd* m_pOldMain = nullptr;
  CRuntimeClass* m_pOldSplit = nullptr;
  CWxDocTemplate* m_pTemplate = nullptr;
  CDocument* m_pDoc = nullptr;
};

TEST_F(LabelWindow, ZoomCommands) {
  CAppSettings* pSettings = GetAppSettings();
  ASSERT_NE(nullptr, pSettings);
  INT32 nOldZoom = pSettings->ViewZoom;

  // 33370 runs through the fitting codes and back.
  m_pFrame->SetZoom(1, FALSE);
  EXPECT_EQ(-1, AfterCommand(kZoomFitCycle));
  EXPECT_EQ(1000, AfterCommand(kZoomFitCycle));
  EXPECT_EQ(1, AfterCommand(kZoomFitCycle));
  m_pFrame->SetZoom(750, FALSE);
  EXPECT_EQ(1, AfterCommand(kZoomFitCycle));
  EXPECT_EQ(1, pSettings->ViewZoom);  // remembered

  // Steps through the table; none below 250.
  m_pFrame->SetZoom(250, FALSE);
  EXPECT_EQ(250, AfterCommand(ID_ZOOM_OUT));
  EXPECT_EQ(500, AfterCommand(ID_ZOOM_IN));
  EXPECT_EQ(500, pSettings->ViewZoom);
  m_pFrame->SetZoom(4000, FALSE);
  EXPECT_EQ(4000, AfterCommand(ID_ZOOM_IN));
  EXPECT_EQ(3000, AfterCommand(ID_ZOOM_OUT));

  // Values outside the table are ignored; the message form sets a zoom.
  m_pFrame->SetZoom(333, TRUE);
  EXPECT_EQ(3000, m_pFrame->GetCurrentZoom());
  EXPECT_EQ(1, m_pFrame->SendMessage(0x469, 1250, 0));
  EXPECT_EQ(1250, m_pFrame->GetCurrentZoom());
  EXPECT_EQ(1250, m_pFrame->GetShownZoom());
  EXPECT_EQ(3000, pSettings->ViewZoom);  // not remembered
  // The label view itself follows.
  CLayoutSplitWnd* pLayout = m_pFrame->GetActiveLayoutSplitWnd();
  ASSERT_NE(nullptr, pLayout);
  ASSERT_NE(nullptr, pLayout->GetLayoutView());
  EXPECT_EQ(1250, pLayout->GetLayoutView()->GetZoom());
  pSettings->ViewZoom = nOldZoom;
}

// View > Rulers switches both rulers of the active label window and the
// setting new windows start from; its check mark follows the rulers.
TEST_F(LabelWindow, RulerCommandSwitchesBothRulersAndTheSetting) {
  CAppSettings* pSettings = GetAppSettings();
  ASSERT_NE(nullptr, pSettings);
  const INT32 nOld = pSettings->ShowRuler;
  CLayoutSplitWnd* pLayout = m_pFrame->GetActiveLayoutSplitWnd();
  ASSERT_NE(nullptr, pLayout);
  struct CRecord : CCmdUI {
    void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    int m_nEnable = -1, m_nCheck = -1;
  };
  const BOOL bShown = pLayout->AreRulersVisible();
  for (BOOL bExpect : {(BOOL)!bShown, bShown}) {
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_RULER, 0);
    EXPECT_EQ(bExpect, pLayout->AreRulersVisible());
    EXPECT_EQ(bExpect ? 1 : 0, pSettings->ShowRuler);
    CRecord ui;
    ui.m_nID = ID_VIEW_RULER;
    ui.DoUpdate(m_pFrame, FALSE);
    EXPECT_EQ(1, ui.m_nEnable);
    EXPECT_EQ(bExpect ? 1 : 0, ui.m_nCheck);
  }
  pSettings->ShowRuler = nOld;
}

// The main window hands the label views their services: the picture
// services (the replacement dialog of command 32910 among them) and the
// document's export services.
TEST_F(LabelWindow, MainWindowRegistersTheViewServices) {
  EXPECT_EQ(GetPictureObjectServices(), GetViewObjectServices());
  EXPECT_NE(nullptr, GetDocExportServices());
}

namespace {

// WM_COMMAND messages sent to one window of this thread while the hook is
// set.
HWND g_hCommandTarget = NULL;
std::vector<WPARAM> g_sentCommands;
LRESULT CALLBACK RecordSentCommands(int nCode, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
  if (nCode == HC_ACTION && p->hwnd == g_hCommandTarget && p->message == WM_COMMAND)
    g_sentCommands.push_back(p->wParam);
  return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

}  // namespace

// Closing the main window while an object of the label is edited in place
// ends the in-place editing first (the view's command 0x8000) and keeps the
// saved tool-bar layout; without one the layout is saved.
class LabelWindowClose : public LabelWindow {
 protected:
  // Closes the main window (as another window than the program's main
  // window, so no quit message is posted and the labels stay) with an
  // object in place-active in the label view or not; answers the commands
  // the view was sent and whether the bar layout was saved.
  std::vector<WPARAM> Close(BOOL bInPlace, BOOL* pbBarsSaved) {
    const char* kBarSection = "Toolbars2\\State-Bar0";
    CMainSplitWnd* pSplit = m_pFrame->GetActiveSplitWnd();
    CView* pView = pSplit != nullptr ? pSplit->GetLayoutView() : nullptr;
    COleDocument* pDoc = DYNAMIC_DOWNCAST(COleDocument, m_pDoc);
    CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, m_pFrame->MDIGetActive());
    EXPECT_TRUE(pView != nullptr && pDoc != nullptr && pChild != nullptr);
    if (pView == nullptr || pDoc == nullptr || pChild == nullptr) return {};
    pChild->SetActiveView(pView);
    COleClientItem* pItem = new COleClientItem(pDoc);  // the document owns it
    pItem->m_nItemState = bInPlace ? COleClientItem::activeState : COleClientItem::loadedState;
    pItem->m_pView = pView;
    AfxGetApp()->WriteProfileInt(kBarSection, "BarID", -5);
    g_hCommandTarget = pView->m_hWnd;
    g_sentCommands.clear();
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordSentCommands, NULL, ::GetCurrentThreadId());
    EXPECT_NE(nullptr, hHook);
    TestApp().m_pMainWnd = m_pOldMain;
    const HWND hMain = m_pFrame->m_hWnd;
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hMain)) << "the main window stayed";
    if (!::IsWindow(hMain)) m_pFrame = nullptr;  // it deleted itself
    if (hHook != NULL) ::UnhookWindowsHookEx(hHook);
    g_hCommandTarget = NULL;
    pItem->m_nItemState = COleClientItem::loadedState;
    pItem->m_pView = nullptr;
    *pbBarsSaved = AfxGetApp()->GetProfileInt(kBarSection, "BarID", -5) != (UINT)-5;
    return g_sentCommands;
  }
};

TEST_F(LabelWindowClose, AnInPlaceObjectIsClosedFirstAndTheBarsAreNotSaved) {
  BOOL bSaved = TRUE;
  EXPECT_EQ(std::vector<WPARAM>({0x8000}), Close(TRUE, &bSaved)) << "in-place editing was not ended";
  EXPECT_FALSE(bSaved) << "the bar layout of the in-place server was saved";
}

TEST_F(LabelWindowClose, WithoutInPlaceEditingTheBarsAreSaved) {
  BOOL bSaved = FALSE;
  EXPECT_TRUE(Close(FALSE, &bSaved).empty());
  EXPECT_TRUE(bSaved);
}

// The next pane from the label goes to the view the database window shows
// (its grid), which becomes the label window's active view; the next pane
// from there returns to the label.
TEST_F(LabelWindow, NextPaneActivatesTheDatabaseWindowsCurrentView) {
  CMainSplitWnd* pSplit = m_pFrame->GetActiveSplitWnd();
  ASSERT_NE(nullptr, pSplit);
  CRuntimeClass* pOldClass = CMainSplitWnd::s_pDatabaseWndClass;
  CMainSplitWnd::s_pDatabaseWndClass = RUNTIME_CLASS(CDBMainWnd);
  ASSERT_TRUE(pSplit->SplitForDatabase());
  CDBMainWnd* pDBWnd = DYNAMIC_DOWNCAST(CDBMainWnd, pSplit->GetPane(1, 0));
  ASSERT_NE(nullptr, pDBWnd);
  ASSERT_NE(nullptr, pDBWnd->GetCurrentPane());
  CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, m_pFrame->MDIGetActive());
  ASSERT_NE(nullptr, pChild);
  CView* pLabelView = pSplit->GetLayoutView();
  pChild->SetActiveView(pLabelView);
  pSplit->ActivateNext(FALSE);
  EXPECT_EQ(pDBWnd->GetCurrentPane(), pChild->GetActiveView()) << "the grid did not become the active view";
  pSplit->ActivateNext(FALSE);
  EXPECT_EQ(pLabelView, pChild->GetActiveView());
  pSplit->RemoveDatabasePane();
  CMainSplitWnd::s_pDatabaseWndClass = pOldClass;
}

TEST_F(LabelWindow, DatabaseRowKeepsItsSplit) {
  CMainSplitWnd* pSplit = m_pFrame->GetActiveSplitWnd();
  ASSERT_NE(nullptr, pSplit);
  CRect rcInside;
  pSplit->GetInsideRect(rcInside);
  ASSERT_GT(rcInside.Height(), 100);

  CRuntimeClass* pOldGrid = CMainSplitWnd::s_pDatabaseWndClass;
  CMainSplitWnd::s_pDatabaseWndClass = RUNTIME_CLASS(CTestGridView);
  // First link in a fresh profile: the label keeps 70 %.
  ASSERT_TRUE(pSplit->SplitForDatabase());
  ASSERT_EQ(2, pSplit->GetRowCount());
  EXPECT_FALSE(pSplit->SplitForDatabase());  // already split
  pSplit->SetDatabasePaneHeight(TRUE);
  EXPECT_NEAR(rcInside.Height() * 70 / 100, UpperRowHeight(pSplit) + rcInside.top, 1);

  // While linked (a database document behind the link) the framework's row
  // deletion is refused.
  CDBDoc linkedData;
  CLinkTestDoc::s_link.SetDBDoc(&linkedData);
  CLinkTestDoc::s_bLinked = TRUE;
  pSplit->DeleteRow(1);
  EXPECT_EQ(2, pSplit->GetRowCount());

  // The next pane alternates between the label view and the database pane.
  CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, m_pFrame->MDIGetActive());
  ASSERT_NE(nullptr, pChild);
  CView* pLabelView = pSplit->GetLayoutView();
  pChild->SetActiveView(pLabelView);
  pSplit->ActivateNext(FALSE);
  EXPECT_EQ(pSplit->GetPane(1, 0), pSplit->GetActivePane());
  pSplit->ActivateNext(FALSE);
  EXPECT_EQ(pLabelView, pChild->GetActiveView());
  pSplit->ActivateNext(FALSE);
  EXPECT_EQ(pSplit->GetPane(1, 0), pSplit->GetActivePane());

  // The user drags the bar; removing the pane (even while linked) stores
  // that split and leaves the label view active.
  pSplit->SetDatabasePaneHeight(FALSE);  // collapsed: still two rows
  EXPECT_EQ(2, pSplit->GetRowCount());
  pSplit->SetDatabasePaneHeight(TRUE);
  int nDragged = 120;
  App()->WriteProfileInt("Layout Settings", "DBViewHeight", nDragged);
  pSplit->SetDatabasePaneHeight(TRUE);
  int nUpper = UpperRowHeight(pSplit);
  pSplit->RemoveDatabasePane();
  EXPECT_EQ(1, pSplit->GetRowCount());
  EXPECT_EQ(pLabelView, pChild->GetActiveView());
  EXPECT_EQ(nDragged, (int)App()->GetProfileInt("Layout Settings", "DBViewHeight", 0));
  CLinkTestDoc::s_bLinked = FALSE;
  CLinkTestDoc::s_link.SetDBDoc(NULL);

  // Another label window restores the stored split.
  ASSERT_NE(nullptr, OpenLabel());
  CMainSplitWnd* pOther = m_pFrame->GetActiveSplitWnd();
  ASSERT_NE(nullptr, pOther);
  ASSERT_NE(pSplit, pOther);
  ASSERT_TRUE(pOther->SplitForDatabase());
  pOther->SetDatabasePaneHeight(TRUE);
  EXPECT_EQ(nUpper, UpperRowHeight(pOther));
  EXPECT_TRUE(pOther->GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CTestGridView)));
  CMainSplitWnd::s_pDatabaseWndClass = pOldGrid;
}

// While alive, the template is the application's first document template
// (the list does not own it).
class ScopedFirstTemplate {
 public:
  explicit ScopedFirstTemplate(CDocTemplate* pTemplate) : m_pTemplate(pTemplate) {
    if (TestApp().m_pDocManager == nullptr) TestApp().m_pDocManager = new CDocManager;
    TestApp().m_pDocManager->m_templateList.AddHead(pTemplate);
  }
  ~ScopedFirstTemplate() {
    CPtrList& list = TestApp().m_pDocManager->m_templateList;
    POSITION pos = list.Find(m_pTemplate);
    if (pos != NULL) list.RemoveAt(pos);
  }

 private:
  CDocTemplate* m_pTemplate;
};

const UINT kDatabaseChanged = 0x491;

TEST_F(LabelWindow, DatabaseChangeReloadsTheLinkedLabelsOfTheFirstTemplate) {
  CLinkTestDoc::s_link.m_nRequeries = 0;
  CLinkTestDoc::s_bLinked = TRUE;
  ASSERT_NE(nullptr, OpenLabel());
  // The labels' template is not the application's: nothing is reloaded.
  EXPECT_EQ(0, m_pFrame->SendMessage(kDatabaseChanged, 0, 0));
  EXPECT_EQ(0, CLinkTestDoc::s_link.m_nRequeries);
  {
    ScopedFirstTemplate first(m_pTemplate);
    // Both labels (sharing the test's link) re-read their records.
    EXPECT_EQ(0, m_pFrame->SendMessage(kDatabaseChanged, 0, 0));
    EXPECT_EQ(2, CLinkTestDoc::s_link.m_nRequeries);
    // Unlinked labels are passed over.
    CLinkTestDoc::s_bLinked = FALSE;
    EXPECT_EQ(0, m_pFrame->SendMessage(kDatabaseChanged, 0, 0));
    EXPECT_EQ(2, CLinkTestDoc::s_link.m_nRequeries);
    // The engine's own re-read without a linked database fails quietly.
    CDBMerge unlinked;
    EXPECT_FALSE(unlinked.ReloadDatabase());
  }
}

// The printer and font change broadcasts over the application's labels.
class LabelWindowBroadcast : public LabelWindow {
 protected:
  void SetUp() override {
    m_pOldViewClass = CMainSplitWnd::s_pLabelViewClass;
    LabelWindow::SetUp();
  }
  void TearDown() override {
    LabelWindow::TearDown();
    CMainSplitWnd::s_pLabelViewClass = m_pOldViewClass;
  }
  CRuntimeClass* m_pOldViewClass = nullptr;
};

TEST_F(LabelWindowBroadcast, DevModeChangeRefitsLabelsOfThatPrinterAndTellsTheDock) {
  ScopedFirstTemplate first(m_pTemplate);
  CPropDockBar* pDock = m_pFrame->GetPropertyDock();
  ASSERT_NE(nullptr, pDock);
  CWxDoc* pDoc = DYNAMIC_DOWNCAST(CWxDoc, m_pDoc);
  ASSERT_NE(nullptr, pDoc);
  ASSERT_NE(nullptr, pDoc->GetCurrentSheet());
  ASSERT_EQ(m_pPrinter->Get(), pDoc->GetCurrentSheet()->GetPrinter());

  // Another printer changed: the label stays as it was; the dock still
  // gets the current sheet.
  pDoc->SetModifiedFlag(FALSE);
  pDock->m_nLastMessage = 0;
  char szOther[] = "Another Printer";
  m_pFrame->SendMessage(WM_DEVMODECHANGE, 0, (LPARAM)szOther);
  EXPECT_FALSE(pDoc->IsModified());
  EXPECT_EQ(0x479u, pDock->m_nLastMessage);
  EXPECT_EQ((WPARAM)-2, pDock->m_wLastParam);

  // The label's own printer: it fits its sheet again and is modified.
  pDock->m_nLastMessage = 0;
  char szName[260] = "";
  lstrcpynA(szName, m_pPrinter->Get()->m_szPrinterName, sizeof(szName));
  m_pFrame->SendMessage(WM_DEVMODECHANGE, 0, (LPARAM)szName);
  EXPECT_TRUE(pDoc->IsModified());
  EXPECT_EQ(0x479u, pDock->m_nLastMessage);
  EXPECT_EQ((WPARAM)-2, pDock->m_wLastParam);
  pDoc->SetModifiedFlag(FALSE);
}

TEST_F(LabelWindowBroadcast, FontChangeRefreshesEveryOpenLabel) {
  // Two labels whose views count their updates.
  m_pTemplate->CloseAllDocuments(TRUE);
  CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CCountingView);
  ASSERT_NE(nullptr, OpenLabel());
  ASSERT_NE(nullptr, OpenLabel());
  // Not the application's template: no label hears of it.
  CCountingView::s_nUpdates = 0;
  m_pFrame->SendMessage(WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(0, CCountingView::s_nUpdates);
  ScopedFirstTemplate first(m_pTemplate);
  m_pFrame->SendMessage(WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(2, CCountingView::s_nUpdates);
}

// Blocks as the add-in writes them: the state word, then the records.
std::string AnsiBlock(const std::string& text) { return std::string(4, '\0') + text; }
std::string WideBlock(const std::wstring& text) {
  std::string block(4, '\0');
  block.append((const char*)text.data(), text.size() * sizeof(wchar_t));
  return block;
}

TEST(AddinBlock, RecordsAsATable) {
  std::string longA(2000, 'a');
  std::wstring longW(2000, L'w');
  struct Case {
    const char* pszName;
    std::string block;
    BOOL bFirstOnly;
    size_t nRecords;
    std::wstring text1;  // first record's field 1
    std::wstring list6;  // first record's field 9
  } cases[] = {
      {"ansi, two records",
       AnsiBlock("00000001\x02"
                 "A\x01"
                 "B\x01"
                 "C\x01"
                 "4\x01"
                 "5\x01"
                 "6\x01"
                 "7\x01"
                 "8\x01"
                 "9\x02"
                 "D\x01"
                 "E"),
       FALSE, 2, L"A", L"9"},
      {"ansi, first only",
       AnsiBlock("00000001\x02"
                 "A\x01"
                 "B\x02"
                 "D\x01"
                 "E"),
       TRUE, 1, L"A", L""},
      {"fewer than nine fields",
       AnsiBlock("00000001\x02"
                 "A\x01"
                 "B"),
       FALSE, 1, L"A", L""},
      {"ansi field cut at 1700", AnsiBlock("00000001\x02" + longA), FALSE, 1, std::wstring(1700, L'a'), L""},
      {"utf-16",
       WideBlock(L"u0000001\x02X\x01Y\x01Z\x01"
                 L"4\x01"
                 L"5\x01"
                 L"6\x01"
                 L"7\x01"
                 L"8\x01"
                 L"nine"),
       FALSE, 1, L"X", L"nine"},
      {"utf-16 field cut at 1700", WideBlock(L"u0000001\x02" + longW), FALSE, 1, std::wstring(1700, L'w'), L""},
      {"record starting with 0 ends",
       AnsiBlock(std::string("00000001\x02"
                             "A\x02",
                             11) +
                 std::string(1, '\0') +
                 "\x02"
                 "B"),
       FALSE, 1, L"A", L""},
      {"marker only", AnsiBlock("00000001"), FALSE, 0, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    std::vector<ADDIN_RECORD> records =
        ParseAddinBlock((const BYTE*)c.block.data(), c.block.size(), c.block.size(), c.bFirstOnly);
    ASSERT_EQ(c.nRecords, records.size());
    if (records.empty()) continue;
    EXPECT_EQ(c.text1, records[0].texts[0]);
    EXPECT_EQ(c.list6, records[0].list[5]);
  }
  // The sender's length is not believed past the view: a record running to
  // the end of the view ends there.
  std::string block = AnsiBlock(
      "00000001\x02"
      "A\x01"
      "B");
  std::vector<ADDIN_RECORD> records = ParseAddinBlock((const BYTE*)block.data(), block.size(), 1 << 20, FALSE);
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(L"B", records[0].texts[1]);
}

// A grid of the label's database pane that keeps the rows it was asked to
// select.
class CAddinTestGrid : public CDBGridRows {
 public:
  int GetRows() override { return 1; }
  BOOL IsRowChecked(int) override { return FALSE; }
  void SelectFoundRows(const CDWordArray& rows) override {
    m_selected.clear();
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) m_selected.push_back((int)rows[i]);
  }
  std::vector<int> m_selected;
};
CAddinTestGrid* g_pAddinGrid = NULL;
CDBGridRows* ResolveAddinGrid(CDBMerge*) { return g_pAddinGrid; }

// Keeps the record counter of every printed page instead of drawing it.
class CPageCountingSink : public CPrintJobSink {
 public:
  int StartDoc(CDC*, DOCINFO*) override { return 1; }
  int StartPage(CDC*) override { return 1; }
  void PrintPage(CWxView*, CDC*, CPrintInfo*) override {
    CPrintStatusDlg* pDlg = GetPrintStatusDialog();
    m_records.push_back(pDlg != NULL ? (LPCTSTR)pDlg->GetItemText(CPrintStatusDlg::IDC_RECORD) : "");
  }
  int EndPage(CDC*) override { return 1; }
  int EndDoc(CDC*) override { return 1; }
  int AbortDoc(CDC*) override { return 1; }
  std::vector<std::string> m_records;
};

// The system's printer driver, except that the test printer's device
// context is a memory context (the job's pages go to a recording sink).
class CMemoryDCDriver : public IPrinterDriverApi {
 public:
  explicit CMemoryDCDriver(IPrinterDriverApi* pNext) : m_p(pNext) {}
  BOOL OpenPrinter(LPCSTR a, HANDLE* b) override { return m_p->OpenPrinter(a, b); }
  BOOL ClosePrinter(HANDLE a) override { return m_p->ClosePrinter(a); }
  BOOL GetPrinter(HANDLE a, DWORD b, LPBYTE c, DWORD d, LPDWORD e) override { return m_p->GetPrinter(a, b, c, d, e); }
  BOOL SetPrinter(HANDLE a, DWORD b, LPBYTE c) override { return m_p->SetPrinter(a, b, c); }
  LONG DocumentProperties(HWND a, HANDLE b, LPCSTR c, DEVMODEA* d, const DEVMODEA* e, DWORD f) override {
    return m_p->DocumentProperties(a, b, c, d, e, f);
  }
  int DeviceCapabilities(LPCSTR a, LPCSTR b, WORD c, LPSTR d, const DEVMODEA* e) override {
    return m_p->DeviceCapabilities(a, b, c, d, e);
  }
  BOOL EnumPrinters(DWORD a, DWORD b, LPBYTE c, DWORD d, LPDWORD e, LPDWORD f) override {
    return m_p->EnumPrinters(a, b, c, d, e, f);
  }
  BOOL GetPrinterDriverDirectory(LPSTR a, DWORD b) override { return m_p->GetPrinterDriverDirectory(a, b); }
  HDC CreateDC(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA*) override {
    ++m_nCreated;
    return ::CreateCompatibleDC(NULL);
  }
  HDC CreateIC(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) override { return m_p->CreateIC(a, b, c, d); }
  HDC ResetDC(HDC a, const DEVMODEA*) override { return a; }
  BOOL DeleteDC(HDC a) override { return ::DeleteDC(a); }
  int Escape(HDC a, int b, int c, LPCSTR d, LPVOID e) override { return m_p->Escape(a, b, c, d, e); }
  int GetDeviceCaps(HDC a, int b) override { return ::GetDeviceCaps(a, b); }
  IPrinterDriverApi* m_p;
  int m_nCreated = 0;
};

// A shared 64 KB block with the text at byte 4, handed over as the add-in
// does.
class AddinHandOver : public LabelWindow {
 protected:
  void SetUp() override {
    LabelWindow::SetUp();
    m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 65536, NULL);
    ASSERT_NE(nullptr, m_hMapping);
    m_nOldRegist = GetAppSettings()->AddinRegist;
    s_nPrints = 0;
    m_pfnOldPrint = CMainFrame::s_pfnAddinPrint;
    CMainFrame::s_pfnAddinPrint = RecordPrint;
    m_pOldResolver = SetDBGridResolver(ResolveAddinGrid);
    g_pAddinGrid = &m_grid;
    ::DeleteFileA(GetAddinDataPath());
    // The hand-over's own steps on the label as the test lays it out: no
    // layout style, neither the installation's catalogue beside the program
    // nor a user's style folder that an earlier start filled.
    m_strNoStyles = NewTempTestFolder("wxnostyles");
    App()->WriteProfileString("Path", "LayoutStyleSrc", m_strNoStyles);
    App()->WriteProfileString(CString("Path\\") + GetNamedFolderName(NF_LAYOUTSTYLE), "Default", m_strNoStyles);
  }
  void TearDown() override {
    CMainFrame::s_pfnAddinPrint = m_pfnOldPrint;
    GetAppSettings()->AddinRegist = m_nOldRegist;
    LabelWindow::TearDown();
    SetDBGridResolver(m_pOldResolver);
    g_pAddinGrid = NULL;
    if (m_hMapping != NULL) ::CloseHandle(m_hMapping);
    ::DeleteFileA(GetAddinDataPath());
    ::RemoveDirectoryA(m_strNoStyles);
  }
  CString m_strNoStyles;
  // Writes the text and hands the block over; answers the state word.
  DWORD HandOver(const std::string& text) {
    BYTE* p = (BYTE*)::MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0);
    memset(p, 0xEE, 4);  // neither 0 nor 1 until the editor writes it
    memcpy(p + 4, text.data(), text.size());
    ::UnmapViewOfFile(p);
    m_pFrame->ReceiveAddinData((WPARAM)m_hMapping, (LPARAM)(text.size() + 4));
    p = (BYTE*)::MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0);
    DWORD dwState = (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
    ::UnmapViewOfFile(p);
    return dwState;
  }
  static BOOL RecordPrint(CMainFrame*) {
    s_nPrints++;
    return TRUE;
  }
  CDBMergeEx* Engine() { return DYNAMIC_DOWNCAST(CDBMergeEx, ((CWxDoc*)m_pDoc)->GetDatabaseLink()); }
  // A text object of the label named as an add-in column.
  CTextObj* AddNamedText(const CString& strName, int y) {
    CTextObj* pText = new CTextObj(CRect(100, y, 2000, y + 300));
    ((CWxDoc*)m_pDoc)->AddObject(pText, FALSE, NULL);
    pText->m_strName = strName;
    return pText;
  }
  static std::string TextOf(CWxObj* pObj) {
    CString s;
    pObj->GetText(s);
    return (LPCTSTR)s;
  }
  static int s_nPrints;
  HANDLE m_hMapping = NULL;
  INT32 m_nOldRegist = 0;
  BOOL (*m_pfnOldPrint)(CMainFrame*) = nullptr;
  PFN_DBGRID_RESOLVER m_pOldResolver = NULL;
  CAddinTestGrid m_grid;
};
int AddinHandOver::s_nPrints = 0;

const std::string kThreeRecords =
    "00000001\x02"
    "A1\x01"
    "A2\x01"
    "A3\x01"
    "A4\x02"
    "B1\x01"
    "B2\x02"
    "C1\x01"
    "C2";

// Without an edit mode the records stay with the merge engine: in memory
// for the preview (merge state 2), as they came without a mode.
TEST_F(AddinHandOver, ModesKeepTheRecordsWithTheEngine) {
  struct Case {
    int nMode;
    int bFlag;
    INT32 nRegist;
    int nRecords;
    int nState;
    BOOL bVisible;
  } cases[] = {
      {0, 0, 0, 0, 0, FALSE},  // no mode: the first record's texts, nothing kept
      {0, 0, 1, 3, 0, FALSE},  // no mode: all records, no database opened
      {1, 1, 0, 3, 2, TRUE},   // preview: all records in memory, shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " regist " << c.nRegist);
    m_pFrame->ShowWindow(SW_HIDE);
    m_pFrame->m_nAddinMode = c.nMode;
    m_pFrame->m_bAddinFlag = c.bFlag;
    GetAppSettings()->AddinRegist = c.nRegist;
    EXPECT_EQ(1u, HandOver(kThreeRecords));
    EXPECT_EQ(m_hMapping, m_pFrame->GetAddinMapping());
    ASSERT_NE(nullptr, Engine());
    EXPECT_EQ(c.nRecords, Engine()->GetAddinRecords().GetCount());
    EXPECT_EQ(c.nState, Engine()->GetMergeState());
    EXPECT_EQ(c.bVisible, m_pFrame->IsWindowVisible());
    // The mode is consumed: a second hand-over acts as mode 0.
    EXPECT_EQ(0, m_pFrame->m_nAddinMode);
  }
  // The preview starts on the first record, with today's date at midnight.
  CAddinRecordList& list = Engine()->GetAddinRecords();
  EXPECT_EQ(0, list.GetIndex());
  EXPECT_EQ(L"A2", list.GetText(2));
  DATE date = list.GetDate();
  EXPECT_EQ(date, (DATE)(long long)date);
  EXPECT_EQ(0, s_nPrints);
  EXPECT_FALSE(::PathFileExistsA(GetAddinDataPath()));
  // The frame's end tells the add-in it is done with the block.
  m_pFrame->SetAddinState(0);
  BYTE* p = (BYTE*)::MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0);
  EXPECT_EQ(0, p[0]);
  ::UnmapViewOfFile(p);
  MSG msg;
  // The preview command mode 1 posted was posted once.
  int nPreviews = 0;
  while (::PeekMessageA(&msg, m_pFrame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(msg.wParam) == 32820) nPreviews++;
  EXPECT_EQ(1, nPreviews);
}

// Editing without "AddinRegist": the objects named by the add-in columns
// take the first record's fields; nothing is merged or kept.
TEST_F(AddinHandOver, EditModeFillsNamedObjectsFromTheFirstRecord) {
  CStringArray aNames;
  GetAddinColumnNames(aNames);
  ASSERT_GE(aNames.GetSize(), 10);
  CTextObj* pFirst = AddNamedText(aNames[1], 100);
  CTextObj* pThird = AddNamedText(aNames[3], 500);
  CTextObj* pFourth = AddNamedText(aNames[4], 900);
  CTextObj* pOther = AddNamedText("Other", 1300);
  pOther->SetText("kept", 0);
  m_pFrame->m_nAddinMode = 3;
  m_pFrame->m_bAddinFlag = 0;
  GetAppSettings()->AddinRegist = 0;
  EXPECT_EQ(1u, HandOver(kThreeRecords));
  EXPECT_EQ("A1", TextOf(pFirst));
  EXPECT_EQ("A3", TextOf(pThird));
  EXPECT_EQ("A4", TextOf(pFourth));  // the first text of the six-text list
  EXPECT_EQ("kept", TextOf(pOther));
  EXPECT_EQ(0, Engine()->GetAddinRecords().GetCount());
  EXPECT_EQ(0, Engine()->GetMergeState());
  EXPECT_FALSE(::PathFileExistsA(GetAddinDataPath()));
}

// Editing with "AddinRegist": every record goes into the add-in database,
// which is made when missing; the new rows are selected in the grid and the
// first of them becomes current. A second hand-over appends.
TEST_F(AddinHandOver, EditModeWritesEveryRecordIntoTheAddinDatabase) {
  GetAppSettings()->AddinRegist = 1;
  m_pFrame->m_bAddinFlag = 0;
  m_pFrame->m_nAddinMode = 3;
  EXPECT_EQ(1u, HandOver(kThreeRecords));
  ASSERT_TRUE(::PathFileExistsA(GetAddinDataPath()));
  ASSERT_NE(nullptr, Engine());
  EXPECT_EQ(1, Engine()->GetMergeState());
  EXPECT_EQ(3, Engine()->GetRecordCount());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), m_grid.m_selected);
  EXPECT_EQ(1, Engine()->GetCurrentPosition());

  m_pFrame->m_nAddinMode = 3;
  EXPECT_EQ(1u, HandOver(kThreeRecords));
  EXPECT_EQ(6, Engine()->GetRecordCount());
  EXPECT_EQ((std::vector<int>{4, 5, 6}), m_grid.m_selected);
  EXPECT_EQ(4, Engine()->GetCurrentPosition());

  // Read back from the file by a database document of its own.
  CDBDoc reader;
  ASSERT_TRUE(
      reader.m_pAccess->OpenSource(GetAddinDataPath(), ::PathFindFileNameA(GetAddinDataPath()), "mdb", TRUE, TRUE));
  ASSERT_TRUE(reader.m_pAccess->OpenTable(GetAddinTableNameW(), "", 0, "", 0, "", 0, 0, ""));
  EXPECT_EQ(6, reader.m_pAccess->GetRecordCount());
  reader.m_pAccess->Close();
}

TEST_F(AddinHandOver, PrintModeHidesPrintsAndQuits) {
  m_pFrame->ShowWindow(SW_SHOW);
  m_pFrame->m_nAddinMode = 2;
  m_pFrame->m_bAddinFlag = 1;
  EXPECT_EQ(0u, HandOver(kThreeRecords));
  EXPECT_EQ(1, s_nPrints);
  EXPECT_FALSE(m_pFrame->IsWindowVisible());
  EXPECT_EQ(3, Engine()->GetAddinRecords().GetCount());
  MSG msg;
  int nQuits = 0;
  while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) nQuits++;
  EXPECT_GE(nQuits, 1);
  // A second hand-over acts as mode 0: no printing, no quitting.
  EXPECT_EQ(1u, HandOver(kThreeRecords));
  EXPECT_EQ(1, s_nPrints);
  EXPECT_FALSE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Print mode on a label sheet prints one page for every record handed over,
// through the print loop without a dialog.
TEST_F(AddinHandOver, PrintModePrintsEveryRecord) {
  CMainFrame::s_pfnAddinPrint = m_pfnOldPrint;
  CPageCountingSink sink;
  CPrintJobSink* pOldSink = SetPrintJobSink(&sink);
  CMemoryDCDriver driver(GetPrinterDriverApi());
  IPrinterDriverApi* pOldDriver = SetPrinterDriverApi(&driver);
  CPrinterInfo* pPrinter = m_pPrinter->Get();
  if (pPrinter->m_pDevMode == NULL) {
    pPrinter->m_pDevMode = (DEVMODEA*)calloc(1, sizeof(DEVMODEA));
    pPrinter->m_pDevMode->dmSize = sizeof(DEVMODEA);
    pPrinter->m_dwDevModeSize = sizeof(DEVMODEA);
  }
  // The print loop's message pump would take the quit request an earlier
  // main window left.
  DiscardQuitMessages();
  m_pFrame->m_nAddinMode = 2;
  m_pFrame->m_bAddinFlag = 1;
  EXPECT_EQ(0u, HandOver(kThreeRecords));
  SetPrinterDriverApi(pOldDriver);
  SetPrintJobSink(pOldSink);
  EXPECT_EQ(1, driver.m_nCreated);
  ASSERT_EQ(3u, sink.m_records.size());
  EXPECT_NE(sink.m_records[0], sink.m_records[2]);
  MSG msg;
  while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST_F(AddinHandOver, WithoutALabelNothingIsKept) {
  m_pTemplate->CloseAllDocuments(TRUE);
  m_pFrame->m_nAddinMode = 3;
  EXPECT_EQ(0xEEEEEEEEu, HandOver(kThreeRecords));
  EXPECT_EQ(nullptr, m_pFrame->GetAddinMapping());
  EXPECT_EQ(3, m_pFrame->m_nAddinMode);
}

}  // namespace
