// A small table of text cells read from comma-separated clipboard text and
// written to a comma-separated file. The table object pastes "Csv" data into
// its cells through it and exports its cell texts with it.
#pragma once

#include "platform/framework/include/framework.h"

class COleDataObject;

class CCsvFile : public CStdioFile {
 public:
  CCsvFile();
  virtual ~CCsvFile();

  // Stores the size and resizes the cell list to columns x rows (new cells
  // empty).
  void SetSize(int nColumns, int nRows);
  // Cell (row, column) is list item row x columns + column; an index outside
  // the list throws the framework's invalid-argument exception.
  void SetCell(int nRow, int nColumn, const CString& strText);
  CString GetCell(int nRow, int nColumn) const;

  // Reads the "Csv" data of the object into the table. FALSE when none is
  // offered (the table is left as it was) or the memory cannot be had.
  BOOL ReadClipboard(COleDataObject* pDataObject);
  // Reads NUL-terminated comma-separated text into the table (emptied first).
  void ReadText(LPCSTR pszText);

  // Writes every cell quoted, a row a line, as a new file. A file error is
  // shown with the framework's message and answers FALSE.
  BOOL Save(LPCTSTR lpszPath);

  // Gathers the next record at the cursor into strRecord (line ends kept): a
  // quoted field with a line break carries the record over to the next line.
  // Lines are taken in pieces of at most 4095 bytes. FALSE when nothing is
  // left.
  BOOL ReadRecord(LPCSTR& pszCursor, CString& strRecord);
  // Appends the fields of one record to the cell list and counts the row; the
  // first record fixes the column count.
  void ParseLine(const CString& strRecord);

  // Read directly by the table object. The list is not padded: a ragged row
  // shifts the cells after it.
  CStringArray m_arrCells;
  int m_nColumns;
  int m_nRows;

 private:
  int CellIndex(int nRow, int nColumn) const;
};
