// A small MDI application built on the framework: main frame from the test
// resource library, File New with child frame, view and document, command
// routing and the menu update pass.
#include <gtest/gtest.h>

#include "platform/framework/tests/win_testapp.h"
#include "platform/framework/tests/winres/winres.h"

// ---------------------------------------------------------------------------
// Shared test application

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_THREAD_MESSAGE(WM_APP + 1, OnThreadPing)
END_MESSAGE_MAP()

std::vector<std::string>& CTestApp::Log() {
  // Created on first use and shared by all the routing handlers, so the order of its entries is
  // the order in which they were called.
  static std::vector<std::string> log;
  return log;
}

CTestApp* TestApp() {
  // One application object serves all tests in the process and is never deleted. What a test
  // changes in it has to be undone by the fixture's TearDown.
  static CTestApp* pApp = NULL;
  if (pApp == NULL) {
    pApp = new CTestApp;
    HINSTANCE hRes = ::LoadLibraryA("fwtestres.dll");
    if (hRes != NULL) AfxSetResourceHandle(hRes);
  }
  return pApp;
}

void PumpPending() {
  MSG msg;
  // Handles what is queued now and returns instead of waiting for more.
  while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
    // Left in place, the quit would end the message loop of a later test.
    if (msg.message == WM_QUIT) continue;  // a destroyed main window's quit
    // A message that PreTranslateMessage has taken is finished; dispatching it as well would
    // handle it twice.
    if (!AfxGetThread()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

static int RecordMsgBox(LPCTSTR lpszText, UINT, UINT, void* pCtx) {
  // The context is the recorder that installed the hook. The answer goes back as if the user had
  // pressed that button, so no box opens to hold up the test.
  CMsgBoxRecorder* p = (CMsgBoxRecorder*)pCtx;
  p->m_texts.push_back(lpszText);
  return p->m_nAnswer;
}

CMsgBoxRecorder::CMsgBoxRecorder(int nAnswer) : m_nAnswer(nAnswer) {
  // Keeps the previous hook and its context, which the destructor puts back. Recorders must
  // therefore end in the reverse order of their creation, which block scopes ensure.
  m_pPrev = AfxSetMessageBoxHook(RecordMsgBox, this, &m_pPrevCtx);
}

CMsgBoxRecorder::~CMsgBoxRecorder() { AfxSetMessageBoxHook(m_pPrev, m_pPrevCtx); }

// ---------------------------------------------------------------------------
// Document, view and frames of the test application

static std::vector<std::string>& Log() { return CTestApp::Log(); }

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  // FALSE tells the routing that the command was not handled, so it goes on to the next target.
  // The other OnRoute handlers in the view and the frames do the same; a TRUE would end the chain
  // there.
  BOOL OnRoute(UINT) {
    Log().push_back("doc");
    return FALSE;
  }
  void OnUpdateCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_UPDATE_COMMAND_UI(ID_TEST_CHECK, OnUpdateCheck)
END_MESSAGE_MAP()

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  // CView leaves OnDraw pure virtual, so even a view that draws nothing has to define it.
  void OnDraw(CDC*) override {}
  BOOL OnRoute(UINT) {
    Log().push_back("view");
    return FALSE;
  }
  void OnCommandLogged() { Log().push_back("executed"); }
  void OnUpdateDisable(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnUpdateInsert(CCmdUI* pCmdUI) {
    // Inserts two items after itself the first time.
    CMenu* pMenu = pCmdUI->m_pMenu;
    // An update can come without a menu. With one, GetMenuState answers (UINT)-1 only while the
    // item is missing; without this test every further pass would add two more items.
    if (pMenu == NULL || pMenu->GetMenuState(ID_TEST_INSERTED1, MF_BYCOMMAND) != (UINT)-1) return;
    // The new items go right behind the one being updated, at index + 1 and + 2, so the pass that
    // is still running comes to them next.
    pMenu->InsertMenu(pCmdUI->m_nIndex + 1, MF_BYPOSITION | MF_STRING, ID_TEST_INSERTED1, "Inserted 1");
    pMenu->InsertMenu(pCmdUI->m_nIndex + 2, MF_BYPOSITION | MF_STRING, ID_TEST_INSERTED2, "Inserted 2");
  }
  void OnUpdateInserted(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  void OnUpdateRemove(CCmdUI* pCmdUI) {
    // Removing the item moves the following ones up by one place while the pass is running, which
    // the pass has to allow for.
    if (pCmdUI->m_pMenu != NULL) pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nID, MF_BYCOMMAND);
  }
  void OnUpdateText(CCmdUI* pCmdUI) { pCmdUI->SetText("Renamed"); }
  void OnUpdateLast(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  // Does nothing, but gives the inserted ids a command handler. The update pass greys items that
  // have none.
  void OnInserted(UINT) {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_COMMAND(ID_TEST_CHECK, OnCommandLogged)
ON_COMMAND(ID_TEST_DISABLE, OnCommandLogged)
ON_COMMAND(ID_TEST_INSERT, OnCommandLogged)
ON_COMMAND(ID_TEST_TEXT, OnCommandLogged)
ON_COMMAND(ID_TEST_LAST, OnCommandLogged)
ON_COMMAND_RANGE(ID_TEST_INSERTED1, ID_TEST_INSERTED2, OnInserted)
ON_UPDATE_COMMAND_UI(ID_TEST_DISABLE, OnUpdateDisable)
ON_UPDATE_COMMAND_UI(ID_TEST_INSERT, OnUpdateInsert)
ON_UPDATE_COMMAND_UI_RANGE(ID_TEST_INSERTED1, ID_TEST_INSERTED2, OnUpdateInserted)
ON_UPDATE_COMMAND_UI(ID_TEST_REMOVE, OnUpdateRemove)
ON_UPDATE_COMMAND_UI(ID_TEST_TEXT, OnUpdateText)
ON_UPDATE_COMMAND_UI(ID_TEST_LAST, OnUpdateLast)
END_MESSAGE_MAP()

class CTestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTestChild)
 public:
  BOOL OnRoute(UINT) {
    Log().push_back("frame");
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

class CTestMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CTestMainFrame)
 public:
  int m_nIdleUpdates = 0;
  BOOL OnRoute(UINT) {
    Log().push_back("mainframe");
    return FALSE;
  }
  LRESULT OnIdleUpdate(WPARAM w, LPARAM l) {
    // Counts first, then lets the base class do the real update, so counting leaves the behaviour
    // as it was.
    m_nIdleUpdates++;
    return CMDIFrameWnd::OnIdleUpdateCmdUIMsg(w, l);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------

class MdiApp : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pApp = TestApp();
    ASSERT_NE(AfxGetResourceHandle(), (HINSTANCE)NULL);
    // TearDown removes the document manager, so this adds the template anew for each test, and
    // exactly once.
    if (m_pApp->m_pDocManager == NULL) {
      m_pApp->AddDocTemplate(new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                                   RUNTIME_CLASS(CTestView)));
    }
    // The frame object is not deleted by the fixture: a framework frame deletes itself when its
    // window is destroyed.
    m_pFrame = new CTestMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
    m_pApp->m_pMainWnd = m_pFrame;
    m_pFrame->ShowWindow(SW_SHOW);
    // Messages from creating and showing the window are handled here, and the log is cleared after
    // them, so a test sees only its own entries.
    PumpPending();
    Log().clear();
  }
  void TearDown() override {
    {
      // A test may leave a modified document behind. Answering No closes it without saving and
      // without a real box.
      CMsgBoxRecorder noSave(IDNO);
      m_pApp->CloseAllDocuments(TRUE);
    }
    // The documents are closed before the window goes. The pump that follows also takes out the
    // quit message a destroyed main window leaves.
    if (m_pApp->m_pMainWnd != NULL) m_pApp->m_pMainWnd->DestroyWindow();
    PumpPending();
    AfxDeleteTempObjects();
    // Each test starts with a fresh template (its untitled count too).
    delete m_pApp->m_pDocManager;
    // The null pointer is what makes the next SetUp add a template again.
    m_pApp->m_pDocManager = NULL;
  }
  CMDIChildWnd* NewChild() {
    // SendMessage returns after File New has been carried out; the pump then handles what was only
    // posted. The result is NULL if no child opened, so callers check it before use.
    m_pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    PumpPending();
    return m_pFrame->MDIGetActive();
  }
  // The popup of the frame's current menu bar with the given title.
  HMENU Popup(int nPos) { return ::GetSubMenu(::GetMenu(m_pFrame->m_hWnd), nPos); }
  // An id that is not in the menu gives (UINT)-1, which the update test compares with to see that
  // an item was removed.
  UINT State(HMENU hMenu, UINT nID) { return ::GetMenuState(hMenu, nID, MF_BYCOMMAND); }

  CTestApp* m_pApp = NULL;
  CTestMainFrame* m_pFrame = NULL;
};

TEST_F(MdiApp, MainFrameComesFromTheResourceLibrary) {
  char szTitle[64];
  ::GetWindowTextA(m_pFrame->m_hWnd, szTitle, sizeof(szTitle));
  EXPECT_STREQ("Test App", szTitle);
  HMENU hMenu = ::GetMenu(m_pFrame->m_hWnd);
  ASSERT_NE(hMenu, (HMENU)NULL);
  // The frame's own menu has one popup and the document's menu has three, so the count tells which
  // of them is shown.
  EXPECT_EQ(1, ::GetMenuItemCount(hMenu));
  EXPECT_NE(m_pFrame->m_hAccelTable, (HACCEL)NULL);
  EXPECT_NE(m_pFrame->m_hWndMDIClient, (HWND)NULL);
  EXPECT_EQ(m_pFrame, AfxGetMainWnd());
}

TEST_F(MdiApp, FileNewOpensChildFrameWithViewAndDocument) {
  CMDIChildWnd* pChild = NewChild();
  ASSERT_NE(pChild, (CMDIChildWnd*)NULL);
  EXPECT_TRUE(pChild->IsKindOf(RUNTIME_CLASS(CTestChild)));
  CView* pView = pChild->GetActiveView();
  ASSERT_NE(pView, (CView*)NULL);
  EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CTestView)));
  CDocument* pDoc = pChild->GetActiveDocument();
  ASSERT_NE(pDoc, (CDocument*)NULL);
  EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CTestDoc)));
  EXPECT_STREQ("Sheet1", pDoc->GetTitle());
  // View and document have to lead to each other, and the line below reaches the same document by
  // way of the main frame.
  EXPECT_EQ(pView->GetDocument(), pDoc);
  EXPECT_EQ(pDoc, m_pFrame->GetActiveFrame()->GetActiveDocument());
  // The frame shows the document's menu while a child is active.
  EXPECT_EQ(3, ::GetMenuItemCount(::GetMenu(m_pFrame->m_hWnd)));

  CMDIChildWnd* pChild2 = NewChild();
  ASSERT_NE(pChild2, pChild);
  // The number in the title comes from the template's count of untitled documents, not from the
  // document.
  EXPECT_STREQ("Sheet2", pChild2->GetActiveDocument()->GetTitle());
  EXPECT_EQ(2, m_pApp->GetOpenDocumentCount());
}

