// A document template served to automation clients: every client object is
// a new hidden document whose last release closes it; application locks.
#include <gtest/gtest.h>

#include "platform/framework/tests/win_testapp.h"
#include "platform/framework/tests/winres/winres.h"
#include "platform/framework/include/afxdisp.h"

namespace {

// {8E3F5C43-5F77-4B3E-A071-AD3F44051801}
const CLSID CLSID_AutoSheet = {0x8e3f5c43, 0x5f77, 0x4b3e, {0xa0, 0x71, 0xad, 0x3f, 0x44, 0x05, 0x18, 0x01}};

// Each living document holds one application lock, from constructor to destructor, so the test can
// read the lock count as the number of open documents.
class CAutoSheetDoc : public CDocument {
  DECLARE_DYNCREATE(CAutoSheetDoc)
 public:
  CAutoSheetDoc() {
    EnableAutomation();
    AfxOleLockApp();
  }
  ~CAutoSheetDoc() { AfxOleUnlockApp(); }
  // AllocSysString makes a fresh BSTR that passes to the automation caller, which has to free it.
  BSTR GetDocTitle() { return GetTitle().AllocSysString(); }
  void MarkModified(BOOL b) { SetModifiedFlag(b); }
  // Map positions give the dispatch ids that the test uses: GetTitle is 1 and SetModifiedFlag is
  // 2.
  DECLARE_DISPATCH_MAP()
};
IMPLEMENT_DYNCREATE(CAutoSheetDoc, CDocument)

BEGIN_DISPATCH_MAP(CAutoSheetDoc, CDocument)
DISP_FUNCTION(CAutoSheetDoc, "GetTitle", GetDocTitle, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CAutoSheetDoc, "SetModifiedFlag", MarkModified, VT_EMPTY, VTS_BOOL)
END_DISPATCH_MAP()

class CAutoSheetView : public CView {
  DECLARE_DYNCREATE(CAutoSheetView)
 public:
  // Empty, but required: OnDraw is pure virtual in CView.
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CAutoSheetView, CView)

class CAutoSheetMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CAutoSheetMain)
};
IMPLEMENT_DYNCREATE(CAutoSheetMain, CMDIFrameWnd)

CString RegValue(LPCTSTR lpszKey) {
  char sz[512] = "";
  LONG cb = sizeof(sz);
  // A failed lookup gives an empty string, so a removed key compares equal to "" at the end of the
  // test.
  if (::RegQueryValueA(HKEY_CLASSES_ROOT, lpszKey, sz, &cb) != ERROR_SUCCESS) return CString();
  return sz;
}

