// Command 32800 of the application: the auto-format wizard run to Finish
// makes a new untitled label window from the template with the typed text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "editor/app/EditorApp.h"
#include "editor/app/tests/AppTestApplication.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/options/FormWizard.h"
#include "editor/options/LayoutStyleInstaller.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/wxres42/resource.h"

namespace {

void RemoveFolder(const CString& strFolder) {
  SHFILEOPSTRUCTA op = {};
  std::string from = std::string(strFolder) + '\0';
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  ::SHFileOperationA(&op);
}

// Takes the print command (57607) that Finish posts to the main window, if
// any is waiting.
BOOL TakePostedPrint(CWnd* pMain) {
  MSG msg;
  BOOL bFound = FALSE;
  while (::PeekMessageA(&msg, pMain->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(msg.wParam) == ID_FILE_PRINT) bFound = TRUE;
  return bFound;
}

// Adds the text "Your name" of kind 1 near the top of the label.
void AddNameText(CWxDoc& label) {
  CTextObj* pText = new CTextObj(CRect(100, 100, 2000, 400));
  label.AddObject(pText, FALSE, NULL);
  pText->SetText("Your name", 0);
  pText->m_nKind = 1;
}

struct FinishScript {
  int nPages = 0;            // pages reached
  BOOL bMediumEnabled = -1;  // the options page's "use the current medium" box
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
    if (pSheet->GetActiveIndex() == 3) {
      s->nPages = 4;
      CWnd* pMedium = pSheet->m_option.GetDlgItem(IDC_FORM_MEDIUM);
      if (pMedium != NULL) s->bMediumEnabled = pMedium->IsWindowEnabled();
    }
  }
  pSheet->PressButton(PSBTN_FINISH);
}

class AutoFormatCommand : public EdProfileTest {
 protected:
  // The main window and the label document template that Finish hands the
  // label to.
  void OpenMainWindow() {
    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    m_pOldMain = TestApp().m_pMainWnd;
    TestApp().m_pMainWnd = m_pFrame;
    m_pOldSplit = CChildFrame::s_pMainSplitClass;
    CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
    CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);
    m_pTemplate =
        new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CWeView));
    m_pTemplate->LoadTemplate();
    TestApp().AddDocTemplate(m_pTemplate);
  }
  // The machine-wide template folder that the installation registered,
  // set under this test's profile keys too; empty when it is missing.
  CString UseInstalledTemplates() {
    CString strCompany, strProduct;
    strCompany.LoadString(IDS_REGISTRY_KEY);
    strProduct.LoadString(IDS_PROFILE_NAME);
    CString strInstalled = RegReadString(
        HKEY_LOCAL_MACHINE,
        "Software\\" + strCompany + "\\" + strProduct + "\\Path\\" + GetNamedFolderName(NF_AUTOFORMAT), "Default", "");
    EXPECT_STRCASEEQ(GetProgramFilePath(GetNamedFolderName(NF_AUTOFORMAT)), strInstalled)
        << "the installation's set-up step (wx_label_data_setup) has not run in this prefix";
    // The same machine-wide value under this test's profile keys.
    PutString(HKEY_LOCAL_MACHINE, UserKey("Path\\AutoFormat"), "Default", strInstalled);
    EXPECT_STRCASEEQ(strInstalled, GetDefaultFolder(NF_AUTOFORMAT));

    return strInstalled.CompareNoCase(GetProgramFilePath(GetNamedFolderName(NF_AUTOFORMAT))) == 0 ? strInstalled
                                                                                                  : CString();
  }
  // The label Finish opened, or null.
  CWeDoc* NewLabel() {
    POSITION pos = m_pTemplate->GetFirstDocPosition();
    return pos != NULL ? DYNAMIC_DOWNCAST(CWeDoc, m_pTemplate->GetNextDoc(pos)) : NULL;
  }
  void TearDown() override {
    if (m_pTemplate != NULL) {
      for (CWeDoc* pDoc = NewLabel(); pDoc != NULL; pDoc = NewLabel()) {
        pDoc->SetModifiedFlag(FALSE);
        pDoc->OnCloseDocument();
      }
      CDocManager* pManager = TestApp().m_pDocManager;
      POSITION posTemplate = pManager->m_templateList.Find(m_pTemplate);
      if (posTemplate != NULL) pManager->m_templateList.RemoveAt(posTemplate);
      delete m_pTemplate;
      CChildFrame::s_pMainSplitClass = m_pOldSplit;
    }
    if (m_pFrame != NULL) {
      // Not the main window any more when it goes, so that no quit message
      // ends the next test's modal loops.
      TestApp().m_pMainWnd = m_pOldMain;
      m_pFrame->DestroyWindow();
    }
    GetAutoFormatWizardState() = AUTOFORMAT_WIZARD_STATE();
    EdProfileTest::TearDown();
  }
  CMainFrame* m_pFrame = NULL;
  CWnd* m_pOldMain = NULL;
  CRuntimeClass* m_pOldSplit = NULL;
  CWxDocTemplate* m_pTemplate = NULL;
};

