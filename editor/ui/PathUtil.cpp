/*
 * Reads and writes whole files, takes path strings apart with care for double-byte text, and finds
 * the folders the editor works in. GetDefaultFolder is the centre of the last part: it asks
 * GetConfiguredFolder for a stored setting and otherwise lets BuildDefaultFolder compose, and
 * often create, a standard one. Several settings are kept per printer model, so model sources have
 * to be registered through SetModelSource before the folders of a real printer can be found. Some
 * folder checks switch the process's current directory for a moment and then restore it. The
 * support link at the end uses the same model sources.
 */
#include "editor/ui/PathUtil.h"

#include <direct.h>
#include <io.h>
#include <mbstring.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "editor/ui/ProfileUtil.h"
#include "platform/wxres42/resource.h"

namespace {

// The previous character of p in s, double-byte aware.
inline LPCSTR Prev(LPCSTR s, LPCSTR p) { return ::CharPrevA(s, p); }

// The last character of s that is one of the given single-byte separators,
// found by walking back character by character; NULL when none.
LPCSTR FindLastOf(LPCSTR s, LPCSTR pszSet) {
  LPCSTR p = s + strlen(s);
  while (p > s) {
    // CharPrevA needs the start of the string to tell a trail byte from a real character: in
    // Japanese text the byte 0x5C can be half of a character as well as a backslash. Stepping back
    // before testing also keeps the terminator away from strchr, which would find it in any set.
    p = Prev(s, p);
    // A trail byte never starts a character, so a hit here is a real one.
    if (!::IsDBCSLeadByte((BYTE)*p) && strchr(pszSet, *p)) return p;
  }
  return NULL;
}

// Indexed by the NF_ numbers, so the order must match them. The names are also used in registry
// keys and folder paths, so changing one would lose stored settings.
const char* const kFolderNames[] = {"Layout",         "Database",    "Image",          "LayoutParts",
                                    "LayoutStyle",    "AutoFormat",  "Templates",      "History",
                                    "LayoutStyleSrc", "AddressBook", "TransferFolder", "ContentsFolder"};

CString LoadResString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

CString ProfileNameOrEmpty() {
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->m_pszProfileName ? CString(pApp->m_pszProfileName) : CString();
}

CString RegistryKeyOrEmpty() {
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->m_pszRegistryKey ? CString(pApp->m_pszRegistryKey) : CString();
}

// Returns the folder that was current before the call, also on failure; the caller has to restore
// it when *pbOk is TRUE.
CString ChangeCurrentFolder(LPCSTR pszFolder, BOOL* pbOk) {
  char szOld[MAX_PATH] = "";
  ::GetCurrentDirectoryA(MAX_PATH, szOld);
  *pbOk = ::SetCurrentDirectoryA(pszFolder);
  return CString(szOld);
}

}  // namespace

// ---------------------------------------------------------------------------
// Files

BOOL FileExists(LPCSTR pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  WIN32_FIND_DATAA fd;
  // The search also matches folders and wildcard patterns, so TRUE means that something matches,
  // not that it is a plain file. GetModelFolderSetting relies on this to test folders.
  HANDLE h = ::FindFirstFileA(pszPath, &fd);
  if (h == INVALID_HANDLE_VALUE) {
    // A drive root or share has no entry of its own to find.
    return ::GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
  }
  ::FindClose(h);
  return TRUE;
}

BOOL PathExists(LPCSTR pszPath) { return FileExists(pszPath); }

BOOL FolderExists(LPCSTR pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  BOOL bOk = FALSE;
  // The test is to enter the folder, so one that exists but cannot be entered counts as missing.
  // While it runs, relative paths used by other threads resolve against the wrong folder.
  CString strOld = ChangeCurrentFolder(pszPath, &bOk);
  if (bOk) ::SetCurrentDirectoryA(strOld);
  return bOk;
}

int CountMatchingFiles(LPCSTR pszPattern, LPCSTR pszFolder) {
  CString strOld;
  BOOL bChanged = pszFolder && *pszFolder;
  if (bChanged) {
    BOOL bOk = FALSE;
    strOld = ChangeCurrentFolder(pszFolder, &bOk);
    // -1 tells a folder that cannot be entered from one with no matches, which gives 0.
    if (!bOk) return -1;
  }
  int n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(pszPattern, &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) n++;
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  if (bChanged) ::SetCurrentDirectoryA(strOld);
  return n;
}

