/*
 * Splits, joins and compares ANSI paths, creates folders, and reads versions and settings. The
 * path functions step through text with CharNextA and CharPrevA, so a byte inside a double-byte
 * character is not taken for a separator or dot. MakeUniquePath builds on the splitting functions,
 * MakePath and IncrementTrailingNumber. Settings go from the user's profile to the machine's and
 * then to the caller's default, and GetLegacyBaseFolder combines registry, shell version and
 * special folders to place the older program's data.
 */
#include "library/data/LibPathUtil.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "platform/common/ProcAddress.h"

// The block is zero-filled. For a size of zero or less, or when allocation fails, m_pData stays
// NULL and m_nSize 0, so callers test the pointer.
CMemBlock::CMemBlock(int nSize) : m_pData(NULL), m_nSize(0) {
  if (nSize > 0) {
    m_pData = static_cast<BYTE*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)nSize));
    if (m_pData) m_nSize = nSize;
  }
}

CMemBlock::~CMemBlock() {
  if (m_pData) ::HeapFree(::GetProcessHeap(), 0, m_pData);
}

namespace {

bool IsSep(char c) { return c == '\\' || c == '/' || c == ':'; }

// Start of the last character whose byte matches one of the set, scanning
// back from the end; NULL when none. Double-byte characters never match.
LPCTSTR ReverseFindAny(LPCTSTR start, LPCTSTR set) {
  LPCTSTR p = start + strlen(start);
  while (p > start) {
    LPCTSTR q = ::CharPrevA(start, p);
    // A distance of one byte shows a single-byte character; anything longer is passed over whole.
    if (p - q == 1 && strchr(set, *q)) return q;
    p = q;
  }
  return NULL;
}

// Keeps at most nMax bytes, never half of a double-byte character.
CString CutAt(const CString& s, int nMax) {
  if (s.GetLength() <= nMax) return s;
  LPCTSTR start = s;
  LPCTSTR p = start;
  while (*p) {
    LPCTSTR next = ::CharNextA(p);
    // Stops before the character that would cross the limit, so the result can be one byte shorter
    // than nMax.
    if (next - start > nMax) break;
    p = next;
  }
  return CString(start, (int)(p - start));
}

// The file-name part split at its last "." (the "." belongs to the extension).
void SplitName(LPCTSTR lpszPath, CString* pTitle, CString* pExt) {
  LPCTSTR name = FindFileNamePart(lpszPath);
  // Only the name part is searched, so the dot in "C:\a.b\file" does not count as an extension.
  LPCTSTR dot = ReverseFindAny(name, ".");
  if (dot) {
    if (pTitle) *pTitle = CString(name, (int)(dot - name));
    if (pExt) *pExt = dot;
  } else {
    if (pTitle) *pTitle = name;
    if (pExt) pExt->Empty();
  }
}

}  // namespace

CString GetCurrentDir() {
  char buf[MAX_PATH + 1] = {0};
  DWORD n = ::GetCurrentDirectoryA(MAX_PATH, buf);
  // A result above MAX_PATH is the size that would have been needed, not a length written.
  if (n == 0 || n > MAX_PATH) return CString();
  return CString(buf);
}

CString GetSpecialFolderPath(int nCsidl) {
  char buf[MAX_PATH] = {0};
  // TRUE asks the shell to create the folder if it does not exist yet.
  if (!::SHGetSpecialFolderPathA(NULL, buf, nCsidl, TRUE)) return CString();
  return CString(buf);
}

CString GetPathTitle(LPCTSTR lpszPath) {
  CString title;
  SplitName(lpszPath ? lpszPath : "", &title, NULL);
  return CutAt(title, 255);
}

CString GetPathExtension(LPCTSTR lpszPath) {
  CString ext;
  SplitName(lpszPath ? lpszPath : "", NULL, &ext);
  return CutAt(ext, 255);
}

CString GetDotExtension(LPCTSTR lpszPath) {
  if (!lpszPath) return CString();
  LPCTSTR dot = ReverseFindAny(lpszPath, ".");
  // Returned without the dot, unlike GetPathExtension.
  return dot ? CString(dot + 1) : CString();
}

