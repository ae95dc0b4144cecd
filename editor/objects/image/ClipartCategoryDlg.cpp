/*
 * Lets the user create, rename and delete clip-art categories, and turns configured picture
 * folders into new categories without a window being shown. The handlers edit the caller's
 * category list in place, so each change takes effect at once and closing the dialog undoes
 * nothing. The current category is remembered by title, not by pointer; that title drives the
 * lookups and is what the caller reads back afterwards. After a rename or a delete the list box is
 * rebuilt from the shared list, so the title must be brought up to date before the rebuild. A
 * small second dialog supplies the text for a rename.
 */
#include "editor/objects/image/ClipartCategoryDlg.h"

#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_DYNAMIC(CClipartCategoryDlg, CDialogHelp)

BEGIN_MESSAGE_MAP(CClipartCategoryDlg, CDialogHelp)
ON_BN_CLICKED(IDC_CLIPCAT_NEW, OnNew)
ON_BN_CLICKED(IDC_CLIPCAT_CLOSE, OnClose)
ON_BN_CLICKED(IDC_CLIPCAT_RENAME, OnRename)
ON_LBN_SELCHANGE(IDC_CLIPCAT_LIST, OnSelChangeList)
ON_BN_CLICKED(IDC_CLIPCAT_DELETE, OnDelete)
END_MESSAGE_MAP()

CClipartCategoryDlg::CClipartCategoryDlg(CWnd* pParent, CClipartCategoryList* pCategories, LPCSTR lpszSelected)
    : CDialogHelp(IDD_CLIPART_CATEGORY_DLG, pParent), m_strSelected(lpszSelected), m_pCategories(pCategories) {}

void CClipartCategoryDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CLIPCAT_LIST, m_list);
}

BOOL CClipartCategoryDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_list to its control; FillList and
  // UpdateButtons need that window.
  CDialogHelp::OnInitDialog();
  FillList();
  UpdateButtons();
  return TRUE;
}

// Enter keeps the dialog open: it is closed by its Close button, Escape or
// the close box.
void CClipartCategoryDlg::OnOK() {}

void CClipartCategoryDlg::OnCancel() { CDialogHelp::OnCancel(); }

// Calls the base OnOK directly, because this class's own OnOK is empty and would leave the dialog
// open.
void CClipartCategoryDlg::OnClose() { CDialogHelp::OnOK(); }

// Rebuilds the list box from the shared categories and re-selects m_strSelected. Disc categories
// and those whose index cannot be written are left out, since they cannot be renamed or deleted
// here.
void CClipartCategoryDlg::FillList() {
  if (m_list.m_hWnd == NULL) return;
  m_list.ResetContent();
  for (POSITION pos = m_pCategories->GetHeadPosition(); pos != NULL;) {
    CClipartCategory* p = m_pCategories->GetNext(pos);
    if (p->m_nType != CLIPART_TYPE_DISC && p->IsIndexWritable()) m_list.AddString(p->m_strTitle);
  }
  if (m_list.GetCount() == 0) {
    GetDlgItem(IDC_CLIPCAT_RENAME)->EnableWindow(FALSE);
    // An empty title tells the caller that no category shown here is left to select.
    m_strSelected.Empty();
    return;
  }
  // When the remembered title has no row, for instance because it belongs to a disc category, the
  // first row takes its place and m_strSelected changes with it.
  if (m_list.FindStringExact(-1, m_strSelected) < 0) m_list.GetText(0, m_strSelected);
  if (!m_strSelected.IsEmpty()) m_list.SelectString(-1, m_strSelected);
}

void CClipartCategoryDlg::UpdateButtons() {
  BOOL bAny = m_list.m_hWnd != NULL && m_list.GetCount() > 0;
  GetDlgItem(IDC_CLIPCAT_DELETE)->EnableWindow(bAny);
  GetDlgItem(IDC_CLIPCAT_RENAME)->EnableWindow(bAny);
  m_list.EnableWindow(bAny);
}