DWORD GetFileLength(LPCSTR pszPath) {
  HANDLE h = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD cb = ::GetFileSize(h, NULL);
  ::CloseHandle(h);
  // 0 stands alike for an empty file and for one that cannot be opened or measured.
  return cb == INVALID_FILE_SIZE ? 0 : cb;
}

// All or nothing: a short read gives NULL, and so does an empty file. The caller releases the
// buffer with free(); it holds exactly the file's bytes, with no terminating zero added.
LPBYTE ReadWholeFile(LPCSTR pszPath) {
  HANDLE h = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return NULL;
  DWORD cb = ::GetFileSize(h, NULL);
  LPBYTE p = NULL;
  if (cb != 0 && cb != INVALID_FILE_SIZE) {
    p = (LPBYTE)calloc(cb, 1);
    DWORD cbRead = 0;
    if (p && (!::ReadFile(h, p, cb, &cbRead, NULL) || cbRead != cb)) {
      free(p);
      p = NULL;
    }
  }
  ::CloseHandle(h);
  return p;
}

LPBYTE ReadWholeFile(LPCSTR pszPath, DWORD* pcbRead) {
  *pcbRead = 0;
  // Others may write the file (a cache entry being filled): shared for
  // writing, the size is taken from what the one read gives.
  HANDLE h = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return NULL;
  DWORD cb = ::GetFileSize(h, NULL);
  LPBYTE p = NULL;
  if (cb != 0 && cb != INVALID_FILE_SIZE) {
    // Zero-filled because the read may give fewer bytes than the size asked for. If the size was
    // 1000 and 600 bytes are read, the buffer is kept, *pcbRead is 600 and the rest stays zero.
    p = (LPBYTE)calloc(cb, 1);
    DWORD cbRead = 0;
    if (p && (!::ReadFile(h, p, cb, &cbRead, NULL) || cbRead == 0)) {
      free(p);
      p = NULL;
    } else if (p) {
      *pcbRead = cbRead;
    }
  }
  ::CloseHandle(h);
  return p;
}

BOOL WriteDataFile(LPCSTR pszPath, const void* pData, DWORD cb) {
  // CREATE_ALWAYS empties an existing file at once, so a write that fails afterwards does not
  // bring back the old content.
  HANDLE h = ::CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  DWORD cbWritten = 0;
  // With cb 0 an empty file is the wanted result and pData may be null; otherwise a partial write
  // counts as failure.
  BOOL bOk = cb == 0 || (pData && ::WriteFile(h, pData, cb, &cbWritten, NULL) && cbWritten == cb);
  ::CloseHandle(h);
  return bOk;
}

BOOL DeleteFileQuiet(LPCSTR pszPath) { return pszPath && ::DeleteFileA(pszPath); }

CString GetTempFolder() {
  char sz[MAX_PATH + 1] = "";
  ::GetTempPathA(sizeof(sz), sz);
  return CString(sz);
}

CString WriteTempFile(LPCSTR pszName, const void* pData, DWORD cb) {
  CString strPath = JoinPath(GetTempFolder(), pszName);
  if (!WriteDataFile(strPath, pData, cb)) return CString();
  return strPath;
}

LPSTR StrCopy(LPSTR pszDest, LPCSTR pszSrc) { return strcpy(pszDest, pszSrc); }

// ---------------------------------------------------------------------------
// Paths

LPCSTR FindFileNamePart(LPCSTR pszPath) {
  // The result points into pszPath, which lets GetProgramFilePath cut its own buffer there.
  // "C:\a\b.lbl" and "C:b.lbl" both give "b.lbl"; a path that ends in a separator gives an empty
  // text.
  LPCSTR p = FindLastOf(pszPath, "\\/:");
  return p ? p + 1 : pszPath;
}

LPCSTR GetFileNamePart(LPCSTR pszPath) { return FindFileNamePart(pszPath); }

LPCSTR SkipPastColon(LPCSTR pszText) {
  LPCSTR p = FindLastOf(pszText, ":");
  return p ? p + 1 : pszText;
}

