// The global accessors over a real label window: main frame, the template's
// child frame with the main splitter, the layout split window and the label
// view.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/WeDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/DBTextImport.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/wxres42/resource.h"

namespace {

class EditorAccessors : public DBBoxTest {};

TEST_F(EditorAccessors, FollowTheActiveLabelWindow) {
  // Label views register as drop targets: OLE as the program starts it.
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  CMainFrame* pFrame = new CMainFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  CWnd* pOldMain = TestApp().m_pMainWnd;
  TestApp().m_pMainWnd = pFrame;
  CRuntimeClass* pOldSplit = CChildFrame::s_pMainSplitClass;
  CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
  CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);

  // No label yet.
  EXPECT_EQ(nullptr, GetActiveSplitterView());
  EXPECT_EQ(nullptr, GetCurrentLabelDoc());
  EXPECT_EQ(nullptr, GetCurrentDoc());
  EXPECT_EQ(&pFrame->GetContentsLibrary(), GetContentsLibrary());
  // The library program counts as installed only when its file exists (the
  // build puts the real one beside the tests).
  CString strInstalled = pFrame->GetContentsLibrary().GetProgramPath();
  pFrame->GetContentsLibrary().SetProgramPath("C:\\no such folder\\WxLib20.exe");
  EXPECT_FALSE(IsLibraryAvailable());
  pFrame->GetContentsLibrary().SetProgramPath(strInstalled);

  CWxDocTemplate* pTemplate =
      new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CWeView));
  pTemplate->LoadTemplate();
  CDocument* pDoc = pTemplate->OpenDocumentFile(NULL);
  ASSERT_NE(nullptr, pDoc);
  EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CWeDoc)));

  CMainSplitWnd* pSplit = pFrame->GetActiveSplitWnd();
  ASSERT_NE(nullptr, pSplit);
  EXPECT_EQ(1, pSplit->GetRowCount());
  CLayoutSplitWnd* pLayout = pFrame->GetActiveLayoutSplitWnd();
  ASSERT_NE(nullptr, pLayout);
  EXPECT_EQ(pLayout, pSplit->GetPane(0, 0));
  CView* pView = GetActiveSplitterView();
  ASSERT_NE(nullptr, pView);
  EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CWeView)));
  EXPECT_EQ(pLayout->GetPane(0, 0), pView);
  EXPECT_EQ(pDoc, pView->GetDocument());
  // The current label, also as the model layer asks for it.
  EXPECT_EQ(pDoc, GetCurrentLabelDoc());
  EXPECT_EQ(pDoc, GetCurrentDoc());
  EXPECT_EQ(pDoc, GetActiveDocumentOfClass(RUNTIME_CLASS(CWxDoc)));
  EXPECT_EQ(nullptr, GetActiveDocumentOfClass(RUNTIME_CLASS(CDocTemplate)));
  EXPECT_EQ(nullptr, GetActiveDatabasePane());
  // The label row cannot be removed.
  pSplit->DeleteRow(0);
  EXPECT_EQ(1, pSplit->GetRowCount());
  EXPECT_NE(nullptr, pFrame->GetActiveLayoutSplitWnd());

  // The current database: the document the active label's link is bound
  // to, as the application answers it and as the label view asks for it.
  CWeView* pLabelView = DYNAMIC_DOWNCAST(CWeView, pView);
  CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, pView->GetParentFrame());
  ASSERT_NE(nullptr, pChild);
  EXPECT_EQ(nullptr, GetCurrentDatabaseDoc());
  EXPECT_EQ(nullptr, pLabelView->FindCurrentDatabaseDoc());
  std::string csv = DBTestOutDir("currentdb") + "people.csv";
  PutFile(csv, "Name,Town\r\nAnn,Oslo\r\n");
  // The text-import step keeps the file as it is.
  PFN_TEXT_IMPORT pPrevImport = SetTextImportProc([](CWnd*, CString&, BOOL&) -> BOOL { return TRUE; });
  const BOOL bOpened = pChild->OpenDatabase(csv.c_str(), 0);
  SetTextImportProc(pPrevImport);
  ASSERT_TRUE(bOpened);
  CDBDoc* pLinked = static_cast<CWxDoc*>(pDoc)->GetDatabaseLink()->GetDBDoc();
  ASSERT_NE(nullptr, pLinked);
  EXPECT_EQ(pLinked, GetCurrentDatabaseDoc());
  EXPECT_EQ(pLinked, pLabelView->FindCurrentDatabaseDoc());

  pDoc->OnCloseDocument();
  EXPECT_EQ(nullptr, GetCurrentLabelDoc());
  EXPECT_EQ(nullptr, GetCurrentDatabaseDoc());
  EXPECT_EQ(nullptr, pFrame->GetActiveSplitWnd());

  delete pTemplate;
  CChildFrame::s_pMainSplitClass = pOldSplit;
  pFrame->DestroyWindow();
  TestApp().m_pMainWnd = pOldMain;
}

}  // namespace
