// The layout-style dialog driven headless: the groups of the LayoutStyle
// folder, the start on the current style, OK refused without a thumbnail
// and the choice stored as "sub\file" under the sheet's key.
#include <gtest/gtest.h>

#include <string>

#include "editor/controls/LayoutStyleDlg.h"
#include "editor/controls/tests/OwnerDrawSupport.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/wxres42/resource.h"

namespace {

// Kept outside the fixture because the provider lambda captures nothing and can reach the document
// just through a variable of static storage.
CWxDoc* s_pCurrent = NULL;

struct StyleDlgScript {
  std::string selectedGroup;
  // Starts at -1, a count no list gives, so a driver that never ran can't be mistaken for an empty
  // group.
  int nFiles = -1;
  BOOL bOpenAfterFirstOK = FALSE;
  BOOL bOKEnabledAtStart = FALSE;
};

// Runs from the modal hook, while DoModal is active and the controls exist. It copies what it sees
// into the script, because the tree and the list can no longer be asked once the dialog has
// closed.
void DriveStyleDialog(CWnd* pWnd, void* pContext) {
  StyleDlgScript* s = (StyleDlgScript*)pContext;
  CLayoutStyleDlg* pDlg = (CLayoutStyleDlg*)pWnd;
  s->selectedGroup = (LPCSTR)pDlg->m_tree.GetItemText(pDlg->m_tree.GetSelectedItem());
  s->nFiles = pDlg->m_list.GetItemCount();
  s->bOKEnabledAtStart = pDlg->GetDlgItem(IDOK)->IsWindowEnabled();
  // Without a thumbnail of the selected file OK does nothing.
  if (pDlg->m_list.HasPreview(0)) ::DeleteObject(pDlg->m_list.m_previews[0]);
  // An empty slot puts the list back in the state before its first drawing. The bitmap is deleted
  // first because the slot holds the handle through which it can be freed.
  pDlg->m_list.m_previews[0] = NULL;
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // Checks that the window still exists before asking whether it is visible, as an accepted OK
  // would have closed the dialog.
  s->bOpenAfterFirstOK = ::IsWindow(pDlg->GetSafeHwnd()) && pDlg->IsWindowVisible();
  // The list draws the selected file's thumbnail, then OK.
  DrawListItem((UINT)pDlg->m_list.GetCurSel(), ODS_SELECTED,
               [pDlg](DRAWITEMSTRUCT* pDis) { pDlg->SendMessage(WM_DRAWITEM, IDC_STYLE_FILES, (LPARAM)pDis); });
  // By now the drawing has made the thumbnail, so the same command as before is expected to close
  // the dialog with IDOK.
  pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

struct WizardScript {
  CString strFolder;
  int nNotices = 0;
  BOOL bPlainCell = FALSE;
};

// A label-file list on a property page whose selected file cannot be drawn
// tells the page's sheet (the auto-format wizard) once.
void DrawUnreadableOnPage(CWnd* pWnd, void* pContext) {
  WizardScript* s = (WizardScript*)pContext;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  CPropertyPage* pPage = pSheet->GetActivePage();
  CFileListWnd list;
  // The list is made a child of the active page, since its notice is meant for the sheet that
  // holds the page.
  if (pPage != NULL && list.Create(0, WS_CHILD, CRect(0, 0, 100, 100), pPage, 999)) {
    list.LoadFolder(s->strFolder, 1, 1, NULL);
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, 60, 60);
    ::ReleaseDC(NULL, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hCanvas);
    // Draws the same selected cell twice: the second pass would raise the number of notices to 2
    // if the list reported each drawing.
    for (int i = 0; i < 2; ++i) {
      DRAWITEMSTRUCT dis = {};
      dis.CtlType = ODT_LISTBOX;
      dis.itemID = 0;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ODS_SELECTED;
      dis.hDC = hMem;
      ::SetRect(&dis.rcItem, 0, 0, 60, 60);
      list.DrawItem(&dis);
    }
    s->bPlainCell = ::GetPixel(hMem, 30, 30) == ::GetSysColor(COLOR_BTNFACE);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hCanvas);
    ::DeleteDC(hMem);
    MSG msg;
    // Takes the posted notices out of the queue instead of dispatching them, so they can be
    // counted without the sheet handling them. The filter leaves other messages in place, and just
    // those with wParam 0 and lParam 1 count.
    while (::PeekMessageA(&msg, pSheet->GetSafeHwnd(), WM_WX_FILELIST_NOPREVIEW, WM_WX_FILELIST_NOPREVIEW, PM_REMOVE))
      if (msg.wParam == 0 && msg.lParam == 1) ++s->nNotices;
    list.DestroyWindow();
  }
  // Ends the sheet's modal loop, so that DoModal returns to the test.
  pSheet->PressButton(PSBTN_CANCEL);
}

