// The converter of the small database an older label file carries: it
// reads the block (20 named columns, records of texts, layouts that join
// columns and fixed text), writes the records as a CSV file the text engine
// reads, turns every layout into a combined-field expression and hands the
// column names to the merge engine.
#pragma once

#include "editor/database/LbdRecord.h"
#include "platform/framework/include/framework.h"

class CDBMerge;

// One column descriptor of the block as stored: a 16-bit value (negative:
// the column is not used) and the name, ANSI text ending within 22 bytes.
#pragma pack(push, 1)
struct LBD_COLUMN {
  INT16 nUsed;
  char szName[22];
};
#pragma pack(pop)

class CDBLbdToCsv : public CObject {
  DECLARE_SERIAL(CDBLbdToCsv)
 public:
  enum { kColumns = 20, kLayoutSize = 92, kLayoutCells = 44 };

  explicit CDBLbdToCsv(CDBMerge* pMerge = NULL);
  ~CDBLbdToCsv() override;

  // Reads the block at the file's position and writes the CSV file; on a
  // failed read or write message 17690 names the file and the answer is
  // FALSE.
  BOOL Convert(CFile* pFile, LPCSTR lpszCsvPath);
  // Positions the file and reads up to nSize bytes; FALSE only for a file
  // exception (a short read is not detected).
  static BOOL ReadAt(CFile* pFile, ULONGLONG nOffset, void* pBuffer, UINT nSize);
  // Clears 122 bytes and reads a section header of the version's size: 82
  // bytes below version 32, 122 above 48, else 94.
  static BOOL ReadSectionHeader(CFile* pFile, ULONGLONG nOffset, UINT nVersion, BYTE* pBuffer);
  // A column name made fit for a placeholder in brackets.
  static CString CleanColumnName(const CString& strName);

  CDBMerge* m_pMerge;
  CString m_strCsvPath;
  BYTE* m_pLayouts;
  int m_nLayouts;
  CLbdRecord* m_pRecords;
  int m_nRecords;
  CStringArray m_aExpressions;
  LBD_COLUMN m_columns[kColumns];
  CString m_strColumnNames[kColumns];
  CFile* m_pSource;

 protected:
  BOOL ReadBlock();
  BOOL WriteCsv();
  void MakeExpressions();
  void Free();
};
