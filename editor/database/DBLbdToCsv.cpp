// The converter of an older label file's database block to CSV.
#include "editor/database/DBLbdToCsv.h"

#include <string.h>

#include "editor/database/DBCsvWriter.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBFieldSet.h"
#include "editor/database/DBMerge.h"
#include "platform/wxres42/resource.h"

IMPLEMENT_SERIAL(CDBLbdToCsv, CObject, 1)

namespace {

// Reads exactly nSize bytes at the file's position.
BOOL ReadExactly(CFile* pFile, void* pBuffer, UINT nSize) {
  // A size of 0 succeeds without touching the file, as for an empty record. A short read at the
  // end of the file counts as failure.
  if (nSize == 0) return TRUE;
  try {
    return pFile->Read(pBuffer, nSize) == nSize;
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
}

// The low byte comes first, whatever the machine's byte order: 0x34 0x12 gives 0x1234.
WORD ReadWord(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

// Text written through a buffer of 4096 bytes.
class CCsvOut {
 public:
  explicit CCsvOut(CFile* pFile) : m_pFile(pFile) {}
  void Put(const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) {
      // A full buffer is written out before the next character is stored, so m_nUsed never passes
      // the buffer's end.
      if (m_nUsed == sizeof(m_buf)) Flush();
      m_buf[m_nUsed++] = s[i];
    }
  }
  // There is no flush on destruction, so the user has to call this after the last Put or the tail
  // of the text is lost.
  void Flush() {
    if (m_nUsed > 0) m_pFile->Write(m_buf, m_nUsed);
    m_nUsed = 0;
  }

 private:
  CFile* m_pFile;
  char m_buf[4096];
  UINT m_nUsed = 0;
};

}  // namespace

CDBLbdToCsv::CDBLbdToCsv(CDBMerge* pMerge)
    : m_pMerge(pMerge), m_pLayouts(NULL), m_nLayouts(0), m_pRecords(NULL), m_nRecords(0), m_pSource(NULL) {
  memset(m_columns, 0, sizeof(m_columns));
}

CDBLbdToCsv::~CDBLbdToCsv() { Free(); }

// Pointers and counts are reset together, so it can be called again, as ReadBlock and the
// destructor do.
void CDBLbdToCsv::Free() {
  delete[] m_pRecords;
  m_pRecords = NULL;
  m_nRecords = 0;
  delete[] m_pLayouts;
  m_pLayouts = NULL;
  m_nLayouts = 0;
}

BOOL CDBLbdToCsv::ReadAt(CFile* pFile, ULONGLONG nOffset, void* pBuffer, UINT nSize) {
  try {
    pFile->Seek((LONGLONG)nOffset, CFile::begin);
    pFile->Read(pBuffer, nSize);
    return TRUE;
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
}

// The buffer must hold 122 bytes for every version. Versions below 32 read 82 bytes, 32 to 48 read
// 94 and later ones 122; clearing it first makes the fields a shorter header lacks read as zero.
BOOL CDBLbdToCsv::ReadSectionHeader(CFile* pFile, ULONGLONG nOffset, UINT nVersion, BYTE* pBuffer) {
  memset(pBuffer, 0, 122);
  const UINT nSize = nVersion < 32 ? 82 : (nVersion > 48 ? 122 : 94);
  return ReadAt(pFile, nOffset, pBuffer, nSize);
}

// Makes a name fit between the brackets of an expression, where a bracket of its own would end the
// reference early: "Price[EUR].1" becomes "Price(EUR)_1".
CString CDBLbdToCsv::CleanColumnName(const CString& strName) {
  CString s;
  for (int i = 0; i < strName.GetLength(); ++i) {
    const unsigned char ch = (unsigned char)strName[i];
    // The second byte of a double-byte character can have the value of a bracket or backquote, so
    // both bytes are copied together without a test.
    if (::IsDBCSLeadByte(ch)) {
      // A lead byte at the very end has no second byte: it is dropped.
      if (i + 1 < strName.GetLength()) {
        s += (char)ch;
        s += strName[++i];
      }
      continue;
    }
    if (ch == '[')
      s += '(';
    else if (ch == ']')
      s += ')';
    else if (ch == '!' || ch == '.' || ch == '`' || ch < 32)
      s += '_';
    else
      s += (char)ch;
  }
  s.TrimLeft();
  return s;
}

// Reads strictly in file order from the current position: 12 header bytes, the column table, 8
// further bytes from version 2 on, the layouts, and then the records, each behind a WORD with its
// length. A failed read leaves what was loaded so far for Free.
BOOL CDBLbdToCsv::ReadBlock() {
  Free();
  BYTE header[12];
  if (!ReadExactly(m_pSource, header, sizeof(header))) return FALSE;
  const WORD nVersion = ReadWord(header + 6);
  const WORD nRecords = ReadWord(header + 8);
  const WORD nLayouts = ReadWord(header + 10);
  if (!ReadExactly(m_pSource, m_columns, sizeof(m_columns))) return FALSE;
  BYTE skip[8];
  if (nVersion >= 2 && !ReadExactly(m_pSource, skip, sizeof(skip))) return FALSE;
  if (nLayouts > 0) {
    m_pLayouts = new BYTE[(size_t)nLayouts * kLayoutSize];
    m_nLayouts = nLayouts;
    if (!ReadExactly(m_pSource, m_pLayouts, (UINT)nLayouts * kLayoutSize)) return FALSE;
  }
  if (nRecords > 0) m_pRecords = new CLbdRecord[nRecords];
  m_nRecords = 0;
  CByteArray buffer;
  buffer.SetSize(4096);
  for (int i = 0; i < nRecords; ++i) {
    BYTE len[2];
    if (!ReadExactly(m_pSource, len, 2)) return FALSE;
    const WORD n = ReadWord(len);
    // The buffer only grows, and a WORD length keeps it at 65535 bytes or less.
    if (n > buffer.GetSize()) buffer.SetSize(n);
    if (!ReadExactly(m_pSource, buffer.GetData(), n)) return FALSE;
    m_pRecords[i].SetData(buffer.GetData(), n);
    // Raised after each record, so the count covers only records that really hold data.
    m_nRecords = i + 1;
  }
  return TRUE;
}

// Turns each layout's cells into an expression. A high byte of 0x71 marks a literal character in
// the low byte; otherwise the low byte is a column number, and 0xFFFF ends the list. With columns
// First and Last, the cells 0x0000, 0x7120, 0x0001 give "[First] [Last]". The column names must
// already be filled in.
void CDBLbdToCsv::MakeExpressions() {
  for (int k = 0; k < m_nLayouts; ++k) {
    const BYTE* pCells = m_pLayouts + (size_t)k * kLayoutSize + 4;
    CString strExpr, strPending;
    for (int c = 0; c < kLayoutCells; ++c) {
      const WORD w = ReadWord(pCells + c * 2);
      if (w == 0xFFFF) break;
      const BYTE lo = (BYTE)(w & 0xFF), hi = (BYTE)(w >> 8);
      if (hi == 0x71) {
        strPending += (char)lo;
        continue;
      }
      strExpr += strPending;
      strPending.Empty();
      // A number beyond the columns adds no reference, but the literal text before it is kept.
      if (lo < kColumns) strExpr += "[" + CleanColumnName(m_strColumnNames[lo]) + "]";
    }
    // Literal text after the last column is still waiting here.
    strExpr += strPending;
    m_aExpressions.Add(strExpr);
    if (m_pMerge != NULL) m_pMerge->m_userFields.Add(strExpr);
  }
}

BOOL CDBLbdToCsv::WriteCsv() {
  CFile out;
  // Creating the file empties an existing one, so this comes after the block has been read.
  if (m_strCsvPath.IsEmpty() || !out.Open(m_strCsvPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  try {
    CCsvOut csv(&out);
    if (m_pMerge != NULL && m_pMerge->GetDBDoc() != NULL) {
      CDBDoc* pDoc = m_pMerge->GetDBDoc();
      CDBFieldSet set;
      set.m_strDatabasePath = pDoc->m_strPath;
      set.m_strTable = pDoc->GetTableNameA();
      set.m_pDBDoc = pDoc;
      m_pMerge->BindFieldSet(set);
    }
    // Every name and value is quoted as the editor's CSV writers do, so
    // that commas, quotes and line breaks stay inside their field.
    // A separator goes before every used column but the first written: an
    // unused column 0 leaves no empty column in front.
    BOOL bFirst = TRUE;
    for (int i = 0; i < kColumns; ++i) {
      if (m_columns[i].nUsed < 0) continue;
      // A name may fill all 22 bytes without a terminator, so its length is limited explicitly.
      m_strColumnNames[i] = CString(m_columns[i].szName, (int)strnlen(m_columns[i].szName, 22));
      if (!bFirst) csv.Put(",");
      bFirst = FALSE;
      csv.Put(CDBCsvWriter::QuoteField(m_strColumnNames[i]));
      if (m_pMerge != NULL) m_pMerge->m_userFields.Add(m_strColumnNames[i]);
    }
    // Has to follow the loop that fills the column names; it also puts the expressions behind the
    // names in the engine's user field list.
    MakeExpressions();
    csv.Put("\r\n");
    for (int r = 0; r < m_nRecords; ++r) {
      bFirst = TRUE;
      for (int j = 0; j < kColumns; ++j) {
        // The same test as for the heading line; if the two differed, values would end up under
        // the wrong names.
        if (m_columns[j].nUsed < 0) continue;
        if (!bFirst) csv.Put(",");
        bFirst = FALSE;
        csv.Put(CDBCsvWriter::QuoteField(m_pRecords[r].GetField(j)));
      }
      csv.Put("\r\n");
    }
    // Flushed and closed inside the try block, so a write error at the very end still gives FALSE.
    csv.Flush();
    out.Close();
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDBLbdToCsv::Convert(CFile* pFile, LPCSTR lpszCsvPath) {
  m_pSource = pFile;
  if (pFile == NULL) return FALSE;
  const CString strSource = pFile->GetFilePath();
  if (strSource.Find('.') >= 0) m_strCsvPath = lpszCsvPath;
  // WriteCsv runs only after a complete read, so an unreadable block leaves an existing CSV file
  // untouched.
  BOOL bOk = ReadBlock() && WriteCsv();
  if (!bOk) {
    CString strFormat, strText;
    strFormat.LoadString(IDS_DB_LBD_UNREADABLE);
    // If the message text cannot be loaded, the box shows just the source path.
    strText.Format(strFormat.IsEmpty() ? "%s" : (LPCSTR)strFormat, (LPCSTR)strSource);
    AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
  }
  return bOk;
}
