#include "editor/clipboard/CsvFile.h"

#include <string.h>

#include "platform/framework/include/afxole.h"

namespace {

// The longest piece of a line the reader takes at once; a longer line is
// read as several lines.
const int kMaxPiece = 4095;

// The text up to its first carriage return or line feed: a field keeps only
// its first line.
CString FirstLine(const CString& str) {
  int n = str.FindOneOf("\r\n");
  return n < 0 ? str : str.Left(n);
}

}  // namespace

CCsvFile::CCsvFile() : m_nColumns(0), m_nRows(0) {}

CCsvFile::~CCsvFile() { m_arrCells.RemoveAll(); }

void CCsvFile::SetSize(int nColumns, int nRows) {
  m_nColumns = nColumns;
  m_nRows = nRows;
  m_arrCells.SetSize(nColumns * nRows);
}

int CCsvFile::CellIndex(int nRow, int nColumn) const {
  int nIndex = nRow * m_nColumns + nColumn;
  if (nRow < 0 || nColumn < 0 || nIndex < 0 || nIndex >= m_arrCells.GetSize()) AfxThrowInvalidArgException();
  return nIndex;
}

void CCsvFile::SetCell(int nRow, int nColumn, const CString& strText) {
  m_arrCells.SetAt(CellIndex(nRow, nColumn), strText);
}

CString CCsvFile::GetCell(int nRow, int nColumn) const { return m_arrCells.GetAt(CellIndex(nRow, nColumn)); }

BOOL CCsvFile::ReadClipboard(COleDataObject* pDataObject) {
  CLIPFORMAT cfCsv = (CLIPFORMAT)::RegisterClipboardFormatA("Csv");
  if (pDataObject == NULL || !pDataObject->IsDataAvailable(cfCsv)) return FALSE;
  m_nRows = 0;
  m_nColumns = 0;
  m_arrCells.RemoveAll();
  HGLOBAL hData = pDataObject->GetGlobalData(cfCsv);
  if (hData == NULL) return FALSE;
  const char* pData = (const char*)::GlobalLock(hData);
  if (pData != NULL) {
    // The text should end with a NUL, but another program may offer a block
    // without one: read no further than the block.
    SIZE_T nSize = ::GlobalSize(hData);
    SIZE_T nLen = 0;
    while (nLen < nSize && pData[nLen] != '\0') ++nLen;
    CString strText(pData, (int)nLen);
    ::GlobalUnlock(hData);
    ReadText(strText);
  }
  ::GlobalFree(hData);
  return TRUE;
}

void CCsvFile::ReadText(LPCSTR pszText) {
  m_nRows = 0;
  m_nColumns = 0;
  m_arrCells.RemoveAll();
  LPCSTR pszCursor = pszText;
  CString strRecord;
  while (ReadRecord(pszCursor, strRecord)) ParseLine(strRecord);
}

BOOL CCsvFile::ReadRecord(LPCSTR& pszCursor, CString& strRecord) {
  strRecord.Empty();
  int nQuotes = 0;
  while (pszCursor != NULL && *pszCursor != '\0') {
    int nPiece = 0;
    while (nPiece < kMaxPiece && pszCursor[nPiece] != '\0') {
      if (pszCursor[nPiece++] == '\n') break;
    }
    for (int i = 0; i < nPiece; ++i) {
      if (pszCursor[i] == '"') ++nQuotes;
    }
    strRecord += CString(pszCursor, nPiece);
    pszCursor += nPiece;
    // An odd count means a quoted field runs on over the line end.
    if (nQuotes % 2 == 0) break;
  }
  return !strRecord.IsEmpty();
}

void CCsvFile::ParseLine(const CString& strRecord) {
  // The terminating comma ends the last field like every other.
  CString strText = strRecord + ",";
  const int nLen = strText.GetLength();
  int nFields = 0;
  int nPos = 0;
  while (nPos < nLen) {
    int nStop = nPos;
    while (nStop < nLen && strText[nStop] != ',' && strText[nStop] != '"') ++nStop;
    if (nStop >= nLen) break;
    if (strText[nStop] == ',') {
      m_arrCells.Add(FirstLine(strText.Mid(nPos, nStop - nPos)));
      ++nFields;
      nPos = nStop + 1;
      continue;
    }
    // A quoted field: the text before the opening quote is dropped, and a
    // doubled quote inside stands for one quote.
    int nStart = nStop + 1;
    int nClose = nStart;
    for (;;) {
      while (nClose < nLen && strText[nClose] != '"') ++nClose;
      if (nClose < nLen - 1 && strText[nClose + 1] == '"') {
        nClose += 2;
        continue;
      }
      break;
    }
    if (nClose >= nLen) break;  // unterminated: the field is not stored
    CString strField = strText.Mid(nStart, nClose - nStart);
    strField.Replace("\"\"", "\"");
    m_arrCells.Add(FirstLine(strField));
    ++nFields;
    int nComma = strText.Find(',', nClose + 1);
    nPos = nComma < 0 ? nLen : nComma + 1;
  }
  if (m_nColumns == 0) m_nColumns = nFields;
  ++m_nRows;
}

BOOL CCsvFile::Save(LPCTSTR lpszPath) {
  CFileException openError;
  if (!Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &openError)) {
    openError.ReportError();
    return FALSE;
  }
  try {
    for (int r = 0; r < m_nRows; ++r) {
      CString strLine;
      for (int c = 0; c < m_nColumns; ++c) {
        CString strCell = GetCell(r, c);
        strCell.Replace("\"", "\"\"");
        strLine += "\"" + strCell + "\"";
        strLine += c + 1 < m_nColumns ? "," : "\n";
      }
      // The text stream writes every line feed as CR LF, so a line break
      // inside a cell ends up as CR LF in the file like the line ends.
      strLine.Replace("\r\n", "\n");
      if (!strLine.IsEmpty()) WriteString(strLine);
    }
    Close();
  } catch (CFileException* e) {
    Abort();
    e->ReportError();
    e->Delete();
    return FALSE;
  }
  return TRUE;
}