// Returns a pointer into the caller's text, valid only as long as that text. A path ending in a
// separator gives an empty name.
LPCTSTR FindFileNamePart(LPCTSTR lpszPath) {
  LPCTSTR sep = ReverseFindAny(lpszPath, "\\:/");
  return sep ? sep + 1 : lpszPath;
}

CString GetFileTitleOf(LPCTSTR lpszPath) {
  if (!lpszPath) return CString();
  LPCTSTR name = FindFileNamePart(lpszPath);
  LPCTSTR dot = ReverseFindAny(name, ".");
  // A leading dot does not start an extension here: ".cfg" is returned whole, where GetPathTitle
  // gives an empty title.
  if (dot && dot != name) return CString(name, (int)(dot - name));
  return CString(name);
}

CString GetDirectoryPart(LPCTSTR lpszPath) {
  if (!lpszPath) return CString();
  LPCTSTR sep = ReverseFindAny(lpszPath, "\\/");
  // Without a separator the whole text comes back, not an empty folder; callers have to allow for
  // that.
  if (!sep) return CString(lpszPath);
  if (sep > lpszPath) {
    LPCTSTR before = ::CharPrevA(lpszPath, sep);
    // A doubled separator, as in "\\server", is not split, and the path is returned unchanged.
    if (sep - before == 1 && (*before == '\\' || *before == '/')) return CString(lpszPath);
  }
  return CString(lpszPath, (int)(sep - lpszPath));
}

// Replaces the extension in place or appends one if there is none: "C:\a\b.txt" with "bmp" becomes
// "C:\a\b.bmp". The extension is passed without its dot.
BOOL SetPathExtension(LPTSTR lpszBuffer, LPCTSTR lpszExtension, int cchBuffer) {
  if (!lpszBuffer || !lpszExtension) return FALSE;
  const int len = (int)strlen(lpszBuffer);
  const int extLen = (int)strlen(lpszExtension);
  LPTSTR p = lpszBuffer + len;
  LPTSTR at = NULL;  // the character that becomes "."
  while (p > lpszBuffer) {
    LPTSTR q = ::CharPrevA(lpszBuffer, p);
    if (q == lpszBuffer) break;  // the first character is never looked at
    if (p - q == 1) {
      if (*q == '.' || *q == '\t' || *q == '\n') {
        at = q;
        break;
      }
      // A separator ends the search, so dots in folder names are left alone.
      if (IsSep(*q)) break;
    }
    p = q;
  }
  const int pos = at ? (int)(at - lpszBuffer) : len;
  // Room is needed for the kept part, the dot, the extension and the terminator: "b.txt" with
  // "bmp" takes 1 + 1 + 3 + 1 = 6 bytes. If it does not fit, the buffer is untouched.
  if (pos + 1 + extLen + 1 > cchBuffer) return FALSE;
  lpszBuffer[pos] = '.';
  memcpy(lpszBuffer + pos + 1, lpszExtension, (size_t)extLen + 1);
  return TRUE;
}

CString MakePath(LPCTSTR lpszFolder, LPCTSTR lpszName, LPCTSTR lpszExtension, BOOL bAppend) {
  CString s = lpszFolder ? lpszFolder : "";
  if (!s.IsEmpty()) {
    LPCTSTR start = s;
    LPCTSTR last = ::CharPrevA(start, start + s.GetLength());
    // A folder such as "C:\" already ends in a backslash and gets no second one.
    if (!(start + s.GetLength() - last == 1 && *last == '\\')) s += '\\';
  }
  if (lpszName && *lpszName) s += lpszName;
  if (!lpszExtension) return CutAt(s, MAX_PATH - 1);
  // Leaves room for dot, extension and terminator: with "bmp" the path is cut to 260 - 5 = 255
  // bytes, and 255 + 1 + 3 makes 259 plus the terminator.
  s = CutAt(s, MAX_PATH - ((int)strlen(lpszExtension) + 2));
  if (bAppend) {
    s += '.';
    s += lpszExtension;
    return s;
  }
  char buf[MAX_PATH];
  lstrcpynA(buf, s, MAX_PATH);
  SetPathExtension(buf, lpszExtension, MAX_PATH);
  return CString(buf);
}

