/*
 * Compares two catalogue dates and, only when the source's is later, renames and copies files from
 * the source tree into the user's. Update drives the run: IsSourceNewer decides, ApplyRenames
 * moves files to their new names, and CopyFolder then walks each source folder recursively, asking
 * ShouldOverwrite about files that already exist. The dates are compared as text throughout, which
 * relies on year, month and day standing in that order at fixed width. The renames have to precede
 * the copying, because they read the names in the user's catalogue, which the copying may replace.
 */
#include "editor/options/LayoutStyleInstaller.h"

#include <vector>

#include "editor/ui/PathUtil.h"

namespace {

const char* const kKinds[] = {"Label", "Stamp", "Roll", "Paper"};

// The entries of a folder other than "." and ".."; a listing that finds
// nothing is tried once more (a share may answer late).
std::vector<WIN32_FIND_DATAA> ListFolder(const CString& strFolder) {
  std::vector<WIN32_FIND_DATAA> entries;
  // An empty folder is also listed twice, since the loop can't tell it from a failed listing.
  // There is no pause between the tries.
  for (int nTry = 0; nTry < 2 && entries.empty(); ++nTry) {
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(strFolder + "\\*.*", &fd);
    if (hFind == INVALID_HANDLE_VALUE) continue;
    do {
      if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0) entries.push_back(fd);
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
  }
  return entries;
}

CString WithoutExtension(const CString& strName) {
  // Only the last dot counts, so "a.b.c" gives "a.b". A name whose only dot comes first is kept
  // whole, as cutting it would leave nothing.
  int n = strName.ReverseFind('.');
  return n > 0 ? strName.Left(n) : strName;
}

}  // namespace

CString GetLayoutStyleRoot(int nWhich) {
  return nWhich == 1 ? GetFolderPart(GetDefaultFolder(NF_LAYOUTSTYLE)) : GetDefaultFolder(NF_LAYOUTSTYLESRC);
}

CString GetFileDateStamp(LPCTSTR lpszPath) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (lpszPath == NULL || !::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data)) return CString();
  FILETIME local;
  SYSTEMTIME st;
  if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &st))
    return CString();
  CString s;
  // The zero padding makes text order equal date order: 5 March 2024 gives "20240305", which sorts
  // below "20241101".
  s.Format("%04u%02u%02u", st.wYear, st.wMonth, st.wDay);
  return s;
}

CLayoutStyleInstaller::CLayoutStyleInstaller()
    : m_strSource(GetLayoutStyleRoot(0)),
      m_strUserRoot(GetLayoutStyleRoot(1)),
      m_strCopyTarget(GetFolderPart(BuildDefaultFolder(NF_LAYOUTSTYLE))) {}

CLayoutStyleInstaller::CLayoutStyleInstaller(LPCTSTR lpszSource, LPCTSTR lpszUserRoot, LPCTSTR lpszCopyTarget)
    : m_strSource(lpszSource), m_strUserRoot(lpszUserRoot), m_strCopyTarget(lpszCopyTarget) {}

CString CLayoutStyleInstaller::ReadCatalogueDate(LPCTSTR lpszPath) {
  // The empty result sorts below "0", and "0" below a real date. A user without a catalogue is
  // therefore older than a source that has one, while two missing catalogues compare equal and
  // start no update.
  if (lpszPath == NULL || *lpszPath == '\0' || !FileExists(lpszPath)) return CString();
  char sz[260] = "";
  ::GetPrivateProfileStringA("LayoutStyle", "Date", "0", sz, sizeof(sz), lpszPath);
  return sz;
}

BOOL CLayoutStyleInstaller::IsSourceNewer() const {
  return ReadCatalogueDate(UserIniPath()).Compare(ReadCatalogueDate(SourceIniPath())) < 0;
}