void CClipartCategoryDlg::OnSelChangeList() {
  int n = m_list.GetCurSel();
  if (n >= 0) m_list.GetText(n, m_strSelected);
}

// Compares titles exactly, including case, and returns the first match or NULL. The pointer still
// belongs to the list.
CClipartCategory* CClipartCategoryDlg::FindCategoryByTitle(LPCSTR lpszTitle) {
  for (POSITION pos = m_pCategories->GetHeadPosition(); pos != NULL;) {
    CClipartCategory* p = m_pCategories->GetNext(pos);
    if (p->m_strTitle == lpszTitle) return p;
  }
  return NULL;
}

// Returns the base title if it is free, otherwise the base with the lowest free number from 1.
// With "Birds" and "birds1" present, the base "Birds" gives "Birds2", as case is ignored. The
// number is put after the base each time, not after the previous try.
CString CClipartCategoryDlg::UniqueCategoryTitle(LPCSTR lpszBase) {
  CString strTitle(lpszBase);
  int n = 1;
  for (;;) {
    BOOL bTaken = FALSE;
    for (POSITION pos = m_pCategories->GetHeadPosition(); pos != NULL && !bTaken;)
      bTaken = m_pCategories->GetNext(pos)->m_strTitle.CompareNoCase(strTitle) == 0;
    if (!bTaken) return strTitle;
    strTitle.Format("%s%d", lpszBase, n++);
  }
}

// Builds an index path in the clip-art folder that neither a listed category nor a file with
// content uses; empty when no folder is configured.
CString CClipartCategoryDlg::NewCategoryFileName() {
  CString strFolder = GetPrivateProfileText(CLIPART_SECTION, "ClipArtFolderPath", "");
  if (strFolder.IsEmpty()) return CString();
  CString strBase;
  strBase.LoadString(IDS_CLIPART_FILE_BASE);
  CString strCandidate = strBase + "0" + ".xml", strPath;
  int m = 1;
  // Each round tests one path against the list and then the disk. If both have number 0, the first
  // test moves the candidate to 1 and the second to 2, so numbers can be skipped. The path
  // returned has passed both tests in the same round.
  for (;;) {
    BOOL bChanged = FALSE;
    strPath = strFolder + "\\" + strCandidate;
    for (POSITION pos = m_pCategories->GetHeadPosition(); pos != NULL;) {
      if (m_pCategories->GetNext(pos)->m_strIndexPath.CompareNoCase(strPath) == 0) {
        strCandidate.Format("%s%d.xml", (LPCSTR)strBase, m++);
        bChanged = TRUE;
        break;
      }
    }
    if (GetFileLength(strPath) > 0) {
      strCandidate.Format("%s%d.xml", (LPCSTR)strBase, m++);
      bChanged = TRUE;
    }
    if (!bChanged) return strPath;
  }
}

// Creates an empty user category with a free title and index path, saves it and hands it to the
// shared list, which holds the pointer from then on. Without a title or a path the object is
// deleted and nothing changes.
void CClipartCategoryDlg::OnNew() {
  CClipartCategory* p = new CClipartCategory;
  p->m_strIndexPath = NewCategoryFileName();
  CString strBase;
  strBase.LoadString(IDS_CLIPART_NEW_CATEGORY);
  p->m_strTitle = UniqueCategoryTitle(strBase);
  p->m_nType = CLIPART_TYPE_USER;
  p->m_nCount = 0;
  p->m_nSelected = -1;
  if (p->m_strTitle.IsEmpty() || p->m_strIndexPath.IsEmpty()) {
    p->m_nType = CLIPART_TYPE_FIXED;
    delete p;
    return;
  }
  p->Transfer(CLIPART_SAVE);
  m_pCategories->AddTail(p);
  m_strSelected = p->m_strTitle;
  // SetCurSel sends no LBN_SELCHANGE, so m_strSelected had to be set by hand just before.
  if (m_list.m_hWnd != NULL) m_list.SetCurSel(m_list.AddString(p->m_strTitle));
  UpdateButtons();
}

