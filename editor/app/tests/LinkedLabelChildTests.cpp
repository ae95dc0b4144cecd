// Started by check_dblink_reopen.py in the prefix of the real program on an
// X display (suites named *Child are not part of the program's own run).
// WriteLinkedLabel writes a label linked to a data source (WX_LINK_SOURCE:
// a CSV file or a workbook made by the script, or a database file made
// here) with a text bound to the column Name and a Code 128 barcode bound
// to the column Code. OpenPrintAndClose drives the running editor as a user
// does: File > Open of the label, the question how a writable source is
// opened answered with read only, the database pane's grid reported, File >
// Print of all records, optionally File > Save, and the label window closed
// (a question to save changes is reported: the label must come back
// unmodified).
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include <string>

#include "editor/app/tests/EditorWindowSupport.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMergeEx.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/objects/barcode/BcdObj.h"
#include "editor/text/TextObj.h"
#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxres42/resource.h"

namespace {

const char* const kNames[] = {"Ann Archer", "Bob Baker", "Cid Carter"};
const char* const kCodes[] = {"AX1001", "BX2002", "CX3003"};

// A database file of the layer with one table People (Name, Code) of the
// three records.
bool MakeDatabase(const std::string& path) {
  ::DeleteFileA(path.c_str());
  std::wstring wpath(path.begin(), path.end());
  std::wstring conn = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wpath;
  CWxCatalog cat;
  if (cat.CreateInstance() != S_OK) return false;
  cat.Create(conn);
  CWxTable t;
  if (t.CreateInstance() != S_OK) return false;
  t.SetName(L"People");
  t.AppendColumn(L"Name", adVarWChar, 40);
  t.AppendColumn(L"Code", adVarWChar, 40);
  cat.AppendTable(t.Get());
  CWxConnection c;
  if (c.CreateInstance() != S_OK) return false;
  c.SetMode(adModeReadWrite);
  c.Open(conn);
  for (int i = 0; i < 3; ++i) {
    std::string sql =
        std::string("INSERT INTO [People] ([Name], [Code]) VALUES ('") + kNames[i] + "', '" + kCodes[i] + "')";
    c.Execute(std::wstring(sql.begin(), sql.end()));
  }
  c.Close();
  return true;
}

CDBFieldItem* ItemNamed(CDBFieldSet& set, const char* pszName) {
  for (int i = 0; i < set.GetItemCount(); ++i)
    if (set.GetItem(i)->GetDisplayName() == pszName) return set.GetItem(i);
  return NULL;
}

TEST(EditorLinkedLabelChild, WriteLinkedLabel) {
  const char* pszSource = getenv("WX_LINK_SOURCE");
  const char* pszTable = getenv("WX_LINK_TABLE");
  const char* pszLabel = getenv("WX_LINK_LABEL");
  ASSERT_TRUE(pszSource != NULL && pszTable != NULL && pszLabel != NULL) << "WX_LINK_SOURCE, _TABLE and _LABEL";
  std::string source = pszSource;
  if (source.size() > 4 && _stricmp(source.c_str() + source.size() - 4, ".mdb") == 0) {
    ASSERT_TRUE(MakeDatabase(source));
  }
  CWeDoc* pDoc = new CWeDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CDBMergeEx* pLink = DYNAMIC_DOWNCAST(CDBMergeEx, pDoc->GetDatabaseLink());
  ASSERT_NE(nullptr, pLink);
  pLink->m_strTable = pszTable;
  // Written without a user: the source is opened read only here.
  pLink->m_nOpenMode = 1;
  ASSERT_TRUE(pLink->OpenMergeSource(pszSource, 0)) << pszSource;
  CDBFieldSet set;
  ASSERT_TRUE(set.InitFromDocument(pLink->GetDBDoc()));
  ASSERT_TRUE(pLink->BindFieldSet(set));
  CDBFieldSet columns;
  columns.InitFromMerge(pLink);
  ASSERT_TRUE(columns.FillFromColumns(0x40EFF, pLink));
  // The label's page, its long side across (a roll's label turned), with a
  // line of text and the barcode below it.
  RECT rcPage;
  pDoc->GetLayoutRect(&rcPage, NULL, FALSE);
  if (rcPage.right - rcPage.left < rcPage.bottom - rcPage.top) {
    CLayoutSheet* pSheet = pDoc->GetCurrentSheet();
    pSheet->m_bPortrait = !pSheet->m_bPortrait;
    pSheet->GetPrintArea(SHEET_REQ_ALL);
    pDoc->GetLayoutRect(&rcPage, NULL, FALSE);
  }
  const int w = rcPage.right - rcPage.left, h = rcPage.bottom - rcPage.top;
  printf("PAGE %d x %d\n", w, h);
  ASSERT_GT(w, 200);
  ASSERT_GT(h, 200);
  CTextObj* pName =
      new CTextObj(CRect(rcPage.left + w / 20, rcPage.top + h / 20, rcPage.right - w / 20, rcPage.top + h * 3 / 10));
  pName->SetText("Name", 0);
  CBcdObj* pCode =
      new CBcdObj(CRect(rcPage.left + w / 20, rcPage.top + h * 4 / 10, rcPage.right - w / 20, rcPage.bottom - h / 20));
  pCode->m_settings.m_nProtocol = 7;  // Code 128
  pCode->m_settings.m_nLengthAuto = 1;
  // The narrowest bars: the code fits across the label's narrow roll.
  pCode->m_settings.m_nWidth = 1;
  pDoc->AddObject(pName, FALSE, NULL);
  pDoc->AddObject(pCode, FALSE, NULL);
  ASSERT_TRUE(pLink->AssignField(pName, ItemNamed(columns, "Name")));
  ASSERT_TRUE(pLink->AssignField(pCode, ItemNamed(columns, "Code")));
  ASSERT_TRUE(pName->m_pField != NULL && pCode->m_pField != NULL);
  ::DeleteFileA(pszLabel);
  ASSERT_TRUE(pDoc->OnSaveDocument(pszLabel));
  delete pDoc;
  printf("WROTE %s\n", pszLabel);
}

// A visible dialog window of the editor's process other than the print
// status dialog; its caption into *pTitle.
HWND OtherDialog(HWND hMain, std::string* pTitle) {
  HWND hDlg = NULL;
  DWORD dwPid = 0;
  ::GetWindowThreadProcessId(hMain, &dwPid);
  for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    DWORD dw = 0;
    ::GetWindowThreadProcessId(h, &dw);
    char szClass[16] = "";
    ::GetClassNameA(h, szClass, sizeof(szClass));
    if (dw == dwPid && ::IsWindowVisible(h) && strcmp(szClass, "#32770") == 0) {
      hDlg = h;
      break;
    }
  }
  if (hDlg != NULL && pTitle != NULL) {
    char sz[256] = "";
    ::GetWindowTextA(hDlg, sz, sizeof(sz));
    *pTitle = sz;
  }
  return hDlg;
}

