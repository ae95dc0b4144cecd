/*
 * Keeps plain lists of file names in step with the folders they come from, holding no state
 * between calls. A directory search is the base: trimming and syncing both start from a fresh
 * listing, and where age matters they pass names through the time sort. Folder and name travel
 * separately and are joined just before a file is touched. The favourites' order lives in an ini
 * file that counts only while it fits the files found.
 */
#include "editor/panels/ObjectDockFiles.h"

#include <algorithm>

#include "editor/ui/PathUtil.h"

namespace {

const char kFavouriteFile[] = "favorite.ini";

CString FavouriteIniPath(LPCSTR pszFolder) { return JoinPath(pszFolder, kFavouriteFile); }

BOOL Contains(const DOCK_FILE_LIST& list, const CString& str) {
  return std::find(list.begin(), list.end(), str) != list.end();
}

struct SORT_ENTRY {
  int nDate, nTime;
  CString strName;
};

}  // namespace

const char g_szDockBadNameChars[] = ":<>\\/*?|\"";

int DockFileGroupOfTab(int nTab) { return nTab == 1 ? 3 : nTab == 2 ? 7 : 0; }

int DockListLabelFiles(LPCSTR pszFolder, DOCK_FILE_LIST& files) {
  files.clear();
  if (pszFolder == NULL || *pszFolder == 0) return 0;
  CString strPattern = JoinPath(pszFolder, "*.lbp");
  for (int nTry = 0; nTry < 2 && files.empty(); nTry++) {
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(strPattern, &fd);
    if (hFind == INVALID_HANDLE_VALUE) continue;
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // The search also matches longer extensions through short names.
      if (GetFileExtension(fd.cFileName).CompareNoCase("lbp") != 0) continue;
      files.push_back(fd.cFileName);
    } while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
  }
  return (int)files.size();
}

BOOL DockReadFavouriteOrder(LPCSTR pszFolder, DOCK_FILE_LIST& files) {
  CString strIni = FavouriteIniPath(pszFolder);
  char szValue[4096];
  ::GetPrivateProfileStringA("0", "FavAllCount", "", szValue, sizeof(szValue), strIni);
  if (szValue[0] == 0 || atoi(szValue) != (int)files.size()) return FALSE;
  DOCK_FILE_LIST stored;
  for (int i = 1; i <= (int)files.size(); i++) {
    CString strSection;
    strSection.Format("%d", i);
    ::GetPrivateProfileStringA(strSection, "FavName", "", szValue, sizeof(szValue), strIni);
    if (!Contains(files, szValue)) return FALSE;
    stored.push_back(szValue);
  }
  // The caller's list is overwritten only here, after the last section has passed, so a mismatch
  // on the way leaves the found order as it was.
  files = stored;
  return TRUE;
}

BOOL DockWriteFavouriteOrder(LPCSTR pszFolder, const DOCK_FILE_LIST& files) {
  if (pszFolder == NULL || *pszFolder == 0) return FALSE;
  // The old file is deleted first, so that numbered sections of a longer list do not stay behind:
  // going from 5 names to 3 would otherwise leave sections 4 and 5.
  CString strIni = FavouriteIniPath(pszFolder);
  ::DeleteFileA(strIni);
  BOOL bOk = TRUE;
  for (int i = 0; i < (int)files.size(); i++) {
    CString strSection;
    strSection.Format("%d", i + 1);
    bOk &= ::WritePrivateProfileStringA(strSection, "FavName", files[i], strIni);
  }
  // The call with three NULLs after the count makes Windows flush its cached copy of the ini file;
  // its result does not enter bOk.
  CString strCount;
  strCount.Format("%d", (int)files.size());
  bOk &= ::WritePrivateProfileStringA("0", "FavAllCount", strCount, strIni);
  ::WritePrivateProfileStringA(NULL, NULL, NULL, strIni);
  return bOk;
}