CString GetFileNameOnly(LPCSTR pszPath) {
  // Only the backslash separates here, unlike in FindFileNamePart: "a/b.txt" comes back whole.
  LPCSTR p = FindLastOf(pszPath, "\\");
  return CString(p ? p + 1 : pszPath);
}

CString GetFileBaseName(LPCSTR pszPath) {
  CString s = GetFileNameOnly(pszPath);
  LPCSTR p = FindLastOf(s, ".");
  // Cuts at the last dot even when it is the first character: "a.b.c" gives "a.b" and ".cfg" gives
  // an empty text.
  if (p) s = s.Left((int)(p - (LPCSTR)s));
  return s;
}

CString GetFileTitlePart(LPCSTR pszPath) {
  CString s = FindFileNamePart(pszPath);
  LPCSTR p = FindLastOf(s, ".");
  // A leading dot is kept as part of the title, so ".cfg" stays ".cfg", where GetFileBaseName
  // would leave nothing.
  if (p && p != (LPCSTR)s) s = s.Left((int)(p - (LPCSTR)s));
  return s;
}

CString GetFileExtension(LPCSTR pszPath) {
  LPCSTR p = FindLastOf(pszPath, ".");
  return p ? CString(p + 1) : CString();
}

BOOL ReplaceExtension(LPSTR pszBuffer, LPCSTR pszExtension) {
  // The separators are in the set so that a dot in a folder name is not taken for the extension:
  // in "C:\a.b\c" the backslash is hit first and the extension is appended. The extension is
  // passed without its dot, and the buffer must hold MAX_PATH characters.
  LPCSTR pHit = FindLastOf(pszBuffer, ".\\/:");
  size_t nExt = strlen(pszExtension);
  if (pHit && *pHit == '.') {
    // Counts the dot as kept: 7 for "C:\a\b.txt", so the new extension starts at index 7.
    size_t nKeep = (size_t)(pHit - pszBuffer) + 1;
    // Never run past the caller's MAX_PATH buffer.
    if (nKeep + nExt >= MAX_PATH) nExt = MAX_PATH - 1 - nKeep;
    memcpy(pszBuffer + nKeep, pszExtension, nExt);
    pszBuffer[nKeep + nExt] = 0;
  } else {
    size_t nLen = strlen(pszBuffer);
    // When dot, extension and terminator do not fit, the name is left unchanged, and the answer is
    // still TRUE.
    if (nLen + 1 + nExt >= MAX_PATH) return TRUE;
    pszBuffer[nLen] = '.';
    memcpy(pszBuffer + nLen + 1, pszExtension, nExt + 1);
  }
  return TRUE;
}

BOOL SetFileExtension(LPSTR pszBuffer, LPCSTR pszExtension) { return ReplaceExtension(pszBuffer, pszExtension); }

CString JoinPath(LPCSTR pszFolder, LPCSTR pszName, LPCSTR pszExtension, BOOL bForceAppend) {
  CString s(pszFolder ? pszFolder : "");
  if (!s.IsEmpty()) {
    LPCSTR pLast = Prev(s, (LPCSTR)s + s.GetLength());
    // The last character must be one byte long and a backslash. If the final 0x5C is the second
    // half of a double-byte character, Prev lands two bytes before the end and a separator is
    // still added.
    if (!(pLast == (LPCSTR)s + s.GetLength() - 1 && *pLast == '\\')) s += '\\';
  }
  if (pszName && *pszName) s += pszName;
  if (pszExtension) {
    // Leaves room for the dot and the extension within 259 characters, MAX_PATH less the
    // terminator: "lbl" allows 255 for the rest.
    int nMax = 259 - ((int)strlen(pszExtension) + 1);
    if (nMax < 0) nMax = 0;
    if (s.GetLength() > nMax) {
      // Cut on a character boundary.
      LPCSTR b = s, p = b;
      while (*p && (p - b) < nMax) {
        LPCSTR n = ::CharNextA(p);
        // A double-byte character that would straddle the limit is left out whole.
        if (n - b > nMax) break;
        p = n;
      }
      s = s.Left((int)(p - b));
    }
    // With "a.b" and "lbl", forcing gives "a.b.lbl"; otherwise the old extension is replaced and
    // the result is "a.lbl".
    if (bForceAppend) {
      s += '.';
      s += pszExtension;
    } else {
      char buf[MAX_PATH];
      lstrcpynA(buf, s, MAX_PATH);
      ReplaceExtension(buf, pszExtension);
      s = buf;
    }
  }
  return s;
}