// Checks a name against the rows of the list box, not the whole category list. The selected row is
// skipped, so a category may keep its own name; an empty or null name is refused.
BOOL CClipartCategoryDlg::IsNameUnique(LPCSTR lpszName) {
  if (lpszName == NULL || *lpszName == 0) return FALSE;
  int nCurrent = m_list.GetCurSel();
  for (int i = 0; i < m_list.GetCount(); ++i) {
    if (i == nCurrent) continue;
    CString s;
    m_list.GetText(i, s);
    if (s == lpszName) return FALSE;
  }
  return TRUE;
}

void CClipartCategoryDlg::OnRename() {
  CClipartCategory* p = FindCategoryByTitle(m_strSelected);
  if (p == NULL) return;
  CClipartNameDlg dlg(this);
  dlg.m_strText = p->m_strTitle;
  if (dlg.DoModal() == IDOK) {
    if (IsNameUnique(dlg.m_strText)) {
      p->m_strTitle = dlg.m_strText;
      p->m_bModified = 1;
    } else {
      AfxMessageBox(IDS_CLIPART_NAME_IN_USE, MB_OK);
    }
  }
  // The title is refreshed before FillList, which would otherwise look for the old name and fall
  // back to the first row.
  m_strSelected = p->m_strTitle;
  FillList();
  m_list.Invalidate();
}

// Picks the title to select once the current category is gone: the next one in list order, else
// the previous one, else an empty string. With A, B and C, deleting B gives C and deleting C gives
// B.
CString CClipartCategoryDlg::GetNeighbourTitle() {
  for (POSITION pos = m_pCategories->GetHeadPosition(); pos != NULL;) {
    POSITION posThis = pos;
    CClipartCategory* p = m_pCategories->GetNext(pos);
    if (p->m_strTitle != m_strSelected) continue;
    // GetNext has already moved pos on, so it now points to the following category, or is NULL at
    // the tail.
    if (pos != NULL) return m_pCategories->GetAt(pos)->m_strTitle;
    POSITION posBefore = posThis;
    m_pCategories->GetPrev(posBefore);
    return posBefore != NULL ? m_pCategories->GetAt(posBefore)->m_strTitle : CString();
  }
  return CString();
}

void CClipartCategoryDlg::OnDelete() {
  CString strAsk;
  strAsk.LoadString(IDS_CLIPART_DELETE_ASK);
  strAsk = "\"" + m_strSelected + "\"" + strAsk;
  if (AfxMessageBox(strAsk, MB_OKCANCEL | MB_DEFBUTTON2) == IDCANCEL) return;
  CClipartCategory* pCategory = FindCategoryByTitle(m_strSelected);
  if (pCategory == NULL) return;
  // The paths are copied because the category object is freed before its files are deleted.
  CString strIndex = pCategory->m_strIndexPath, strThumbnail = pCategory->m_strThumbnailPath;
  // Must run while the category is still in the list, as the neighbour is found from its position.
  m_strSelected = GetNeighbourTitle();
  POSITION pos = m_pCategories->Find(pCategory);
  if (pos != NULL) m_pCategories->RemoveAt(pos);
  delete pCategory;
  DeleteFileQuiet(strIndex);
  // CFile::Remove throws when the file cannot be removed, so a missing thumbnail file is ruled out
  // first.
  if (!strThumbnail.IsEmpty() && PathExists(strThumbnail)) CFile::Remove(strThumbnail);
  FillList();
  if (m_list.m_hWnd != NULL && m_list.GetCount() == 0) UpdateButtons();
}

