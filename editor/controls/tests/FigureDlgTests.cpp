// The figure page driven headless with its preview grid: the folder combo
// over a temporary figure folder, the parent's files when the folder holds
// none, the start on the current figure's sub-folder and file, a change of
// folder, OK that keeps the path without a drawn file and takes a file
// whose preview was drawn, and the program's own folder when the
// configured one is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/controls/FileListWnd.h"
#include "editor/controls/tests/OwnerDrawSupport.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/shapes/FigureDlg.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/framework/include/afxdlgs.h"
#include "platform/wxres42/resource.h"

namespace {

void Touch(const CString& path) {
  FILE* f = fopen(path, "wb");
  ASSERT_NE(nullptr, f);
  fputs("x", f);
  fclose(f);
}

struct FigureScript {
  std::vector<std::string> entries;
  int nSel = -2;
  std::vector<std::string> files;
  int nFileSel = -2;
  std::string selectedFile;
  std::vector<std::string> filesAfterChange;  // after choosing the last entry
  bool bChange = false;
  int nChoose = -1;  // a cell to select and draw before OK
  bool bDrawnPreview = false;
};

// Draws a cell of the grid as the page's owner drawing does.
void DrawGridCell(CFileGrid* pGrid, int n) {
  DrawListItem((UINT)n, 0, [pGrid](DRAWITEMSTRUCT* pDis) { pGrid->DrawItem(pDis); });
}

std::vector<std::string> GridNames(CFileListWnd* pList) {
  std::vector<std::string> v;
  for (int i = 0; i < pList->GetItemCount(); ++i) {
    CString s;
    pList->GetItemText(i, s);
    v.push_back((LPCSTR)s);
  }
  return v;
}

void DriveFigurePage(CWnd* pWnd, void* pContext) {
  FigureScript* s = (FigureScript*)pContext;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  CFigureDlg* pPage = (CFigureDlg*)pSheet->GetActivePage();
  CWnd* pCombo = pPage->GetDlgItem(IDC_FIGURE_FOLDER);
  int n = (int)pCombo->SendMessage(CB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char sz[MAX_PATH] = "";
    pCombo->SendMessage(CB_GETLBTEXT, i, (LPARAM)sz);
    s->entries.push_back(sz);
  }
  s->nSel = (int)pCombo->SendMessage(CB_GETCURSEL, 0, 0);
  CFileListWnd* pList = dynamic_cast<CFileListWnd*>(pPage->m_pFileList);
  if (pList != NULL && pList->GetSafeHwnd() != NULL) {
    s->files = GridNames(pList);
    CString strName;
    s->nFileSel = pList->GetSelectedFile(strName);
    s->selectedFile = (LPCSTR)strName;
    if (s->bChange && n > 0) {
      pCombo->SendMessage(CB_SETCURSEL, n - 1, 0);
      pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIGURE_FOLDER, CBN_SELCHANGE), (LPARAM)pCombo->GetSafeHwnd());
      s->filesAfterChange = GridNames(pList);
    }
    if (s->nChoose >= 0) {
      pList->SetCurSel(s->nChoose);
      DrawGridCell(pPage->m_pFileList, s->nChoose);
      s->bDrawnPreview = pPage->m_pFileList->HasPreview(s->nChoose) != FALSE;
    }
  }
  pSheet->PressButton(PSBTN_OK);
}

class FigurePage : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_strParent = NewTempTestFolder("wxfigure");
    m_strRoot = JoinPath(m_strParent, "Figure");
    ::CreateDirectoryA(m_strRoot, NULL);
    App()->WriteProfileString("Path", "Figure", m_strRoot);
  }
  void TearDown() override {
    SHFILEOPSTRUCTA op = {};
    std::string from = std::string(m_strParent) + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
    EdProfileTest::TearDown();
  }
  CString Folder(LPCSTR pszName) {
    CString s = JoinPath(m_strRoot, pszName);
    ::CreateDirectoryA(s, NULL);
    return s;
  }
  // Runs the page in a sheet; answers the figure path after OK.
  CString Run(LPCSTR pszFigurePath, FigureScript& script) {
    CFigureDlg page;
    page.m_strFigurePath = pszFigurePath;
    CPropertySheet sheet("Figure");
    sheet.AddPage(&page);
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveFigurePage, &script);
    sheet.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return page.m_strFigurePath;
  }
  CString m_strParent;
  CString m_strRoot;
};

typedef std::vector<std::string> Names;