TEST_F(AutoFormatCommand, FinishOpensTheFilledLabelUntitled) {
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  CString strFolder = NewTempTestFolder("wxautoformat");
  App()->WriteProfileString(CString("Path\\") + GetNamedFolderName(NF_AUTOFORMAT), "Default", strFolder);
  {
    CWxDoc label;
    ASSERT_TRUE(label.OnNewDocument());
    AddNameText(label);
    ASSERT_TRUE(label.OnSaveDocument(JoinPath(strFolder, "Name card.lbl")));
  }
  OpenMainWindow();

  FinishScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(TypeAndFinish, &script);
  EXPECT_TRUE(TestApp().OnCmdMsg(ID_AUTOFORMAT_WIZARD, CN_COMMAND, NULL, NULL));
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(4, script.nPages);
  // No label is open: there is no current medium to take.
  EXPECT_FALSE(script.bMediumEnabled);

  CWeDoc* pDoc = NewLabel();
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
  // Not asked to print.
  EXPECT_FALSE(TakePostedPrint(m_pFrame));

  RemoveFolder(strFolder);
}

struct OptionScript {
  BOOL bMediumEnabled = FALSE;
  BOOL bOptionPage = FALSE;
};

void TickOptionsAndFinish(CWnd* pWnd, void* pContext) {
  OptionScript* s = (OptionScript*)pContext;
  CFormPropertySheet* pSheet = (CFormPropertySheet*)pWnd;
  for (int i = 0; i < 3; i++) pSheet->PressButton(PSBTN_NEXT);
  s->bOptionPage = pSheet->GetActiveIndex() == 3;
  CFormOption& page = pSheet->m_option;
  CWnd* pMedium = page.GetDlgItem(IDC_FORM_MEDIUM);
  s->bMediumEnabled = pMedium != NULL && pMedium->IsWindowEnabled();
  for (UINT nId : {IDC_FORM_MEDIUM, IDC_FORM_PRINT, IDC_FORM_COLORMODE}) page.CheckDlgButton(nId, BST_CHECKED);
  pSheet->PressButton(PSBTN_FINISH);
}

