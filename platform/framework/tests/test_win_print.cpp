// Printing through the print job loop into a PostScript file on a file
// printer installed in the test prefix, and print preview under the null
// driver.
#include "platform/framework/include/afxprint.h"
#include "platform/framework/tests/PostScriptPrinterSupport.h"
#include "platform/framework/tests/win_testapp.h"
#include "platform/framework/tests/winres/winres.h"

#include <gtest/gtest.h>
#include <winspool.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kPrinterName[] = "WxTestFilePrinter";

std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

// Why the file printer could not be installed (empty while it could).
std::string& FilePrinterProblem() {
  static std::string problem;
  return problem;
}

// Records the failed step of EnsureFilePrinter with the system's error code.
bool FilePrinterFailed(const char* step) {
  FilePrinterProblem() = std::string("no file printer can be installed in this prefix: ") + step + " failed, error " +
                         std::to_string(::GetLastError());
  return false;
}

// Installs the file printer (PostScript driver, port FILE:) once and makes
// it the default printer. FALSE when the prefix cannot have it; then
// FilePrinterProblem() says why.
bool EnsureFilePrinter() {
  static int state = 0;  // 0 not tried, 1 ready, -1 failed
  if (state != 0) return state > 0;
  state = -1;
  std::string ppd = TempPath("wxtest_fileprinter.ppd");
  std::string problem = InstallPostScriptPrinter(kPrinterName, "Wine PostScript Driver", ppd.c_str(), kFilePrinterPpd);
  if (!problem.empty()) {
    FilePrinterProblem() = "no file printer can be installed in this prefix: " + problem;
    return false;
  }
  if (!::SetDefaultPrinterA(kPrinterName)) return FilePrinterFailed("SetDefaultPrinter");
  state = 1;
  return true;
}

// Installs the file printer for a test, or fails the test: the build's own
// prefix can always have it (it needs only Wine's PostScript driver), so a
// prefix without it is a broken set-up on every machine, not a reason to skip.
#define REQUIRE_FILE_PRINTER()                                \
  do {                                                        \
    if (!EnsureFilePrinter()) FAIL() << FilePrinterProblem(); \
  } while (0)