CString GetFolderPart(LPCSTR pszPath) {
  LPCSTR p = FindLastOf(pszPath, "\\/");
  if (!p) return CString(pszPath);
  if (p == pszPath) return CString(pszPath);
  LPCSTR pBefore = Prev(pszPath, p);
  // The hit is the second of two leading or doubled separators, as in "\\server", so there is no
  // folder to split off and the path is returned whole.
  if (pBefore + 1 == p && (*pBefore == '\\' || *pBefore == '/')) return CString(pszPath);
  return CString(pszPath, (int)(p - pszPath));
}

int GetUrlKind(LPCSTR pszText) {
  static const struct {
    const char* psz;
    int n;
  } kPrefixes[] = {{"http://", 1}, {"file://", 2}, {"www.", 3}};
  if (!pszText) return 0;
  for (const auto& k : kPrefixes)
    if (_mbsnbicmp((const unsigned char*)pszText, (const unsigned char*)k.psz, strlen(k.psz)) == 0) return k.n;
  return 0;
}

// The zero test is needed because strchr also finds the terminator of its set.
static BOOL IsInvalidNameChar(char c) { return c && strchr(":<>\\/*?|\"", c) != NULL; }

BOOL HasInvalidFileNameChar(LPCSTR pszText) {
  for (LPCSTR p = pszText; *p; p = ::CharNextA(p))
    if (!::IsDBCSLeadByte((BYTE)*p) && IsInvalidNameChar(*p)) return TRUE;
  return FALSE;
}

CString MakeValidFileName(LPCSTR pszText, char chReplacement) {
  CString s;
  for (LPCSTR p = pszText; *p;) {
    LPCSTR n = ::CharNextA(p);
    // Only single-byte characters are tested; double-byte ones are copied whole. "a:b" becomes
    // "a_b" with '_' and "ab" with replacement 0.
    if (n - p == 1 && IsInvalidNameChar(*p)) {
      if (chReplacement) s += chReplacement;
    } else {
      s += CString(p, (int)(n - p));
    }
    p = n;
  }
  return s;
}

