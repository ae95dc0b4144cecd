// The database pane's test fixture: a label window whose main splitter
// gets a database row, scripted answers for the open-mode and record-source
// dialogs, a message-box log, and a database file maker.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/dbviews/DBSourceTreeDlg.h"
#include "editor/dbviews/DBView.h"
#include "editor/document/WeDoc.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/WeView.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/framework/include/afxmsgbox.h"
#include "platform/wxdb/WxDbPtr.h"
#include "platform/wxres42/resource.h"

namespace {

// The test splitter's database row: split at half the height, removed by
// deleting the row.
class CTestPaneSplitter : public CChildFrame::CPaneSplitter {
 public:
  BOOL SplitForDatabase(CSplitterWnd* pSplit) override {
    // Refuses when the splitter already has a second row, so the pane is split off only once. With
    // one row and a client height of 300, the new row starts at 150.
    if (pSplit->GetRowCount() != 1) return FALSE;
    CRect rc;
    pSplit->GetClientRect(&rc);
    return pSplit->SplitRow(rc.Height() / 2);
  }
  // Resizes nothing and only counts the calls, so a test can check that a height change was asked
  // for.
  void SetDatabasePaneHeight(CSplitterWnd*, BOOL) override { ++heights; }
  void RemoveDatabasePane(CSplitterWnd* pSplit) override {
    // Row 1 is the database row and row 0 stays. With a single row there is nothing to remove and
    // the call does nothing.
    if (pSplit->GetRowCount() > 1) pSplit->DeleteRow(1);
  }
  int heights = 0;
};

// What the modal dialogs are answered: the open-mode question with "edit",
// the record-source dialog with the leaf named m_strPick (or Cancel), its
// leaves noted.
struct DialogScript {
  std::string pick;
  std::vector<std::string> leaves;
  // Starts TRUE, so a test that expects FALSE also proves that a record-source dialog really came
  // up.
  BOOL okEnabledOnRoot = TRUE;
  int sourceDialogs = 0;
  int modeDialogs = 0;
  // Any other dialog: answered by this when set, else cancelled.
  std::function<void(HWND)> other;
};

// Walks the children of h depth first and builds the path on the way down: leaf "c" under "b"
// under "a" is noted as "a/b/c". Items with children add only their name to the prefix.
void CollectLeaves(CTreeCtrl& tree, HTREEITEM h, std::vector<std::string>& out, const std::string& prefix) {
  for (HTREEITEM c = tree.GetChildItem(h); c != NULL; c = tree.GetNextSiblingItem(c)) {
    std::string text = prefix + (LPCSTR)tree.GetItemText(c);
    if (tree.GetChildItem(c) == NULL) out.push_back(text);
    CollectLeaves(tree, c, out, text + "/");
  }
}

// Modal dialog hook, with the fixture's m_script as pCtx. It tells the dialogs apart by the
// controls they contain, not by class. Its own OK and Cancel are posted, so the dialog handles
// them only after this function has returned.
void AnswerDialogs(CWnd* pWnd, void* pCtx) {
  DialogScript* p = static_cast<DialogScript*>(pCtx);
  HWND hDlg = pWnd->m_hWnd;
  if (::GetDlgItem(hDlg, IDC_DB_MODE_EDIT) != NULL) {
    ++p->modeDialogs;
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_DB_MODE_EDIT, BN_CLICKED),
                  (LPARAM)::GetDlgItem(hDlg, IDC_DB_MODE_EDIT));
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
    return;
  }
  HWND hTree = ::GetDlgItem(hDlg, IDC_DB_SOURCE_TREE);
  if (hTree == NULL) {
    if (p->other) {
      // The callback must close the dialog itself, since nothing is posted after it.
      p->other(hDlg);
      return;
    }
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  ++p->sourceDialogs;
  CTreeCtrl* pTree = static_cast<CTreeCtrl*>(CWnd::FromHandle(hTree));
  // Holds the leaves of the latest record-source dialog only, while sourceDialogs keeps counting.
  p->leaves.clear();
  CollectLeaves(*pTree, TVI_ROOT, p->leaves, "");
  // The root selected: OK is disabled.
  pTree->SelectItem(pTree->GetRootItem());
  ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_DB_SOURCE_TREE, 0), (LPARAM)hTree);
  // Must be read before the pick below moves the selection off the root.
  p->okEnabledOnRoot = ::IsWindowEnabled(::GetDlgItem(hDlg, IDOK));
  HTREEITEM hPick = NULL;
  // The stack takes the last sibling first, so if two leaves bear the same name, the later one in
  // the tree is picked.
  std::vector<HTREEITEM> stack = {pTree->GetRootItem()};
  while (!stack.empty() && hPick == NULL) {
    HTREEITEM h = stack.back();
    stack.pop_back();
    // Compares the bare item text, not the path noted in leaves. An item with children is passed
    // over even if its name matches.
    if ((LPCSTR)pTree->GetItemText(h) == p->pick && pTree->GetChildItem(h) == NULL) hPick = h;
    for (HTREEITEM c = pTree->GetChildItem(h); c != NULL; c = pTree->GetNextSiblingItem(c)) stack.push_back(c);
  }
  if (hPick == NULL) {
    ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  pTree->SelectItem(hPick);
  ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
}

