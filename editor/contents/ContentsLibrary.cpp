#include "editor/contents/ContentsLibrary.h"

#include "editor/ui/PathUtil.h"

const char kLibraryWindowProp[] = "DaverIzevaroWindow";

namespace {

CContentsLibrary* g_pActive = NULL;

BOOL CALLBACK FindLibraryWindow(HWND hWnd, LPARAM lParam) {
  if (::IsWindowVisible(hWnd) && ::GetPropA(hWnd, kLibraryWindowProp) != NULL) {
    *(HWND*)lParam = hWnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

CContentsLibrary::CContentsLibrary() : m_pPrevActive(g_pActive) {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  if (n > 0 && n < MAX_PATH) m_strProgramPath = JoinPath(GetFolderPart(szPath), "WxLib20.exe");
  g_pActive = this;
}

CContentsLibrary::~CContentsLibrary() {
  if (g_pActive == this) g_pActive = m_pPrevActive;
}

CContentsLibrary* CContentsLibrary::GetActive() { return g_pActive; }

BOOL CContentsLibrary::IsProgramInstalled() const {
  return !m_strProgramPath.IsEmpty() && FileExists(m_strProgramPath);
}

CString CContentsLibrary::GetProgramPath() const { return IsProgramInstalled() ? m_strProgramPath : CString(); }

void CContentsLibrary::SetFolderPath(int nKind, LPCTSTR lpszFolder) {
  if (nKind == 10 || nKind == 11) m_strFolders[nKind - 10] = lpszFolder != NULL ? lpszFolder : "";
}

CString CContentsLibrary::GetFolderPath(int nKind) const {
  if (nKind != 10 && nKind != 11) return CString();
  CString strFolder = m_strFolders[nKind - 10];
  if (strFolder.IsEmpty()) strFolder = GetDefaultFolder(nKind == 10 ? 6 : 11);
  if (nKind == 10) return strFolder;
  if (!strFolder.IsEmpty() && !FolderExists(strFolder)) MakeFolderPath(strFolder);
  return strFolder;
}

BOOL CContentsLibrary::IsFileRegistered(LPCTSTR lpszPath) const {
  if (lpszPath == NULL) return FALSE;
  for (const REGISTRATION& r : m_registrations)
    if (r.strPath.CompareNoCase(lpszPath) == 0) return TRUE;
  return FALSE;
}

BOOL CContentsLibrary::RegisterFile(LPCTSTR lpszPath, int nMode, LPCTSTR lpszFileName, LPCTSTR lpszSubject,
                                    LPCTSTR lpszText, LPCTSTR lpszKeywords, const SYSTEMTIME* pDate, BOOL bPrinted,
                                    HBITMAP hThumbnail) {
  if (lpszPath == NULL || *lpszPath == '\0') return FALSE;
  REGISTRATION r;
  r.strPath = lpszPath;
  r.nMode = nMode;
  r.strFileName = lpszFileName != NULL ? lpszFileName : "";
  r.strSubject = lpszSubject != NULL ? lpszSubject : "";
  r.strText = lpszText != NULL ? lpszText : "";
  r.strKeywords = lpszKeywords != NULL ? lpszKeywords : "";
  SYSTEMTIME zero = {};
  r.bZeroDate = pDate == NULL || memcmp(pDate, &zero, sizeof(zero)) == 0;
  r.bPrinted = bPrinted;
  r.sizeThumbnail.cx = r.sizeThumbnail.cy = 0;
  BITMAP bm;
  if (hThumbnail != NULL && ::GetObjectA(hThumbnail, sizeof(bm), &bm) == sizeof(bm)) {
    r.sizeThumbnail.cx = bm.bmWidth;
    r.sizeThumbnail.cy = bm.bmHeight;
  }
  // A file registered again replaces its record.
  for (REGISTRATION& old : m_registrations)
    if (old.strPath.CompareNoCase(lpszPath) == 0) {
      old = r;
      return TRUE;
    }
  m_registrations.push_back(r);
  return TRUE;
}

void CContentsLibrary::NotifyLibraryChanged() const {
  HWND hWnd = NULL;
  ::EnumWindows(FindLibraryWindow, (LPARAM)&hWnd);
  if (hWnd != NULL) ::PostMessageA(hWnd, WM_WX_LIBRARYCHANGED, 0, 0);
}