std::string ReadFile(const std::string& path) {
  std::ifstream f(path.c_str(), std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Pages in a PostScript file: its "%%Page:" comments.
int CountPsPages(const std::string& ps) {
  int n = 0;
  for (size_t pos = 0; (pos = ps.find("%%Page:", pos)) != std::string::npos; ++pos)
    if (pos == 0 || ps[pos - 1] == '\n' || ps[pos - 1] == '\r') ++n;
  return n;
}

struct PageCall {
  UINT nPage;
  BOOL bPreview;
  BOOL bPrinting;
  BOOL bSeparateDCs;  // output and attribute DC differ (the preview DC)
  CRect rectDraw;
};

class CPrintDoc : public CDocument {
  DECLARE_DYNCREATE(CPrintDoc)
};
IMPLEMENT_DYNCREATE(CPrintDoc, CDocument)

// A view of m_nPages pages that records what the print protocol asks of it.
class CPrintView : public CView {
  DECLARE_DYNCREATE(CPrintView)
 public:
  UINT m_nPages = 3;
  UINT m_nLastPage = 0xFFFF;    // OnPrepareDC ends the job after this page
  UINT m_nAbortOnPage = 0;      // OnPrint of this page presses Cancel
  UINT m_nFrom = 0, m_nTo = 0;  // page range chosen after preparing (0: all)
  BOOL m_bRefuse = FALSE;       // OnPreparePrinting fails
  std::vector<PageCall> m_calls;
  std::vector<std::string> m_log;
  CPrintInfo* m_pInfoSeen = NULL;

  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    m_log.push_back("prepare");
    if (m_bRefuse) return FALSE;
    pInfo->SetMaxPage(m_nPages);
    if (!DoPreparePrinting(pInfo)) return FALSE;
    if (m_nFrom != 0) {
      pInfo->m_pPD->m_pd.nFromPage = (WORD)m_nFrom;
      pInfo->m_pPD->m_pd.nToPage = (WORD)m_nTo;
    }
    return TRUE;
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
    m_log.push_back(pDC->IsPrinting() ? "begin" : "begin-not-printing");
    m_pInfoSeen = pInfo;
  }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    if (pInfo != NULL && pInfo->m_nCurPage > m_nLastPage) pInfo->m_bContinuePrinting = FALSE;
    pDC->SetMapMode(MM_LOMETRIC);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    m_calls.push_back(
        {pInfo->m_nCurPage, pInfo->m_bPreview, pDC->IsPrinting(), pDC->m_hDC != pDC->m_hAttribDC, pInfo->m_rectDraw});
    CString s;
    s.Format("Page %u", pInfo->m_nCurPage);
    pDC->TextOut(100, -100, s, s.GetLength());
    pDC->Rectangle(50, -50, 1000, -1000);
    if (pInfo->m_nCurPage == m_nAbortOnPage) AfxSetUserAbort(TRUE);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPrintView, CView)
BEGIN_MESSAGE_MAP(CPrintView, CView)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class WinPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    REQUIRE_FILE_PRINTER();
    m_pDoc = new CPrintDoc;
    m_pDoc->SetTitle("Print test document");
    m_pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPrintView);
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(m_pFrame->Create(NULL, "Print", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400), NULL, NULL, 0,
                                 &context));
    m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
    m_pView = (CPrintView*)m_pFrame->GetActiveView();
    ASSERT_NE(m_pView, (CPrintView*)NULL);
    m_pOldMain = TestApp()->m_pMainWnd;
    TestApp()->m_pMainWnd = m_pFrame;
    m_strOut = TempPath("wxtest_print.ps");
    ::DeleteFileA(m_strOut.c_str());
  }
  void TearDown() override {
    AfxSetUserAbort(FALSE);
    if (m_pFrame != NULL) {
      TestApp()->m_pMainWnd = m_pOldMain;
      m_pFrame->DestroyWindow();  // the document goes with its last view
      PumpPending();
    }
  }
  // The job goes to the file printer by name: other test programs in the
  // same prefix change the default printer while this one runs.
  void UseFilePrinter(CPrintInfo& info) const {
    info.m_pPD->m_pd.hDC = ::CreateDCA("WINSPOOL", kPrinterName, NULL, NULL);
  }
  std::vector<UINT> Pages() const {
    std::vector<UINT> v;
    for (const PageCall& c : m_pView->m_calls) v.push_back(c.nPage);
    return v;
  }

  CPrintDoc* m_pDoc = NULL;
  CFrameWnd* m_pFrame = NULL;
  CPrintView* m_pView = NULL;
  CWnd* m_pOldMain = NULL;
  std::string m_strOut;
};

TEST_F(WinPrint, DirectJobPrintsEveryPageToTheFile) {
  CPrintInfo info;
  info.m_bDirect = TRUE;
  info.m_strOutputFile = m_strOut.c_str();
  UseFilePrinter(info);
  int nUserData = 42;
  info.m_lpUserData = &nUserData;
  AfxPrintView(m_pView, &info);

  EXPECT_EQ((std::vector<UINT>{1, 2, 3}), Pages());
  EXPECT_EQ((std::vector<std::string>{"prepare", "begin", "end"}), m_pView->m_log);
  EXPECT_EQ(&info, m_pView->m_pInfoSeen);
  EXPECT_EQ(&nUserData, info.m_lpUserData);
  EXPECT_GT(info.m_nJobNumber, 0);
  // Every page sees the printable area in its own logical units (0.1 mm,
  // y upwards) and a printing DC that is its own attribute DC.
  for (const PageCall& c : m_pView->m_calls) {
    EXPECT_TRUE(c.bPrinting);
    EXPECT_FALSE(c.bPreview);
    EXPECT_FALSE(c.bSeparateDCs);
    EXPECT_EQ(0, c.rectDraw.left);
    EXPECT_GT(c.rectDraw.right, 1900);  // A4 is 210 mm wide
    EXPECT_LT(c.rectDraw.bottom, -2700);
  }
  // The main window is enabled again after the job.
  EXPECT_TRUE(m_pFrame->IsWindowEnabled());

  std::string ps = ReadFile(m_strOut);
  ASSERT_FALSE(ps.empty());
  EXPECT_EQ(0u, ps.find("%!PS"));
  EXPECT_EQ(3, CountPsPages(ps));
}