std::wstring Wide(const CString& s) {
  std::wstring w;
  // Widens byte by byte without a code page. The cast through unsigned char prevents sign
  // extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (int i = 0; i < s.GetLength(); ++i) w += (wchar_t)(unsigned char)s[i];
  return w;
}

long CellLong(IWxGrid* g, long setting, long r, long c) {
  VARIANT v;
  g->GetCell(setting, r, c, &v);
  // -999 marks a cell value that is not a VT_I4, including other integer types.
  long n = v.vt == VT_I4 ? v.lVal : -999;
  ::VariantClear(&v);
  return n;
}

std::string Text(IWxGrid* g, long r, long c) {
  // The returned string belongs to the caller. It is copied into s before being freed, and NULL
  // reads as empty text.
  BSTR b = g->GetTextMatrix(r, c);
  std::string s((LPCSTR)CString(b != NULL ? b : L""));
  ::SysFreeString(b);
  return s;
}

// A click on a dialog's button.
void Click(HWND hDlg, int nID) {
  ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nID));
}

// A dialog control's text, and whether it is enabled.
std::string DlgText(HWND hDlg, int nID) {
  // Text beyond 511 characters is cut off.
  char sz[512] = {};
  ::GetDlgItemTextA(hDlg, nID, sz, sizeof sz);
  return sz;
}

// A control the dialog does not have also reads as disabled.
bool IsOn(HWND hDlg, int nID) { return ::IsWindowEnabled(::GetDlgItem(hDlg, nID)) != FALSE; }

// The entries of a list box (or, with bCombo, a combo box).
std::vector<std::string> EntryTexts(HWND hCtl, bool bCombo = false) {
  std::vector<std::string> out;
  const int n = (int)::SendMessage(hCtl, bCombo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char sz[512] = {};
    ::SendMessageA(hCtl, bCombo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)sz);
    out.push_back(sz);
  }
  return out;
}

// A database file of the layer: one table People (Name text, Photo binary,
// Notes memo, Fee currency) and, with bQuery, a saved query.
void MakePeopleDatabase(const std::string& path, int nRecords, bool bQuery) {
  ::DeleteFileA(path.c_str());
  std::wstring wpath(path.begin(), path.end());
  std::wstring conn = L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wpath;
  CWxCatalog cat;
  // A failed ASSERT leaves only this helper. The calling test runs on, with the failure recorded.
  ASSERT_EQ(S_OK, cat.CreateInstance());
  cat.Create(conn);
  CWxTable t;
  ASSERT_EQ(S_OK, t.CreateInstance());
  t.SetName(L"People");
  // The order of the columns counts: the join tests expect Name, Photo, Notes, Fee at indexes 0 to
  // 3.
  t.AppendColumn(L"Name", adVarWChar, 40);
  t.SetColumnAttributes(L"Name", adColNullable);
  t.AppendColumn(L"Photo", adLongVarBinary);
  // The INSERT below gives Photo no value, so the column has to accept null.
  t.SetColumnAttributes(L"Photo", adColNullable);
  t.AppendColumn(L"Notes", adLongVarWChar);
  t.SetColumnAttributes(L"Notes", adColNullable);
  t.AppendColumn(L"Fee", adCurrency);
  t.SetColumnAttributes(L"Fee", adColNullable);
  cat.AppendTable(t.Get());
  CWxConnection c;
  ASSERT_EQ(S_OK, c.CreateInstance());
  // The mode has to be set while the connection is still closed.
  c.SetMode(adModeReadWrite);
  c.Open(conn);
  // Record i gets Name "Ni", Notes "note i" and Fee i * 10, so three records have the fees 10, 20
  // and 30.
  for (int i = 1; i <= nRecords; ++i)
    c.Execute(L"INSERT INTO [People] ([Name], [Notes], [Fee]) VALUES ('N" + std::to_wstring(i) + L"', 'note " +
              std::to_wstring(i) + L"', " + std::to_wstring(i * 10) + L")");
  // With three records the query returns N2 and N3, as a fee of exactly 10 does not pass.
  if (bQuery) cat->AppendProcedure(CWxBstr(L"Rich"), CWxBstr(L"SELECT * FROM [People] WHERE [Fee] > 10"));
  c.Close();
}

