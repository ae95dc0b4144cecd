/*
 * Shows the shell's folder dialog from one BROWSEINFOA that the constructor fills. Browse starts
 * it at m_strPath, or at the current directory when that is empty, and stores the choice there.
 */
#include "platform/common/FolderBrowser.h"

UINT CFolderBrowser::s_nDefaultTitleId = 0;

CFolderBrowser::CFolderBrowser(CWnd* pOwner, UINT nTitleId) {
  memset(&m_bi, 0, sizeof(m_bi));
  if (!pOwner) pOwner = AfxGetMainWnd();
  m_bi.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : NULL;
  if (nTitleId == 0) nTitleId = s_nDefaultTitleId;
  if (nTitleId != 0) m_strTitle.LoadString(nTitleId);
  m_bi.lpszTitle = m_strTitle;
  m_bi.ulFlags = BIF_RETURNONLYFSDIRS;
  m_bi.lpfn = BrowseCallback;
}

void CFolderBrowser::SetTitle(LPCSTR pszTitle) {
  // The structure holds a bare pointer into m_strTitle, whose buffer an assignment may replace, so
  // the pointer is taken again.
  m_strTitle = pszTitle;
  m_bi.lpszTitle = m_strTitle;
}

int CALLBACK CFolderBrowser::BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData) {
  if (uMsg == BFFM_INITIALIZED && lpData) {
    ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
  } else if (uMsg == BFFM_SELCHANGED) {
    char sz[MAX_PATH] = "";
    if (::SHGetPathFromIDListA((LPCITEMIDLIST)lParam, sz)) ::SendMessageA(hWnd, BFFM_SETSTATUSTEXTA, 0, (LPARAM)sz);
  }
  return 0;
}

int CFolderBrowser::Browse() {
  char szStart[MAX_PATH] = "";
  if (m_strPath.IsEmpty())
    ::GetCurrentDirectoryA(MAX_PATH, szStart);
  else
    lstrcpynA(szStart, m_strPath, MAX_PATH);
  m_bi.lParam = (LPARAM)szStart;
  m_bi.lpszTitle = m_strTitle;
  LPITEMIDLIST pidl = ::SHBrowseForFolderA(&m_bi);
  if (!pidl) {
    // Cancelling also forgets the start folder, so the next Browse begins at the current directory
    // unless SetPath is called again.
    m_strPath.Empty();
    return IDCANCEL;
  }
  char sz[MAX_PATH] = "";
  ::SHGetPathFromIDListA(pidl, sz);
  ::CoTaskMemFree(pidl);
  m_strPath = sz;
  return IDOK;
}