TEST_F(WinPrint, PageRangeAndEarlyEndLimitThePages) {
  struct Case {
    UINT nPages, nFrom, nTo, nLast;
    std::vector<UINT> expected;
  } cases[] = {
      {5, 2, 4, 0xFFFF, {2, 3, 4}},  // the asked range
      {5, 1, 5, 2, {1, 2}},          // OnPrepareDC clears m_bContinuePrinting
      {2, 1, 9, 0xFFFF, {1, 2}},     // a range past the last page stops there
  };
  for (const Case& c : cases) {
    m_pView->m_calls.clear();
    m_pView->m_nPages = c.nPages;
    m_pView->m_nLastPage = c.nLast;
    m_pView->m_nFrom = c.nFrom;
    m_pView->m_nTo = c.nTo;
    ::DeleteFileA(m_strOut.c_str());
    CPrintInfo info;
    info.m_bDirect = TRUE;
    info.m_strOutputFile = m_strOut.c_str();
    UseFilePrinter(info);
    AfxPrintView(m_pView, &info);
    EXPECT_EQ(c.expected, Pages()) << "pages " << c.nPages << " from " << c.nFrom << " to " << c.nTo;
    EXPECT_EQ((int)c.expected.size(), CountPsPages(ReadFile(m_strOut)));
  }
}

TEST_F(WinPrint, CancelInTheStatusDialogAbortsTheJob) {
  m_pView->m_nPages = 4;
  m_pView->m_nAbortOnPage = 2;
  CPrintInfo info;
  info.m_bDirect = TRUE;
  info.m_strOutputFile = m_strOut.c_str();
  UseFilePrinter(info);
  AfxPrintView(m_pView, &info);
  EXPECT_EQ((std::vector<UINT>{1, 2}), Pages());
  EXPECT_EQ("end", m_pView->m_log.back());
  EXPECT_TRUE(m_pFrame->IsWindowEnabled());
  // The spooler's abort procedure answers FALSE once the user cancelled.
  EXPECT_FALSE(AfxAbortProc(NULL, 0));
  AfxSetUserAbort(FALSE);
  EXPECT_TRUE(AfxAbortProc(NULL, 0));
}

TEST_F(WinPrint, FailedStartDocIsReportedAndEndsTheJob) {
  CMsgBoxRecorder boxes;
  CPrintInfo info;
  info.m_bDirect = TRUE;
  info.m_strOutputFile = m_strOut.c_str();
  // A memory DC takes no print job: StartDoc fails.
  info.m_pPD->m_pd.hDC = ::CreateCompatibleDC(NULL);
  AfxPrintView(m_pView, &info);
  EXPECT_TRUE(m_pView->m_calls.empty());
  EXPECT_EQ((std::vector<std::string>{"prepare", "begin", "end"}), m_pView->m_log);
  EXPECT_EQ(1u, boxes.m_texts.size());
  EXPECT_TRUE(m_pFrame->IsWindowEnabled());
}

// ---------------------------------------------------------------------------
// Preview