// Appends the full path of each matching picture file in the folder to paths and returns how many
// were added, or -1 if the folder cannot be entered. Subfolders are not searched. The patterns are
// relative, so the current directory is switched for the search and put back afterwards.
int CClipartCategoryDlg::ScanPictureFiles(LPCSTR lpszFolder, CStringList& paths) {
  char szOld[MAX_PATH] = "";
  ::GetCurrentDirectoryA(MAX_PATH, szOld);
  if (!::SetCurrentDirectoryA(lpszFolder)) return -1;
  static const char* const kPatterns[] = {"*.bmp", "*.tif", "*.ico", "*.gif", "*.jpg", "*.dib", "*.wmf"};
  int n = 0;
  for (const char* pszPattern : kPatterns) {
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(pszPattern, &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      // In a do-while loop, continue jumps to the condition, so the search still advances to the
      // next file.
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      paths.AddTail(CString(lpszFolder) + "\\" + fd.cFileName);
      ++n;
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  ::SetCurrentDirectoryA(szOld);
  return n;
}

// Reads the folders stored under InstalledCategory0 to InstalledCategory(nCount-1) and builds a
// category from each one that holds pictures. Missing or empty folders are skipped, and the result
// is 1 in every case.
int CClipartCategoryDlg::InstallFileBases(int nCount) {
  char szOld[MAX_PATH] = "";
  ::GetCurrentDirectoryA(MAX_PATH, szOld);
  CWinApp* pApp = AfxGetApp();
  for (int i = 0; i < nCount && pApp != NULL; ++i) {
    CString strKey;
    strKey.Format("InstalledCategory%d", i);
    CString strFolder = pApp->GetProfileString(CLIPART_SECTION "\\FileBaseInstalled", strKey, "");
    if (strFolder.IsEmpty() || !::SetCurrentDirectoryA(strFolder)) continue;
    CStringList files;
    if (ScanPictureFiles(strFolder, files) <= 0) continue;
    // Trailing backslashes are cut so that the last part of the path can serve as the title:
    // "D:\Art\" becomes "D:\Art". The length limit keeps a root such as "D:\" whole.
    CString strName = strFolder;
    while (strName.GetLength() > 3 && strName.Right(1) == "\\") strName = strName.Left(strName.GetLength() - 1);
    CClipartCategory* p = new CClipartCategory;
    p->m_strTitle = UniqueCategoryTitle(GetFileNamePart(strName));
    p->m_strIndexPath = NewCategoryFileName();
    p->EnsureLoaded(FALSE);
    p->m_nType = CLIPART_TYPE_INSTALLED;
    p->m_nOrder = i;
    p->AddFiles(files);
    // The object is temporary and does not join m_pCategories; the page scans its folders again to
    // pick up the result.
    delete p;
  }
  ::SetCurrentDirectoryA(szOld);
  return 1;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CClipartNameDlg, CDialogHelp)

BEGIN_MESSAGE_MAP(CClipartNameDlg, CDialogHelp)
ON_EN_UPDATE(IDC_CLIPNAME_EDIT, OnEditUpdate)
END_MESSAGE_MAP()

CClipartNameDlg::CClipartNameDlg(CWnd* pParent) : CDialogHelp(IDD_CLIPART_NAME_DLG, pParent) {}

void CClipartNameDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogHelp::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CLIPNAME_EDIT, m_strText);
}

BOOL CClipartNameDlg::OnInitDialog() {
  CDialogHelp::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  if (!m_strPrompt.IsEmpty()) SetDlgItemText(IDC_CLIPNAME_PROMPT, m_strPrompt);
  // Without an initial text, OK starts disabled even if m_strText has already filled the edit
  // field, and it becomes available with the first edit that leaves some text.
  if (m_strInitial.IsEmpty())
    GetDlgItem(IDOK)->EnableWindow(FALSE);
  else
    SetDlgItemText(IDC_CLIPNAME_EDIT, m_strInitial);
  return TRUE;
}

// Runs on each change of the edit field, so an empty name cannot be confirmed.
void CClipartNameDlg::OnEditUpdate() {
  GetDlgItem(IDOK)->EnableWindow(GetDlgItem(IDC_CLIPNAME_EDIT)->GetWindowTextLength() > 0);
}