TEST_F(FigurePage, ListsTheFolderItselfAndTheSubFoldersHoldingFigures) {
  Touch(JoinPath(m_strRoot, "logo.lbp"));
  Touch(JoinPath(Folder("Plants"), "tree.lbp"));
  Touch(JoinPath(Folder("Animals"), "dog.lbp"));
  Touch(JoinPath(Folder("Empty"), "note.lbl"));  // no figure files: not offered
  FigureScript script;
  script.bChange = true;
  EXPECT_EQ("", std::string(Run("", script)));
  EXPECT_EQ((Names{"[ . ]", "Animals", "Plants"}), script.entries);
  EXPECT_EQ(0, script.nSel);
  EXPECT_EQ((Names{"logo.lbp"}), script.files);
  EXPECT_EQ((Names{"tree.lbp"}), script.filesAfterChange);
}

TEST_F(FigurePage, WithoutFigureFilesTheParentsFilesAreShown) {
  Touch(JoinPath(m_strParent, "outside.lbp"));
  Touch(JoinPath(Folder("Sub"), "readme.txt"));
  FigureScript script;
  Run("", script);
  EXPECT_TRUE(script.entries.empty());
  EXPECT_EQ(-1, script.nSel);
  EXPECT_EQ((Names{"outside.lbp"}), script.files);
}

TEST_F(FigurePage, StartsOnTheCurrentFiguresFolderAndFileAndOkWithoutPreviewKeepsThePath) {
  Touch(JoinPath(m_strRoot, "logo.lbp"));
  CString strAnimals = Folder("Animals");
  Touch(JoinPath(strAnimals, "ant.lbp"));
  Touch(JoinPath(strAnimals, "cat.lbp"));
  Touch(JoinPath(Folder("Zoo"), "ape.lbp"));
  CString strCurrent = JoinPath(strAnimals, "cat.lbp");
  FigureScript script;
  // No cell has been drawn: the selected file has no preview, and the
  // current figure stays.
  EXPECT_EQ(std::string(strCurrent), std::string(Run(strCurrent, script)));
  ASSERT_EQ(3u, script.entries.size());
  EXPECT_EQ("Animals", script.entries[script.nSel]);
  EXPECT_EQ((Names{"ant.lbp", "cat.lbp"}), script.files);
  EXPECT_EQ(1, script.nFileSel);
  EXPECT_EQ("cat.lbp", script.selectedFile);
}

// A figure file holds layout parts; its preview is drawn through the
// current label.
TEST_F(FigurePage, OkTakesAChosenFileOnceItsPreviewIsDrawn) {
  CString strAnimals = Folder("Animals");
  {
    CWxDoc parts;
    ASSERT_TRUE(parts.OnNewDocument());
    CWxObjList list;
    CRectObj* pRect = new CRectObj(CRect(100, 100, 600, 400));
    list.AddTail(pRect);
    for (LPCSTR psz : {"ant.lbp", "cat.lbp"}) ASSERT_TRUE(parts.ExportObjectsToFile(JoinPath(strAnimals, psz), &list));
    pRect->Delete();
  }
  Touch(JoinPath(strAnimals, "bad.lbp"));  // no label file: no preview
  static CWxDoc* s_pCurrent = nullptr;
  s_pCurrent = new CWxDoc;
  ASSERT_TRUE(s_pCurrent->OnNewDocument());
  SetCurrentDocProvider([]() { return s_pCurrent; });
  const CString strCurrent = JoinPath(strAnimals, "cat.lbp");
  struct Case {
    int nChoose;
    bool bDrawn;
    CString strAfter;
  } cases[] = {{0, true, JoinPath(strAnimals, "ant.lbp")}, {1, false, strCurrent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nChoose);
    FigureScript script;
    script.nChoose = c.nChoose;
    EXPECT_EQ(std::string(c.strAfter), std::string(Run(strCurrent, script)));
    EXPECT_EQ((Names{"ant.lbp", "bad.lbp", "cat.lbp"}), script.files);
    EXPECT_EQ(c.bDrawn, script.bDrawnPreview);
  }
  SetCurrentDocProvider(NULL);
  delete s_pCurrent;
  s_pCurrent = nullptr;
}

// A configured figure folder that is missing, or none at all, gives way to
// the "Figure" folder beside the program.
TEST_F(FigurePage, MissingConfiguredFolderFallsBackToTheProgramsFolder) {
  EXPECT_EQ(std::string(m_strRoot), std::string(GetFigureBaseFolder()));
  const std::string own = std::string(GetProgramFilePath("Figure"));
  EXPECT_NE(std::string(m_strRoot), own);
  for (CString configured : {JoinPath(m_strParent, "Gone"), CString()}) {
    App()->WriteProfileString("Path", "Figure", configured);
    EXPECT_EQ(own, std::string(GetFigureBaseFolder())) << (LPCSTR)configured;
  }
}

TEST_F(FigurePage, OkInAnEmptyFolderKeepsThePath) {
  FigureScript script;
  EXPECT_EQ("C:\\old\\figure.lbp", std::string(Run("C:\\old\\figure.lbp", script)));
  EXPECT_TRUE(script.files.empty());
  EXPECT_EQ(-1, script.nFileSel);
}

}  // namespace