// The main window's caption follows its children: none, the application's
// title; a maximised active child, "App - [Doc]" (the system adds the
// document); a restored one, the framework's "Doc - App". Closing a
// maximised child maximises the next one; closing the last leaves the
// application's title alone. No idle pass runs in between.
TEST_F(MdiApp, FrameTitleFollowsTheActiveChild) {
  auto title = [this]() {
    // Parts of a caption change may still be queued, so the text is read only after pumping.
    PumpPending();
    char sz[128];
    ::GetWindowTextA(m_pFrame->m_hWnd, sz, sizeof(sz));
    return std::string(sz);
  };
  EXPECT_EQ("Test App", title());
  CMDIChildWnd* pFirst = NewChild();
  ASSERT_NE(pFirst, (CMDIChildWnd*)NULL);
  EXPECT_EQ("Sheet1 - Test App", title());
  m_pFrame->MDIMaximize(pFirst);
  EXPECT_EQ("Test App - [Sheet1]", title());
  m_pFrame->MDIRestore(pFirst);
  EXPECT_EQ("Sheet1 - Test App", title());
  m_pFrame->MDIMaximize(pFirst);
  CMDIChildWnd* pSecond = NewChild();
  ASSERT_NE(pSecond, pFirst);
  m_pFrame->MDIMaximize(pSecond);
  EXPECT_EQ("Test App - [Sheet2]", title());
  {
    CMsgBoxRecorder noSave(IDNO);
    // SendMessage closes the child before it returns, so the next child can be checked at once,
    // without pumping.
    pSecond->SendMessage(WM_CLOSE);
    EXPECT_EQ(pFirst, m_pFrame->MDIGetActive());
    EXPECT_EQ("Test App - [Sheet1]", title());
    pFirst->SendMessage(WM_CLOSE);
    EXPECT_EQ((CMDIChildWnd*)NULL, m_pFrame->MDIGetActive());
    EXPECT_EQ("Test App", title());
    // A restored last child goes the same way.
    CMDIChildWnd* pThird = NewChild();
    m_pFrame->MDIRestore(pThird);
    // All the earlier documents are closed, yet the number goes on to 3: the count belongs to the
    // template and does not go back.
    EXPECT_EQ("Sheet3 - Test App", title());
    pThird->SendMessage(WM_CLOSE);
    EXPECT_EQ("Test App", title());
  }
}

