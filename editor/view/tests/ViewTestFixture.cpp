/*
 * Builds real MFC windows around a label document so that tests can drive a view with real
 * messages, and makes small binary inputs for them. One fixture hosts a single view in a plain
 * frame: its set-up installs private settings, a test then creates document, frame and view, and
 * its tear-down closes the document first and restores the settings. The other fixture opens a
 * whole MDI child window with nested splitters, and replaces two dialog hooks and the
 * application's main window until it is closed. Both rely on closing the document to destroy the
 * windows that show it.
 */
#include "editor/view/tests/ViewTestFixture.h"

#include "editor/document/LayoutSheet.h"
#include "editor/printing/PrinterList.h"
#include "editor/view/DBFileDialog.h"
#include "editor/view/DBTextImport.h"

void ViewTestBase::SetUp() {
  ::OleInitialize(NULL);
  // Puts the application under user control, so MFC does not shut it down when its last OLE object
  // is released.
  AfxOleSetUserCtrl(TRUE);
  // Sheets bind no printer unless a test gives one.
  GetPrinterList()->RemoveAll();
  m_pOldSettings = GetAppSettings();
  // The swap comes before the writes below; otherwise they would change the settings that TearDown
  // puts back.
  SetAppSettings(&m_settings);
  GetAppSettings()->ViewZoom = 1000;
  GetAppSettings()->ShowRuler = 1;
  GetAppSettings()->InsertPos = 0;
}

void ViewTestBase::TearDown() {
  // The handle is read before the document closes, because the frame object may be deleted by
  // then. Only if the window still exists is m_pFrame used again.
  HWND hFrame = m_pFrame != NULL ? m_pFrame->m_hWnd : NULL;
  // Closing the label destroys the frame of its view (which deletes both).
  if (m_pDoc != NULL) m_pDoc->OnCloseDocument();
  if (hFrame != NULL && ::IsWindow(hFrame)) m_pFrame->DestroyWindow();
  // Cleared pointers let a test call TearDown and SetUp in a loop: a later TearDown without a new
  // view finds no document and skips the close.
  m_pDoc = NULL;
  m_pFrame = NULL;
  m_pView = NULL;
  SetAppSettings(m_pOldSettings);
  ::OleUninitialize();
}

void ViewTestBase::SetPageSize(CWxDoc* pDoc, int nWidth, int nLength) {
  CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
  ASSERT_TRUE(pSheet != NULL);
  pSheet->m_bPortrait = 1;
  pSheet->m_bAutoLength = 0;
  pSheet->m_nWidth = nWidth;
  pSheet->m_nLength = nLength;
}

