/*
 * Shows the record sources of the open database as a tree and turns the user's choice into the
 * document's current source. At start-up a placeholder control gives way to the tree, which gets
 * one leaf per catalog name under one or two group nodes, and the current source is preselected. A
 * leaf's item data points to its exact catalog name, a group node's to its caption string, and the
 * selection's parent is judged by comparing those caption addresses. SetDocument has to come
 * before the dialog is shown, because without a connected document the tree holds nothing but a
 * notice.
 */
#include "editor/dbviews/DBSourceTreeDlg.h"

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/dbviews/DBView.h"
#include "platform/wxres42/resource.h"

namespace {

// Indices into the image strip that the constructor loads, so these values and the order of the
// pictures in the bitmap must change together.
enum {
  kImageSource = 0,
  kImageTable = 2,
  kImageGroup = 3,
  kImageQuery = 4,
  kImageQueries = 5,
  kImageSheet = 6,
  kImageBookGroup = 7
};

// The length is tested first because s.size() - n is unsigned and would wrap around for a name
// shorter than the tail.
bool SourceEndsWith(const std::wstring& s, const wchar_t* tail) {
  size_t n = wcslen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The buffer from BstrToAnsi belongs to this function, which copies it before the free; a null
// result becomes an empty string.
CString SourceAnsiOf(CDBDoc* pDoc, const std::wstring& s) {
  LPSTR p = pDoc->BstrToAnsi(s.c_str(), (int)s.size());
  CString r(p != NULL ? p : "");
  free(p);
  return r;
}

std::wstring SourceLoadedWide(UINT nID) {
  CString s;
  s.LoadString(nID);
  int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
  // With a source length of -1 the count includes the terminator: a six-letter caption gives n =
  // 7, and the resize below cuts the string back to 6. A failed conversion ends as an empty
  // string.
  std::wstring w(n > 0 ? (size_t)n : 1, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
  w.resize(wcslen(w.c_str()));
  return w;
}

}  // namespace

BOOL IsWorksheetName(const std::wstring& name) {
  if (SourceEndsWith(name, L"$")) return TRUE;
  return name.size() >= 3 && name[0] == L'\'' && SourceEndsWith(name, L"$'");
}

std::wstring SourceDisplayName(const std::wstring& name, BOOL bWorkbook, int nGroup) {
  if (!bWorkbook) return name;
  if (nGroup == 2) {
    // A range "Sheet1$Area" is shown as "Sheet1!Area".
    std::wstring s = name;
    for (wchar_t& ch : s)
      if (ch == L'$') ch = L'!';
    return s;
  }
  // The quoted form is tested before the plain one. "'My Sheet$'" has 11 characters, so 8 are
  // taken from index 1, which gives "My Sheet".
  if (name.size() >= 3 && name[0] == L'\'' && SourceEndsWith(name, L"$'")) return name.substr(1, name.size() - 3);
  if (SourceEndsWith(name, L"$")) return name.substr(0, name.size() - 1);
  return name;
}

BOOL HasSecondSourceGroup(const CString& strExt) {
  return strExt.CompareNoCase("mdb") == 0 || strExt.CompareNoCase("xls") == 0;
}

CDBSourceTreeDlg::CDBSourceTreeDlg(CWnd* pOwner)
    : CDialogHelp(IDD_DB_SOURCE_TREE, pOwner),
      m_pDoc(NULL),
      m_hRoot(NULL),
      m_hGroup1(NULL),
      m_hGroup2(NULL),
      m_hItem(NULL),
      m_hSelect(NULL),
      m_pOwner(pOwner),
      m_bAutomatic(FALSE),
      m_nLeaves(0) {
  m_images.Create(IDB_DB_SOURCE_TREE, 16, 1, RGB(255, 0, 255));
}

CDBSourceTreeDlg::~CDBSourceTreeDlg() {
  // Tree items hold raw pointers to these strings, so they live as long as the dialog object.
  for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) delete m_arrNames[i];
}

// The visible text can differ from the catalog name, so the item data points to a heap copy of the
// unchanged name for OnOK to read. The first leaf added becomes the default selection.
HTREEITEM CDBSourceTreeDlg::AddLeaf(HTREEITEM hParent, const std::wstring& name, const std::wstring& text, int nImage) {
  std::wstring* pName = new std::wstring(name);
  m_arrNames.Add(pName);
  HTREEITEM h = m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, SourceAnsiOf(m_pDoc, text),
                                  nImage, nImage, 0, 0, (LPARAM)pName, hParent, TVI_LAST);
  m_hItem = h;
  if (m_hSelect == NULL) m_hSelect = h;
  ++m_nLeaves;
  return h;
}

