// A small table for the tests of the panels and dialogs that show tables
// (header only, as it needs nothing of the table tests' fixture).
#pragma once

#include "editor/objects/table/TableObj.h"

// A table of two columns and one row at (100, 1000)-(2100, 1400), its size
// fixed, its edges laid out and its two cells made.
inline CTableObj* NewTwoCellTable() {
  CTableObj* pTable = new CTableObj(CRect(100, 1000, 2100, 1400));
  pTable->m_bAutoSize = 0;
  pTable->m_nColumns = 2;
  pTable->m_nRows = 1;
  pTable->LayoutEdges(0, 0, 0);
  pTable->FitRectToGrid();
  pTable->RebuildCells();
  return pTable;
}