// Client and server share this one process: the test registers a template as a class, creates
// documents through COM and then inspects the same documents directly through the template.
TEST(OleDispTemplate, ClientObjectsAreHiddenDocumentsClosedOnRelease) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  CTestApp* pApp = TestApp();
  AfxOleSetUserCtrl(TRUE);  // the test program stays when the last object goes
  CMultiDocTemplate* pTemplate = new CMultiDocTemplate(IDR_TESTDOC, RUNTIME_CLASS(CAutoSheetDoc),
                                                       RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CAutoSheetView));
  // The application's document manager owns the template from here on; deleting m_pDocManager at
  // the end frees it.
  pApp->AddDocTemplate(pTemplate);
  CAutoSheetMain* pFrame = new CAutoSheetMain;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME));
  // Set before any document is created, because MDI child frames need the main frame as their
  // parent.
  pApp->m_pMainWnd = pFrame;
  {
    COleTemplateServer server;
    // FALSE means that one running instance serves several clients, as the two CreateDispatch
    // calls below require.
    server.ConnectTemplate(CLSID_AutoSheet, pTemplate, FALSE);
    EXPECT_STREQ(server.GetProgID(), "FwTest.Sheet");
    server.UpdateRegistry(OAT_DISPATCH_OBJECT);
    EXPECT_STREQ(RegValue("FwTest.Sheet\\CLSID"), "{8E3F5C43-5F77-4B3E-A071-AD3F44051801}");
    EXPECT_STREQ(RegValue("CLSID\\{8E3F5C43-5F77-4B3E-A071-AD3F44051801}"), "Framework Test Sheet");
    EXPECT_STREQ(RegValue("CLSID\\{8E3F5C43-5F77-4B3E-A071-AD3F44051801}\\ProgID"), "FwTest.Sheet");
    // Until the factory is registered, the CreateDispatch calls below cannot reach this process.
    ASSERT_TRUE(server.Register());
    EXPECT_TRUE(server.IsRegistered());

    EXPECT_EQ(AfxOleGetLockCount(), 0);
    {
      COleDispatchDriver doc1, doc2;
      ASSERT_TRUE(doc1.CreateDispatch(CLSID_AutoSheet));
      ASSERT_TRUE(doc2.CreateDispatch("FwTest.Sheet"));
      // Two document constructors have run, one lock each, and a non-zero count forbids exit.
      EXPECT_EQ(AfxOleGetLockCount(), 2);
      EXPECT_FALSE(AfxOleCanExitApp());

      POSITION pos = pTemplate->GetFirstDocPosition();
      CDocument* pDoc1 = pTemplate->GetNextDoc(pos);
      ASSERT_NE(pDoc1, nullptr);
      // GetNextDoc has moved pos on, so a non-NULL value shows that there is a second document.
      ASSERT_NE(pos, nullptr);
      // Documents made for a client stay hidden.
      POSITION posView = pDoc1->GetFirstViewPosition();
      CView* pView = pDoc1->GetNextView(posView);
      ASSERT_NE(pView, nullptr);
      EXPECT_FALSE(pView->GetParentFrame()->IsWindowVisible());

      CString strTitle1, strTitle2;
      doc1.InvokeHelper(1, DISPATCH_METHOD, VT_BSTR, &strTitle1, (const BYTE*)VTS_NONE);
      doc2.InvokeHelper(doc2.GetDispID("GetTitle"), DISPATCH_METHOD, VT_BSTR, &strTitle2, (const BYTE*)VTS_NONE);
      // New documents are numbered within their template, so the order of creation decides which
      // one is Sheet1.
      EXPECT_STREQ(strTitle1, "Sheet1");
      EXPECT_STREQ(strTitle2, "Sheet2");
      doc1.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_BOOL, TRUE);
      // FromIDispatch gets back from the interface to the C++ object, which works only because the
      // object lives in this process. It adds no reference, so the pointer must not be used after
      // doc1 is released.
      CDocument* pDocFromClient = static_cast<CDocument*>(CCmdTarget::FromIDispatch(doc1.m_lpDispatch));
      ASSERT_NE(pDocFromClient, nullptr);
      EXPECT_TRUE(pDocFromClient->IsModified());

      // This was the client's only reference, so the document closes, although it has just been
      // marked modified, and its destructor takes the count from 2 to 1.
      doc1.ReleaseDispatch();
      PumpPending();
      EXPECT_EQ(AfxOleGetLockCount(), 1);
      pos = pTemplate->GetFirstDocPosition();
      ASSERT_NE(pos, nullptr);
      pTemplate->GetNextDoc(pos);
      EXPECT_EQ(pos, nullptr);  // one document left
    }
    PumpPending();
    EXPECT_EQ(AfxOleGetLockCount(), 0);
    EXPECT_TRUE(AfxOleCanExitApp());
    EXPECT_EQ(pTemplate->GetFirstDocPosition(), nullptr);
    server.Revoke();
    EXPECT_FALSE(server.IsRegistered());
    // The final FALSE turns the call into removal of the registry entries.
    server.UpdateRegistry(OAT_DISPATCH_OBJECT, NULL, NULL, FALSE);
    EXPECT_STREQ(RegValue("FwTest.Sheet\\CLSID"), "");
  }
  pFrame->DestroyWindow();
  PumpPending();
  // The application object outlives this test, so its document manager is deleted by hand and the
  // pointers are cleared; the next test asserts that m_pMainWnd is NULL.
  delete pApp->m_pDocManager;
  pApp->m_pDocManager = NULL;
  pApp->m_pMainWnd = NULL;
  ::OleUninitialize();
}

// Uses WM_QUIT in the message queue as the sign that the application was told to end.
TEST(OleDispTemplate, LastUnlockEndsAServerTheUserDidNotStart) {
  CTestApp* pApp = TestApp();
  ASSERT_EQ(pApp->m_pMainWnd, nullptr);
  MSG msg;
  // Drains quit messages left by earlier tests, which would spoil the checks below.
  while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  AfxOleSetUserCtrl(TRUE);
  AfxOleLockApp();
  AfxOleUnlockApp();
  // The count went from 0 to 1 and back, but under user control reaching zero must not end the
  // program.
  EXPECT_FALSE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  AfxOleSetUserCtrl(FALSE);
  AfxOleLockApp();
  // Two locks and one unlock leave the count at 1, so no quit yet; only the next unlock reaches
  // zero and posts it.
  AfxOleLockApp();
  AfxOleUnlockApp();
  EXPECT_FALSE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  AfxOleUnlockApp();
  EXPECT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  // An unbalanced unlock does not go below zero.
  AfxOleUnlockApp();
  EXPECT_EQ(AfxOleGetLockCount(), 0);
  // The surplus unlock must not post a second WM_QUIT either.
  EXPECT_FALSE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
  // Restores user control, since the setting is process-wide and would affect later tests.
  AfxOleSetUserCtrl(TRUE);
}

}  // namespace
