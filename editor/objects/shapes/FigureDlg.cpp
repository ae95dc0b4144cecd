/*
 * Turns the path of the current figure into a folder choice and a grid of files, and turns the
 * user's choice back into a path. OnInitDialog prepares the grid, then FillFolderCombo sets the
 * root folder, the file name and the combo entries, and GetFigureFolder derives the folder to load
 * from the root and the combo selection. A new combo selection repeats only the last two steps,
 * deriving and loading. OnOK joins the same folder with the selected file name into
 * m_strFigurePath, which is thus both input and result. FillFolderCombo has to run before
 * GetFigureFolder, since it sets the root that the latter builds on.
 */
#include "editor/objects/shapes/FigureDlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/ui/PathUtil.h"

// The file-list kind of layout-parts files ("*.lbp").
static const int FIGURE_FILE_KIND = 4;
// FillFolderCombo adds this text for the root folder and GetFigureFolder recognises it by
// comparison, so both must use the same constant.
static const char kRootEntry[] = "[ . ]";

IMPLEMENT_DYNCREATE(CFigureDlg, CPropertyPageHelp)

BEGIN_MESSAGE_MAP(CFigureDlg, CPropertyPageHelp)
ON_CBN_SELCHANGE(IDC_FIGURE_FOLDER, OnFolderChange)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFigureDlg::CFigureDlg() : CPropertyPageHelp(IDD_FIGURE_PAGE), m_pFileList(NULL) {}

CFigureDlg::~CFigureDlg() { delete m_pFileList; }

BOOL CFigureDlg::OnInitDialog() {
  // The grid object outlives the page's window: a second OnInitDialog reuses it and creates only
  // its window again.
  if (m_pFileList == NULL) m_pFileList = CreateFileGrid(FIGURE_FILE_KIND);
  if (m_pFileList != NULL && m_pFileList->GetGridWnd()->GetSafeHwnd() == NULL)
    m_pFileList->CreateOnPlaceholder(this, IDC_FIGURE_LIST);
  CPropertyPageHelp::OnInitDialog();
  FillFolderCombo();
  if (m_pFileList != NULL && m_pFileList->GetGridWnd()->GetSafeHwnd() != NULL) {
    CString strFolder;
    GetFigureFolder(strFolder);
    m_pFileList->LoadFolder(strFolder, 4, 3, m_strFileName.IsEmpty() ? NULL : (LPCSTR)m_strFileName);
    m_pFileList->GetGridWnd()->SetFocus();
  }
  // FALSE keeps the dialog manager from moving the focus away from the grid.
  return FALSE;
}

// Whether the folder holds at least one figure file.
static BOOL HoldsFigureFiles(const CString& strFolder) {
  WIN32_FIND_DATAA fd;
  HANDLE hFind = ::FindFirstFileA(JoinPath(strFolder, "*.lbp"), &fd);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  BOOL bFound = FALSE;
  do {
    // A folder whose own name ends in ".lbp" matches the pattern too but does not count as a
    // figure file.
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) bFound = TRUE;
  } while (!bFound && ::FindNextFileA(hFind, &fd));
  ::FindClose(hFind);
  return bFound;
}

