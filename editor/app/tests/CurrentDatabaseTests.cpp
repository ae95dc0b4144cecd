// The current database document over a real label window: the document the
// active label's link is bound to once a CSV file is opened for the label,
// as the application answers it and as the label view asks for it.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/document/WeDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/wxres42/resource.h"

namespace {

class CurrentDatabase : public DBBoxTest {};

// The expected document is read from the label's own link, and both lookups, the application's and
// the view's, must give that same pointer.
TEST_F(CurrentDatabase, IsTheActiveLabelsLinkedDocument) {
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  CMainFrame* pFrame = new CMainFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  // The application object outlives this test, so its main window is kept here and put back at the
  // end.
  CWnd* pOldMain = TestApp().m_pMainWnd;
  TestApp().m_pMainWnd = pFrame;
  // The split class is a static that other tests share; it is set before the template opens the
  // label, and the old value is restored below.
  CRuntimeClass* pOldSplit = CChildFrame::s_pMainSplitClass;
  CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
  CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);
  CWxDocTemplate* pTemplate =
      new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CWeView));
  // The template is not handed to the application with AddDocTemplate, so the test loads its
  // resources and deletes it itself.
  pTemplate->LoadTemplate();
  CWxDoc* pDoc = DYNAMIC_DOWNCAST(CWxDoc, pTemplate->OpenDocumentFile(NULL));
  ASSERT_NE(nullptr, pDoc);
  CWeView* pView = DYNAMIC_DOWNCAST(CWeView, GetActiveSplitterView());
  ASSERT_NE(nullptr, pView);
  CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, pView->GetParentFrame());
  ASSERT_NE(nullptr, pChild);

  // Both lookups must be null first, which ties the later matches to opening the CSV file.
  EXPECT_EQ(nullptr, GetCurrentDatabaseDoc());
  EXPECT_EQ(nullptr, pView->FindCurrentDatabaseDoc());

  std::string csv = DBTestOutDir("currentdb") + "people.csv";
  // One heading row and one record: field Name holds Ann, field Town holds Oslo.
  PutFile(csv, "Name,Town\r\nAnn,Oslo\r\n");
  ASSERT_TRUE(pChild->OpenDatabase(csv.c_str(), 0));
  CDBDoc* pLinked = pDoc->GetDatabaseLink()->GetDBDoc();
  ASSERT_NE(nullptr, pLinked);
  EXPECT_EQ(pLinked, GetCurrentDatabaseDoc());
  EXPECT_EQ(pLinked, pView->FindCurrentDatabaseDoc());

  // The label closes before its template is deleted; pDoc, pView, pChild and pLinked are not used
  // after this.
  pDoc->OnCloseDocument();
  EXPECT_EQ(nullptr, GetCurrentDatabaseDoc());
  delete pTemplate;
  CChildFrame::s_pMainSplitClass = pOldSplit;
  pFrame->DestroyWindow();
  TestApp().m_pMainWnd = pOldMain;
}

}  // namespace
