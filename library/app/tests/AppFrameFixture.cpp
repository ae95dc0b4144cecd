/*
 * Opens and closes the real main frame around each test and keeps the thread's messages moving
 * meanwhile. SetUp only prepares OLE, the view host and the application object; a test calls
 * OpenFrame itself once its profile values and folders are in place. The frame then reaches the
 * tests through the application's m_pMainWnd. TearDown goes the opposite way and closes the frame
 * while OLE and the view host are still there.
 */
#include "library/app/tests/AppFrameFixture.h"

#include "library/transfer/TransferMgr.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/framework/tests/ChildProcessSupport.h"

// The test program's application object (AfxGetApp of every app-layer test).
CContMgrApp theTestApp;

void AppFrameTest::SetUp() {
  ContMgrDocTest::SetUp();
  // The views register as drop targets, as in the program after its OLE
  // start.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  ASSERT_NE(nullptr, App()) << "the test program's application object is a CContMgrApp";
  SetLibViewHost(App());
  // The application object outlives the single test, so values left by an earlier one are cleared
  // here.
  App()->m_wMode = APP_MODE_TRANSFER;
  App()->m_bActive = 0;
  App()->m_strPrinter.Empty();
  App()->m_strLabel.Empty();
  App()->m_strCsv.Empty();
}

void AppFrameTest::TearDown() {
  CloseFrame();
  SetLibViewHost(NULL);
  ::OleUninitialize();
  ContMgrDocTest::TearDown();
}

void AppFrameTest::OpenFrame(int nMode) {
  CContMgrApp* pApp = App();
  pApp->m_wMode = (WORD)nMode;
  pApp->SetModeAppName(nMode);
  m_pTemplate = new CSingleDocTemplate(IDR_LIB_MAINFRAME, RUNTIME_CLASS(CContMgrDoc), RUNTIME_CLASS(CMainFrame),
                                       RUNTIME_CLASS(CFolderView));
  // Emptied first because the new frame is read back from this member below; an old pointer would
  // be mistaken for it.
  pApp->m_pMainWnd = NULL;
  pApp->m_nCmdShow = SW_SHOWNORMAL;
  CDocument* pDoc = m_pTemplate->OpenDocumentFile(NULL);
  ASSERT_NE(nullptr, pDoc);
  m_pFrame = dynamic_cast<CMainFrame*>(pApp->m_pMainWnd);
  ASSERT_NE(nullptr, m_pFrame);
  ASSERT_NE(nullptr, Tree());
  ASSERT_NE(nullptr, List());
  // As the program's start-up does after the window is shown.
  List()->RefreshList(0, TRUE, TRUE);
}

void AppFrameTest::CloseFrame() {
  if (m_pFrame != NULL) {
    if (::IsWindow(m_pFrame->GetSafeHwnd())) m_pFrame->SendMessage(WM_CLOSE);
    if (::IsWindow(m_pFrame->GetSafeHwnd())) m_pFrame->DestroyWindow();
    m_pFrame = NULL;
  }
  // Both pointers are cleared after use, so a test may call CloseFrame itself and TearDown may
  // call it again.
  delete m_pTemplate;
  m_pTemplate = NULL;
  App()->m_pMainWnd = NULL;
  // The end of the main window asks the thread to quit: not this one.
  MSG msg;
  while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void AppFrameTest::Pump(DWORD dwMillis) {
  const DWORD dwStart = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      // A quit message is dropped here, so it cannot end the wait early.
      if (msg.message == WM_QUIT) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    // The unsigned difference stays right when the tick count wraps past zero. Leaving at dwMillis
    // or later also keeps the remaining wait below from going under zero.
    const DWORD dwGone = ::GetTickCount() - dwStart;
    if (dwGone >= dwMillis) break;
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, dwMillis - dwGone, QS_ALLINPUT);
  }
}

std::string AppFrameTest::MenuIds(CMenu* pMenu) {
  std::string s;
  if (pMenu == NULL) return s;
  for (int i = 0; i < (int)pMenu->GetMenuItemCount(); i++) {
    if (i > 0) s += ",";
    s += std::to_string((int)pMenu->GetMenuItemID(i));
  }
  return s;
}

int RunAndPump(const std::string& commandLine, DWORD dwMillis) {
  char szFolder[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, szFolder, MAX_PATH);
  // Cuts the file name off, leaving the folder in which the program is looked for and run.
  if (char* p = strrchr(szFolder, '\\')) *p = 0;
  return RunChildPumping(std::string("\"") + szFolder + "\\WxLib20.exe\" " + commandLine, dwMillis, szFolder);
}