// The options page with a label open: "use the current medium" gives the
// new label the current label's medium with the template's objects fitted
// into it, the colour mode turns ink-and-paper colours on, "print at once"
// posts the print command to the main window, and the process keeps the
// three boxes for the next run.
TEST_F(AutoFormatCommand, OptionsTakeTheCurrentMediumColourModeAndPrint) {
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  CString strFolder = NewTempTestFolder("wxautoformat_options");
  App()->WriteProfileString(CString("Path\\") + GetNamedFolderName(NF_AUTOFORMAT), "Default", strFolder);
  // The template: a text and a box over the lower right quarter of its
  // layout area.
  RECT rcOld = {};
  {
    CWxDoc label;
    ASSERT_TRUE(label.OnNewDocument());
    AddNameText(label);
    label.GetLayoutRect(NULL, &rcOld, FALSE);
    CRect rcQuarter((rcOld.left + rcOld.right) / 2, (rcOld.top + rcOld.bottom) / 2, rcOld.right, rcOld.bottom);
    label.AddObject(new CRectObj(rcQuarter), FALSE, NULL);
    ASSERT_TRUE(label.OnSaveDocument(JoinPath(strFolder, "Name card.lbl")));
  }
  OpenMainWindow();
  // The current label, with a medium of its own.
  CWeDoc* pCurrent = DYNAMIC_DOWNCAST(CWeDoc, m_pTemplate->OpenDocumentFile(NULL));
  ASSERT_NE(nullptr, pCurrent);
  ASSERT_EQ(pCurrent, GetCurrentDoc());
  CLayoutSheet* pCurrentSheet = pCurrent->GetCurrentSheet();
  ASSERT_NE(nullptr, pCurrentSheet);
  pCurrentSheet->m_bAutoLength = FALSE;
  pCurrentSheet->m_bPortrait = TRUE;
  pCurrentSheet->m_nWidth = 1000;
  pCurrentSheet->m_nLength = 720;
  pCurrentSheet->m_bInkPaper = FALSE;
  pCurrentSheet->m_nMediaId = 4321;
  ASSERT_FALSE(TakePostedPrint(m_pFrame));

  OptionScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(TickOptionsAndFinish, &script);
  EXPECT_TRUE(TestApp().OnCmdMsg(ID_AUTOFORMAT_WIZARD, CN_COMMAND, NULL, NULL));
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_TRUE(script.bOptionPage);
  EXPECT_TRUE(script.bMediumEnabled);

  CWeDoc* pNew = NULL;
  for (POSITION pos = m_pTemplate->GetFirstDocPosition(); pos != NULL;) {
    CDocument* pDoc = m_pTemplate->GetNextDoc(pos);
    if (pDoc != pCurrent) pNew = DYNAMIC_DOWNCAST(CWeDoc, pDoc);
  }
  ASSERT_NE(nullptr, pNew);
  CLayoutSheet* pSheet = pNew->GetCurrentSheet();
  ASSERT_NE(nullptr, pSheet);
  EXPECT_EQ(4321, pSheet->m_nMediaId);
  EXPECT_EQ(1000, pSheet->m_nWidth);
  EXPECT_EQ(720, pSheet->m_nLength);
  EXPECT_TRUE(pSheet->m_bInkPaper);
  // The box covers the lower right quarter of the new layout area: the
  // objects were refitted from the old area into the new one.
  RECT rcLayout = {};
  pNew->GetLayoutRect(NULL, &rcLayout, FALSE);
  ASSERT_FALSE(EqualRect(&rcOld, &rcLayout));
  CRectObj* pBox = NULL;
  for (POSITION pos = pNew->GetObjectList()->GetHeadPosition(); pos != NULL && pBox == NULL;)
    pBox = DYNAMIC_DOWNCAST(CRectObj, pNew->GetObjectList()->GetNextObj(pos));
  ASSERT_NE(nullptr, pBox);
  CRect rcBox(pBox->m_rect);
  rcBox.NormalizeRect();
  EXPECT_NEAR((rcLayout.left + rcLayout.right) / 2, rcBox.left, 1);
  EXPECT_NEAR((rcLayout.top + rcLayout.bottom) / 2, rcBox.top, 1);
  EXPECT_NEAR(rcLayout.right, rcBox.right, 1);
  EXPECT_NEAR(rcLayout.bottom, rcBox.bottom, 1);
  EXPECT_TRUE(TakePostedPrint(m_pFrame));
  // The current label keeps its own medium and colours.
  EXPECT_FALSE(pCurrentSheet->m_bInkPaper);
  const AUTOFORMAT_WIZARD_STATE& state = GetAutoFormatWizardState();
  EXPECT_TRUE(state.bMedium);
  EXPECT_TRUE(state.bPrint);
  EXPECT_TRUE(state.bColorMode);

  RemoveFolder(strFolder);
}

