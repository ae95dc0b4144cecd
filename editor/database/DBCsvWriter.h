// Comma-separated copies of a linked data source's records. Every writer
// uses one dialect: each field quoted with inner quotes doubled, fields
// separated by ",", lines by CR LF, the header line always ending with one
// and the last record line with none; ANSI text without a byte-order mark;
// values in the formatter's plain form.
#pragma once

#include "platform/framework/include/framework.h"

class CDBDoc;
class CDBMerge;

class CDBCsvWriter {
 public:
  CDBCsvWriter(CDBMerge* pMerge, CDBDoc* pDoc) : m_pMerge(pMerge), m_pDBDoc(pDoc) {}

  // Every field of the record set, then every combined column that the
  // join set defines for the engine's table, for each record of the main
  // set in its order. FALSE (nothing shown) on any failure; a partly
  // written file stays.
  BOOL WriteCsvFromMerge(LPCTSTR lpszPath);
  // As WriteCsvFromMerge; with bHideLastTwo the record set's last two
  // fields (the add-in database's work columns) are left out.
  BOOL WriteCsvFromMergeEx(LPCTSTR lpszPath, BOOL bHideLastTwo);
  // The fields whose indices the list holds, in list order, of every
  // record of the main set.
  BOOL WriteGridCsv(LPCTSTR lpszPath, const CUIntArray& aColumns);

  // One field as the dialect writes it.
  static CString QuoteField(const CString& strText);

 private:
  BOOL WriteFromMerge(LPCTSTR lpszPath, int nHidden);

  CDBMerge* m_pMerge;
  CDBDoc* m_pDBDoc;
};