BOOL MakeFolderPath(LPCSTR pszPath) {
  // FALSE also means that the path was there already, so callers cannot take it as a failure.
  if (!pszPath || !*pszPath || PathExists(pszPath)) return FALSE;
  // Split into "\"-separated fields.
  std::vector<CString> fields;
  LPCSTR start = pszPath;
  for (LPCSTR p = pszPath;; p = ::CharNextA(p)) {
    if (!*p || (*p == '\\' && !::IsDBCSLeadByte((BYTE)*p))) {
      fields.push_back(CString(start, (int)(p - start)));
      if (!*p) break;
      start = p + 1;
    }
  }
  CString strBuilt;
  size_t nFirst;
  if (pszPath[0] == '\\' && pszPath[1] == '\\') {
    // Network path: "\\server\share" is the first level.
    if (fields.size() < 4) return FALSE;
    // "\\server\share\a" splits into "", "", "server", "share", "a", so fields 2 and 3 form the
    // root, which is not created, and folders start at field 4.
    strBuilt = "\\\\" + fields[2] + "\\" + fields[3];
    nFirst = 4;
  } else {
    // For "C:\a\b" the root is "C:", and the loop goes on with "C:\a" and then "C:\a\b".
    strBuilt = fields[0];
    nFirst = 1;
  }
  for (size_t i = nFirst; i < fields.size(); i++) {
    // Doubled or trailing backslashes give empty fields.
    if (fields[i].IsEmpty()) continue;
    strBuilt += "\\" + fields[i];
    // Stops at the first level that cannot be made; levels created before it stay on disk.
    if (!FolderExists(strBuilt) && !::CreateDirectoryA(strBuilt, NULL)) return FALSE;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Named folders

LPCSTR GetNamedFolderName(int n) {
  return n >= 0 && n < (int)(sizeof(kFolderNames) / sizeof(kFolderNames[0])) ? kFolderNames[n] : "";
}

CString GetFolderKindName(int n) {
  CString s;
  // One resource string holds all the names, separated by "|", and n picks the field.
  CString strList = LoadResString(IDS_FOLDER_KIND_NAMES);
  if (strList.IsEmpty() || n < 0 || !AfxExtractSubString(s, strList, n, '|')) return CString();
  return s;
}

CString GetMyLabelsName() {
  CString s = LoadResString(IDS_MY_LABELS);
  return s.IsEmpty() ? CString("My Labels") : s;
}

CString GetCompanyName() {
  CString s = RegistryKeyOrEmpty();
  // The cut at the first space, comma or dot happens only when a comma or dot is present: "Foo
  // Bar, Ltd." gives "Foo", while "Foo Bar" stays whole.
  if (s.FindOneOf(",.") >= 0) s = s.Left(s.FindOneOf(" ,."));
  return s;
}

CString MediaNameFromModel(DWORD dwModelCode, WORD wKind) {
  // The model code's two characters in memory order: "0A" is 0x4130.
  BYTE b0 = (BYTE)(dwModelCode & 0xFF), b1 = (BYTE)((dwModelCode >> 8) & 0xFF);
  // Kinds 2 and 10 decide alone; only kinds 0 and 4 look at the code. With kind 0, 0x4130 ("0A")
  // gives "Paper" and 0x4230 ("0B") gives "Roll". The result becomes a folder name in
  // BuildDefaultFolder.
  if (wKind == 2) return CString("Paper");
  if (wKind == 10) return CString("Stamp");
  if (wKind == 0 || wKind == 4) {
    if (b0 == '0') return CString(b1 == 'A' || b1 == 'G' ? "Paper" : "Roll");
    if (b0 == '4') return CString("Roll");
  }
  return CString("Label");
}

namespace {
// Not owned: a source must stay alive while it is registered, and passing NULL to SetModelSource
// takes it out. The index is also the priority, since GetCurrentModel asks from 0 upwards.
CModelSource* g_pModelSources[MODEL_SOURCE_COUNT] = {};
}  // namespace

void SetModelSource(int nSource, CModelSource* pSource) {
  if (nSource >= 0 && nSource < MODEL_SOURCE_COUNT) g_pModelSources[nSource] = pSource;
}

BOOL GetModelFromSource(int nSource, CURRENT_MODEL& model) {
  model = CURRENT_MODEL();
  CModelSource* pSource = nSource >= 0 && nSource < MODEL_SOURCE_COUNT ? g_pModelSources[nSource] : NULL;
  if (pSource != NULL && pSource->GetCurrentModel(model)) return TRUE;
  // Reset again because a source may have filled in part of the model before it answered FALSE.
  model = CURRENT_MODEL();
  return FALSE;
}

CURRENT_MODEL GetCurrentModel() {
  CURRENT_MODEL model;
  for (int n = 0; n < MODEL_SOURCE_COUNT; n++)
    if (GetModelFromSource(n, model)) break;
  return model;
}

CString GetMediaFolderName() {
  // The medium of the current printer; without a printer or without its
  // model block the medium is a label.
  CURRENT_MODEL model = GetCurrentModel();
  if (!model.bHasModelBlock) return CString("Label");
  return MediaNameFromModel(model.dwBlockCode, model.wMediaKind);
}

CString GetCurrentModelKey() {
  // Always a key: "0000" when no printer is current.
  CString s;
  s.Format("%04X", (unsigned)GetCurrentModel().dwModelCode);
  return s;
}

CString GetModelFolderSetting(int n) {
  CString strSection = CString("Path\\") + GetNamedFolderName(n);
  // Tried from the most to the least specific: the current model's value, "Default", then the
  // general "Path" entry. A folder that no longer exists is passed over for the next one.
  CString s = GetProfileStringEx(strSection, GetCurrentModelKey(), "");
  if (!s.IsEmpty() && FileExists(s)) return s;
  s = GetProfileStringEx(strSection, "Default", "");
  if (!s.IsEmpty() && FileExists(s)) return s;
  CWinApp* pApp = AfxGetApp();
  if (pApp) s = pApp->GetProfileString("Path", GetFolderKindName(n), "");
  if (!s.IsEmpty() && FileExists(s)) return s;
  return CString();
}

CString GetLinkedProgramFolder(int n) {
  CString strKey;
  switch (n) {
    case NF_TEMPLATES:
    case NF_TRANSFERFOLDER:
    case NF_CONTENTSFOLDER: {
      strKey = GetAppRegistryPath("Wexly Library\\2.0", "Folder");
      if (strKey.IsEmpty()) return CString();
      // Templates and the transfer folder share one value; only the contents folder has its own.
      // The path is not checked for existence.
      return RegReadString(HKEY_CURRENT_USER, strKey, n == NF_CONTENTSFOLDER ? "ContentsFolder" : "TransferFolder", "");
    }
    case NF_ADDRESSBOOK: {
      strKey = GetAppRegistryPath("Wexly Address Book\\1.0", "Path\\LayoutStyle");
      if (strKey.IsEmpty()) return CString();
      LPCSTR apszValues[2] = {NULL, "Default"};
      // The array below holds only a pointer to this text, so it needs a named variable that lives
      // through the loop.
      CString strModel = GetCurrentModelKey();
      apszValues[0] = strModel;
      for (LPCSTR pszValue : apszValues) {
        CString s = RegReadString(HKEY_CURRENT_USER, strKey, pszValue, "");
        // The machine-wide entry is tried before moving on to the next value name, so one for this
        // model wins over the user's own "Default".
        if (s.IsEmpty()) s = RegReadString(HKEY_LOCAL_MACHINE, strKey, pszValue, "");
        if (!s.IsEmpty() && FileExists(s)) return s;
      }
      return CString();
    }
    default:
      return CString();
  }
}

CString GetConfiguredFolder(int n) {
  switch (n) {
    case NF_LAYOUTSTYLE:
    case NF_AUTOFORMAT:
      return GetModelFolderSetting(n);
    case NF_TEMPLATES:
    case NF_ADDRESSBOOK:
      return GetLinkedProgramFolder(n);
    case NF_LAYOUTSTYLESRC:
      return GetProfileStringEx("Path", "LayoutStyleSrc", "");
    // The remaining folders are stored directly under "Path" by their resource name and returned
    // without a check on disk. Empty makes GetDefaultFolder build a standard folder.
    default: {
      CWinApp* pApp = AfxGetApp();
      CString strName = GetFolderKindName(n);
      if (!pApp || strName.IsEmpty()) return CString();
      return pApp->GetProfileString("Path", strName, "");
    }
  }
}

CString BuildDefaultFolder(int n) {
  // These styles are looked for beside the program, and the folder is not created here.
  if (n == NF_LAYOUTSTYLESRC) return GetProgramFilePath(GetNamedFolderName(n));
  int nCsidl = CSIDL_PERSONAL;
  CString strSub;
  CString strAppSub = GetCompanyName() + "\\" + ProfileNameOrEmpty() + "\\" + GetNamedFolderName(n);
  switch (n) {
    case NF_LAYOUT:
      strSub = GetMyLabelsName();
      break;
    // With strSub left empty the result is the user's documents folder itself, and nothing is
    // created. Numbers without a case of their own end the same way.
    case NF_DATABASE:
      break;
    case NF_IMAGE:
      nCsidl = CSIDL_MYPICTURES;
      break;
    case NF_LAYOUTPARTS:
    case NF_AUTOFORMAT:
    case NF_HISTORY:
      nCsidl = CSIDL_APPDATA;
      strSub = strAppSub;
      break;
    case NF_LAYOUTSTYLE:
    case NF_ADDRESSBOOK:
      // Depends on the current printer, for example "My Labels\LayoutStyle\Paper", so the default
      // can change when another printer is chosen.
      strSub = GetMyLabelsName() + "\\" + GetNamedFolderName(n) + "\\" + GetMediaFolderName();
      break;
    case NF_TEMPLATES: {
      CString strTemplates = LoadResString(IDS_TEMPLATES_FOLDER);
      if (strTemplates.IsEmpty()) return CString();
      strSub = GetMyLabelsName() + "\\" + strTemplates;
      break;
    }
    default:
      break;
  }
  CString strPath = GetSpecialFolder(nCsidl);
  if (!strSub.IsEmpty()) {
    strPath = JoinPath(strPath, strSub);
    MakeFolderPath(strPath);  // failures are ignored; the path is returned anyway
  }
  return strPath;
}

// Asking for a default may create folders on disk, through BuildDefaultFolder.
CString GetDefaultFolder(int n) {
  CString s = GetConfiguredFolder(n);
  return s.IsEmpty() ? BuildDefaultFolder(n) : s;
}

void SetNamedFolder(int n, LPCSTR pszPath) {
  if (!pszPath || !*pszPath) return;
  CString strKey;
  if (n == NF_TEMPLATES)
    strKey = GetAppRegistryPath("Wexly Transfer Manager", "Transfer");
  else if (n == NF_ADDRESSBOOK)
    strKey = GetAppRegistryPath("Wexly Address Book\\1.0", "Path\\LayoutStyle");
  else
    strKey = GetAppRegistryPath(NULL, CString("Path\\") + GetNamedFolderName(n));
  // The value name is the model key, so each printer model keeps its own folder;
  // GetModelFolderSetting looks for that name first.
  if (!strKey.IsEmpty()) RegWriteString(HKEY_CURRENT_USER, strKey, GetCurrentModelKey(), pszPath);
}

// Folders remembered per file-dialog group while the program runs.
static CString& RememberedFolder(int nGroup) {
  // Not range-checked here: callers must make sure that nGroup is 0 to 2.
  static CString s_folders[3];
  return s_folders[nGroup];
}

static BOOL HasDirectoryPart(LPCSTR pszPath) {
  char szDir[_MAX_DIR] = "";
  // Paths too long for _splitpath's usual limit are only searched for a separator.
  if (strlen(pszPath) >= MAX_PATH) return FindLastOf(pszPath, "\\/") != NULL;
  _splitpath(pszPath, NULL, szDir, NULL, NULL);
  return szDir[0] != 0;
}

void RememberLastFolder(int nGroup, LPCSTR pszPath) {
  if (nGroup < 0 || nGroup >= 3 || !pszPath) return;
  // A bare file name says nothing about the folder, so the one remembered before is kept.
  if (HasDirectoryPart(pszPath)) RememberedFolder(nGroup) = GetFolderPart(pszPath);
}

int SetInitialFolder(int nGroup, CString& strPath, OPENFILENAMEA* pOfn) {
  // The path's own folder comes first, then the one remembered for the group, then the default.
  // Group numbers are also used as named-folder numbers.
  if (HasDirectoryPart(strPath))
    strPath = GetFolderPart(strPath);
  else if (nGroup >= 0 && nGroup < 3 && !RememberedFolder(nGroup).IsEmpty())
    strPath = RememberedFolder(nGroup);
  else
    strPath = GetDefaultFolder(nGroup);
  // Only the pointer is stored, so the caller must keep strPath alive and unchanged until the
  // dialog has closed.
  if (pOfn) pOfn->lpstrInitialDir = strPath;
  return 0;
}

CString GetSpecialFolder(int nCsidl) {
  // The high word is the major version and the low word the minor one: 0x40047 is 4 and 0x47,
  // which is 71.
  DWORD dwNeed = 0x40000;  // 4.0
  switch (nCsidl) {
    case 26:
      dwNeed = 0x40047;
      break;  // 4.71
    case 32:
      dwNeed = 0x40048;
      break;  // 4.72
    case 28:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 43:
    case 47:
    case 48:
      dwNeed = 0x50000;
      break;
  }
  // A shell too old to know the folder gets the documents folder instead.
  if (GetShellVersion() < dwNeed) nCsidl = CSIDL_PERSONAL;
  CWnd* pMain = AfxGetMainWnd();
  LPITEMIDLIST pidl = NULL;
  char sz[MAX_PATH] = "";
  if (FAILED(::SHGetSpecialFolderLocation(pMain ? pMain->GetSafeHwnd() : NULL, nCsidl, &pidl)) || !pidl) {
    ::GetCurrentDirectoryA(MAX_PATH, sz);
    return CString(sz);
  }
  ::SHGetPathFromIDListA(pidl, sz);
  ::CoTaskMemFree(pidl);
  return CString(sz);
}

CString GetAppDataFolder(LPCSTR pszFileName, LPCSTR pszSubFolder) {
  // Below this version GetSpecialFolder would answer with the documents folder, so the program's
  // own folder is used instead.
  if (GetShellVersion() < 0x40047) {
    if (pszFileName) return GetProgramFilePath(pszFileName);
    return GetFolderPart(GetProgramFilePath(""));
  }
  CString strPath = GetSpecialFolder(CSIDL_APPDATA);
  strPath = JoinPath(strPath, GetCompanyName());
  strPath = JoinPath(strPath, pszSubFolder ? CString(pszSubFolder) : ProfileNameOrEmpty());
  // Created before the file name is added, so that a caller can write the file straight away.
  MakeFolderPath(strPath);
  if (pszFileName) strPath = JoinPath(strPath, pszFileName);
  return strPath;
}

CString GetProgramFilePath(LPCSTR pszName) {
  char sz[MAX_PATH] = "";
  ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  // Cutting here keeps the trailing backslash: "C:\App\Edit.exe" becomes "C:\App\", and pszName
  // can be added directly.
  LPSTR pName = (LPSTR)FindFileNamePart(sz);
  *pName = 0;
  return CString(sz) + (pszName ? pszName : "");
}

CString GetFigureBaseFolder() {
  CString s = GetProfileStringEx("Path", "Figure", "");
  // A stored folder that cannot be entered is ignored in favour of "Figure" beside the program.
  return s.IsEmpty() || !FolderExists(s) ? GetProgramFilePath("Figure") : s;
}

// ---------------------------------------------------------------------------
// Support link

// The part of a text that stands for the maker's support site.
static const char kSupportMarker[] = "support.wexly.example";

CString GetSupportUrl() {
  CWinApp* pApp = AfxGetApp();
  CString strDefault = LoadResString(IDS_SUPPORT_URL);
  // A "URL" entry in the profile takes the place of the built-in address.
  return pApp ? pApp->GetProfileString("Path", "URL", strDefault) : strDefault;
}

CString BuildSupportLink(WORD wModelCode, BOOL bFlag) {
  char szCountry[16] = "", szLanguage[16] = "";
  if (!::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVCTRYNAME, szCountry, sizeof(szCountry))) szCountry[0] = 0;
  if (!::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, szLanguage, sizeof(szLanguage))) szLanguage[0] = 0;
  CString strOs;
  OSVERSIONINFOEXA osv = {};
  // The size of the extended structure makes Windows fill in wProductType as well, which the 5.2
  // test below needs.
  osv.dwOSVersionInfoSize = sizeof(osv);
  if (::GetVersionExA((OSVERSIONINFOA*)&osv)) {
    LPCSTR pszSuffix = "";
    if (osv.dwPlatformId == VER_PLATFORM_WIN32_NT && osv.dwMajorVersion == 4)
      pszSuffix = "_NT";
    else if (osv.dwPlatformId == VER_PLATFORM_WIN32_NT && osv.dwMajorVersion == 5 && osv.dwMinorVersion == 2 &&
             osv.wProductType == VER_NT_WORKSTATION)
      pszSuffix = "_x64";
    // Version 5.1 gives "W5_1" and a 5.2 workstation "W5_2_x64"; if the version query fails, the
    // field stays empty.
    strOs.Format("W%d_%d%s", (int)osv.dwMajorVersion, (int)osv.dwMinorVersion, pszSuffix);
  }
  CString s;
  s.Format("%s?model=%X&country=%s&gengo=%s&os=%s&c=%d&m=0&y=0&k=0", (LPCSTR)GetSupportUrl(), (unsigned)wModelCode,
           szCountry, szLanguage, (LPCSTR)strOs, bFlag ? 1 : 0);
  return s;
}

CString ExpandSupportUrl(LPCSTR pszText, BOOL bFlag) {
  // The link names the model of the current document's printer; without a
  // current document it names model 0.
  if (pszText && strstr(pszText, kSupportMarker)) {
    CURRENT_MODEL model;
    GetModelFromSource(MODEL_SOURCE_DOCUMENT, model);
    // The built link replaces the whole text, not just the marker, and only the low 16 bits of the
    // model code go into it.
    return BuildSupportLink((WORD)model.dwModelCode, bFlag);
  }
  return CString(pszText ? pszText : "");
}

// The folder browser's default title is the editor's.
namespace {
// The constructor of the global object runs during static initialisation, so the title is set
// before a dialog can be opened.
struct FolderBrowserTitle {
  FolderBrowserTitle() { CFolderBrowser::s_nDefaultTitleId = IDS_BROWSE_FOLDER_TITLE; }
} g_folderBrowserTitle;
}  // namespace