// Adds one to the digits at the end, or appends 1 if there are none: "file" becomes "file1" and
// "file9" becomes "file10". Leading zeros are lost with the default format, so "a009" becomes
// "a10". A format passed in must take exactly one int.
void IncrementTrailingNumber(LPTSTR lpszText, LPCTSTR lpszFormat, int cchBuffer) {
  if (!lpszText || cchBuffer <= 0) return;
  LPTSTR end = lpszText + strlen(lpszText);
  LPTSTR p = end;
  while (p > lpszText) {
    LPTSTR q = ::CharPrevA(lpszText, p);
    if (q == lpszText) break;  // the first character is never part of the number
    if (p - q != 1 || *q < '0' || *q > '9') break;
    p = q;
  }
  unsigned long n = 0;
  for (LPTSTR d = p; d < end; ++d) n = n * 10 + (unsigned long)(*d - '0');
  char num[64];
  snprintf(num, sizeof(num), lpszFormat ? lpszFormat : "%d", (int)(n + 1));
  // Counted from the first digit; a longer number is cut to fit, which can leave the text as it
  // was.
  const int room = cchBuffer - (int)(p - lpszText);
  if (room <= 0) return;
  lstrcpynA(p, num, room);
}

// If "C:\a\b.txt" exists, "C:\a\b1.txt" is tried next, then "b2.txt" and so on. With bNoCheck the
// first path is returned whether or not it exists.
CString MakeUniquePath(LPCTSTR lpszPath, LPCTSTR lpszExtension, BOOL bNoCheck, LPCTSTR lpszPrefix, LPCTSTR lpszSuffix) {
  const CString folder = GetDirectoryPart(lpszPath);
  CString name = lpszPrefix ? lpszPrefix : "";
  name += GetFileTitleOf(lpszPath);
  if (lpszSuffix) name += lpszSuffix;
  char buf[MAX_PATH];
  // The number is counted up in the bare name, so prefix and suffix are added once and the
  // extension stays behind the number.
  lstrcpynA(buf, name, MAX_PATH);
  CString result = MakePath(folder, buf, lpszExtension, TRUE);
  if (!bNoCheck) {
    // Bounded: a name that no longer changes within MAX_PATH stops the walk.
    for (int i = 0; i < 100000 && FileExists(result); ++i) {
      IncrementTrailingNumber(buf, NULL, MAX_PATH);
      result = MakePath(folder, buf, lpszExtension, TRUE);
    }
  }
  return result;
}

// Splits "a\b\c" into "a\b" and "c". Without a backslash after the first character both strings
// keep their old contents, and the result is 0 either way.
int SplitFolderPath(LPCTSTR lpszPath, CString& strFolder, CString& strName) {
  if (!lpszPath) return 0;
  LPCTSTR sep = ReverseFindAny(lpszPath, "\\");
  if (sep && sep > lpszPath) {
    strFolder = CString(lpszPath, (int)(sep - lpszPath));
    strName = sep + 1;
  }
  return 0;
}

int GetUrlKind(LPCTSTR lpszText) {
  if (!lpszText) return 0;
  static const struct {
    const char* prefix;
    int kind;
  } kinds[] = {{"http://", 1}, {"file://", 2}, {"www.", 3}};
  for (const auto& k : kinds) {
    const int n = (int)strlen(k.prefix);
    if (::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, lpszText, (int)strnlen(lpszText, n), k.prefix, n) ==
        CSTR_EQUAL)
      return k.kind;
  }
  return 0;
}

// Turns tokens back into the characters they stand for, so "a{cl}b" becomes "a:b". The result can
// hold characters that are not allowed in a file name.
CString UnescapeFileName(LPCTSTR lpszText) {
  static const char* const tokens[][2] = {{"{cl}", ":"}, {"{lt}", "<"}, {"{mt}", ">"}, {"{yn}", "\\"}, {"{sl}", "/"},
                                          {"{as}", "*"}, {"{qt}", "?"}, {"{pp}", "|"}, {"{dq}", "\""}};
  CString s = lpszText ? lpszText : "";
  for (const auto& t : tokens) s.Replace(t[0], t[1]);
  return s;
}