void CLayoutStyleInstaller::ReadSection(LPCTSTR lpszSection, LPCTSTR lpszFile, CStringArray& keys,
                                        CStringArray& values) {
  std::vector<char> names(32767);
  // With a NULL key the call returns all key names of the section, each ended by a zero byte. A
  // missing section gives n = 0, and nothing is appended.
  DWORD n = ::GetPrivateProfileStringA(lpszSection, NULL, "", names.data(), (DWORD)names.size(), lpszFile);
  for (const char* p = names.data(); p < names.data() + n && *p; p += strlen(p) + 1) {
    char sz[260] = "";
    ::GetPrivateProfileStringA(lpszSection, p, "", sz, sizeof(sz), lpszFile);
    keys.Add(p);
    values.Add(sz);
  }
}

BOOL CLayoutStyleInstaller::ShouldOverwrite(LPCTSTR, LPCTSTR lpszTarget, UINT nFlags) const {
  // Bit 0 wins over bit 1. With bit 1 alone and a user catalogue dated 20240301, a file stamped
  // 20240215 is replaced, while one stamped 20240301 stays, because equal dates don't count as
  // later.
  if (nFlags & 1) return TRUE;
  if (!(nFlags & 2)) return FALSE;
  return ReadCatalogueDate(UserIniPath()).Compare(GetFileDateStamp(lpszTarget)) > 0;
}

CString CLayoutStyleInstaller::CopyFolder(LPCTSTR lpszSource, LPCTSTR lpszParent, UINT nFlags) const {
  CString strSource = lpszSource;
  CString strTarget = CString(lpszParent) + "\\" + WithoutExtension(GetFileNamePart(strSource));
  for (const WIN32_FIND_DATAA& fd : ListFolder(strSource)) {
    // Made inside the loop, so an empty source folder leaves no target folder. CreateDirectoryA
    // makes one level only; the recursion fits this, since each parent exists before its
    // subfolders are visited.
    if (!FolderExists(strTarget)) ::CreateDirectoryA(strTarget, NULL);
    CString strFrom = strSource + "\\" + fd.cFileName;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CopyFolder(strFrom, strTarget, nFlags);
      continue;
    }
    CString strTo = strTarget + "\\" + fd.cFileName;
    // A file the user changed after the catalogue's date stays.
    if (FileExists(strTo) && !ShouldOverwrite(strFrom, strTo, nFlags)) continue;
    ::CopyFileA(strFrom, strTo, FALSE);
  }
  return strTarget;
}

// A rename is found by key: the same key with different values in the two catalogues gives the old
// name (user) and the new one (source). Keys the user's catalogue lacks are skipped. MoveFileA
// fails when the new name is already taken, and both files then stay as they are.
void CLayoutStyleInstaller::ApplyRenames() const {
  CString strSourceIni = SourceIniPath(), strUserIni = UserIniPath();
  for (const char* pszKind : kKinds) {
    CStringArray keys, values;
    ReadSection(pszKind, strSourceIni, keys, values);
    for (int i = 0; i < keys.GetSize(); ++i) {
      char sz[260] = "";
      ::GetPrivateProfileStringA(pszKind, keys[i], "", sz, sizeof(sz), strUserIni);
      CString strUser = sz;
      if (strUser.IsEmpty() || strUser == values[i]) continue;
      CString strFolder = m_strUserRoot + "\\" + pszKind;
      CString strOld = strFolder + "\\" + strUser;
      if (FileExists(strOld)) ::MoveFileA(strOld, strFolder + "\\" + values[i]);
    }
  }
}

BOOL CLayoutStyleInstaller::Update() const {
  if (!IsSourceNewer()) return FALSE;
  ApplyRenames();
  for (const WIN32_FIND_DATAA& fd : ListFolder(m_strSource)) {
    if (!FolderExists(m_strCopyTarget)) MakeFolderPath(m_strCopyTarget);
    CString strFrom = m_strSource + "\\" + fd.cFileName;
    // Folders go through the date check (flag 2), but files directly in the source root, the
    // catalogue among them, are replaced without it.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyFolder(strFrom, m_strCopyTarget, 2);
    else
      ::CopyFileA(strFrom, m_strCopyTarget + "\\" + fd.cFileName, FALSE);
  }
  return TRUE;
}