TEST_F(MdiApp, CommandReachesViewDocumentFrameAndAppInOrder) {
  ASSERT_NE(NewChild(), (CMDIChildWnd*)NULL);
  Log().clear();
  m_pFrame->SendMessage(WM_COMMAND, ID_TEST_ROUTE);
  // Has to stop the test if it fails, because the next line takes four entries without looking at
  // the size.
  ASSERT_GE(Log().size(), 4u);
  std::vector<std::string> first(Log().begin(), Log().begin() + 4);
  EXPECT_EQ((std::vector<std::string>{"view", "doc", "frame", "app"}), first);
  // Nobody handled it, so the main frame had its turn as well.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "mainframe"), Log().end());
}

TEST_F(MdiApp, DisabledCommandIsNotExecuted) {
  ASSERT_NE(NewChild(), (CMDIChildWnd*)NULL);
  Log().clear();
  // The view has a command handler for this id that would log "executed". An empty log therefore
  // shows that the update handler was asked first and its answer kept the command from running.
  m_pFrame->SendMessage(WM_COMMAND, ID_TEST_DISABLE);  // update handler disables it
  EXPECT_TRUE(Log().empty());
  m_pFrame->SendMessage(WM_COMMAND, ID_TEST_CHECK);
  EXPECT_EQ((std::vector<std::string>{"executed"}), Log());
}