// Opens a label window on a new document with message boxes logged and modal dialogs answered by
// script. The hooks and the static splitter pointer refer to members of this object, so TearDown
// must put the previous ones back before it is destroyed. A derived fixture calls this SetUp
// first, then fills m_script.
class DBPane : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    // A quit request left by an earlier test's windows would end the modal
    // dialogs at once.
    DiscardQuitMessages();
    m_pProfile = new CDialogTestProfile;
    ASSERT_TRUE(UseEditorResources());
    m_pPrevBox = AfxSetMessageBoxHook(RecordBox, &m_boxes, &m_pPrevBoxCtx);
    m_pPrevModal = AfxSetModalDialogHook(AnswerDialogs, &m_script);
    m_pPrevSplitter = CChildFrame::s_pPaneSplitter;
    CChildFrame::s_pPaneSplitter = &m_splitter;
    CTestMainSplit::s_pRow1ViewClass = RUNTIME_CLASS(CDBMainWnd);
    // Back to default grid settings, so changes made by an earlier test do not carry over.
    GetDBGridSettings() = DBGRID_SETTINGS();
    m_dir = DBTestOutDir("dbpane");
    m_csv = m_dir + "addr.csv";
    PutFile(m_csv, "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\nCid,Bern\r\n");
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    SetPageSize(m_pDoc, 2880, 7200);
    OpenLabelWindow(m_pProfile->App(), m_pDoc, RUNTIME_CLASS(CWeView));
    // Drops whatever was logged while the window opened, because tests check the exact number of
    // boxes and the id at index 0.
    m_boxes.ids.clear();
    m_boxes.texts.clear();
  }
  void TearDown() override {
    // The window closes first, while the hooks and the test splitter are still in place.
    CloseLabelWindow();
    CTestMainSplit::s_pRow1ViewClass = NULL;
    CChildFrame::s_pPaneSplitter = m_pPrevSplitter;
    AfxSetModalDialogHook(m_pPrevModal, NULL);
    AfxSetMessageBoxHook(m_pPrevBox, m_pPrevBoxCtx);
    g_pszDBGridModule = L"WxGrid.dll";
    delete m_pProfile;
    ViewTestBase::TearDown();
  }
  CDBMainWnd* Pane() { return DYNAMIC_DOWNCAST(CDBMainWnd, CChildFrame::GetDatabasePane(m_pChild->GetMainSplitWnd())); }
  CDBViewEx* Grid() { return DYNAMIC_DOWNCAST(CDBViewEx, m_pChild->GetDatabaseGridView()); }
  // NULL as long as the document has no database link.
  CDBDoc* DBDoc() { return m_pDoc->GetDatabaseLink() != NULL ? m_pDoc->GetDatabaseLink()->GetDBDoc() : NULL; }
  // Needs an open database pane, because Pane() is NULL without one.
  BOOL Enabled(UINT nID) { return Pane()->IsCommandEnabled(nID); }
  // Whether the label window's menu shows the command enabled.
  BOOL MenuEnabled(UINT nID) {
    struct CRecord : CCmdUI {
      void Enable(BOOL b) override { enabled = b; }
      // Stays -1 when no handler calls Enable, so compare with TRUE or FALSE: -1 would pass as
      // true in a plain condition.
      BOOL enabled = -1;
    } rec;
    rec.m_nID = nID;
    m_pChild->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &rec, NULL);
    return rec.enabled;
  }
  // The logged texts in order, each in brackets, for use in failure messages.
  std::string Boxes() {
    std::string out;
    for (const CString& t : m_boxes.texts) out += "[" + std::string((LPCSTR)t) + "]";
    return out;
  }

  CDialogTestProfile* m_pProfile = NULL;
  BoxLog m_boxes;
  AFX_MSGBOX_HOOK m_pPrevBox = nullptr;
  void* m_pPrevBoxCtx = nullptr;
  DialogScript m_script;
  AFX_MODALHOOK m_pPrevModal = nullptr;
  CTestPaneSplitter m_splitter;
  CChildFrame::CPaneSplitter* m_pPrevSplitter = NULL;
  std::string m_dir, m_csv;
  CWeDoc* m_pDoc = NULL;
};

}  // namespace