int CFigureDlg::FillFolderCombo() {
  // Fetched afresh on each call, because the branch for an empty list below moves the root to its
  // parent.
  m_strBaseFolder = GetFigureBaseFolder();
  CString strWanted;
  if (!m_strFigurePath.IsEmpty()) {
    m_strFileName = GetFileNamePart(m_strFigurePath);
    strWanted = GetFileNamePart(GetFolderPart(m_strFigurePath));
  }
  CWnd* pCombo = GetSafeHwnd() != NULL ? GetDlgItem(IDC_FIGURE_FOLDER) : NULL;
  if (pCombo != NULL) pCombo->SendMessage(CB_RESETCONTENT, 0, 0);

  // The folder itself when it holds figure files, then its sub-folders that
  // do, by name.
  BOOL bRoot = FALSE;
  std::vector<std::string> subFolders;
  WIN32_FIND_DATAA fd;
  HANDLE hFind = ::FindFirstFileA(JoinPath(m_strBaseFolder, "*.*"), &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      // In a do-while loop "continue" still evaluates the condition, so the search moves on to the
      // next entry.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || strcmp(fd.cFileName, "..") == 0) continue;
      if (strcmp(fd.cFileName, ".") == 0) {
        bRoot = HoldsFigureFiles(m_strBaseFolder);
      } else if (HoldsFigureFiles(JoinPath(m_strBaseFolder, fd.cFileName))) {
        subFolders.push_back(fd.cFileName);
      }
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
  }
  std::sort(subFolders.begin(), subFolders.end(),
            [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
  int nEntries = (bRoot ? 1 : 0) + (int)subFolders.size();
  if (nEntries == 0) {
    // Nothing to choose from: the parent's own figure files are shown, and
    // the empty combo stands for that folder.
    CString strRoot = m_strBaseFolder;
    while (strRoot.GetLength() > 3 && strRoot.Right(1) == "\\") strRoot = strRoot.Left(strRoot.GetLength() - 1);
    // Trailing backslashes are cut first so that the last folder name is what gets removed; a
    // length of 3, as in "C:\", is left whole.
    m_strBaseFolder = GetFolderPart(strRoot);
    return 0;
  }
  if (pCombo == NULL) return nEntries;
  if (bRoot) pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)kRootEntry);
  for (const std::string& s : subFolders) pCombo->SendMessage(CB_ADDSTRING, 0, (LPARAM)s.c_str());
  int nSel =
      strWanted.IsEmpty() ? CB_ERR : (int)pCombo->SendMessage(CB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)strWanted);
  // A figure directly in the root gives the root's own name, which normally matches no entry;
  // selection 0 is then the root entry.
  pCombo->SendMessage(CB_SETCURSEL, nSel == CB_ERR ? 0 : nSel, 0);
  return nEntries;
}

// The answer is a reference to the caller's own string, so it can be passed straight on while that
// string lives.
CString& CFigureDlg::GetFigureFolder(CString& strFolder) {
  strFolder = m_strBaseFolder;
  CWnd* pCombo = GetSafeHwnd() != NULL ? GetDlgItem(IDC_FIGURE_FOLDER) : NULL;
  if (pCombo == NULL) return strFolder;
  int nSel = (int)pCombo->SendMessage(CB_GETCURSEL, 0, 0);
  if (nSel < 0) return strFolder;
  int nLen = (int)pCombo->SendMessage(CB_GETLBTEXTLEN, nSel, 0);
  if (nLen <= 0) return strFolder;
  CString strText;
  // CB_GETLBTEXTLEN leaves out the terminating null, hence the extra character.
  pCombo->SendMessage(CB_GETLBTEXT, nSel, (LPARAM)strText.GetBuffer(nLen + 1));
  strText.ReleaseBuffer();
  if (!strText.IsEmpty() && strText != kRootEntry) strFolder = JoinPath(m_strBaseFolder, strText);
  return strFolder;
}

void CFigureDlg::OnFolderChange() {
  if (m_pFileList == NULL || m_pFileList->GetGridWnd()->GetSafeHwnd() == NULL) return;
  CString strFolder;
  m_pFileList->LoadFolder(GetFigureFolder(strFolder), 4, 3, NULL);
  m_pFileList->GetGridWnd()->Invalidate(FALSE);
}

void CFigureDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) {
  if (nIDCtl == IDC_FIGURE_LIST && m_pFileList != NULL) {
    m_pFileList->DrawItem(lpDIS);
    return;
  }
  CPropertyPageHelp::OnDrawItem(nIDCtl, lpDIS);
}

void CFigureDlg::OnOK() {
  // Only a file whose preview could be made is taken; otherwise the path
  // of the current figure stays.
  if (m_pFileList == NULL) return;
  int nSel = m_pFileList->GetSelectedFile(m_strFileName);
  if (nSel < 0 || !m_pFileList->HasPreview(nSel)) return;
  CString strFolder;
  m_strFigurePath = JoinPath(GetFigureFolder(strFolder), m_strFileName);
  CPropertyPageHelp::OnOK();
}
