/*
 * Writes record sets as quoted comma-separated text by two routes that share the quoting, the
 * value text and a block buffer. The merge route opens the merge cursor and steps it record by
 * record; the grid route walks a clone of the main set. Both gather a line in a string array, join
 * it and pass it to the buffer, which has to be flushed before the file is closed. The engine's
 * own members at the end start the merge route and find a free numbered file name.
 */
#include "editor/database/DBCsvWriter.h"

#include <string>

#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBJoint.h"
#include "editor/database/DBMerge.h"
#include "editor/ui/PathUtil.h"

namespace {

// Clearing in the destructor frees a field's string even when an exception leaves the loop.
// Copying is barred because two owners would clear the same string twice.
struct CCsvVariant {
  VARIANT v;
  CCsvVariant() { ::VariantInit(&v); }
  ~CCsvVariant() { ::VariantClear(&v); }
  CCsvVariant(const CCsvVariant&) = delete;
  CCsvVariant& operator=(const CCsvVariant&) = delete;
};

// One line: the fields quoted and separated by commas.
CString JoinFields(const CStringArray& a) {
  CString s;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) {
    if (i > 0) s += ",";
    s += CDBCsvWriter::QuoteField(a[i]);
  }
  return s;
}

// Output gathered in blocks of about 4 KB before it goes to the file.
class CCsvOut {
 public:
  explicit CCsvOut(CFile& file) : m_file(file) {}
  void Put(const CString& s) {
    m_buf.append((LPCTSTR)s, (size_t)s.GetLength());
    if (m_buf.size() >= 4096) Flush();
  }
  // The destructor does not do this: without a call before Close, a last block under 4096
  // characters would be lost.
  void Flush() {
    if (!m_buf.empty()) m_file.Write(m_buf.data(), (UINT)m_buf.size());
    m_buf.clear();
  }

 private:
  CFile& m_file;
  std::string m_buf;
};

// A value in the plain form; arrays and references give an empty field.
CString PlainText(CDBAccess* pAccess, const VARIANT& v) {
  if (v.vt & (VT_ARRAY | VT_BYREF)) return CString();
  return pAccess->FormatValue(v, 1);
}

// The combined columns of the join item of the engine's path and table.
void CombinedColumns(CDBMerge* pMerge, CStringArray& aExpr) {
  CDBJointItem* pJoin = pMerge->m_joint.FindJointItem(pMerge->GetDatabasePath(), pMerge->GetTableName());
  if (pJoin == NULL) return;
  for (POSITION pos = pJoin->m_columns.GetHeadPosition(); pos != NULL;) {
    CDBJointColumn* p = (CDBJointColumn*)pJoin->m_columns.GetNext(pos);
    // The expression serves twice: the writer puts it in the header line as it stands and
    // substitutes it for each record.
    if (p->m_wKind != DBJOINT_COLUMN) aExpr.Add(p->m_strName);
  }
}

// The engine reads the merge cursor while its range covers every record,
// so that combined columns follow the exported record; the range it had
// comes back afterwards.
class CExportRange {
 public:
  CExportRange(CDBMerge* pMerge, int nCount)
      : m_pMerge(pMerge),
        m_bActive(pMerge->m_bRangeActive),
        m_nMode(pMerge->m_nRangeMode),
        m_nFirst(pMerge->m_nRangeFirst),
        m_nLast(pMerge->m_nRangeLast) {
    pMerge->m_bRangeActive = TRUE;
    pMerge->m_nRangeMode = 3;
    pMerge->m_nRangeFirst = 0;
    // The last index is inclusive: 5 records give 0 to 4, an empty set gives -1.
    pMerge->m_nRangeLast = nCount - 1;
  }
  ~CExportRange() {
    m_pMerge->m_bRangeActive = m_bActive;
    m_pMerge->m_nRangeMode = m_nMode;
    m_pMerge->m_nRangeFirst = m_nFirst;
    m_pMerge->m_nRangeLast = m_nLast;
  }

 private:
  CDBMerge* m_pMerge;
  BOOL m_bActive;
  INT32 m_nMode, m_nFirst, m_nLast;
};

}  // namespace

CString CDBCsvWriter::QuoteField(const CString& strText) {
  CString s = strText;
  // The inner quotes are doubled before the outer pair goes on, so that pair stays single: 3" disk
  // becomes "3"" disk".
  s.Replace("\"", "\"\"");
  return "\"" + s + "\"";
}

BOOL CDBCsvWriter::WriteCsvFromMerge(LPCTSTR lpszPath) { return WriteFromMerge(lpszPath, 0); }

BOOL CDBCsvWriter::WriteCsvFromMergeEx(LPCTSTR lpszPath, BOOL bHideLastTwo) {
  return WriteFromMerge(lpszPath, bHideLastTwo ? 2 : 0);
}