BOOL CALLBACK FindLinkGrid(HWND hWnd, LPARAM lParam) {
  char szClass[32] = "";
  ::GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (lstrcmpiA(szClass, "WxGrid7") == 0 && ::IsWindowVisible(hWnd)) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

HWND ActiveLabelWindow(HWND hMain) {
  HWND hClient = NULL;
  ::EnumChildWindows(hMain, FindMdiClient, (LPARAM)&hClient);
  return hClient != NULL ? (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0) : NULL;
}

void Click(HWND hDlg, int nId) {
  HWND h = ::GetDlgItem(hDlg, nId);
  ASSERT_NE(nullptr, h) << "no control " << nId;
  ::SendMessageA(h, BM_CLICK, 0, 0);
}

TEST(EditorLinkedLabelChild, OpenPrintAndClose) {
  const char* pszLabel = getenv("WX_LINK_LABEL");
  const char* pszShot = getenv("WX_LINK_SHOT");
  ASSERT_NE(nullptr, pszLabel);
  HWND hMain, hView;
  WaitForEditor(&hMain, &hView);
  ASSERT_NE(nullptr, hView) << "no label view of a running editor";
  ::Sleep(1000);
  HWND hBefore = ActiveLabelWindow(hMain);

  // File > Open, the label's path typed into the file dialog.
  ::PostMessageA(hMain, WM_COMMAND, 0xE101, 0);
  HWND hOpen = WaitForProcessDialog(hMain);
  ASSERT_NE(nullptr, hOpen) << "no file dialog";
  // The file name box: a combo box (cmb13) or an edit box (edt1), which a
  // dialog with a template of its own keeps one level down.
  HWND hName = NULL;
  for (int i = 0; i < 50 && hName == NULL; i++) {
    hName = FindVisibleControl(hOpen, 0x47C);
    if (hName == NULL) hName = FindVisibleControl(hOpen, 0x480);
    if (hName == NULL) ::Sleep(100);
  }
  char szTitle[256] = "";
  ::GetWindowTextA(hOpen, szTitle, sizeof(szTitle));
  ASSERT_NE(nullptr, hName) << "no file name box in the dialog \"" << szTitle << "\"";
  // The combo box's own edit takes the text.
  if (HWND hEdit = ::FindWindowExA(hName, NULL, "Edit", NULL)) hName = hEdit;
  ::SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)pszLabel);
  ::PostMessageA(hOpen, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hOpen, IDOK));

  // The label window with its database pane; a question how to open a
  // writable source is answered with read only.
  HWND hGrid = NULL;
  for (int i = 0; i < 400 && hGrid == NULL; i++) {
    std::string title;
    HWND hDlg = OtherDialog(hMain, &title);
    if (hDlg != NULL && hDlg != hOpen && ::GetDlgItem(hDlg, 3702) != NULL) {
      ::Sleep(300);
      Click(hDlg, 3702);
      Click(hDlg, IDOK);
      printf("MODE read-only\n");
    } else if (hDlg != NULL && hDlg != hOpen && ::GetDlgItem(hDlg, 0x480) == NULL) {
      char sz[512] = "";
      ::GetDlgItemTextA(hDlg, 0xFFFF, sz, sizeof(sz));
      FAIL() << "unexpected dialog \"" << title << "\": " << sz;
    }
    HWND hLabel = ActiveLabelWindow(hMain);
    if (hLabel != NULL && hLabel != hBefore) ::EnumChildWindows(hLabel, FindLinkGrid, (LPARAM)&hGrid);
    if (hGrid == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hGrid) << "the label's records are not in a database pane";
  HWND hLabel = ActiveLabelWindow(hMain);
  ::Sleep(2000);
  RECT rc;
  ::GetClientRect(hGrid, &rc);
  POINT pt = {0, 0};
  ::ClientToScreen(hGrid, &pt);
  POINT ptView = {0, 0};
  ::ClientToScreen(LabelViewOf(hMain), &ptView);
  printf("GRID %ld %ld %ld %ld VIEWTOP %ld\n", (long)pt.x, (long)pt.y, (long)(rc.right - rc.left),
         (long)(rc.bottom - rc.top), (long)ptView.y);
  fflush(stdout);
  // The script takes its screenshot, then says so by making the file.
  if (pszShot != NULL)
    for (int i = 0; i < 600 && ::GetFileAttributesA(pszShot) == INVALID_FILE_ATTRIBUTES; i++) ::Sleep(100);

  // File > Print: all records.
  ::PostMessageA(hMain, WM_COMMAND, 0xE107, 0);
  HWND hPrint = NULL;
  for (int i = 0; i < 200 && hPrint == NULL; i++) {
    HWND hDlg = OtherDialog(hMain, NULL);
    if (hDlg != NULL && ::GetDlgItem(hDlg, 12051) != NULL) hPrint = hDlg;
    if (hPrint == NULL) ::Sleep(100);
  }
  ASSERT_NE(nullptr, hPrint) << "no print dialog";
  ::Sleep(500);
  printf("RANGE default %s\n",
         ::SendMessageA(::GetDlgItem(hPrint, 12053), BM_GETCHECK, 0, 0) == BST_CHECKED ? "selected" : "not-selected");
  Click(hPrint, 12051);
  Click(hPrint, IDOK);
  // The job runs with its status dialog; done when no dialog is left.
  ::Sleep(2000);
  for (int i = 0; i < 600 && OtherDialog(hMain, NULL) != NULL; i++) ::Sleep(100);
  printf("PRINTED\n");
  fflush(stdout);

  if (getenv("WX_LINK_SAVE") != NULL) {
    ::PostMessageA(hMain, WM_COMMAND, 0xE103, 0);
    ::Sleep(3000);
    printf("SAVED\n");
  }
  // Closing the label window: a label that came back unmodified closes
  // without the question to save it. After a save the editor may offer to
  // register the saved label in the library (its own question, told apart
  // by its text).
  ::PostMessageA(hLabel, WM_CLOSE, 0, 0);
  char szRegister[512] = "";
  if (HMODULE hTexts = ::LoadLibraryExA("Wxres42.dll", NULL, LOAD_LIBRARY_AS_DATAFILE)) {
    ::LoadStringA(hTexts, IDS_DOC_REGISTER_LIBRARY, szRegister, sizeof(szRegister));
    ::FreeLibrary(hTexts);
  }
  for (int i = 0; i < 100 && ::IsWindow(hLabel); i++) {
    std::string title;
    HWND hDlg = OtherDialog(hMain, &title);
    if (hDlg != NULL) {
      char szText[512] = "";
      ::GetDlgItemTextA(hDlg, 0xFFFF, szText, sizeof(szText));
      const bool bRegister = szRegister[0] != 0 && strcmp(szText, szRegister) == 0;
      printf("%s %s: %s\n", bRegister ? "LIBRARY" : "QUESTION", title.c_str(), szText);
      ::PostMessageA(hDlg, WM_COMMAND, IDNO, 0);
    }
    ::Sleep(100);
  }
  EXPECT_FALSE(::IsWindow(hLabel)) << "the label window did not close";
  printf("CLOSED\n");
  fflush(stdout);
}

}  // namespace
