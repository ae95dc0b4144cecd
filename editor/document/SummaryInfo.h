// The document's summary information: the standard summary property set
// (title, subject, author, ..., revision, edit time, dates and counts) kept
// in the label file's "\005SummaryInformation" stream.
#pragma once

#include "editor/document/PropertySet.h"
#include "platform/framework/include/framework.h"

// Property ids of the summary section.
enum {
  PID_SUMM_CODEPAGE = 1,
  PID_SUMM_TITLE = 2,
  PID_SUMM_SUBJECT = 3,
  PID_SUMM_AUTHOR = 4,
  PID_SUMM_KEYWORDS = 5,
  PID_SUMM_COMMENTS = 6,
  PID_SUMM_TEMPLATE = 7,
  PID_SUMM_LASTAUTHOR = 8,
  PID_SUMM_REVNUMBER = 9,
  PID_SUMM_EDITTIME = 10,
  PID_SUMM_LASTPRINTED = 11,
  PID_SUMM_CREATED = 12,
  PID_SUMM_LASTSAVED = 13,
  PID_SUMM_PAGECOUNT = 14,
  PID_SUMM_WORDCOUNT = 15,
  PID_SUMM_CHARCOUNT = 16,
  PID_SUMM_APPNAME = 18,
};
const DWORD PID_SUMM_EXTRACOUNT = 0x80000002;

// {F29F85E0-4FF9-1068-AB91-08002B27B3D9}
extern const CLSID FMTID_WxSummaryInformation;

class CSummaryInfo {
 public:
  CSummaryInfo();
  virtual ~CSummaryInfo();

  BOOL SetTitle(LPCSTR psz);
  CString GetTitle();
  BOOL SetSubject(LPCSTR psz);
  CString GetSubject();
  BOOL SetAuthor(LPCSTR psz);
  CString GetAuthor();
  BOOL SetKeywords(LPCSTR psz);
  CString GetKeywords();
  BOOL SetComments(LPCSTR psz);
  CString GetComments();
  BOOL SetTemplate(LPCSTR psz);
  CString GetTemplate();
  BOOL SetLastAuthor(LPCSTR psz);
  CString GetLastAuthor();
  BOOL SetAppName(LPCSTR psz);
  CString GetAppName();

  CString GetRevNum();
  BOOL IncrRevNum();

  void StartEditTimeCount();
  BOOL AddCountToEditTime();
  CString GetEditTime();

  BOOL RecordPrintDate();
  BOOL RecordCreateDate();
  BOOL RecordSaveDate();
  CString GetLastPrintDate();
  CString GetCreateDate();
  CString GetLastSaveDate();

  BOOL SetNumPages(ULONG n);
  BOOL SetNumWords(ULONG n);
  BOOL SetNumChars(ULONG n);
  BOOL SetExtraCount(ULONG n);
  CString GetNumPages();
  CString GetNumWords();
  CString GetNumChars();
  CString GetExtraCount();

  BOOL WriteToStorage(LPSTORAGE pStorage);
  BOOL ReadFromStorage(LPSTORAGE pStorage);

  CPropertySet& GetPropertySet() { return m_propSet; }
  CPropertySection* GetSummarySection() { return m_pSection; }
  // Start of the current editing period (not stored).
  FILETIME m_ftEditStart;

  // Name of the summary stream: the character 5 and "SummaryInformation".
  static const WCHAR kStreamName[];

 protected:
  BOOL SetText(DWORD dwPropID, LPCSTR psz);
  CString GetText(DWORD dwPropID);
  BOOL SetNow(DWORD dwPropID);
  CString GetDate(DWORD dwPropID);
  BOOL SetCount(DWORD dwPropID, ULONG n);
  CString GetCount(DWORD dwPropID);

  CPropertySet m_propSet;
  CPropertySection* m_pSection;
};