// A program's preview view reaches the framework's preview internals.
class CMyPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CMyPreviewView)
 public:
  CPreviewDC* DC() const { return m_pPreviewDC; }
  CView* PrintView() const { return m_pPrintView; }
  CPrintPreviewState* State() const { return m_pPreviewState; }
  void Paint() {
    CClientDC dc(this);
    OnDraw(&dc);
  }
};
IMPLEMENT_DYNCREATE(CMyPreviewView, CPreviewView)

TEST_F(WinPrint, PreviewShowsPageOneStepsToPageTwoAndCloses) {
  m_pView->m_nPages = 3;
  CPrintPreviewState* pState = new CPrintPreviewState;
  ASSERT_TRUE(AfxDoPrintPreview(m_pView, AFX_IDD_PREVIEW_TOOLBAR, m_pView, RUNTIME_CLASS(CMyPreviewView), pState));

  CMyPreviewView* pPreview = DYNAMIC_DOWNCAST(CMyPreviewView, m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(pPreview, (CMyPreviewView*)NULL);
  EXPECT_EQ(pPreview, m_pFrame->GetActiveView());
  EXPECT_EQ(pState, pPreview->State());
  EXPECT_EQ(m_pView, pPreview->PrintView());
  EXPECT_TRUE(AfxIsFrameInPreview(m_pFrame));
  EXPECT_FALSE(m_pView->IsWindowVisible());
  ASSERT_NE(pPreview->m_pToolBar, (CDialogBar*)NULL);
  EXPECT_TRUE(pPreview->m_pToolBar->IsWindowVisible());
  // The preview DC queries the printer and draws on the screen.
  ASSERT_NE(pPreview->DC(), (CPreviewDC*)NULL);
  EXPECT_EQ(300, ::GetDeviceCaps(pPreview->DC()->m_hAttribDC, LOGPIXELSX));

  // Painting the window drew the first page; so does a paint on demand.
  PumpPending();
  for (const PageCall& c : m_pView->m_calls) EXPECT_EQ(1u, c.nPage);
  m_pView->m_calls.clear();
  pPreview->Paint();
  ASSERT_EQ(1u, m_pView->m_calls.size());
  EXPECT_EQ(1u, m_pView->m_calls[0].nPage);
  EXPECT_TRUE(m_pView->m_calls[0].bPreview);
  EXPECT_TRUE(m_pView->m_calls[0].bPrinting);
  EXPECT_TRUE(m_pView->m_calls[0].bSeparateDCs);
  EXPECT_GT(m_pView->m_calls[0].rectDraw.right, 1900);

  // Next page through the bar's command; previous goes back; the last page
  // has no next.
  m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(2u, pPreview->GetCurrentPage());
  pPreview->Paint();
  EXPECT_EQ(2u, m_pView->m_calls.back().nPage);
  m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(3u, pPreview->GetCurrentPage());
  m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PREV);
  EXPECT_EQ(2u, pPreview->GetCurrentPage());

  // Close: the frame leaves preview mode and the print view is back.
  m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  PumpPending();
  EXPECT_FALSE(AfxIsFrameInPreview(m_pFrame));
  EXPECT_EQ(m_pView, m_pFrame->GetActiveView());
  EXPECT_EQ(m_pView, DYNAMIC_DOWNCAST(CView, m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)));
  EXPECT_TRUE(m_pView->IsWindowVisible());
  EXPECT_EQ(NULL, m_pFrame->GetDlgItem(AFX_IDW_PREVIEW_BAR));
  EXPECT_EQ("end", m_pView->m_log.back());
}