BOOL DockFileTime(LPCSTR pszFolder, LPCSTR pszName, int* pnDate, int* pnTime) {
  *pnDate = *pnTime = 0;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(JoinPath(pszFolder, pszName), GetFileExInfoStandard, &data)) return FALSE;
  // Both values pack their parts by decimal place, so comparing the integers compares the times:
  // 14:07:09 becomes 140709.
  FILETIME ftLocal;
  SYSTEMTIME st;
  if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &ftLocal) || !::FileTimeToSystemTime(&ftLocal, &st))
    return FALSE;
  *pnDate = st.wYear * 10000 + st.wMonth * 100 + st.wDay;
  *pnTime = st.wHour * 10000 + st.wMinute * 100 + st.wSecond;
  return TRUE;
}

void DockSortByFileTime(LPCSTR pszFolder, DOCK_FILE_LIST& files, BOOL bNewestFirst) {
  std::vector<SORT_ENTRY> table;
  for (size_t i = 0; i < files.size() && table.size() < DOCK_SORT_TABLE_SIZE; i++) {
    SORT_ENTRY e;
    e.strName = files[i];
    // The result can be ignored: a file whose time cannot be read gets 0, 0 and ranks as the
    // oldest.
    DockFileTime(pszFolder, e.strName, &e.nDate, &e.nTime);
    table.push_back(e);
  }
  std::stable_sort(table.begin(), table.end(), [](const SORT_ENTRY& a, const SORT_ENTRY& b) {
    return a.nDate != b.nDate ? a.nDate > b.nDate : a.nTime > b.nTime;
  });
  if (!bNewestFirst) std::reverse(table.begin(), table.end());
  files.clear();
  for (const SORT_ENTRY& e : table) files.push_back(e.strName);
}

int DockTrimHistory(LPCSTR pszFolder, int nLimit, BOOL bAll) {
  DOCK_FILE_LIST files;
  DockListLabelFiles(pszFolder, files);
  DockSortByFileTime(pszFolder, files, TRUE);
  if (nLimit < 0) nLimit = 0;
  int nDeleted = 0;
  // The walk starts at the oldest: with 5 files and a limit of 3, indices 4 and 3 are deleted and
  // the loop stops at 2. A file that cannot be deleted is not counted, and the loop goes on.
  for (int i = (int)files.size() - 1; i >= 0; i--) {
    if (!bAll && i < nLimit) break;
    if (::DeleteFileA(JoinPath(pszFolder, files[i]))) nDeleted++;
  }
  return nDeleted;
}

void DockSyncList(int nTab, LPCSTR pszFolder, DOCK_FILE_LIST& list, DOCK_FILE_LIST& added, std::vector<int>& dropped) {
  added.clear();
  dropped.clear();
  DOCK_FILE_LIST found;
  DockListLabelFiles(pszFolder, found);
  // Entries whose file has gone, highest index first.
  for (int i = (int)list.size() - 1; i >= 0; i--)
    if (!Contains(found, list[i])) dropped.push_back(i);
  // Highest index first keeps the smaller ones valid: for A, B, C, D with B and D gone, dropped is
  // 3, 1 and A, C remain.
  for (int i : dropped) list.erase(list.begin() + i);
  for (const CString& str : found)
    if (!Contains(list, str)) added.push_back(str);
  if (nTab == 2) {
    DockSortByFileTime(pszFolder, added, FALSE);
    // Each goes to the head: the newest ends first.
    for (const CString& str : added) list.insert(list.begin(), str);
  } else {
    for (const CString& str : added) list.push_back(str);
  }
}

int DockCheckNewName(LPCSTR pszText, const DOCK_FILE_LIST& list, CString& strNewFile) {
  strNewFile.Empty();
  if (pszText == NULL || *pszText == 0) return DOCK_NAME_EMPTY;
  if (strpbrk(pszText, g_szDockBadNameChars) != NULL) return DOCK_NAME_BAD_CHAR;
  // From here on the name is filled in, so a duplicate still hands it back, while an empty or bad
  // name leaves strNewFile empty.
  strNewFile = CString(pszText) + ".lbp";
  for (const CString& str : list)
    if (str.CompareNoCase(strNewFile) == 0) return DOCK_NAME_DUPLICATE;
  return DOCK_NAME_OK;
}