struct InstalledScript {
  std::vector<CString> categories;  // items of the category page
  int nTemplates = 0;               // files of the chosen category
  CString strFirstText;             // the text page's first text
  int nPages = 0;
};

void FinishFromInstalled(CWnd* pWnd, void* pContext) {
  InstalledScript* s = (InstalledScript*)pContext;
  CFormPropertySheet* pSheet = (CFormPropertySheet*)pWnd;
  CListCtrl& list = pSheet->m_category.m_list;
  for (int i = 0; i < list.GetItemCount(); i++) s->categories.push_back(list.GetItemText(i, 0));
  pSheet->PressButton(PSBTN_NEXT);
  if (pSheet->GetActiveIndex() == 1) {
    s->nPages = 2;
    s->nTemplates = pSheet->m_template.m_list.GetItemCount();
    pSheet->PressButton(PSBTN_NEXT);
  }
  if (pSheet->GetActiveIndex() == 2) {
    s->nPages = 3;
    pSheet->m_text.m_edit.GetWindowText(s->strFirstText);
    pSheet->m_text.m_edit.SetWindowText("Chief Engineer");
    pSheet->m_text.m_edit.SetModify(TRUE);
    pSheet->PressButton(PSBTN_NEXT);
    if (pSheet->GetActiveIndex() == 3) s->nPages = 4;
  }
  pSheet->PressButton(PSBTN_FINISH);
}

// The templates the installation puts beside the program (its set-up step
// runs before these tests): the machine-wide folder it registers is the
// wizard's folder while the user has chosen none, its categories are listed,
// and a name badge made from it carries the typed title and the template's
// named texts.
TEST_F(AutoFormatCommand, InstalledTemplatesReachFinish) {
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  CString strInstalled = UseInstalledTemplates();
  ASSERT_FALSE(strInstalled.IsEmpty());

  OpenMainWindow();
  GetAutoFormatWizardState().strCategory = "Business";
  GetAutoFormatWizardState().strTemplate = "Name badge.lbl";
  InstalledScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(FinishFromInstalled, &script);
  EXPECT_TRUE(TestApp().OnCmdMsg(ID_AUTOFORMAT_WIZARD, CN_COMMAND, NULL, NULL));
  AfxSetModalDialogHook(pPrev, NULL);

  std::vector<CString> expected = {"Address", "Business", "Greetings", "Products"};
  std::vector<CString> listed = script.categories;
  std::sort(listed.begin(), listed.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
  EXPECT_EQ(expected, listed);
  EXPECT_EQ(4, script.nPages);
  EXPECT_EQ(2, script.nTemplates);
  EXPECT_STREQ("Sales Manager", script.strFirstText);  // the text added last comes first

  CWeDoc* pDoc = NewLabel();
  ASSERT_NE(nullptr, pDoc);
  std::map<WORD, CString> texts;
  for (POSITION pos = pDoc->GetObjectList()->GetHeadPosition(); pos != NULL;) {
    CWxObj* pObj = pDoc->GetObjectList()->GetNextObj(pos);
    pObj->GetText(texts[pObj->m_nKind]);
  }
  EXPECT_STREQ("Sample Company Ltd.", texts[10]);
  EXPECT_STREQ("Jane Sample", texts[1]);
  EXPECT_STREQ("Chief Engineer", texts[12]);
  // Finish stored the installed folder as the user's own.
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, UserKey("Path\\AutoFormat").c_str());
  EXPECT_STRCASEEQ(strInstalled, GetDefaultFolder(NF_AUTOFORMAT));
}