BOOL CDBSourceTreeDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  // The tree takes the placeholder's place, style, tab order and help id.
  CWnd* pHolder = GetDlgItem(IDC_DB_SOURCE_TREE);
  // Position used when the template has no placeholder.
  CRect rc(8, 18, 232, 162);
  DWORD dwStyle = 0, dwExStyle = 0, dwHelpId = 0;
  HWND hAfter = HWND_TOP;
  if (pHolder != NULL) {
    pHolder->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The low style bits of a static control would mean something else to a tree control, so they
    // are masked out before the style is reused.
    dwStyle = pHolder->GetStyle() & ~(SS_TYPEMASK | WS_VISIBLE);
    dwExStyle = pHolder->GetExStyle();
    dwHelpId = pHolder->GetWindowContextHelpId();
    // The neighbour in the tab order has to be read before the placeholder is destroyed.
    hAfter = ::GetWindow(pHolder->m_hWnd, GW_HWNDPREV);
    pHolder->DestroyWindow();
  }
  m_tree.CreateEx(dwExStyle | WS_EX_CLIENTEDGE,
                  dwStyle | WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS |
                      TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                  rc, this, IDC_DB_SOURCE_TREE);
  if (m_tree.m_hWnd == NULL) return TRUE;
  ::SetWindowPos(m_tree.m_hWnd, hAfter == NULL ? HWND_TOP : hAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_tree.SetWindowContextHelpId(dwHelpId);
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  m_tree.DeleteAllItems();
  CDBAccess* pAccess = m_pDoc != NULL ? m_pDoc->m_pAccess : NULL;
  if (pAccess == NULL || !pAccess->m_bConnected) {
    // This node has no parent, so the OK button ends up disabled.
    m_hRoot = m_tree.InsertItem("No Database loaded!");
    UpdateOkButton();
    return TRUE;
  }
  const BOOL bXls = m_pDoc->m_strExt.CompareNoCase("xls") == 0;
  m_hRoot = m_tree.InsertItem(m_pDoc->m_strPath, kImageSource, kImageSource);
  m_strGroup1 = SourceLoadedWide(bXls ? IDS_DB_GROUP_SHEETS : IDS_DB_GROUP_TABLES);
  m_strGroup2 = SourceLoadedWide(bXls ? IDS_DB_GROUP_RANGES : IDS_DB_GROUP_QUERIES);
  const int nGroupImage = bXls ? kImageBookGroup : kImageGroup;
  m_hGroup1 =
      m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, SourceAnsiOf(m_pDoc, m_strGroup1),
                        nGroupImage, nGroupImage, 0, 0, (LPARAM)&m_strGroup1, m_hRoot, TVI_LAST);
  HTREEITEM hMatch = NULL;
  const int nTables = pAccess->GetTableCount();
  for (int j = 0; j < nTables; ++j) {
    std::wstring name = pAccess->GetTableName(j);
    // In a workbook the names skipped here are not lost: the second pass below puts them in group
    // 2.
    if (name.empty() || (bXls && !IsWorksheetName(name))) continue;
    HTREEITEM h = AddLeaf(m_hGroup1, name, SourceDisplayName(name, bXls, 1), bXls ? kImageSheet : kImageTable);
    if (name == m_pDoc->m_strTable && m_pDoc->m_nSourceKind == 0) hMatch = h;
  }
  m_tree.Expand(m_hGroup1, TVE_EXPAND);
  m_tree.Expand(m_hRoot, TVE_EXPAND);
  if (HasSecondSourceGroup(m_pDoc->m_strExt)) {
    const int nImage2 = bXls ? kImageBookGroup : kImageQueries;
    m_hGroup2 =
        m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, SourceAnsiOf(m_pDoc, m_strGroup2),
                          nImage2, nImage2, 0, 0, (LPARAM)&m_strGroup2, m_hRoot, TVI_LAST);
    if (bXls) {
      for (int j = 0; j < nTables; ++j) {
        std::wstring name = pAccess->GetTableName(j);
        if (name.empty() || IsWorksheetName(name)) continue;
        HTREEITEM h = AddLeaf(m_hGroup2, name, SourceDisplayName(name, TRUE, 2), kImageSheet);
        // The name alone decides here, since worksheet names were filtered out and it can't belong
        // to group 1.
        if (name == m_pDoc->m_strTable) hMatch = h;
      }
    } else {
      const int nQueries = pAccess->GetQueryCount();
      for (int q = 0; q < nQueries; ++q) {
        std::wstring name = pAccess->GetQueryName(q);
        if (name.empty()) continue;
        HTREEITEM h = AddLeaf(m_hGroup2, name, name, kImageQuery);
        if (name == m_pDoc->m_strTable && m_pDoc->m_nSourceKind == 1) hMatch = h;
      }
    }
    m_tree.Expand(m_hGroup2, TVE_EXPAND);
  }
  // The document's current source takes precedence over the first leaf.
  if (hMatch != NULL) m_hSelect = hMatch;
  m_tree.SetFocus();
  if (m_nLeaves > 0) m_tree.SelectItem(m_hSelect);
  UpdateOkButton();
  // In automatic mode a single source is chosen without asking; if it can't be opened, the dialog
  // stays up.
  if (m_nLeaves == 1 && m_bAutomatic) OnOK();
  // FALSE keeps the dialog manager from moving the focus away from the tree.
  return FALSE;
}

