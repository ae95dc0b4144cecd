// Delimited text files: the engine format, record reading and conversion.
#include "editor/database/DBTextRecords.h"

#include <mbctype.h>
#include <string.h>

#include "editor/ui/PathUtil.h"

namespace {

// Turns delimited text into records and prepares it for the grid or for another delimiter. The
// delimiter can come from the text engine's registry setting; CTextRecordReader joins physical
// lines until a record is complete, and PreviewTextRecord or ConvertTextRecord then works on that
// whole record. These two share one quote-tracking scheme: the first gives tab-separated cells
// without quotes, the second puts quotes around the fields. The remaining functions choose an
// unused CSV name and test whether sample texts fit a column type.
const char kTextQuote = '"';

int CountTextQuotes(const CString& s) {
  int n = 0;
  for (int i = 0; i < s.GetLength(); ++i)
    if (s[i] == kTextQuote) ++n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Engine format

int ParseJetTextFormat(LPCSTR lpszFormat, char* pchDelimiter) {
  if (lpszFormat == NULL) return 0;
  if (strcmp(lpszFormat, "CSVDelimited") == 0) return 1;
  if (strcmp(lpszFormat, "TabDelimited") == 0) return 2;
  // Twelve characters are the least: in "Delimited(;)" the delimiter stands at index 10, while
  // "Delimited()" has none and is refused.
  if (strncmp(lpszFormat, "Delimited(", 10) == 0 && strlen(lpszFormat) > 11) {
    if (pchDelimiter != NULL) *pchDelimiter = lpszFormat[10];
    return 3;
  }
  return 0;
}

// Returns the codes of ParseJetTextFormat; a missing key, a value that is not text or one too long
// for the buffer gives 0.
int ReadJetTextFormat(char* pchDelimiter, HKEY hRoot, LPCSTR lpszKey) {
  if (lpszKey == NULL) lpszKey = "SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Text";
  HKEY hKey = NULL;
  if (::RegOpenKeyExA(hRoot, lpszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return 0;
  char szValue[256] = {0};
  DWORD cb = sizeof(szValue) - 1, dwType = 0;
  LONG lResult = ::RegQueryValueExA(hKey, "Format", NULL, &dwType, (LPBYTE)szValue, &cb);
  ::RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) return 0;
  // A registry text may be stored without its terminator; the byte held back from cb guarantees
  // one.
  szValue[sizeof(szValue) - 1] = 0;
  return ParseJetTextFormat(szValue, pchDelimiter);
}

// An unknown format, 0, falls back to the comma just as format 1 does.
char EngineDelimiter(int nFormat, char chFormatDelimiter) {
  if (nFormat == 2) return '\t';
  if (nFormat == 3) return chFormatDelimiter;
  return ',';
}

// ---------------------------------------------------------------------------
// Reading records

CTextRecordReader::CTextRecordReader(CFile* pFile, char chDelimiter) : m_pFile(pFile), m_scan(chDelimiter) {}

BOOL CTextRecordReader::ReadLine(CString& strLine) {
  strLine.Empty();
  BOOL bAny = FALSE;
  for (;;) {
    if (m_nPos >= m_nLen) {
      // A last line without a line feed still counts as a line, but a file ending in a line feed
      // yields no extra empty one.
      if (m_bEnd) return bAny;
      m_nLen = m_pFile->Read(m_buf, sizeof(m_buf));
      m_nPos = 0;
      if (m_nLen == 0) {
        m_bEnd = TRUE;
        return bAny;
      }
    }
    bAny = TRUE;
    // Up to the next line feed; a carriage return before it is dropped.
    UINT nStart = m_nPos;
    while (m_nPos < m_nLen && m_buf[m_nPos] != '\n') ++m_nPos;
    strLine += CString(m_buf + nStart, (int)(m_nPos - nStart));
    if (m_nPos < m_nLen) {
      ++m_nPos;
      // Tested on the collected line, not the buffer, so a carriage return and line feed split
      // between two reads are still handled.
      if (!strLine.IsEmpty() && strLine[strLine.GetLength() - 1] == '\r') strLine.Delete(strLine.GetLength() - 1);
      return TRUE;
    }
  }
}

BOOL CTextRecordReader::Next(CString& strRecord) {
  if (m_nBrokenLine != 0 || !ReadLine(strRecord)) return FALSE;
  const int nStart = ++m_nLine;
  m_scan.Reset();
  CString strLine;
  for (BOOL bEnds = m_scan.TakeLine(strRecord, (size_t)strRecord.GetLength()); !bEnds;) {
    if (!ReadLine(strLine)) {
      m_nBrokenLine = nStart;
      strRecord.Empty();
      return FALSE;
    }
    ++m_nLine;
    bEnds = m_scan.TakeLine(strLine, (size_t)strLine.GetLength());
    strRecord += '\n';
    strRecord += strLine;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Preview and conversion: one pass over the record, rules a to e in order at
// each position, with c and n the characters found there at its start.

CString PreviewTextRecord(CString r, char d, int* pnTabs) {
  // With a comma, a,"b,c",d becomes three cells: the commas outside quotes turn into tabs, the one
  // inside stays, and the quotes go at the end.
  BOOL bInQuotes = FALSE, bPlainField = FALSE;
  for (int i = 0; i < r.GetLength() - 1;) {
    const char c = r[i], n = r[i + 1];
    if (c == d && !bInQuotes)
      r.SetAt(i, '\t');
    else if (d != '\t' && c == '\t')
      r.SetAt(i, ' ');
    // A quote that neither opens a field nor stands before a delimiter is dropped. The index
    // stays, as the next character has moved into its place.
    if (c == kTextQuote && n != d && (bPlainField || bInQuotes)) {
      r.Delete(i);
      continue;
    }
    if (i == 0 && c != d && c != kTextQuote) bPlainField = TRUE;
    if (c == d && n != kTextQuote && !bInQuotes) bPlainField = TRUE;
    if (c == kTextQuote)
      bInQuotes = !bInQuotes;
    else if (n == d && !bInQuotes)
      bPlainField = FALSE;
    ++i;
  }
  // The loop looks at pairs and stops before the last character, so a closing delimiter, which
  // means an empty last cell, is handled here.
  if (!r.IsEmpty() && r[r.GetLength() - 1] == d) r.SetAt(r.GetLength() - 1, '\t');
  int nTabs = 0;
  for (int i = 0; i < r.GetLength(); ++i)
    if (r[i] == '\t') ++nTabs;
  if (pnTabs != NULL) *pnTabs = nTabs;
  r.Remove(kTextQuote);
  return r;
}

CString ConvertTextRecord(CString r, char s, char t) {
  // The loop needs a pair of characters; a shorter record is simply wrapped, so an empty one
  // becomes two quotes.
  if (r.GetLength() < 2) return CString(kTextQuote) + r + CString(kTextQuote);
  BOOL bInQuotes = FALSE, bPlainField = FALSE;
  for (int i = 0; i < r.GetLength() - 1;) {
    const char c = r[i], n = r[i + 1];
    if (c == s && !bInQuotes) r.SetAt(i, t);
    if (c == kTextQuote && n != s && (bPlainField || bInQuotes)) {
      r.Delete(i);
      continue;
    }
    // The index moves along with each inserted quote, so the loop never reads its own quotes and
    // flips bInQuotes by them. From comma to semicolon, a,b grows to "a";"b and gets its last
    // quote after the loop.
    if (i == 0 && c != s && c != kTextQuote) {
      r.Insert(0, kTextQuote);
      bPlainField = TRUE;
      i = 1;
    }
    if (c == s && n != kTextQuote && !bInQuotes) {
      r.Insert(i + 1, kTextQuote);
      ++i;
      bPlainField = TRUE;
    }
    if (c == kTextQuote) {
      bInQuotes = !bInQuotes;
    } else if (n == s && !bInQuotes) {
      r.Insert(i + 1, kTextQuote);
      ++i;
      bPlainField = FALSE;
    }
    ++i;
  }
  if (r[r.GetLength() - 1] == s) r.SetAt(r.GetLength() - 1, t);
  if (r[r.GetLength() - 1] != kTextQuote) r += kTextQuote;
  // Evens out a record that ends in a delimiter: a, is by now "a";" with three quotes, and the
  // fourth completes the empty last field.
  if (CountTextQuotes(r) % 2 != 0) r += kTextQuote;
  return r;
}

CString MakeTempCsvPath(LPCSTR lpszPath) {
  CString strPath = lpszPath;
  CString strFile = GetFileNamePart(strPath);
  CString strFolder = strPath.Left(strPath.GetLength() - strFile.GetLength());
  int nDot = strFile.ReverseFind('.');
  CString strName = nDot >= 0 ? strFile.Left(nDot) : strFile;
  CString strClean;
  for (int i = 0; i < strName.GetLength(); ++i) {
    const unsigned char ch = (unsigned char)strName[i];
    // Both bytes of a double-byte character are copied together, because the second may equal a
    // bracket and would be dropped below.
    if (_ismbblead(ch) && i + 1 < strName.GetLength()) {
      strClean += (char)ch;
      strClean += strName[++i];
      continue;
    }
    if (ch == '!' || ch == '\'' || ch == '.' || ch == '[' || ch == ']') continue;
    strClean += (char)ch;
  }
  // my.list.txt gives mylist1.csv, or mylist2.csv if that exists. The file is not created, so the
  // name is free only until someone takes it.
  for (int n = 1;; ++n) {
    CString strCandidate;
    strCandidate.Format("%s%s%d.csv", (LPCSTR)strFolder, (LPCSTR)strClean, n);
    if (::GetFileAttributesA(strCandidate) == INVALID_FILE_ATTRIBUTES) return strCandidate;
  }
}

// No samples, or a text type, always passes; a type not listed here fails. Otherwise one sample
// that does not convert rejects the column, such as 300 for type 17.
BOOL IsColumnConvertible(const CStringArray& samples, int nType) {
  if (samples.GetSize() == 0) return TRUE;
  VARTYPE vt;
  switch (nType) {
    case 8:
    case 129:
    case 130:
    case 200:
    case 201:
    case 202:
    case 203:
      return TRUE;
    case 2:
      vt = VT_I2;
      break;
    case 3:
      vt = VT_I4;
      break;
    case 4:
      vt = VT_R4;
      break;
    case 5:
      vt = VT_R8;
      break;
    case 6:
      vt = VT_CY;
      break;
    case 7:
    case 133:
    case 134:
    case 135:
      vt = VT_DATE;
      break;
    case 11:
      vt = VT_BOOL;
      break;
    case 14:
    case 131:
      vt = VT_DECIMAL;
      break;
    case 20:
      vt = VT_I8;
      break;
    case 16:
      vt = VT_I1;
      break;
    case 17:
      vt = VT_UI1;
      break;
    case 18:
      vt = VT_UI2;
      break;
    case 19:
      vt = VT_UI4;
      break;
    default:
      return FALSE;
  }
  for (INT_PTR i = 0; i < samples.GetSize(); ++i) {
    const CString& s = samples[i];
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), NULL, 0);
    BSTR b = ::SysAllocStringLen(NULL, (UINT)n);
    if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, s, s.GetLength(), b, n);
    VARIANT src, dst;
    ::VariantInit(&src);
    ::VariantInit(&dst);
    src.vt = VT_BSTR;
    // The variant owns the string from here on, and clearing it frees b.
    src.bstrVal = b;
    HRESULT hr = ::VariantChangeTypeEx(&dst, &src, LOCALE_USER_DEFAULT, VARIANT_NOUSEROVERRIDE, vt);
    ::VariantClear(&src);
    ::VariantClear(&dst);
    if (FAILED(hr)) return FALSE;
  }
  return TRUE;
}
