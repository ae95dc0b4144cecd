// Path, file, version, registry and profile helpers of the label library
// program. Backward scans over paths step with CharPrevA, so the trail byte of
// a double-byte character (0x5C under code page 932) is never taken for a
// separator. Buffers the helpers write are at most MAX_PATH characters.
#pragma once

#include "platform/framework/include/framework.h"

// A zero-filled heap buffer; callers read m_pData and m_nSize directly.
class CMemBlock {
 public:
  explicit CMemBlock(int nSize);
  virtual ~CMemBlock();
  CMemBlock(const CMemBlock&) = delete;
  CMemBlock& operator=(const CMemBlock&) = delete;

  BYTE* m_pData;
  int m_nSize;
};

// Paths
CString GetCurrentDir();
CString GetSpecialFolderPath(int nCsidl);
CString GetPathTitle(LPCTSTR lpszPath);
CString GetPathExtension(LPCTSTR lpszPath);
CString GetDotExtension(LPCTSTR lpszPath);
LPCTSTR FindFileNamePart(LPCTSTR lpszPath);
CString GetFileTitleOf(LPCTSTR lpszPath);
CString GetDirectoryPart(LPCTSTR lpszPath);
// Writes at most cchBuffer characters with the terminator; FALSE (buffer
// unchanged) when the result would not fit.
BOOL SetPathExtension(LPTSTR lpszBuffer, LPCTSTR lpszExtension, int cchBuffer = MAX_PATH);
CString MakePath(LPCTSTR lpszFolder, LPCTSTR lpszName, LPCTSTR lpszExtension, BOOL bAppend);
void IncrementTrailingNumber(LPTSTR lpszText, LPCTSTR lpszFormat, int cchBuffer = MAX_PATH);
CString MakeUniquePath(LPCTSTR lpszPath, LPCTSTR lpszExtension, BOOL bNoCheck, LPCTSTR lpszPrefix, LPCTSTR lpszSuffix);
int SplitFolderPath(LPCTSTR lpszPath, CString& strFolder, CString& strName);
int GetUrlKind(LPCTSTR lpszText);
CString UnescapeFileName(LPCTSTR lpszText);

// Files and folders
BOOL FileExists(LPCTSTR lpszPathOrPattern);
// Whether two paths name the same file: the same full long path, compared
// without regard to letter case ("." and ".." resolved, short names made long).
BOOL IsSamePath(LPCTSTR lpszA, LPCTSTR lpszB);
BOOL CreateDirectoryPath(LPCTSTR lpszPath);

// Versions
UINT GetDllVersion(LPCTSTR lpszModule);
UINT GetShellVersion();
BOOL GetVersionTranslation(LPCTSTR lpszFile, WORD* pwLanguage, WORD* pwCodePage);

// Registry and profile
CString RegReadString(HKEY hRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValue, LPCTSTR lpszDefault);
CString GetRegistryKeyPath(LPCTSTR lpszAppName, LPCTSTR lpszSection);
CString GetMachineProfileString(LPCTSTR lpszSection, LPCTSTR lpszValue, LPCTSTR lpszDefault);
CString GetSettingString(LPCTSTR lpszSection, LPCTSTR lpszValue, LPCTSTR lpszDefault);
CString GetLegacyBaseFolder();