TEST_F(MdiApp, UpdatePassSetsStatesAndHandlersMayEditTheMenu) {
  ASSERT_NE(NewChild(), (CMDIChildWnd*)NULL);
  HMENU hTest = Popup(1);
  ASSERT_NE(hTest, (HMENU)NULL);
  // Sending the message runs the update pass without opening the menu. The low word is the popup's
  // position, and FALSE in the high word says it is not the window menu.
  m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hTest, MAKELPARAM(1, FALSE));

  EXPECT_TRUE(State(hTest, ID_TEST_CHECK) & MF_CHECKED);     // document's handler
  EXPECT_TRUE(State(hTest, ID_TEST_DISABLE) & MF_GRAYED);    // view disables it
  EXPECT_TRUE(State(hTest, ID_TEST_NOHANDLER) & MF_GRAYED);  // no handler anywhere
  EXPECT_FALSE(State(hTest, ID_TEST_INSERT) & MF_GRAYED);
  // Inserted items follow their creator and got their own update.
  EXPECT_EQ(ID_TEST_INSERTED1, ::GetMenuItemID(hTest, 4));
  // Their creator is at index 3, so the two items take 4 and 5. The check mark on the second one
  // shows that the pass reached items that did not exist when it began.
  EXPECT_EQ(ID_TEST_INSERTED2, ::GetMenuItemID(hTest, 5));
  EXPECT_TRUE(State(hTest, ID_TEST_INSERTED2) & MF_CHECKED);
  EXPECT_EQ((UINT)-1, State(hTest, ID_TEST_REMOVE));  // deleted by its handler
  char szText[32] = "";
  ::GetMenuStringA(hTest, ID_TEST_TEXT, szText, sizeof(szText), MF_BYCOMMAND);
  EXPECT_STREQ("Renamed", szText);
  // The pass went on past the edits to the last item.
  EXPECT_TRUE(State(hTest, ID_TEST_LAST) & MF_CHECKED);
  // Seven items at the start, two inserted and one deleted make 8.
  EXPECT_EQ(8, ::GetMenuItemCount(hTest));

  // Without a recent-file list the placeholder is disabled.
  HMENU hFile = Popup(0);
  m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hFile, MAKELPARAM(0, FALSE));
  EXPECT_TRUE(State(hFile, ID_FILE_MRU_FILE1) & MF_GRAYED);
  EXPECT_FALSE(State(hFile, ID_FILE_NEW) & MF_GRAYED);
}

