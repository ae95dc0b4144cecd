/*
 * Lets the user pick a style file from groups shown in a tree. Selecting a group runs ShowGroup,
 * which loads its folder into the thumbnail list; the list's commands then enable OK according to
 * whether the current item has a picture. OnOK stores the choice relative to the base folder and
 * keeps the full path for the caller.
 */
#include "editor/controls/LayoutStyleDlg.h"

#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutStyle.h"
#include "editor/document/WxDoc.h"
#include "editor/ui/PathUtil.h"
#include "platform/wxres42/resource.h"

BEGIN_MESSAGE_MAP(CLayoutStyleDlg, CDialogHelp)
ON_NOTIFY(TVN_SELCHANGED, IDC_STYLE_TREE, OnTreeSelChanged)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CLayoutStyleDlg::CLayoutStyleDlg(CWnd* pParent) : CDialogHelp(IDD_LAYOUT_STYLE, pParent) {
  m_list.m_nKind = LABELFILE_KIND_STYLE;
}

void CLayoutStyleDlg::SetStartName(LPCSTR pszRelativeName) {
  CString strName = pszRelativeName != NULL ? pszRelativeName : "";
  int nSlash = strName.ReverseFind('\\');
  // "A\b" gives group "A" and a full path ending in "A\b"; "A" alone gives the group and no file.
  // Null leaves both empty.
  m_strSubFolder = nSlash >= 0 ? strName.Left(nSlash) : strName;
  m_strChosenFile = nSlash >= 0 ? JoinPath(GetDefaultFolder(NF_LAYOUTSTYLE), strName) : CString();
}

BOOL CLayoutStyleDlg::OnInitDialog() {
  CreateListFromPlaceholder(&m_list, this, IDC_STYLE_FILES);
  CDialogHelp::OnInitDialog();
  m_tree.SubclassDlgItem(IDC_STYLE_TREE, this);

  DWORD dwAttr = m_strChosenFile.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strChosenFile);
  // If the file exists, the group is taken from its parent folder and overrides the one set
  // before.
  if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0)
    m_strSubFolder = GetFileNamePart(GetFolderPart(m_strChosenFile));

  m_strBaseFolder = GetDefaultFolder(NF_LAYOUTSTYLE);
  HTREEITEM hRoot = m_tree.InsertItem(GetFolderKindName(NF_LAYOUTSTYLE));
  WIN32_FIND_DATAA fd;
  HANDLE hFind = ::FindFirstFileA(JoinPath(m_strBaseFolder, "*"), &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
      if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0) continue;
      m_tree.InsertItem(fd.cFileName, hRoot);
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
  }
  m_tree.SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)hRoot);
  m_tree.Expand(hRoot, TVE_EXPAND);

  HTREEITEM hSelect = NULL;
  for (HTREEITEM h = m_tree.GetChildItem(hRoot); h != NULL; h = m_tree.GetNextSiblingItem(h))
    if (m_tree.GetItemText(h) == m_strSubFolder) {
      hSelect = h;
      break;
    }
  // The name match is case-sensitive; failing that, the first group after sorting is taken, and
  // the root if there are no groups.
  if (hSelect == NULL) hSelect = m_tree.GetChildItem(hRoot);
  if (hSelect == NULL) hSelect = hRoot;
  // If the notice does come, the second ShowGroup finds the folder already stored and LoadFolder
  // skips the rescan.
  m_tree.SelectItem(hSelect);
  // The selection notice may not come for an item selected already.
  ShowGroup(hSelect);
  m_list.SetFocus();
  // FALSE keeps the dialog manager from moving the focus away from the list.
  return FALSE;
}

void CLayoutStyleDlg::ShowGroup(HTREEITEM hItem) {
  if (hItem == NULL || m_list.GetSafeHwnd() == NULL) return;
  CString strCaption = m_tree.GetItemText(hItem);
  CString strFolder = m_strBaseFolder + "\\" + strCaption;
  CString strSelect = m_strChosenFile.IsEmpty() ? CString() : CString(GetFileNamePart(m_strChosenFile));
  int n = m_list.LoadFolder(strFolder, 2, 2, strSelect.IsEmpty() ? NULL : (LPCSTR)strSelect);
  CWnd* pOK = GetDlgItem(IDOK);
  // Provisional: a file is enough here, while OnCommand later asks for a finished thumbnail.
  if (pOK != NULL) pOK->EnableWindow(n > 0);
  m_strSubFolder = strCaption;
  m_list.Invalidate(FALSE);
}

void CLayoutStyleDlg::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  ShowGroup(((NMTREEVIEWA*)pNMHDR)->itemNew.hItem);
  *pResult = 0;
}

BOOL CLayoutStyleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_STYLE_FILES && lParam != 0 && m_list.GetSafeHwnd() == (HWND)lParam) {
    CWnd* pOK = GetDlgItem(IDOK);
    if (pOK != NULL) pOK->EnableWindow(m_list.HasPreview(m_list.GetCurSel()));
    return TRUE;
  }
  return CDialogHelp::OnCommand(wParam, lParam);
}

void CLayoutStyleDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl == IDC_STYLE_FILES) {
    m_list.DrawItem(lpDIS);
    return;
  }
  CDialogHelp::OnDrawItem(nIDCtl, lpDIS);
}

void CLayoutStyleDlg::OnOK() {
  CString strName;
  int n = m_list.GetSelectedFile(strName);
  // Leaves the dialog open unless the selected file has been drawn successfully.
  if (n < 0 || strName.IsEmpty() || !m_list.HasPreview(n)) return;
  m_strChosenFile = m_list.m_strFolder + "\\" + strName;
  CWxDoc* pDoc = GetCurrentDoc();
  // Stored as "group\file", the form SetStartName accepts. Without a current document nothing is
  // stored, but the path is still returned.
  if (pDoc != NULL) SetLayoutStyleSetting(pDoc->GetCurrentSheet(), m_strSubFolder + "\\" + strName);
  EndDialog(IDOK);
}

INT_PTR RunLayoutStyleDialog(LPCSTR pszStartName, CString& strChosenPath) {
  CLayoutStyleDlg dlg(AfxGetMainWnd());
  dlg.SetStartName(pszStartName);
  INT_PTR nResult = dlg.DoModal();
  // On cancel the caller's string stays unchanged.
  if (nResult == IDOK) strChosenPath = dlg.m_strChosenFile;
  return nResult;
}