// Folders count as well, and a pattern with wildcards is true as soon as one entry matches.
BOOL FileExists(LPCTSTR lpszPathOrPattern) {
  if (!lpszPathOrPattern || !*lpszPathOrPattern) return FALSE;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(lpszPathOrPattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  ::FindClose(h);
  return TRUE;
}

namespace {

CString FullLongPath(LPCTSTR lpszPath) {
  char szFull[MAX_PATH * 2] = "";
  DWORD n = ::GetFullPathNameA(lpszPath, sizeof(szFull), szFull, NULL);
  // A result as large as the buffer or larger means the path did not fit, so the input is used as
  // it is.
  if (n == 0 || n >= sizeof(szFull)) return CString(lpszPath);
  char szLong[MAX_PATH * 2] = "";
  n = ::GetLongPathNameA(szFull, szLong, sizeof(szLong));
  // The long form can only be had for a path that exists; otherwise the full path has to do.
  return n > 0 && n < sizeof(szLong) ? CString(szLong) : CString(szFull);
}

}  // namespace

BOOL IsSamePath(LPCTSTR lpszA, LPCTSTR lpszB) {
  if (!lpszA || !lpszB) return FALSE;
  // Relative paths are resolved against the current directory, and short names are expanded before
  // comparing without regard to case.
  return FullLongPath(lpszA).CompareNoCase(FullLongPath(lpszB)) == 0;
}

// Creates each missing folder on the way. A path that already exists gives FALSE, so FALSE alone
// does not mean the folder is absent. Folders made before a failure are left in place.
BOOL CreateDirectoryPath(LPCTSTR lpszPath) {
  if (!lpszPath || !*lpszPath) return FALSE;
  if (::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES) return FALSE;
  // Components split at "\".
  CStringArray parts;
  CString all = lpszPath;
  int start = 0;
  for (;;) {
    LPCTSTR base = all;
    LPCTSTR sep = NULL;
    for (LPCTSTR p = base + start; *p; p = ::CharNextA(p))
      if (*p == '\\') {
        sep = p;
        break;
      }
    if (!sep) {
      parts.Add(all.Mid(start));
      break;
    }
    parts.Add(all.Mid(start, (int)(sep - base) - start));
    start = (int)(sep - base) + 1;
  }
  CString base;
  int first;
  if (strncmp(lpszPath, "\\\\", 2) == 0) {
    // "\\srv\share\x" splits into two empty parts, "srv", "share" and "x". Server and share must
    // be given and are not created; folders start at part 4.
    if (parts.GetSize() < 4 || parts[2].IsEmpty() || parts[3].IsEmpty()) return FALSE;
    base = "\\\\" + parts[2] + "\\" + parts[3];
    first = 4;
  } else {
    if (parts[0].IsEmpty()) return FALSE;
    base = parts[0];
    first = 1;
  }
  for (int i = first; i < parts.GetSize(); ++i) {
    base += "\\";
    base += parts[i];
    // Empty parts from doubled or trailing backslashes are skipped.
    if (!parts[i].IsEmpty() && ::GetFileAttributesA(base) == INVALID_FILE_ATTRIBUTES)
      if (!::CreateDirectoryA(base, NULL)) return FALSE;
  }
  return TRUE;
}

UINT GetDllVersion(LPCTSTR lpszModule) {
  HMODULE h = ::LoadLibraryA(lpszModule);
  if (!h) return 0;
  struct {
    DWORD cbSize, dwMajor, dwMinor, dwBuild, dwPlatform;
  } info = {20, 0, 0, 0, 0};
  typedef HRESULT(CALLBACK * PFN)(void*);
  UINT result = 0;
  PFN pfn = GetProcAs<PFN>(h, "DllGetVersion");
  // Major and minor version share one number: 4.71 becomes 4 * 65536 + 71 = 262215. A module that
  // cannot be loaded or has no DllGetVersion gives 0.
  if (pfn && SUCCEEDED(pfn(&info))) result = info.dwMajor * 65536 + info.dwMinor;
  ::FreeLibrary(h);
  return result;
}

UINT GetShellVersion() {
  static UINT s_version = (UINT)-1;
  // Looked up once; a failed lookup is kept too, as 0.
  if (s_version == (UINT)-1) s_version = GetDllVersion("Shell32.dll");
  return s_version;
}

BOOL GetVersionTranslation(LPCTSTR lpszFile, WORD* pwLanguage, WORD* pwCodePage) {
  DWORD handle = 0;
  DWORD size = ::GetFileVersionInfoSizeA(lpszFile, &handle);
  if (size == 0) return FALSE;
  CMemBlock block((int)size);
  if (!block.m_pData || !::GetFileVersionInfoA(lpszFile, 0, size, block.m_pData)) return FALSE;
  WORD* pPair = NULL;
  UINT len = 0;
  // One language and code page pair takes 4 bytes; only the first pair is read.
  if (!::VerQueryValueA(block.m_pData, "\\VarFileInfo\\Translation", (void**)&pPair, &len) || !pPair || len < 4)
    return FALSE;
  if (pwLanguage) *pwLanguage = pPair[0];
  if (pwCodePage) *pwCodePage = pPair[1];
  return TRUE;
}

// Returns the default unless the value exists as a string. REG_EXPAND_SZ text comes back with its
// variables unexpanded.
CString RegReadString(HKEY hRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPCTSTR lpszDefault) {
  CString result = lpszDefault ? lpszDefault : "";
  HKEY hKey = NULL;
  // This call creates the key when it is missing, so reading a setting can leave an empty key
  // behind.
  if (::RegCreateKeyExA(hRoot, lpszSubKey, 0, NULL, 0, KEY_READ, NULL, &hKey, NULL) != ERROR_SUCCESS) return result;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExA(hKey, lpszValue, NULL, &type, NULL, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    CString value;
    LPSTR buf = value.GetBuffer((int)size + 1);
    DWORD got = size;
    if (::RegQueryValueExA(hKey, lpszValue, NULL, &type, (LPBYTE)buf, &got) == ERROR_SUCCESS) {
      // Registry strings may be stored without a terminator, so one is set in the extra byte
      // reserved above.
      buf[got < size + 1 ? got : size] = 0;
      value.ReleaseBuffer();
      result = value;
    } else {
      value.ReleaseBuffer(0);
    }
  }
  ::RegCloseKey(hKey);
  return result;
}

CString GetRegistryKeyPath(LPCTSTR lpszAppName, LPCTSTR lpszSection) {
  CWinApp* pApp = AfxGetApp();
  // An empty result means the application keeps its settings outside the registry.
  if (!pApp || !pApp->m_pszRegistryKey || !*pApp->m_pszRegistryKey) return CString();
  CString s;
  s.Format("%s\\%s\\%s\\%s", "Software", pApp->m_pszRegistryKey,
           lpszAppName ? lpszAppName : (pApp->m_pszProfileName ? pApp->m_pszProfileName : ""),
           lpszSection ? lpszSection : "");
  return s;
}

CString GetMachineProfileString(LPCTSTR lpszSection, LPCTSTR lpszValue, LPCTSTR lpszDefault) {
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->m_pszRegistryKey && *pApp->m_pszRegistryKey)
    return RegReadString(HKEY_LOCAL_MACHINE, GetRegistryKeyPath(NULL, lpszSection), lpszValue, lpszDefault);
  // Without a registry key the value comes from the profile file, cut to 4095 bytes.
  char buf[4096] = {0};
  ::GetPrivateProfileStringA(lpszSection, lpszValue, lpszDefault ? lpszDefault : "", buf, sizeof(buf),
                             pApp && pApp->m_pszProfileName ? pApp->m_pszProfileName : "");
  return CString(buf);
}

CString GetSettingString(LPCTSTR lpszSection, LPCTSTR lpszValue, LPCTSTR lpszDefault) {
  LPCTSTR section = lpszSection ? lpszSection : "Settings";
  CString s;
  if (CWinApp* pApp = AfxGetApp()) s = pApp->GetProfileString(section, lpszValue, "");
  // An empty user value counts as not set, so it cannot hide a machine value or the default.
  if (s.IsEmpty()) s = GetMachineProfileString(section, lpszValue, lpszDefault);
  return s;
}

CString GetLegacyBaseFolder() {
  CString folder = RegReadString(HKEY_CURRENT_USER, GetRegistryKeyPath("Wexly Library", "Folder"), "BaseFolder", NULL);
  if (!folder.IsEmpty()) return folder;
  // Shells before 4.71 (262215), and a failed version lookup, use the documents folder; later ones
  // use the application data folder.
  folder = GetSpecialFolderPath(GetDllVersion("Shell32.dll") < 262215 ? CSIDL_PERSONAL : CSIDL_APPDATA);
  if (folder.IsEmpty()) folder = GetCurrentDir();
  folder += "\\Dorvane\\Wexly Library";
  return folder;
}