// Enables OK just for leaves: the root has no parent, and a group node's parent is the root, whose
// item data is 0.
void CDBSourceTreeDlg::UpdateOkButton() {
  CWnd* pOk = GetDlgItem(IDOK);
  if (pOk == NULL || m_tree.m_hWnd == NULL) return;
  HTREEITEM hSel = m_tree.GetSelectedItem();
  HTREEITEM hParent = hSel != NULL ? m_tree.GetParentItem(hSel) : NULL;
  DWORD_PTR data = hParent != NULL ? m_tree.GetItemData(hParent) : 0;
  pOk->EnableWindow(data != 0 && (data == (DWORD_PTR)&m_strGroup1 || data == (DWORD_PTR)&m_strGroup2));
}

BOOL CDBSourceTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL bResult = CDialogHelp::OnCommand(wParam, lParam);
  if (m_hWnd != NULL) UpdateOkButton();
  return bResult;
}

BOOL CDBSourceTreeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
  if (pHdr != NULL && pHdr->idFrom == IDC_DB_SOURCE_TREE && pHdr->code == NM_DBLCLK) {
    // A double-click counts as OK; OnOK itself returns without effect when the item under a group
    // is not what is selected.
    OnOK();
    *pResult = 0;
    return TRUE;
  }
  BOOL bResult = CDialogHelp::OnNotify(wParam, lParam, pResult);
  // Selection changes arrive as notifications, so the button is brought up to date after each one.
  UpdateOkButton();
  return bResult;
}

void CDBSourceTreeDlg::OnOK() {
  CDBView* pView = DYNAMIC_DOWNCAST(CDBView, m_pOwner);
  if (pView == NULL || m_pDoc == NULL || m_tree.m_hWnd == NULL) return;
  CWaitCursor wait;
  HTREEITEM hSel = m_tree.GetSelectedItem();
  HTREEITEM hParent = hSel != NULL ? m_tree.GetParentItem(hSel) : NULL;
  if (hParent == NULL) return;
  const DWORD_PTR group = m_tree.GetItemData(hParent);
  const BOOL bXls = m_pDoc->m_strExt.CompareNoCase("xls") == 0;
  if (group == (DWORD_PTR)&m_strGroup1)
    m_pDoc->m_nSourceKind = 0;
  else if (group == (DWORD_PTR)&m_strGroup2)
    m_pDoc->m_nSourceKind = bXls ? 2 : 1;
  else
    return;
  const std::wstring* pName = reinterpret_cast<const std::wstring*>(m_tree.GetItemData(hSel));
  if (pName == NULL) return;
  m_pDoc->m_strTable = *pName;
  // Sort fields and filter refer to columns of the previous source, so they are cleared before the
  // new one is opened.
  m_pDoc->m_strSort1.Empty();
  m_pDoc->m_strSort2.Empty();
  m_pDoc->m_strSort3.Empty();
  m_pDoc->m_nSortDir1 = m_pDoc->m_nSortDir2 = m_pDoc->m_nSortDir3 = 0;
  // The grid lets go of the old record set before OpenRecordSource works on it.
  pView->ResetGrid();
  m_pDoc->SetFilterText("");
  const BOOL bOpened = m_pDoc->OpenRecordSource();
  if (m_pDoc->HasRecords()) pView->FillGrid();
  // The dialog closes only after a successful open, so another source can be picked otherwise.
  if (bOpened) EndDialog(IDOK);
}
