// Folder, path and file helpers. Paths are 8-bit ANSI strings; every
// backward scan steps with the system's previous-character routine so that a
// double-byte character whose trail byte is '\' never counts as a separator.
#pragma once

#include "platform/common/FolderBrowser.h"

#include <shlobj.h>

#include "platform/framework/include/framework.h"

enum NAMED_FOLDER {
  NF_LAYOUT = 0,
  NF_DATABASE = 1,
  NF_IMAGE = 2,
  NF_LAYOUTPARTS = 3,
  NF_LAYOUTSTYLE = 4,
  NF_AUTOFORMAT = 5,
  NF_TEMPLATES = 6,
  NF_HISTORY = 7,
  NF_LAYOUTSTYLESRC = 8,
  NF_ADDRESSBOOK = 9,
  NF_TRANSFERFOLDER = 10,
  NF_CONTENTSFOLDER = 11,
};

// Files.
BOOL FileExists(LPCSTR pszPath);
BOOL PathExists(LPCSTR pszPath);
BOOL FolderExists(LPCSTR pszPath);
int CountMatchingFiles(LPCSTR pszPattern, LPCSTR pszFolder);
DWORD GetFileLength(LPCSTR pszPath);
LPBYTE ReadWholeFile(LPCSTR pszPath);  // free() the result
// The bytes one read of the file gives, and their count in *pcbRead: a file
// that another program shortens or lengthens meanwhile never makes the
// count larger than the block. Null for an empty or unreadable file.
LPBYTE ReadWholeFile(LPCSTR pszPath, DWORD* pcbRead);
BOOL WriteDataFile(LPCSTR pszPath, const void* pData, DWORD cb);
BOOL DeleteFileQuiet(LPCSTR pszPath);
CString GetTempFolder();
CString WriteTempFile(LPCSTR pszName, const void* pData, DWORD cb);
LPSTR StrCopy(LPSTR pszDest, LPCSTR pszSrc);

// Paths.
LPCSTR FindFileNamePart(LPCSTR pszPath);
LPCSTR GetFileNamePart(LPCSTR pszPath);
LPCSTR SkipPastColon(LPCSTR pszText);
CString GetFileNameOnly(LPCSTR pszPath);
CString GetFileBaseName(LPCSTR pszPath);
CString GetFileTitlePart(LPCSTR pszPath);
CString GetFileExtension(LPCSTR pszPath);
BOOL ReplaceExtension(LPSTR pszBuffer, LPCSTR pszExtension);  // buffer of MAX_PATH bytes
BOOL SetFileExtension(LPSTR pszBuffer, LPCSTR pszExtension);
CString JoinPath(LPCSTR pszFolder, LPCSTR pszName, LPCSTR pszExtension = NULL, BOOL bForceAppend = FALSE);
CString GetFolderPart(LPCSTR pszPath);
int GetUrlKind(LPCSTR pszText);
BOOL HasInvalidFileNameChar(LPCSTR pszText);
CString MakeValidFileName(LPCSTR pszText, char chReplacement);
BOOL MakeFolderPath(LPCSTR pszPath);

// Named folders.
LPCSTR GetNamedFolderName(int n);
CString GetFolderKindName(int n);
CString GetMyLabelsName();
CString GetCompanyName();
CString MediaNameFromModel(DWORD dwModelCode, WORD wKind);

// The printer that the media folder name and the model key follow.
struct CURRENT_MODEL {
  DWORD dwModelCode;    // the printer's model code; 0 without a printer
  BOOL bHasModelBlock;  // the printer's driver data carries a model block
  DWORD dwBlockCode;    // that block's model code (its two characters)
  WORD wMediaKind;      // that block's kind of the current medium
};
// Sources of that printer, asked in order: the printer of the current
// document's sheet, then the printer list's current printer. The layers that
// own documents and printers register them; a source answers FALSE when it
// has nothing to say (no current document, no printer list), and with no
// answer at all the helpers use "no printer": a label medium, model "0000".
class CModelSource {
 public:
  virtual ~CModelSource() {}
  virtual BOOL GetCurrentModel(CURRENT_MODEL& model) = 0;
};
enum { MODEL_SOURCE_DOCUMENT = 0, MODEL_SOURCE_PRINTERS = 1, MODEL_SOURCE_COUNT = 2 };
void SetModelSource(int nSource, CModelSource* pSource);
// The answer of the first source that has one; all zero without one.
CURRENT_MODEL GetCurrentModel();
// The answer of one source; FALSE (and all zero) when it has none.
BOOL GetModelFromSource(int nSource, CURRENT_MODEL& model);

CString GetMediaFolderName();
CString GetCurrentModelKey();
CString GetDefaultFolder(int n);
CString GetConfiguredFolder(int n);
CString BuildDefaultFolder(int n);
CString GetModelFolderSetting(int n);
CString GetLinkedProgramFolder(int n);
void SetNamedFolder(int n, LPCSTR pszPath);
void RememberLastFolder(int nGroup, LPCSTR pszPath);
int SetInitialFolder(int nGroup, CString& strPath, OPENFILENAMEA* pOfn);
CString GetSpecialFolder(int nCsidl);
CString GetAppDataFolder(LPCSTR pszFileName, LPCSTR pszSubFolder);
CString GetProgramFilePath(LPCSTR pszName);
CString GetFigureBaseFolder();

// Support link.
CString GetSupportUrl();
CString BuildSupportLink(WORD wModelCode, BOOL bFlag);
CString ExpandSupportUrl(LPCSTR pszText, BOOL bFlag);
