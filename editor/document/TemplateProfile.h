// The template profile: a label's current page written as an INI file
// (".paf") for printers that keep templates in their own memory, with its
// companion files beside it (the composite picture of every object without
// a section of its own, a preview bitmap and a CSV copy of the records).
#pragma once

#include "platform/framework/include/framework.h"

class CWxDoc;
struct PROFILE_WRITE_CONTEXT;

class CTemplateProfileWriter {
 public:
  explicit CTemplateProfileWriter(CWxDoc* pDoc) : m_pDoc(pDoc) {}
  virtual ~CTemplateProfileWriter() {}

  // Replaces the profile at the path (only the creation date of an earlier
  // file survives). nRes is the composite picture's resolution; 0 or less
  // takes the printer's. FALSE when the framework raised an exception; what
  // was written until then stays.
  BOOL WriteTemplateProfile(LPCTSTR lpszPath, int nRes);

  // The section writers: each answers TRUE only when every one of its
  // writes succeeded.
  BOOL WriteProfileSection(LPCTSTR lpszPath, LPCTSTR lpszCreateDate);
  BOOL WriteTemplateSection(LPCTSTR lpszPath);
  BOOL WriteCountsAndFiles(LPCTSTR lpszPath, const PROFILE_WRITE_CONTEXT* pCounts, BOOL bExisted);

  // Failed writes of the last export, summed over the section writers.
  int GetFailedWrites() const { return m_nFailed; }

 private:
  BOOL Put(LPCTSTR lpszPath, LPCTSTR lpszSection, LPCTSTR lpszKey, LPCTSTR lpszValue);
  BOOL WriteDatabaseFile(LPCTSTR lpszPath, BOOL bExisted, CString& strName);
  BOOL WritePreviewFile(LPCTSTR lpszPath, BOOL bExisted, CString& strName);

  CWxDoc* m_pDoc;  // not owned
  int m_nFailed = 0;
};

// Name and text of the maker's notice line in the section "Profile".
extern const char kProfileNoticeKey[];
extern const char kProfileNoticeText[];

// 0x0F10, 0x0115 or 0 by the current sheet's kind and the model code of its
// printer; 0 without a document.
DWORD GetTemplateCapabilityMask(CWxDoc* pDoc);

// The path in the base path's folder named prefix + the base path's file
// title + suffix + "." + extension; unless bKeep, the first free name of
// the series name, name1, name2, ... (the trailing number is counted up).
void MakeSiblingPath(CString& strOut, LPCTSTR lpszBase, LPCTSTR lpszExtension, BOOL bKeep, LPCTSTR lpszPrefix,
                     LPCTSTR lpszSuffix);

// Adds 1 to the decimal number at the end of the text (none counts as 0)
// and puts the sum in its place, formatted with the format ("%d" when
// none). Double-byte characters are stepped over whole.
void IncrementTrailingNumber(CString& strText, LPCTSTR lpszFormat = NULL);

// The time as local time formatted with strftime (at most 127 characters);
// empty when the conversion or formatting fails or without a format.
CString FormatLocalTime(__int64 nTime, LPCTSTR lpszFormat);

// The paper id of the current sheet's medium as the printer's media list
// knows it; 0 for no printer or no medium.
WORD GetSheetPaperId(CWxDoc* pDoc);