// nHidden fields are cut from the end of the record set's list: 10 fields with 2 hidden leave the
// indices 0 to 7. The combined columns are not affected.
BOOL CDBCsvWriter::WriteFromMerge(LPCTSTR lpszPath, int nHidden) {
  CWaitCursor wait;
  CDBAccess* pAccess = m_pDBDoc != NULL ? m_pDBDoc->m_pAccess : NULL;
  if (pAccess == NULL || m_pMerge == NULL || lpszPath == NULL) return FALSE;
  if (!pAccess->OpenMergeCursor(TRUE)) return FALSE;
  BOOL bOk = FALSE;
  CFile file;
  CFileException fe;
  if (file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite, &fe)) {
    try {
      CCsvOut out(file);
      int nFields = pAccess->GetFieldCount() - nHidden;
      CStringArray aExpr;
      CombinedColumns(m_pMerge, aExpr);
      CStringArray aLine;
      for (int f = 0; f < nFields; ++f) aLine.Add(pAccess->GetFieldName(f));
      aLine.Append(aExpr);
      out.Put(JoinFields(aLine) + "\r\n");
      int nRecords = pAccess->GetRecordCount();
      // The object lives inside the try block, so the engine has its own range back before the
      // merge cursor is closed.
      CExportRange range(m_pMerge, nRecords);
      for (int r = 0; r < nRecords; ++r) {
        aLine.RemoveAll();
        for (int f = 0; f < nFields; ++f) {
          CCsvVariant v;
          // A field that cannot be read still adds an empty entry, which keeps the later columns
          // under their headings.
          aLine.Add(pAccess->GetFieldValue(f, &v.v, TRUE) ? PlainText(pAccess, v.v) : CString());
        }
        // The expressions are substituted before the cursor steps on, as they have to see the same
        // record as the fields above.
        for (INT_PTR e = 0; e < aExpr.GetSize(); ++e) aLine.Add(m_pMerge->SubstituteText(aExpr[e], 1));
        pAccess->MergeCursorNext();
        out.Put(JoinFields(aLine) + (r + 1 < nRecords ? "\r\n" : ""));
      }
      out.Flush();
      file.Close();
      bOk = TRUE;
    } catch (CException* e) {
      // A file error is not shown: the writer answers FALSE.
      e->Delete();
      // Abort closes the file without throwing, which Close could do here.
      file.Abort();
    }
  }
  pAccess->CloseMergeCursor();
  return bOk;
}

BOOL CDBCsvWriter::WriteGridCsv(LPCTSTR lpszPath, const CUIntArray& aColumns) {
  CDBAccess* pAccess = m_pDBDoc != NULL ? m_pDBDoc->m_pAccess : NULL;
  if (pAccess == NULL || !m_pDBDoc->HasRecords() || lpszPath == NULL) return FALSE;
  CWaitCursor wait;
  try {
    // A private read-only clone, so that neither the main set nor the merge
    // cursor moves.
    CWxRecordset clone = pAccess->m_pRecordset.Clone(adLockReadOnly);
    std::wstring filter = pAccess->m_pRecordset.GetFilter();
    // An ADO clone does not take over its source's filter, so filter and sort are set again to
    // give the same records in the same order.
    if (!filter.empty()) clone.SetFilter(filter);
    std::wstring sort = pAccess->m_pRecordset.GetSort();
    if (!sort.empty()) clone.SetSort(sort);
    if (!clone.IsEOF()) clone.MoveFirst();
    CFile file;
    // Creating the file empties an existing one, so this waits until the clone is ready.
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    try {
      CCsvOut out(file);
      CStringArray aLine;
      for (INT_PTR i = 0; i < aColumns.GetSize(); ++i) aLine.Add(pAccess->GetFieldName((int)aColumns[i]));
      out.Put(JoinFields(aLine) + "\r\n");
      while (!clone.IsEOF()) {
        aLine.RemoveAll();
        for (INT_PTR i = 0; i < aColumns.GetSize(); ++i) {
          CCsvVariant v;
          clone.GetValue((long)aColumns[i], &v.v);
          aLine.Add(PlainText(pAccess, v.v));
        }
        clone.MoveNext();
        // The clone has already moved on, so its end tells whether another line follows this one.
        out.Put(JoinFields(aLine) + (clone.IsEOF() ? "" : "\r\n"));
      }
      out.Flush();
      file.Close();
    } catch (CException* e) {
      e->Delete();
      file.Abort();
      clone.Close();
      return FALSE;
    }
    clone.Close();
    return TRUE;
  } catch (const CWxDbError&) {
    return FALSE;
  }
}

// ---------------------------------------------------------------------------
// The engine's side

BOOL CDBMerge::ExportCsv(LPCTSTR lpszPath) {
  if (m_pDBDoc == NULL) return FALSE;
  CDBCsvWriter writer(this, m_pDBDoc);
  return writer.WriteCsvFromMerge(lpszPath);
}

CString CDBMerge::MakeUniqueCsvName(LPCTSTR lpszSourcePath) {
  CString strSource = lpszSourcePath != NULL ? lpszSourcePath : "";
  int nSlash = strSource.ReverseFind('\\');
  CString strName = strSource.Mid(nSlash + 1);
  int nDot = strName.ReverseFind('.');
  CString strBase = nDot >= 0 ? strName.Left(nDot) : CString();
  int nAt = strBase.IsEmpty() ? nSlash + 1 : strSource.Find(strBase);
  CString strFolder = strSource.Left(nAt < 0 ? 0 : nAt);
  // With the base "list" the candidates are list1.csv, list2.csv and so on, until one has no file
  // attributes. The name is only found, not reserved: no file is created here.
  for (int n = 1;; ++n) {
    CString strCandidate;
    strCandidate.Format("%s%s%d.csv", (LPCTSTR)strFolder, (LPCTSTR)strBase, n);
    if (::GetFileAttributesA(strCandidate) == INVALID_FILE_ATTRIBUTES) return strCandidate;
  }
}
