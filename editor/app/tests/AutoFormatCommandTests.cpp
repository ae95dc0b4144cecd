// Command 32800 of the application: the auto-format wizard run to Finish
// makes a new untitled label window from the template with the typed text.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/document/WeDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/options/FormWizard.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/wxres42/resource.h"

namespace {

struct FinishScript {
  int nPages = 0;  // pages reached
};

void TypeAndFinish(CWnd* pWnd, void* pContext) {
  FinishScript* s = (FinishScript*)pContext;
  CFormPropertySheet* pSheet = (CFormPropertySheet*)pWnd;
  pSheet->PressButton(PSBTN_NEXT);  // the category holds the template
  pSheet->PressButton(PSBTN_NEXT);  // the template
  if (pSheet->GetActiveIndex() == 2) {
    s->nPages = 3;
    pSheet->m_text.m_edit.SetWindowText("Ann Example");
    pSheet->m_text.m_edit.SetModify(TRUE);
    pSheet->PressButton(PSBTN_NEXT);
    if (pSheet->GetActiveIndex() == 3) s->nPages = 4;
  }
  pSheet->PressButton(PSBTN_FINISH);
}

class AutoFormatCommand : public EdProfileTest {};

TEST_F(AutoFormatCommand, FinishOpensTheFilledLabelUntitled) {
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  CString strFolder = NewTempTestFolder("wxautoformat");
  App()->WriteProfileString(CString("Path\\") + GetNamedFolderName(NF_AUTOFORMAT), "Default", strFolder);
  {
    CWxDoc label;
    ASSERT_TRUE(label.OnNewDocument());
    CTextObj* pText = new CTextObj(CRect(100, 100, 2000, 400));
    label.AddObject(pText, FALSE, NULL);
    pText->SetText("Your name", 0);
    pText->m_nKind = 1;
    ASSERT_TRUE(label.OnSaveDocument(JoinPath(strFolder, "Name card.lbl")));
  }
  CMainFrame* pFrame = new CMainFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  CWnd* pOldMain = TestApp().m_pMainWnd;
  TestApp().m_pMainWnd = pFrame;
  CRuntimeClass* pOldSplit = CChildFrame::s_pMainSplitClass;
  CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
  CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);
  CWxDocTemplate* pTemplate =
      new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CWeView));
  pTemplate->LoadTemplate();
  TestApp().AddDocTemplate(pTemplate);

  FinishScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(TypeAndFinish, &script);
  EXPECT_TRUE(TestApp().OnCmdMsg(ID_AUTOFORMAT_WIZARD, CN_COMMAND, NULL, NULL));
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(4, script.nPages);

  POSITION pos = pTemplate->GetFirstDocPosition();
  CWeDoc* pDoc = pos != NULL ? DYNAMIC_DOWNCAST(CWeDoc, pTemplate->GetNextDoc(pos)) : NULL;
  ASSERT_NE(nullptr, pDoc);
  EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
  EXPECT_TRUE(pDoc->IsModified());
  ASSERT_NE(nullptr, pDoc->GetObjectList());
  ASSERT_FALSE(pDoc->GetObjectList()->IsEmpty());
  CString strText;
  pDoc->GetObjectList()->GetHeadObj()->GetText(strText);
  EXPECT_STREQ("Ann Example", strText);
  EXPECT_NE(nullptr, pDoc->GetFirstViewPosition());
  // The folder the category page showed is the new auto-format folder.
  EXPECT_STREQ(strFolder, GetDefaultFolder(NF_AUTOFORMAT));

  pDoc->SetModifiedFlag(FALSE);
  pDoc->OnCloseDocument();
  CDocManager* pManager = TestApp().m_pDocManager;
  POSITION posTemplate = pManager->m_templateList.Find(pTemplate);
  if (posTemplate != NULL) pManager->m_templateList.RemoveAt(posTemplate);
  delete pTemplate;
  CChildFrame::s_pMainSplitClass = pOldSplit;
  pFrame->DestroyWindow();
  TestApp().m_pMainWnd = pOldMain;
  SHFILEOPSTRUCTA op = {};
  std::string from = std::string(strFolder) + '\0';
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  ::SHFileOperationA(&op);
}

}  // namespace