TEST_F(WinPrint, PreviewOfAViewWithoutPagesShowsOnePage) {
  m_pView->m_nPages = 0;  // SetMaxPage(0): the minimum page wins
  // The standard command: the framework's bar and preview view.
  CMsgBoxRecorder boxes;
  m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(boxes.m_texts.empty());
  CPreviewView* pPreview = DYNAMIC_DOWNCAST(CPreviewView, m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(pPreview, (CPreviewView*)NULL);
  // One page only: the maximum was raised to the minimum.
  EXPECT_EQ(1u, pPreview->GetPrintInfo()->GetMaxPage());
  m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  PumpPending();
  EXPECT_EQ(m_pView, m_pFrame->GetActiveView());
}

TEST_F(WinPrint, PreviewThatCannotPrepareClosesAtOnce) {
  m_pView->m_bRefuse = TRUE;
  CPrintPreviewState* pState = new CPrintPreviewState;  // the closed preview deletes it
  EXPECT_TRUE(AfxDoPrintPreview(m_pView, AFX_IDD_PREVIEW_TOOLBAR, m_pView, RUNTIME_CLASS(CPreviewView), pState));
  PumpPending();
  EXPECT_FALSE(AfxIsFrameInPreview(m_pFrame));
  EXPECT_EQ(m_pView, DYNAMIC_DOWNCAST(CView, m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)));
  EXPECT_EQ(NULL, m_pFrame->GetDlgItem(AFX_IDW_PREVIEW_BAR));
}

TEST_F(WinPrint, PreviewWithAMissingBarTemplateFailsAndLeavesTheFrame) {
  CPrintPreviewState state;
  EXPECT_FALSE(AfxDoPrintPreview(m_pView, 0x7FF0, m_pView, RUNTIME_CLASS(CPreviewView), &state));
  EXPECT_FALSE(AfxIsFrameInPreview(m_pFrame));
  EXPECT_EQ(m_pView, DYNAMIC_DOWNCAST(CView, m_pFrame->GetDlgItem(AFX_IDW_PANE_FIRST)));
  EXPECT_TRUE(m_pView->IsWindowVisible());
}

// In an MDI program the preview takes the main frame's place of the MDI
// client, its menu and bars, and gives them back.
TEST(WinPrintMdi, PreviewTakesTheMainFrameAndGivesItBack) {
  TestApp();
  REQUIRE_FILE_PRINTER();
  CMDIFrameWnd* pMain = new CMDIFrameWnd;
  ASSERT_TRUE(pMain->LoadFrame(IDR_MAINFRAME));
  CWnd* pOldMain = TestApp()->m_pMainWnd;
  TestApp()->m_pMainWnd = pMain;
  pMain->ShowWindow(SW_SHOW);
  CPrintDoc* pDoc = new CPrintDoc;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CPrintView);
  context.m_pCurrentDoc = pDoc;
  CMDIChildWnd* pChild = new CMDIChildWnd;
  ASSERT_TRUE(pChild->Create(NULL, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, pMain,
                             &context));
  pChild->InitialUpdateFrame(pDoc, TRUE);
  CPrintView* pView = (CPrintView*)pChild->GetActiveView();
  ASSERT_NE(pView, (CPrintView*)NULL);
  HWND hClient = pMain->m_hWndMDIClient;
  HMENU hMenu = ::GetMenu(pMain->m_hWnd);
  ASSERT_NE(hMenu, (HMENU)NULL);

  CPrintPreviewState* pState = new CPrintPreviewState;
  ASSERT_TRUE(pView->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, pView, RUNTIME_CLASS(CPreviewView), pState));
  CPreviewView* pPreview = DYNAMIC_DOWNCAST(CPreviewView, pMain->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(pPreview, (CPreviewView*)NULL);
  EXPECT_EQ(pPreview, pMain->GetActiveView());
  EXPECT_TRUE(AfxIsFrameInPreview(pMain));
  EXPECT_FALSE(::IsWindowVisible(hClient));
  EXPECT_EQ((HMENU)NULL, ::GetMenu(pMain->m_hWnd));
  CRect rc;
  pPreview->GetClientRect(&rc);
  EXPECT_GT(rc.Height(), 0);  // laid out in the frame's client area

  pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  PumpPending();
  EXPECT_FALSE(AfxIsFrameInPreview(pMain));
  EXPECT_TRUE(::IsWindowVisible(hClient));
  EXPECT_EQ(hClient, ::GetDlgItem(pMain->m_hWnd, AFX_IDW_PANE_FIRST));
  EXPECT_EQ(hMenu, ::GetMenu(pMain->m_hWnd));
  EXPECT_EQ(pView, pChild->GetActiveView());
  EXPECT_EQ("end", pView->m_log.back());

  TestApp()->m_pMainWnd = pOldMain;
  pMain->DestroyWindow();
  PumpPending();
}