void NextToFinish(CWnd* pWnd, void*) {
  CFormPropertySheet* pSheet = (CFormPropertySheet*)pWnd;
  for (int i = 0; i < 3; i++) pSheet->PressButton(PSBTN_NEXT);
  pSheet->PressButton(PSBTN_FINISH);
}

// Every label the wizard makes is a new untitled document with a name of
// its own, counted like those of File > New.
TEST_F(AutoFormatCommand, EachLabelGetsItsOwnUntitledName) {
  ASSERT_TRUE(AfxOleInit());
  ScopedTestPrinter printer{TestPrinterSpec()};
  ASSERT_FALSE(UseInstalledTemplates().IsEmpty());
  OpenMainWindow();
  GetAutoFormatWizardState().strCategory = "Greetings";
  std::vector<CString> titles;
  for (int i = 0; i < 2; i++) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(NextToFinish, NULL);
    TestApp().OnCmdMsg(ID_AUTOFORMAT_WIZARD, CN_COMMAND, NULL, NULL);
    AfxSetModalDialogHook(pPrev, NULL);
  }
  for (POSITION pos = m_pTemplate->GetFirstDocPosition(); pos != NULL;)
    titles.push_back(m_pTemplate->GetNextDoc(pos)->GetTitle());
  ASSERT_EQ(2u, titles.size());
  // The labels made from it leave the template free for the next reader.
  CString strTemplate =
      JoinPath(JoinPath(GetDefaultFolder(NF_AUTOFORMAT), "Greetings"), GetAutoFormatWizardState().strTemplate);
  IStorage* pStorage = NULL;
  WCHAR wszPath[MAX_PATH] = L"";
  ::MultiByteToWideChar(CP_ACP, 0, strTemplate, -1, wszPath, MAX_PATH);
  EXPECT_EQ(S_OK, ::StgOpenStorage(wszPath, NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &pStorage))
      << (LPCSTR)strTemplate;
  if (pStorage != NULL) pStorage->Release();
  EXPECT_FALSE(titles[0].IsEmpty());
  EXPECT_FALSE(titles[1].IsEmpty());
  EXPECT_STRNE(titles[0], titles[1]);
  CDocument* pNew = m_pTemplate->OpenDocumentFile(NULL);
  ASSERT_NE(nullptr, pNew);
  EXPECT_STRNE(titles[0], pNew->GetTitle());
  EXPECT_STRNE(titles[1], pNew->GetTitle());
}

class InstalledLayoutStyles : public EdProfileTest {};

// The installation's layout-style source is where the editor looks for it
// (beside the program, no setting): an update into a user's empty folder
// brings each kind's default style of the catalogue, and the user's
// catalogue then carries the source's date.
TEST_F(InstalledLayoutStyles, UpdateAFreshUser) {
  CString strSource = GetLayoutStyleRoot(0);
  EXPECT_STRCASEEQ(GetProgramFilePath(GetNamedFolderName(NF_LAYOUTSTYLESRC)), strSource);
  CString strUser = NewTempTestFolder("wxstyles");
  CLayoutStyleInstaller installer(strSource, strUser, strUser);
  ASSERT_TRUE(installer.IsSourceNewer()) << "no dated catalogue in " << (LPCSTR)strSource;
  ASSERT_TRUE(installer.Update());
  CString strIni = JoinPath(strUser, "LayoutStyle.ini");
  for (LPCSTR pszKind : {"Label", "Stamp", "Roll", "Paper"}) {
    char szStyle[MAX_PATH] = "";
    ::GetPrivateProfileStringA(pszKind, "default", "", szStyle, MAX_PATH, strIni);
    EXPECT_NE('\0', szStyle[0]) << pszKind;
    EXPECT_TRUE(FileExists(JoinPath(JoinPath(strUser, pszKind), szStyle))) << pszKind << "\\" << szStyle;
  }
  EXPECT_FALSE(installer.IsSourceNewer());
  RemoveFolder(strUser);
}

}  // namespace
