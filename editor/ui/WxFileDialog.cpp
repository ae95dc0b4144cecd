// Open/save dialog of the editor.
#include "editor/ui/WxFileDialog.h"

#include "editor/ui/PathUtil.h"

#include <dlgs.h>

namespace {
// Stays NULL until a source is registered; GetTypeFolder then works as if the label had no theme.
PFN_THEME_FOLDER_NAME g_pfnThemeFolderName = NULL;
}  // namespace

PFN_THEME_FOLDER_NAME SetThemeFolderNameSource(PFN_THEME_FOLDER_NAME pfn) {
  PFN_THEME_FOLDER_NAME pOld = g_pfnThemeFolderName;
  g_pfnThemeFolderName = pfn;
  return pOld;
}

IMPLEMENT_DYNAMIC(CWxFileDialog, CFileDialog)

CWxFileDialog::CWxFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                             LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

BOOL CWxFileDialog::OnInitDialog() {
  // A dialog object that is run again must not start with the name and folder of its previous run.
  m_strSavedFileName.Empty();
  m_strLastFolder.Empty();
  return CFileDialog::OnInitDialog();
}

void CWxFileDialog::OnInitDone() {
  // Not every system announces the first folder with a folder change: take
  // it as the ordinary types' folder once the dialog is up.
  OnFolderChange();
  CFileDialog::OnInitDone();
}

void CWxFileDialog::OnFileNameChange() {
  HWND hBox = ::GetDlgItem(m_hWnd, edt1);
  if (hBox == NULL) hBox = ::GetDlgItem(m_hWnd, cmb13);
  if (hBox == NULL) return;
  int nLen = ::GetWindowTextLengthA(hBox);
  ::GetWindowTextA(hBox, m_strSavedFileName.GetBuffer(nLen + 1), nLen + 1);
  m_strSavedFileName.ReleaseBuffer();
}

// Type 3 is the address book. When it is not listed, the entries after it move up one place, so
// position 3 means type 4.
int CWxFileDialog::MapTypePosition(int nPos, BOOL bAddressBookListed) {
  if (nPos < 3) return nPos;
  return bAddressBookListed ? nPos : nPos + 1;
}

// The filter is a run of name and pattern strings, each ended by a zero, with an empty string
// closing the list. Only complete pairs count.
BOOL CWxFileDialog::IsAddressBookListed() const {
  int nEntries = 0;
  LPCSTR p = m_ofn.lpstrFilter;
  while (p != NULL && *p) {
    p += strlen(p) + 1;  // name
    if (!*p) break;
    p += strlen(p) + 1;  // pattern
    nEntries++;
  }
  return nEntries >= 5;
}

// The list position counts from 0 and nFilterIndex from 1, hence the subtraction. With nothing
// selected the result is -1, for which GetTypeFolder has no folder.
int CWxFileDialog::GetCurrentType() const {
  HWND hList = ::GetDlgItem(m_hWnd, cmb1);
  int nPos = hList != NULL ? (int)::SendMessage(hList, CB_GETCURSEL, 0, 0) : (int)m_ofn.nFilterIndex - 1;
  if (nPos < 0) return -1;
  return MapTypePosition(nPos, IsAddressBookListed());
}

// An empty result tells OnTypeChange to stay in the present folder.
CString CWxFileDialog::GetTypeFolder(int nType) const {
  switch (nType) {
    case 0:
    case 4:
      return m_strLastFolder;
    case 1:
      return GetDefaultFolder(5);
    case 2:
      return GetDefaultFolder(4);
    case 3: {
      // The address book's layouts, in the sub-folder named after the
      // current label's background theme when there is one.
      CString strFolder = GetDefaultFolder(9);
      CString strTheme = g_pfnThemeFolderName != NULL ? g_pfnThemeFolderName() : CString();
      if (strTheme.IsEmpty()) return strFolder;
      CString strSub = strFolder + "\\" + MakeValidFileName(strTheme, ' ');
      return FolderExists(strSub) ? strSub : strFolder;
    }
    default:
      return CString();
  }
}

// The dialog is moved by putting the folder in the name box and pressing OK, which the system
// takes as a change of folder, not as a chosen file. The saved name then goes back into the box.
void CWxFileDialog::OnTypeChange() {
  if (m_bOpenFileDialog || m_hWnd == NULL) return;
  CString folder = GetTypeFolder(GetCurrentType());
  if (folder.IsEmpty()) return;
  HWND hBox = ::GetDlgItem(m_hWnd, edt1);
  if (hBox == NULL) hBox = ::GetDlgItem(m_hWnd, cmb13);
  if (hBox == NULL) return;
  ::SetWindowTextA(hBox, folder);
  ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDOK));
  ::SetWindowTextA(hBox, m_strSavedFileName);
}

void CWxFileDialog::OnFolderChange() {
  if (m_bOpenFileDialog || m_hWnd == NULL) return;
  int nType = GetCurrentType();
  // Types 1 to 3 have folders of their own. Skipping them keeps the moves made by OnTypeChange
  // from replacing the folder to which types 0 and 4 return.
  if (nType >= 1 && nType <= 3) return;
  char sz[MAX_PATH * 2];
  if (::SendMessage(m_hWnd, CDM_GETFOLDERPATH, sizeof(sz), (LPARAM)sz) > 0) m_strLastFolder = sz;
}

BOOL CWxFileDialog::KeepsChosenFolder() const {
  if (m_bOpenFileDialog) return TRUE;
  // With filter index 4, a list of four entries gives type 4 and TRUE, and a list of five gives
  // type 3 and FALSE.
  int nType = MapTypePosition((int)m_ofn.nFilterIndex - 1, IsAddressBookListed());
  return nType < 1 || nType > 3;
}