// Closing the main window asks about every changed document, whether a
// preview shows (its view, of one document, is the main frame's active view
// then) or not. Cancel keeps the window, its documents and the label windows;
// a preview shown is ended first.
TEST(WinPrintMdi, ClosingTheMainWindowAsksAboutEveryChangedDocument) {
  CTestApp* pApp = TestApp();
  REQUIRE_FILE_PRINTER();
  ASSERT_EQ(pApp->m_pDocManager, (CDocManager*)NULL);
  CMultiDocTemplate* pTemplate = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CPrintDoc),
                                                       RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPrintView));
  pApp->AddDocTemplate(pTemplate);
  CWnd* pOldMain = pApp->m_pMainWnd;
  for (BOOL bPreview : {FALSE, TRUE}) {
    SCOPED_TRACE(bPreview);
    CMDIFrameWnd* pMain = new CMDIFrameWnd;
    ASSERT_TRUE(pMain->LoadFrame(IDR_MAINFRAME));
    pApp->m_pMainWnd = pMain;
    pMain->ShowWindow(SW_SHOW);
    CDocument* pDocs[2];
    for (CDocument*& pDoc : pDocs) {
      pDoc = pTemplate->OpenDocumentFile(NULL);
      ASSERT_NE(pDoc, (CDocument*)NULL);
      pDoc->SetModifiedFlag(TRUE);
    }
    PumpPending();
    const std::string ask1 = "Save changes to " + std::string(pDocs[0]->GetTitle()) + "?";
    const std::string ask2 = "Save changes to " + std::string(pDocs[1]->GetTitle()) + "?";
    HWND hMain = pMain->m_hWnd;
    if (bPreview) {
      CMDIChildWnd* pChild = pMain->MDIGetActive();
      ASSERT_NE(pChild, (CMDIChildWnd*)NULL);
      CView* pView = pChild->GetActiveView();
      ASSERT_TRUE(
          pView->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, pView, RUNTIME_CLASS(CPreviewView), new CPrintPreviewState));
      ASSERT_TRUE(AfxIsFrameInPreview(pMain));
      ASSERT_EQ(pDocs[1], pMain->GetActiveDocument());
    }
    {
      CMsgBoxRecorder cancel(IDCANCEL);
      pMain->SendMessage(WM_CLOSE);
      PumpPending();
      ASSERT_EQ(1u, cancel.m_texts.size());
      EXPECT_EQ(ask1, cancel.m_texts[0]);
    }
    ASSERT_TRUE(::IsWindow(hMain));
    EXPECT_FALSE(AfxIsFrameInPreview(pMain));
    EXPECT_EQ(2, pApp->GetOpenDocumentCount());
    EXPECT_NE((CMDIChildWnd*)NULL, pMain->MDIGetActive());
    EXPECT_TRUE(::IsWindowVisible(pMain->m_hWndMDIClient));
    {
      CMsgBoxRecorder discard(IDNO);
      pMain->SendMessage(WM_CLOSE);
      PumpPending();
      EXPECT_EQ((std::vector<std::string>{ask1, ask2}), discard.m_texts);
    }
    EXPECT_FALSE(::IsWindow(hMain));
    EXPECT_EQ(0, pApp->GetOpenDocumentCount());
    pApp->m_pMainWnd = pOldMain;
  }
  delete pApp->m_pDocManager;
  pApp->m_pDocManager = NULL;
}

}  // namespace
