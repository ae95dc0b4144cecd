/*
 * Answers the small questions the database link asks about commands, column types and file names,
 * and runs the dialog that picks a data source. Extension tests share one routine that reads the
 * pattern half of a "text|patterns|" filter string, so file types are defined by the string
 * resources and not in code. The dialog joins such strings into one list, preselects the entry
 * that fits the current path and reports the user's choice. A registered prompt function replaces
 * the whole dialog step.
 */
#include "editor/database/DBMergeHelpers.h"

#include <string.h>

#include "editor/ui/PathUtil.h"
#include "editor/ui/WxFileDialog.h"
#include "platform/framework/include/framework.h"
#include "platform/wxres42/resource.h"

BOOL IsDatabaseCommand(UINT nID) {
  // Both ends are included; the switch decides for ids outside this range, such as 33313 or 57634.
  if (nID >= 40099 && nID <= 40999) return TRUE;
  switch (nID) {
    case 33313:
    case 40131:
    case 40134:
    case 40140:
    case 57634:
    case 57635:
    case 57637:
    case 57642:
    case 57643:
    case 57680:
    case 57681:
      return TRUE;
    default:
      return FALSE;
  }
}

UINT GetMergeClipboardFormat() {
  static UINT s_nFormat = 0;
  // Zero means both "not registered yet" and a failed registration, so a failure is tried again on
  // the next call.
  if (s_nFormat == 0) s_nFormat = RegisterClipboardFormatA("RVNMerge");
  return s_nFormat;
}

namespace {

bool HasAll(DWORD dwCapabilities, DWORD dwBits) { return (dwCapabilities & dwBits) == dwBits; }

}  // namespace

// The masks nest: 0x40AFF holds the bits of 0x402FF, which holds those of 0x4006E, so an object
// fit for long texts also takes strings and numbers. Bit 0x400 lies outside all three:
// capabilities 0x40AFF refuse type 205, while 0x400 alone admits 205 and refuses type 3.
BOOL IsColumnTypeAllowed(DWORD dwCapabilities, int nType) {
  switch (nType) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 14:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 131:
    case 139:  // numbers
      return HasAll(dwCapabilities, 0x4006E);
    case 6:
    case 7:
    case 8:
    case 129:
    case 130:
    case 133:
    case 134:
    case 135:
    case 202:  // currency, dates, strings
    case 11:
    case 200:  // boolean, variable text
      return HasAll(dwCapabilities, 0x402FF);
    case 128:
    case 205:  // binary
      return (dwCapabilities & 0x400) != 0;
    case 201:
    case 203:  // long texts
      return HasAll(dwCapabilities, 0x40AFF);
    default:  // 9, 10, 12, 13, 136-138, 140-199 and all others
      return TRUE;
  }
}

namespace {

// Extension of the file-name part (text after its last '.'), walking
// double-byte characters whole so that a trail byte never reads as '\\'.
CString ExtensionOf(LPCSTR lpszPath) {
  LPCSTR pszDot = NULL;
  for (LPCSTR p = lpszPath; *p != '\0'; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/' || *p == ':') {
      // A dot seen so far belonged to a folder: "C:\data.old\list" ends with no extension.
      pszDot = NULL;
    } else if (*p == '.') {
      pszDot = p;
    }
  }
  return pszDot != NULL ? CString(pszDot + 1) : CString();
}

// Whether the pattern list (second piece of "text|patterns|") of the filter
// holds a pattern with that extension.
bool FilterHasExtension(const CString& strFilter, const CString& strExt) {
  int nBar = strFilter.Find('|');
  if (nBar < 0) return false;
  CString strPatterns = strFilter.Mid(nBar + 1);
  int nEnd = strPatterns.Find('|');
  if (nEnd >= 0) strPatterns = strPatterns.Left(nEnd);
  int nStart = 0;
  while (nStart <= strPatterns.GetLength()) {
    // With "Text|*.txt;*.csv|" and "CSV" the first piece gives "txt"; the second starts at 6 and
    // gives "csv", a match.
    int nSemi = strPatterns.Find(';', nStart);
    CString strPattern = nSemi < 0 ? strPatterns.Mid(nStart) : strPatterns.Mid(nStart, nSemi - nStart);
    int nDot = strPattern.ReverseFind('.');
    if (nDot >= 0 && strPattern.Mid(nDot + 1).CompareNoCase(strExt) == 0) return true;
    if (nSemi < 0) break;
    nStart = nSemi + 1;
  }
  return false;
}

}  // namespace

