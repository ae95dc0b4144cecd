// Delimited text files as the text engine and the editor read them: the
// engine's format from the registry, records that span lines while a quote
// is open, a record's fields split at the delimiter outside quotes (joined
// by tabs), a record rewritten with every field quoted for the engine's
// delimiter, and the name of a converted copy.
#pragma once

#include "platform/common/DelimitedRecord.h"
#include "platform/framework/include/framework.h"

// The text engine's format ("Format" under the text engine's registry key):
// 0 unrecognised or missing, 1 "CSVDelimited", 2 "TabDelimited", 3 a
// "Delimited(x)" format, whose delimiter x goes to *pchDelimiter.
int ParseJetTextFormat(LPCSTR lpszFormat, char* pchDelimiter);
// Reads it from the key (the text engine's under HKEY_LOCAL_MACHINE unless
// another is given).
int ReadJetTextFormat(char* pchDelimiter, HKEY hRoot = HKEY_LOCAL_MACHINE, LPCSTR lpszKey = NULL);
// The delimiter the engine reads for a format of ParseJetTextFormat.
char EngineDelimiter(int nFormat, char chFormatDelimiter);

// Reads the records of a delimited text file from its start: one line (CR LF
// or LF ends it, not part of it), joined with the next lines after a line
// feed while a quoted field of the record is open, by the text engine's rule
// (platform/common/DelimitedRecord.h) for the delimiter given.
class CTextRecordReader {
 public:
  explicit CTextRecordReader(CFile* pFile, char chDelimiter = ',');
  // FALSE at the end of the file, and at a record whose quoted field the
  // file never closes (BrokenLine tells). File exceptions pass through.
  BOOL Next(CString& strRecord);
  // The line (from 1) on which a record starts that cannot be read whole,
  // or 0.
  int BrokenLine() const { return m_nBrokenLine; }

 private:
  BOOL ReadLine(CString& strLine);
  CFile* m_pFile;
  TDelimitedRecordScan<char> m_scan;
  char m_buf[4096];
  UINT m_nPos = 0, m_nLen = 0;
  BOOL m_bEnd = FALSE;
  int m_nLine = 0, m_nBrokenLine = 0;
};

// A record of the preview: delimiter d outside quotes becomes a tab (tabs of
// the text become blanks when d is not a tab), quotes are dropped. *pnTabs
// gets the number of tabs (fields - 1).
CString PreviewTextRecord(CString strRecord, char chDelimiter, int* pnTabs);
// A record of the converted copy: every field in double quotes, separated
// by the engine's delimiter t (source delimiter s). Doubled and stray
// quotes inside fields are dropped; a delimiter inside quotes is kept.
CString ConvertTextRecord(CString strRecord, char chSource, char chEngine);
// The first "<folder><name><n>.csv" that does not exist, for n = 1, 2, ...:
// name is the file name without its extension, with "!", "'", ".", "[" and
// "]" removed (second bytes of double-byte characters left alone).
CString MakeTempCsvPath(LPCSTR lpszPath);

// Whether every sample converts to the ADO type with the user's default
// locale (without user overrides): numbers, currency, dates, booleans and
// decimals must convert; text types pass untested; other types fail. An
// empty list passes.
BOOL IsColumnConvertible(const CStringArray& samples, int nType);