// The zoom goes into the settings before the view exists, and the last check expects the view to
// have taken it from there. A failed ASSERT ends only this method, not the calling test.
void ViewTestBase::MakeView(int cx, int cy, int nWidth, int nLength, int nZoom) {
  GetAppSettings()->ViewZoom = nZoom;
  m_pDoc = new CWxDoc;
  ASSERT_TRUE(m_pDoc->OnNewDocument());
  SetPageSize(m_pDoc, nWidth, nLength);
  m_pFrame = new CFrameWnd;
  ASSERT_TRUE(m_pFrame->Create(NULL, "view test", WS_OVERLAPPEDWINDOW, CRect(0, 0, cx + 100, cy + 100)));
  m_pView = (CWeView*)RUNTIME_CLASS(CWeView)->CreateObject();
  CCreateContext context;
  context.m_pCurrentDoc = m_pDoc;
  ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), m_pFrame, AFX_IDW_PANE_FIRST + 1,
                              &context));
  // The view's own scroll bars and border take room: grow the window until
  // the client area has the asked size.
  CRect rc;
  // Each pass adds the missing client size to the window size: if 600 is asked and the client is
  // 583 wide, the window grows by 17. A resize can change the room the scroll bars take, so up to
  // four passes run before the size is asserted.
  for (int i = 0; i < 4; i++) {
    m_pView->GetClientRect(&rc);
    if (rc.Size() == CSize(cx, cy)) break;
    CRect rcWnd;
    m_pView->GetWindowRect(&rcWnd);
    m_pView->SetWindowPos(NULL, 0, 0, rcWnd.Width() + cx - rc.Width(), rcWnd.Height() + cy - rc.Height(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_pView->GetClientRect(&rc);
  ASSERT_EQ(rc.Size(), CSize(cx, cy));
  EXPECT_EQ(m_pView->m_nZoom, nZoom);
}

// Takes a document made by the caller, which TearDown then closes. Unlike MakeView it leaves the
// zoom setting alone and does not correct the client size, so 400 by 300 is the outer size of the
// view.
void ViewTestBase::ShowNewDocument(CWxDoc* pDoc, int nWidth, int nLength) {
  m_pDoc = pDoc;
  ASSERT_TRUE(m_pDoc->OnNewDocument());
  SetPageSize(m_pDoc, nWidth, nLength);
  m_pFrame = new CFrameWnd;
  ASSERT_TRUE(m_pFrame->Create(NULL, "label", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
  m_pView = (CWeView*)RUNTIME_CLASS(CWeView)->CreateObject();
  CCreateContext context;
  context.m_pCurrentDoc = m_pDoc;
  ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pFrame,
                              AFX_IDW_PANE_FIRST + 1, &context));
}

CPoint ViewTestBase::ToClient(int x, int y) {
  POINT pt = {x, y};
  m_pView->LayoutToClient(&pt);
  return pt;
}

// SendMessage returns after the view has handled the event, so a test can check the result at
// once.
void ViewTestBase::Mouse(UINT nMsg, POINT ptLayout, UINT nFlags) {
  CPoint pt = ToClient(ptLayout.x, ptLayout.y);
  m_pView->SendMessage(nMsg, nFlags, MAKELPARAM(pt.x, pt.y));
}

// Goes to client pixels and back, which gives the layout point the view derives from a mouse
// message at p. Expected values need this because whole pixels lose precision.
POINT ViewTestBase::L(POINT p) {
  POINT pt = ToClient(p.x, p.y);
  m_pView->ClientToLayout(&pt);
  return pt;
}

int ViewTestBase::ScreenDpiX() {
  HDC hdc = ::GetDC(NULL);
  int n = ::GetDeviceCaps(hdc, LOGPIXELSX);
  ::ReleaseDC(NULL, hdc);
  return n;
}

int ViewTestBase::ScreenDpiY() {
  HDC hdc = ::GetDC(NULL);
  int n = ::GetDeviceCaps(hdc, LOGPIXELSY);
  ::ReleaseDC(NULL, hdc);
  return n;
}

CRuntimeClass* CTestMainSplit::s_pRow1ViewClass = NULL;
IMPLEMENT_DYNCREATE(CTestMainSplit, CSplitterWnd)

CTestMainSplit::~CTestMainSplit() { delete m_pLayout; }

BOOL CTestMainSplit::CreateView(int row, int, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row == 1) {
    // Without a class for the lower pane the request fails and the splitter keeps its single row.
    if (s_pRow1ViewClass == NULL) return FALSE;
    // The row count is raised first because CSplitterWnd accepts only rows below it; on failure it
    // drops back, so no layout pass looks for a pane that was not created.
    m_nRows = 2;
    if (!CSplitterWnd::CreateView(1, 0, s_pRow1ViewClass, sizeInit, NULL)) {
      m_nRows = 1;
      return FALSE;
    }
    RecalcLayout();
    return TRUE;
  }
  m_pLayout = new CLayoutSplitWnd;
  // A copy, so the caller's context keeps its own view class.
  CCreateContext context = *pContext;
  context.m_pNewViewClass = pViewClass;
  // The inner splitter takes the pane ID of row 0, column 0, which makes it the upper pane of this
  // one.
  if (!m_pLayout->Create(this, 2, 2, CSize(10, 10), &context,
                         WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT, IdFromRowCol(0, 0)))
    return FALSE;
  return m_pLayout->CreatePageControls(0);
}

// Text sources open as they are in the label window tests: the text-import
// dialog is tested on its own.
static BOOL KeepTextSource(CWnd*, CString&, BOOL&) { return TRUE; }
// The data-source file dialog is cancelled unless a test answers it.
static int CancelFileChoice(CString&, BOOL&) { return 0; }

void LabelWindowTestBase::OpenLabelWindow(CWinApp* pApp, CWxDoc* pDoc, CRuntimeClass* pViewClass) {
  m_pApp = pApp;
  // Static, so it is set before the child frame is created and cleared again in CloseLabelWindow.
  CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CTestMainSplit);
  m_pMain = new CMDIFrameWnd;
  ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
  m_pOldMain = pApp->m_pMainWnd;
  pApp->m_pMainWnd = m_pMain;
  m_pDoc = pDoc;
  m_pChild = new CChildFrame;
  CCreateContext context;
  context.m_pNewViewClass = pViewClass;
  context.m_pCurrentDoc = pDoc;
  ASSERT_TRUE(
      m_pChild->Create(NULL, "label", WS_CHILD | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, m_pMain, &context));
  m_pChild->InitialUpdateFrame(pDoc, FALSE);
  m_pChild->SetWindowPos(NULL, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(m_pChild->GetLayoutSplitWnd() != NULL);
  CWxView* pView = FirstLabelView();
  ASSERT_TRUE(pView != NULL && pView->IsKindOf(pViewClass));
  m_pChild->SetActiveView(pView);
  m_pPrevTextImport = SetTextImportProc(KeepTextSource);
  m_pPrevChooser = SetDatabaseFileChooser(CancelFileChoice);
}

CWxView* LabelWindowTestBase::FirstLabelView() {
  CLayoutSplitWnd* pLayout = m_pChild != NULL ? m_pChild->GetLayoutSplitWnd() : NULL;
  return pLayout != NULL ? DYNAMIC_DOWNCAST(CWxView, pLayout->GetPane(0, 0)) : NULL;
}

void LabelWindowTestBase::CloseLabelWindow() {
  // Closing the label destroys its window (frame, splitters and views).
  if (m_pDoc != NULL) m_pDoc->OnCloseDocument();
  m_pDoc = NULL;
  m_pView = NULL;
  // A frame window deletes its own object when destroyed, so there is no delete here.
  if (m_pMain != NULL) m_pMain->DestroyWindow();
  m_pMain = NULL;
  if (m_pApp != NULL) m_pApp->m_pMainWnd = m_pOldMain;
  m_pApp = NULL;
  CChildFrame::s_pMainSplitClass = NULL;
  CTestMainSplit::s_pRow1ViewClass = NULL;
  SetTextImportProc(m_pPrevTextImport);
  m_pPrevTextImport = NULL;
  SetDatabaseFileChooser(m_pPrevChooser);
  m_pPrevChooser = NULL;
}

std::string TinyBmp() {
  // 54 bytes are the two headers, 14 + 40. A row of two 24-bit pixels has 6 bytes, padded to 8, so
  // two rows need 16. The zero fill leaves black pixels and no compression.
  std::string s(54 + 16, '\0');
  BITMAPFILEHEADER* pf = (BITMAPFILEHEADER*)&s[0];
  pf->bfType = 0x4D42;
  pf->bfSize = (DWORD)s.size();
  pf->bfOffBits = 54;
  BITMAPINFOHEADER* pi = (BITMAPINFOHEADER*)&s[14];
  pi->biSize = 40;
  pi->biWidth = 2;
  pi->biHeight = 2;
  pi->biPlanes = 1;
  pi->biBitCount = 24;
  return s;
}

// Lays out a CF_HDROP block: header, then each path with its terminator, then one more null to end
// the list. The zeroed fWide marks the names as ANSI. For "a" and "bc" that is 20 + 2 + 3 + 1 = 26
// bytes.
std::string FileBlock(const std::vector<std::string>& paths) {
  std::string block(sizeof(DROPFILES), '\0');
  ((DROPFILES*)&block[0])->pFiles = sizeof(DROPFILES);
  for (const std::string& p : paths) block += p + '\0';
  return block + '\0';
}