class LayoutStyleDialog : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_strBase = NewTempTestFolder("wxstyledlg");
    // Points the style folder at the temporary one, so the dialog lists just what a test has put
    // there.
    App()->WriteProfileString("Path\\LayoutStyle", "Default", m_strBase);
    s_pCurrent = new CWxDoc;
    s_pCurrent->OnNewDocument();
    s_pCurrent->GetCurrentSheet()->BindPrinter(NULL);  // media folder "Label"
    // The media number becomes the name of the stored value, which the first test reads back as
    // "42".
    s_pCurrent->GetCurrentSheet()->m_nMediaId = 42;
    SetCurrentDocProvider([]() { return s_pCurrent; });
  }
  void TearDown() override {
    // The provider is removed before the document is deleted, so nothing can fetch a dangling
    // pointer in between.
    SetCurrentDocProvider(NULL);
    delete s_pCurrent;
    s_pCurrent = NULL;
    SHFILEOPSTRUCTA op = {};
    std::string from = std::string(m_strBase) + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
    EdProfileTest::TearDown();
  }
  CString m_strBase;
};

TEST_F(LayoutStyleDialog, StartsOnTheCurrentGroupAndStoresTheChoice) {
  // The expected group lies between two others, so a start on the first or the last group would
  // fail the test.
  for (LPCSTR psz : {"Alpha", "Sub", "Zeta"}) ::CreateDirectoryA(JoinPath(m_strBase, psz), NULL);
  CWxDoc* pLabel = new CWxDoc;
  ASSERT_TRUE(pLabel->OnNewDocument());
  // A real label with an object is saved, because OK needs a thumbnail and that needs a file which
  // can be drawn.
  pLabel->AddObject(new CRectObj(CRect(100, 100, 600, 400)), FALSE, NULL);
  CString strFile = JoinPath(JoinPath(m_strBase, "Sub"), "one.lbl");
  ASSERT_TRUE(pLabel->OnSaveDocument(strFile));
  delete pLabel;

  CLayoutStyleDlg dlg;
  dlg.SetStartName("Sub\\one.lbl");
  StyleDlgScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveStyleDialog, &script);
  INT_PTR nResult = dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);

  EXPECT_EQ("Sub", script.selectedGroup);
  EXPECT_EQ(1, script.nFiles);
  EXPECT_TRUE(script.bOKEnabledAtStart);
  EXPECT_TRUE(script.bOpenAfterFirstOK);
  EXPECT_EQ(IDOK, nResult);
  // The dialog keeps the full path, while the profile gets the part below the style folder, in the
  // same form SetStartName takes.
  EXPECT_EQ(std::string(strFile), std::string(dlg.m_strChosenFile));
  EXPECT_EQ("Sub\\one.lbl", GetString(HKEY_CURRENT_USER, UserKey("Settings\\LayoutStyle\\Label"), "42"));
}

}  // namespace

namespace {

TEST_F(LayoutStyleDialog, UnreadableFileOnAWizardPageTellsTheSheetOnce) {
  WizardScript script;
  script.strFolder = m_strBase;
  FILE* f = fopen(JoinPath(m_strBase, "broken.lbl"), "wb");
  ASSERT_NE(nullptr, f);
  // The name matches the list's pattern but the content is no label, so the file is listed and its
  // thumbnail fails.
  fputs("not a label", f);
  fclose(f);
  CPropertyPage page(IDD_ZOOM_LIST);
  CPropertySheet sheet("Wizard");
  sheet.AddPage(&page);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DrawUnreadableOnPage, &script);
  sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_TRUE(script.bPlainCell);
  EXPECT_EQ(1, script.nNotices);
}

}  // namespace