TEST_F(MdiApp, IdleUpdatesTheMainWindow) {
  // Pumping during setup may already have caused idle updates, so only the difference counts.
  int nBefore = m_pFrame->m_nIdleUpdates;
  // TRUE asks for another idle call; the FALSE for count 1 below lets the message loop wait for
  // messages again.
  EXPECT_TRUE(m_pApp->OnIdle(0));
  EXPECT_EQ(nBefore + 1, m_pFrame->m_nIdleUpdates);
  EXPECT_FALSE(m_pApp->OnIdle(1));
}

TEST_F(MdiApp, ClosingAModifiedDocumentAsksAndCancelKeepsIt) {
  CMDIChildWnd* pChild = NewChild();
  ASSERT_NE(pChild, (CMDIChildWnd*)NULL);
  // Only a modified document leads to the question.
  pChild->GetActiveDocument()->SetModifiedFlag(TRUE);
  {
    CMsgBoxRecorder cancel(IDCANCEL);
    // Cancel stops the close, so the document and its child are both still there afterwards.
    pChild->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, cancel.m_texts.size());
    EXPECT_EQ("Save changes to Sheet1?", cancel.m_texts[0]);
  }
  EXPECT_EQ(1, m_pApp->GetOpenDocumentCount());
  EXPECT_EQ(pChild, m_pFrame->MDIGetActive());
  {
    // The first recorder ended with its block, so this one's No is the answer to the second
    // question. The change is dropped and the child closes.
    CMsgBoxRecorder discard(IDNO);
    pChild->SendMessage(WM_CLOSE);
    PumpPending();
  }
  EXPECT_EQ(0, m_pApp->GetOpenDocumentCount());
  EXPECT_EQ((CMDIChildWnd*)NULL, m_pFrame->MDIGetActive());
  // The frame's own menu is back.
  EXPECT_EQ(1, ::GetMenuItemCount(::GetMenu(m_pFrame->m_hWnd)));
}

TEST_F(MdiApp, RunPumpsThreadMessagesIdlesAndEndsWithTheQuitCode) {
  m_pApp->m_nPings = 0;
  m_pApp->m_nIdleCalls = 0;
  // Empties the queue so that nothing older is handled inside Run and counted there.
  PumpPending();
  ::PostThreadMessage(::GetCurrentThreadId(), WM_APP + 1, 5, 0);
  // The quit arrives only after the loop has gone idle once.
  struct Quit {
    // The timer has no window, so the id passed in is the one needed to stop it. Stopping it first
    // makes it fire once. Windows delivers timer messages only when nothing else is waiting, so
    // the posted ping is handled before the quit.
    static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(NULL, id);
      ::PostQuitMessage(7);
    }
  };
  ::SetTimer(NULL, 0, 10, Quit::Fire);
  // Run answers the code given to PostQuitMessage.
  EXPECT_EQ(7, m_pApp->Run());
  // One message was posted, with 5 as its WPARAM, so the counter takes up that value and not the
  // number of messages.
  EXPECT_EQ(5, m_pApp->m_nPings);
  EXPECT_GE(m_pApp->m_nIdleCalls, 1);
}