int GetDatabaseFileType(LPCSTR lpszPath) {
  if (lpszPath == NULL) return -1;
  CString strExt = ExtensionOf(lpszPath);
  if (strExt.IsEmpty()) return -1;
  static const UINT kFilterIds[] = {IDS_DBFILTER_ACCESS, IDS_DBFILTER_EXCEL, IDS_DBFILTER_TEXT, IDS_DBFILTER_OLDER};
  for (int i = 0; i < 4; ++i) {
    char szFilter[512];
    // A string that fails to load is skipped without renumbering the others, because the answer
    // comes from the array position.
    if (LoadStringA(AfxGetResourceHandle(), kFilterIds[i], szFilter, sizeof(szFilter)) <= 0) continue;
    if (FilterHasExtension(CString(szFilter), strExt)) return i + 1;
  }
  return -1;
}

CString LoadStringsJoined(const UINT* pIds, int nCount) {
  CString strJoined;
  for (int i = 0; i < nCount; ++i) {
    CString s;
    if (s.LoadString(pIds[i])) strJoined += s;
  }
  return strJoined;
}

int FindFilterIndex(LPCSTR lpszFilter, LPCSTR lpszExtension) {
  if (lpszFilter == NULL || lpszExtension == NULL || *lpszExtension == 0) return 1;
  CString strFilter = lpszFilter;
  int nIndex = 1;
  int nPos = 0;
  for (;;) {
    int nBar = strFilter.Find('|', nPos);
    if (nBar < 0) break;
    int nEnd = strFilter.Find('|', nBar + 1);
    // The pair keeps its bars because FilterHasExtension looks for them. In "A|*.a|B|*.b;*.c||"
    // the second pair is "B|*.b;*.c|", so "c" answers 2.
    CString strPair = nEnd < 0 ? strFilter.Mid(nPos) : strFilter.Mid(nPos, nEnd + 1 - nPos);
    if (FilterHasExtension(strPair, lpszExtension)) return nIndex;
    // A bar straight after a pair is the list's closing double bar, not the start of another
    // filter.
    if (nEnd < 0 || nEnd + 1 >= strFilter.GetLength() || strFilter[nEnd + 1] == '|') break;
    nPos = nEnd + 1;
    ++nIndex;
  }
  return 1;
}

namespace {
PFN_PROMPT_DATABASE_FILE g_pfnPrompt = NULL;
}  // namespace

PFN_PROMPT_DATABASE_FILE SetDatabaseFilePrompt(PFN_PROMPT_DATABASE_FILE pfn) {
  PFN_PROMPT_DATABASE_FILE pOld = g_pfnPrompt;
  g_pfnPrompt = pfn;
  return pOld;
}

int PromptDatabaseFile(CString& strPath, int* pnCallerValue) {
  // The replacement does everything itself, including updating strPath and remembering the folder.
  if (g_pfnPrompt != NULL) return g_pfnPrompt(strPath, pnCallerValue);
  static const UINT kTypeIds[] = {IDS_DBFILTER_LABELDB, IDS_DBFILTER_ACCESS, IDS_DBFILTER_EXCEL,
                                  IDS_DBFILTER_TEXT,    IDS_DBFILTER_OLDER,  IDS_DBFILTER_ALL};
  CString strFilter = LoadStringsJoined(kTypeIds, (int)(sizeof(kTypeIds) / sizeof(kTypeIds[0])));
  strFilter += "|";
  CString strTitle;
  strTitle.LoadString(IDS_DBFILE_TITLE);
  CString strName = GetFileNamePart(strPath);
  CWxFileDialog dlg(TRUE, NULL, strName, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    strFilter);
  dlg.m_ofn.nFilterIndex = FindFilterIndex(strFilter, GetFileExtension(strPath));
  // m_ofn keeps a bare pointer into strTitle, so the string must live until DoModal returns.
  if (!strTitle.IsEmpty()) dlg.m_ofn.lpstrTitle = strTitle;
  CString strFolder = strPath;
  SetInitialFolder(1, strFolder, &dlg.m_ofn);
  if (dlg.DoModal() != IDOK) return 0;
  strPath = dlg.GetPathName();
  RememberLastFolder(1, strPath);
  // Positions here count the label database type first: Access is 2, whereas GetDatabaseFileType
  // answers 1 for it. Do not mix the two numberings.
  return (int)dlg.m_ofn.nFilterIndex;
}
