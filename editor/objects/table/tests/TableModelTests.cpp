// The table's model: ids, the coverage repair, ownership of contents through
// cloning, merging and undo, the stored form (current, older and nested),
// HTML import from a scripted block, CSV and the query answers.
#include <gtest/gtest.h>

#include <limits.h>

#include <algorithm>

#include "editor/database/DBFieldSet.h"
#include "editor/document/ExportFormat.h"
#include "editor/document/UndoList.h"
#include "editor/document/WxDoc.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/objects/table/tests/TableTestSupport.h"
#include "editor/text/TextObj.h"

namespace {

std::vector<BYTE> FileBytes(CMemFile& file) {
  std::vector<BYTE> v((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(v.data(), (UINT)v.size());
  return v;
}

// The table stored as an archived object and read back the same way.
CTableObj* RoundTrip(CTableObj* pTable) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(pTable);
  }
  std::vector<BYTE> bytes = FileBytes(file);
  CMemFile in(bytes.data(), (UINT)bytes.size());
  CArchive ar(&in, CArchive::load);
  CObject* p = ar.ReadObject(RUNTIME_CLASS(CTableObj));
  return DYNAMIC_DOWNCAST(CTableObj, p);
}

class TableModelTest : public TableTest {
 protected:
  // A 2 x 2 table made as a new table is, with the default line and "Cell"
  // in its first cell; laid out, or as made (its text in a small frame).
  static CTableObj* CellTable(BOOL bLaidOut = TRUE) {
    CTableObj* p = new CTableObj(R(200, 800, 200, 800));
    p->SetGrid(2, 2);
    SetEdges(p, {0, 400, 800}, {0, 200, 400});
    p->FitRectToGrid();
    p->RebuildCells();
    CTextObj* pText = p->FindCell(1, 1, FALSE)->CreateTextObject(FALSE, FALSE);
    if (pText != NULL) pText->SetText("Cell", 0);
    if (bLaidOut) p->Relayout(FALSE);
    return p;
  }
};

TEST_F(TableModelTest, CellIdsAndHandleKinds) {
  CTableObj* p = MakeTable({0, 100, 200, 300}, {0, 100, 200});
  EXPECT_EQ(1028, p->CellIdOf(2, 2));
  EXPECT_EQ(2, p->CellPosOf(1028).x);
  EXPECT_EQ(2, p->CellPosOf(1028).y);
  EXPECT_EQ(0, p->CellPosOf(1023).x) << "no cell position below 1024";
  struct {
    int nId, nKind;
  } cases[] = {{0, TABLEID_NONE},         {1, TABLEID_HANDLE},    {8, TABLEID_HANDLE},    {9, TABLEID_COLUMN_EDGE},
               {12, TABLEID_COLUMN_EDGE}, {13, TABLEID_ROW_EDGE}, {15, TABLEID_ROW_EDGE}, {16, TABLEID_OTHER},
               {1023, TABLEID_OTHER},     {1024, TABLEID_CELL},   {-3, TABLEID_OTHER}};
  for (const auto& c : cases) EXPECT_EQ(c.nKind, p->ClassifyHandle(c.nId)) << "id " << c.nId;
  EXPECT_EQ(15, p->GetHandleCount(1)) << "8 + 4 column edges + 3 row edges";
  EXPECT_TRUE(p->IsInnerColumnEdge(10));
  EXPECT_FALSE(p->IsInnerColumnEdge(12));
  EXPECT_TRUE(p->IsInnerRowEdge(14));
  EXPECT_FALSE(p->IsInnerRowEdge(15));
  EXPECT_EQ(nullptr, p->GetCellAt(1023 + 3 * 2 + 1)) << "an id past the last row names no cell";
  // Grid lines show the resource library's two resize cursors, swapped on a
  // turned table; a cell shows the arrow.
  HINSTANCE hRes = AfxFindResourceHandle(MAKEINTRESOURCE(260), RT_GROUP_CURSOR);
  ASSERT_TRUE(hRes != NULL);
  HCURSOR hColumn = ::LoadCursor(hRes, MAKEINTRESOURCE(260)), hRow = ::LoadCursor(hRes, MAKEINTRESOURCE(261));
  ASSERT_TRUE(hColumn != NULL && hRow != NULL);
  EXPECT_NE(hColumn, hRow);
  EXPECT_EQ(hColumn, p->GetHandleCursor(10));
  EXPECT_EQ(hRow, p->GetHandleCursor(14));
  EXPECT_EQ(::LoadCursor(NULL, IDC_ARROW), p->GetHandleCursor(1028));
  p->m_nAngle = 90;
  EXPECT_EQ(hRow, p->GetHandleCursor(10));
  EXPECT_EQ(hColumn, p->GetHandleCursor(14));
  p->Delete();
}

TEST_F(TableModelTest, RebuildCellsDeletesCoveredCellsAndFillsGaps) {
  // Merging (2, 1) over two columns of a 3 x 1 table deletes cell (3, 1) and
  // its content; splitting it again appends an empty (3, 1).
  CTableObj* p = MakeTable({0, 100, 200, 300}, {0, 100});
  p->FindCell(3, 1, FALSE)->SetContent(new CUndoTestObj(0, 0, 10, 10));
  p->FindCell(2, 1, FALSE)->m_nColumnSpan = 2;
  p->RebuildCells();
  EXPECT_EQ(2, p->GetCellCount());
  EXPECT_TRUE(CUndoTestObj::Live().empty()) << "the covered cell's content is deleted";
  EXPECT_EQ("111", Coverage(p));
  p->FindCell(2, 1, FALSE)->m_nColumnSpan = 1;
  p->RebuildCells();
  ASSERT_EQ(3, p->GetCellCount());
  CTableCell* pNew = (CTableCell*)p->m_cells.GetTail();
  EXPECT_EQ(3, pNew->m_nColumn);
  EXPECT_EQ(nullptr, pNew->m_pContent);

  // Fewer columns drop the cells of the columns that went.
  p->FindCell(3, 1, FALSE)->SetContent(new CUndoTestObj(0, 0, 10, 10));
  p->SetGrid(2, 1);
  p->RebuildCells();
  EXPECT_EQ(2, p->GetCellCount());
  EXPECT_TRUE(CUndoTestObj::Live().empty());
  p->Delete();
}

TEST_F(TableModelTest, RebuildCellsRepairsDamagedCellLists) {
  // Lists a damaged file could hold; afterwards every position has exactly
  // one cell.
  struct Case {
    const char* pszWhat;
    std::vector<std::vector<int>> cells;  // column, row, column span, row span
    int nCells;
  } cases[] = {
      {"a second cell at a taken origin", {{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}}, 6},
      {"origins outside the grid", {{0, 1, 1, 1}, {3, 1, 1, 1}, {1, -4, 1, 1}}, 6},
      // The first cell claims (2..3, 1), the second covers its origin: the
      // first goes, and (3, 1) must not be left without a cell.
      {"a removed cell's claim", {{2, 1, 2, 1}, {1, 1, 2, 1}}, 5},
  };
  for (const Case& c : cases) {
    CTableObj* p = new CTableObj(R(0, 0, 10, 10));
    p->SetGrid(3, 2);
    for (const auto& v : c.cells) {
      CTableCell* pCell = new CTableCell(v[0], v[1], v[2], v[3]);
      pCell->SetTable(p);
      pCell->SetContent(new CUndoTestObj(0, 0, 1, 1));
      p->m_cells.AddTail(pCell);
    }
    p->RebuildCells();
    EXPECT_EQ("111/111", Coverage(p)) << c.pszWhat;
    EXPECT_EQ(c.nCells, p->GetCellCount()) << c.pszWhat;
    p->Delete();
    EXPECT_TRUE(CUndoTestObj::Live().empty()) << c.pszWhat;
  }
}

TEST_F(TableModelTest, LookupsAndRanges) {
  CTableObj* p = MakeTable({0, 100, 200, 300}, {0, 100, 200, 300});
  // (2, 2) spans 2 x 2.
  p->FindCell(2, 2, FALSE)->m_nColumnSpan = 2;
  p->FindCell(2, 2, FALSE)->m_nRowSpan = 2;
  p->RebuildCells();
  CUndoTestObj* pObj = new CUndoTestObj(0, 0, 10, 10);
  p->FindCell(2, 2, FALSE)->SetContent(pObj);
  EXPECT_EQ(p, pObj->m_pOwner);
  EXPECT_EQ(1028, p->GetCellIdAt(pObj));
  EXPECT_EQ(1028, p->NormalizeCellId(p->CellIdOf(3, 3)));
  EXPECT_EQ(pObj, p->GetCellContent(p->CellIdOf(3, 2)));
  EXPECT_EQ(nullptr, p->FindCell(3, 3, FALSE));
  EXPECT_EQ(nullptr, p->FindCell(4, 1, TRUE));
  ExpectRect(R(2, 1, 3, 3), p->CellRangeFromIds(p->CellIdOf(2, 2), p->CellIdOf(2, 1)));
  ExpectRect(R(2, 1, 4, 4), p->ExpandRangeToSpans(p->CellIdOf(2, 2), p->CellIdOf(2, 1)));
  ExpectRect(R(0, 0, 0, 0), p->CellRangeFromIds(1023, 1024));
  EXPECT_EQ(3, p->CountCellsInRange(p->CellIdOf(1, 2), p->CellIdOf(3, 3))) << "(1, 2), (2, 2) and (1, 3)";
  EXPECT_FALSE(p->HasNoContent());

  // Without a selection the document's walk sees every content.
  CWxObjList list;
  EXPECT_EQ(1, p->GetCellObjects(list));
  // A selection of row 1 only sees nothing.
  p->SetSelection((CSelectTable*)1, p->CellIdOf(1, 1), p->CellIdOf(3, 1));
  EXPECT_EQ(0, p->GetCellObjects(list));
  EXPECT_TRUE(list.IsEmpty());
  p->SetSelection((CSelectTable*)1, p->CellIdOf(3, 3), p->CellIdOf(3, 3));
  EXPECT_EQ(p->FindCell(2, 2, FALSE), p->GetSelectedCell());
  EXPECT_EQ(100, p->GetSelectedCellSize().cx);
  p->SetSelection(NULL, 0, 0);
  EXPECT_EQ(nullptr, p->GetSelectedCell());

  EXPECT_TRUE(p->ClearCellOf(pObj));
  EXPECT_TRUE(p->HasNoContent());
  p->Delete();
}

TEST_F(TableModelTest, ContentsAreOwnedThroughCloneMergeAndUndo) {
  CTableObj* p = MakeTable({0, 100, 200}, {0, 100, 200});
  int nTag = 1;
  for (POSITION pos = p->GetFirstCellPosition(); pos != NULL;)
    p->GetNextCell(pos)->SetContent(new CUndoTestObj(0, 0, 10, 10, nTag++));

  // A clone owns clones of every content; deleting it leaves the source.
  CTableObj* pCopy = (CTableObj*)p->Clone();
  EXPECT_EQ(8u, CUndoTestObj::Live().size());
  EXPECT_EQ(pCopy, pCopy->FindCell(2, 2, FALSE)->m_pContent->m_pOwner);
  EXPECT_EQ(4, ((CUndoTestObj*)pCopy->FindCell(2, 2, FALSE)->m_pContent)->m_nTag);
  pCopy->Delete();
  EXPECT_EQ(4u, CUndoTestObj::Live().size());

  // A page with the table; a merge recorded as a whole-table change, then
  // undone and redone.
  CObList page;
  page.AddTail(p);
  CUndoList undo;
  undo.BeginStep(TABLE_UNDO_STEP);
  ASSERT_NE(nullptr, undo.AddAction(&page, p, UNDO_CHANGED));
  RECT all = {1, 1, 3, 3};
  EXPECT_TRUE(p->MergeRange(all));
  EXPECT_EQ(1, p->GetCellCount());
  EXPECT_EQ(1, ((CUndoTestObj*)p->FindCell(1, 1, FALSE)->m_pContent)->m_nTag) << "the top-left content stays";
  EXPECT_EQ(5u, CUndoTestObj::Live().size()) << "4 in the undo copy, 1 in the table";

  EXPECT_EQ(1, undo.Undo(1));
  CTableObj* pBack = (CTableObj*)page.GetHead();
  EXPECT_EQ(4, pBack->GetCellCount());
  EXPECT_EQ(1, undo.Redo(1));
  EXPECT_EQ(1, ((CTableObj*)page.GetHead())->GetCellCount());
  ((CWxObj*)page.RemoveHead())->Delete();
}

TEST_F(TableModelTest, PutObjectStacksABelowIntoAGroup) {
  CTableObj* p = MakeTable({0, 1000}, {0, 1000});
  CTableCell* pCell = p->FindCell(1, 1, FALSE);
  pCell->PutObject(new CUndoTestObj(100, 100, 300, 200, 1));
  pCell->PutObject(new CUndoTestObj(500, 500, 600, 550, 2));
  CGrpObj* pGroup = DYNAMIC_DOWNCAST(CGrpObj, pCell->m_pContent);
  ASSERT_NE(nullptr, pGroup);
  EXPECT_EQ(p, pGroup->m_pOwner);
  CWxObj* pSecond = pGroup->m_children.GetTailObj();
  ExpectRect(R(100, 200, 200, 250), pSecond->m_rect, "stacked below, left edges aligned");
  pCell->PutObject(new CUndoTestObj(0, 0, 10, 10, 3));
  EXPECT_EQ(pGroup, pCell->m_pContent) << "the group is reused";
  EXPECT_EQ(3, pGroup->m_children.GetCount());
  p->Delete();
}

TEST_F(TableModelTest, CurrentArchiveRoundTripsGridCellsFillsAndContents) {
  CTableObj* p = MakeTable({0, 100, 200, 300}, {0, 100, 200}, 5);
  p->m_bAutoSize = 1;
  p->m_bKeepSize = 0;
  p->FindCell(1, 1, FALSE)->m_nColumnSpan = 2;
  p->RebuildCells();
  CRectObj* pRect = new CRectObj(R(20, 20, 60, 60));
  pRect->m_nShape = WXRECT_ELLIPSE;
  p->FindCell(3, 2, FALSE)->SetContent(pRect);
  p->FindCell(3, 1, FALSE)->m_fill = TABLE_CELL_FILL{5, 0x123456, 7};
  // Loading lays the table out; store one that is laid out already, with a
  // span past the last column, which the layout clamps.
  p->Relayout(FALSE);
  p->FindCell(3, 1, FALSE)->m_nColumnSpan = 4;

  CTableObj* pBack = RoundTrip(p);
  ASSERT_NE(nullptr, pBack);
  EXPECT_EQ(3, pBack->m_nColumns);
  EXPECT_EQ(2, pBack->m_nRows);
  EXPECT_EQ(1, pBack->m_bAutoSize);
  EXPECT_EQ(0, pBack->m_bKeepSize);
  EXPECT_EQ(Edges(p->m_columnEdges), Edges(pBack->m_columnEdges));
  EXPECT_EQ(Edges(p->m_rowEdges), Edges(pBack->m_rowEdges));
  ASSERT_EQ(5, pBack->GetCellCount());
  EXPECT_EQ(2, pBack->FindCell(1, 1, FALSE)->m_nColumnSpan);
  EXPECT_EQ(1, pBack->FindCell(3, 1, FALSE)->m_nColumnSpan) << "clamped by the layout";
  CTableCell* pFilled = pBack->FindCell(3, 1, FALSE);
  EXPECT_EQ(5, pFilled->m_fill.nStyle);
  EXPECT_EQ(0x123456, pFilled->m_fill.crColor);
  EXPECT_EQ(7, pFilled->m_fill.nPattern);
  CRectObj* pRectBack = DYNAMIC_DOWNCAST(CRectObj, pBack->FindCell(3, 2, FALSE)->m_pContent);
  ASSERT_NE(nullptr, pRectBack);
  EXPECT_EQ(WXRECT_ELLIPSE, pRectBack->m_nShape);
  EXPECT_EQ(pBack, pRectBack->m_pOwner);
  pBack->Delete();
  p->Delete();
}

// Writes a table's stored record by hand with an older format version: the
// common part, the version, AutoSize (KeepSize only from 100), the counts,
// the edges, the cells (read in the version given) and the reserved DWORD.
std::vector<BYTE> OlderTableRecord(CTableObj* pTemplate, WORD wVersion) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    pTemplate->CWxObj::Serialize(ar);
    ar << wVersion << (WORD)pTemplate->m_bAutoSize;
    if (wVersion >= 100) ar << (WORD)pTemplate->m_bKeepSize;
    ar << (INT32)pTemplate->m_nColumns << (INT32)pTemplate->m_nRows;
    for (CArray<int, int>* pEdges : {&pTemplate->m_columnEdges, &pTemplate->m_rowEdges}) {
      ar.WriteCount(pEdges->GetSize());
      for (INT_PTR i = 0; i < pEdges->GetSize(); ++i) ar << (INT32)(*pEdges)[i];
    }
    ar.WriteCount(pTemplate->GetCellCount());
    {
      CTableArchiveVersion version(ar, wVersion);
      for (POSITION pos = pTemplate->GetFirstCellPosition(); pos != NULL;) ar.WriteObject(pTemplate->GetNextCell(pos));
    }
    ar << (DWORD)0;
  }
  return FileBytes(file);
}

TEST_F(TableModelTest, OlderVersionKeepsConstructorKeepSizeAndZeroFillsButNestedTablesKeepTheirOwn) {
  // Outer table of version 99, two cells with fills that version cannot
  // hold; the first holds a current table whose one cell has a fill.
  CTableObj* pInner = MakeTable({0, 100}, {0, 100});
  pInner->FindCell(1, 1, FALSE)->m_fill = TABLE_CELL_FILL{6, 0xFF, 2};
  CTableObj* pOuter = MakeTable({0, 300, 600}, {0, 300});
  pOuter->FindCell(1, 1, FALSE)->SetContent(pInner);
  for (POSITION pos = pOuter->GetFirstCellPosition(); pos != NULL;)
    pOuter->GetNextCell(pos)->m_fill = TABLE_CELL_FILL{3, 0xAB, 9};
  std::vector<BYTE> bytes = OlderTableRecord(pOuter, 99);

  CTablePanel::GetTablePanel()->m_bKeepSize = 0;
  CTableObj back;
  ASSERT_EQ(0, back.m_bKeepSize) << "from the panel";
  {
    CMemFile in(bytes.data(), (UINT)bytes.size());
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(0, back.m_bKeepSize) << "version 99 stores no KeepSize";
  ASSERT_EQ(2, back.GetCellCount());
  for (POSITION pos = back.GetFirstCellPosition(); pos != NULL;) {
    CTableCell* pCell = back.GetNextCell(pos);
    EXPECT_EQ(0, pCell->m_fill.nStyle) << "column " << pCell->m_nColumn;
    EXPECT_EQ(0, pCell->m_fill.crColor);
  }
  CTableObj* pInnerBack = DYNAMIC_DOWNCAST(CTableObj, back.FindCell(1, 1, FALSE)->m_pContent);
  ASSERT_NE(nullptr, pInnerBack);
  EXPECT_EQ(6, pInnerBack->FindCell(1, 1, FALSE)->m_fill.nStyle) << "the nested table reads its own version";
  EXPECT_EQ(2, pInnerBack->FindCell(1, 1, FALSE)->m_fill.nPattern);
  pOuter->Delete();
}

TEST_F(TableModelTest, DamagedRecordsAreRefused) {
  CTableObj* pGood = MakeTable({0, 100}, {0, 100});
  std::vector<BYTE> good = OlderTableRecord(pGood, 110);
  pGood->Delete();
  // The column count follows the common part, the version, AutoSize and
  // KeepSize; the counts are replaced by impossible ones.
  CTableObj probe;
  std::vector<BYTE> common;
  {
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      probe.CWxObj::Serialize(ar);
    }
    common = FileBytes(f);
  }
  const size_t nCountAt = common.size() + 6;
  struct {
    const char* pszWhat;
    INT32 nColumns;
    size_t nTruncate;
  } cases[] = {{"no columns", 0, 0}, {"too many columns", 101, 0}, {"cut short", 1, good.size() - 5}};
  for (const auto& c : cases) {
    std::vector<BYTE> bytes = good;
    memcpy(&bytes[nCountAt], &c.nColumns, 4);
    if (c.nTruncate != 0) bytes.resize(c.nTruncate);
    CTableObj back;
    int nCause = -1;
    try {
      CMemFile in(bytes.data(), (UINT)bytes.size());
      CArchive ar(&in, CArchive::load);
      back.Serialize(ar);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_NE(-1, nCause) << c.pszWhat;
  }
}

// A cell named twice in one table, or in two tables of one archive (the
// second time as a back-reference): two owners would delete it twice. The
// second name is refused with the archive error.
TEST_F(TableModelTest, CellNamedTwiceIsRefused) {
  for (bool bSameTable : {true, false}) {
    SCOPED_TRACE(bSameTable ? "same table" : "two tables");
    CTableObj* pTemplate = MakeTable({0, 100}, {0, 100});
    CTableCell* pCell = pTemplate->FindCell(1, 1, FALSE);
    ASSERT_NE(nullptr, pCell);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      // Each table by hand: the common part, version 110, AutoSize,
      // KeepSize, one column and one row, the edges, the cells, reserved.
      auto writeTable = [&](int nCells) {
        pTemplate->CWxObj::Serialize(ar);
        ar << (WORD)110 << (WORD)0 << (WORD)0 << (INT32)1 << (INT32)1;
        for (int k = 0; k < 2; ++k) {
          ar.WriteCount(2);
          ar << (INT32)0 << (INT32)100;
        }
        ar.WriteCount(nCells);
        CTableArchiveVersion version(ar, 110);
        for (int i = 0; i < nCells; ++i) ar.WriteObject(pCell);
        ar << (DWORD)0;
      };
      writeTable(bSameTable ? 2 : 1);
      if (!bSameTable) writeTable(1);
    }
    std::vector<BYTE> bytes = FileBytes(file);
    CTableObj first, second;
    int nCause = -1;
    try {
      CMemFile in(bytes.data(), (UINT)bytes.size());
      CArchive ar(&in, CArchive::load);
      first.Serialize(ar);
      if (!bSameTable) second.Serialize(ar);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(CArchiveException::badIndex, nCause);
    EXPECT_EQ(1, first.GetCellCount() + second.GetCellCount()) << "the cell has one owner";
    pTemplate->Delete();
  }
}

// A cell outside the grid is dropped when its table loads, but the archive
// still maps it: a later table naming it again (a back-reference) must find
// it owned and be refused, not reach freed memory. (A freed cell may still
// read as owned; under Wine's heap checks, WINEDEBUG=warn+heap, freed memory
// reads as 0xFEEEFEEE and the load crashes without the kept cell.)
TEST_F(TableModelTest, DroppedCellNamedAgainIsRefused) {
  CTableObj* pTemplate = MakeTable({0, 100}, {0, 100});
  CTableCell outside(3, 3, 1, 1);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Two tables of one column and one row, each naming the same cell at
    // column 3, row 3 (the second time as a back-reference).
    for (int nTable = 0; nTable < 2; ++nTable) {
      pTemplate->CWxObj::Serialize(ar);
      ar << (WORD)110 << (WORD)0 << (WORD)0 << (INT32)1 << (INT32)1;
      for (int k = 0; k < 2; ++k) {
        ar.WriteCount(2);
        ar << (INT32)0 << (INT32)100;
      }
      ar.WriteCount(1);
      CTableArchiveVersion version(ar, 110);
      ar.WriteObject(&outside);
      ar << (DWORD)0;
    }
  }
  pTemplate->Delete();
  std::vector<BYTE> bytes = FileBytes(file);
  CTableObj first, second;
  int nCause = -1;
  try {
    CMemFile in(bytes.data(), (UINT)bytes.size());
    CArchive ar(&in, CArchive::load);
    first.Serialize(ar);
    EXPECT_EQ(1, first.GetCellCount()) << "the outside cell goes, an empty cell fills the grid";
    second.Serialize(ar);
  } catch (CArchiveException* e) {
    nCause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(CArchiveException::badIndex, nCause);
  EXPECT_EQ(0, second.GetCellCount());
}

// The block of the HTML reader as a test scripts it.
class CScriptedBlock : public CHtmlTableBlock {
 public:
  CScriptedBlock(int nKind, int nColumns, int nRows, int nBorder, int nItems)
      : m_nKind(nKind), m_nColumns(nColumns), m_nRows(nRows), m_nBorder(nBorder), m_nItems(nItems) {}
  int GetKind() override { return m_nKind; }
  int GetColumnCount() override { return m_nColumns; }
  int GetRowCount() override { return m_nRows; }
  int GetBorderWidth() override { return m_nBorder; }
  int GetItemCount() override { return m_nItems; }
  int m_nKind, m_nColumns, m_nRows, m_nBorder, m_nItems;
};

TEST_F(TableModelTest, HtmlImportBuildsTheGridAndShrinksToTheGivenWidth) {
  struct {
    CScriptedBlock block;
    int nPenStyle, nPenWidth, nColumns, nRows;
  } cases[] = {
      {CScriptedBlock(2, 2, 3, 3, 0), PS_INSIDEFRAME, 8, 2, 3},    // MulDiv(3, 10, 4) = 7.5 -> 8
      {CScriptedBlock(2, 1, 1, 40, 0), PS_INSIDEFRAME, 60, 1, 1},  // the border counts up to 24
      {CScriptedBlock(2, 2, 2, 0, 0), PS_NULL, 0, 2, 2},
      {CScriptedBlock(5, 7, 7, 3, 4), PS_NULL, 0, 1, 4},  // a list: one column, a row per item
  };
  for (auto& c : cases) {
    CTableObj* p = new CTableObj;
    p->InitFromHtmlTable(&c.block);
    EXPECT_EQ(c.nPenStyle, (int)p->m_logpen.lopnStyle);
    EXPECT_EQ(c.nPenWidth, (int)p->m_logpen.lopnWidth.x);
    EXPECT_EQ(c.nColumns, p->m_nColumns);
    EXPECT_EQ(c.nRows, p->m_nRows);
    EXPECT_EQ(1, p->m_bAutoSize);
    EXPECT_EQ(0, p->m_bKeepSize);
    p->Delete();
  }

  // The reader's cells and contents; the second object of a cell stacks.
  CScriptedBlock block(2, 2, 1, 1, 0);
  CTableObj* p = new CTableObj;
  p->InitFromHtmlTable(&block);
  p->AddCell(1, 1)->PutObject(new CUndoTestObj(0, 0, 400, 100, 1));
  p->AddCell(2, 1)->PutObject(new CUndoTestObj(0, 0, 300, 100, 2));
  EXPECT_EQ(nullptr, p->AddCell(3, 1)) << "outside the grid";
  p->FinishHtmlImport(&block, 100000, 5000);
  RECT rc = p->GetNormalizedRect();
  const int m0 = p->GetContentMargin(0);
  EXPECT_EQ(400 + 2 * m0 + 1, p->m_columnEdges[1]) << "columns follow the contents exactly";
  EXPECT_EQ(2, p->GetCellCount());
  p->Delete();

  // Narrower than the table: it is resized to the width.
  p = new CTableObj;
  p->InitFromHtmlTable(&block);
  p->AddCell(1, 1)->PutObject(new CUndoTestObj(0, 0, 400, 100, 1));
  p->AddCell(2, 1)->PutObject(new CUndoTestObj(0, 0, 300, 100, 2));
  p->FinishHtmlImport(&block, 600, 300);
  rc = p->GetNormalizedRect();
  EXPECT_LE(rc.right - rc.left, 600 + 2 * p->GetHalfLine() + 2);
  p->Delete();
}

TEST_F(TableModelTest, QueryAnswers) {
  CTableObj* p = MakeTable({0, 100, 200}, {0, 100});
  EXPECT_EQ(65, p->QueryInfo(22, 0, NULL));
  EXPECT_EQ(4, p->QueryInfo(30, 0, NULL));
  EXPECT_EQ(1, p->QueryInfo(24, 0, NULL));
  EXPECT_EQ(1, p->QueryInfo(16, 1, NULL)) << "no line and no content: nothing visible";
  p->m_bMerged = 1;
  EXPECT_EQ(4, p->QueryInfo(23, 0, NULL));
  CUndoTestObj* pObj = new CUndoTestObj(0, 0, 10, 10);
  p->FindCell(2, 1, FALSE)->SetContent(pObj);
  EXPECT_EQ(0, p->QueryInfo(23, 0, NULL));
  EXPECT_EQ(0, p->QueryInfo(16, 1, NULL)) << "the content is visible";

  CWxObj* pFound = NULL;
  EXPECT_NE(0, p->QueryInfo(20, MAKELPARAM(1, p->CellIdOf(2, 1)), &pFound));
  EXPECT_EQ(pObj, pFound);
  EXPECT_EQ(0, p->QueryInfo(20, MAKELPARAM(1, p->CellIdOf(1, 1)), &pFound));
  EXPECT_NE(0, p->QueryInfo(20, MAKELPARAM(2, 1024), NULL));
  EXPECT_EQ(0, p->QueryInfo(20, MAKELPARAM(2, 12), NULL));
  POINT ptIn = {150, 50}, ptOut = {500, 50};
  EXPECT_EQ(1, p->QueryInfo(19, (LPARAM)&ptIn, NULL));
  EXPECT_EQ(0, p->QueryInfo(19, (LPARAM)&ptOut, NULL));
  p->Delete();

  CTableObj* pLined = MakeTable({0, 100}, {0, 100}, 5);
  EXPECT_EQ(0, pLined->QueryInfo(16, 1, NULL)) << "a table with a line is visible";
  pLined->Delete();
}

TEST_F(TableModelTest, ContentsArePlacedDroppedAndTakenOut) {
  CTableObj* p = MakeTable({0, 500, 1000}, {0, 500}, 5);
  CUndoTestObj* pOriginal = new CUndoTestObj(0, 0, 100, 100, 7);
  // Without a selected cell nothing is placed.
  EXPECT_FALSE(p->PlaceInSelectedCell(pOriginal, NULL, TRUE));
  p->SetSelection((CSelectTable*)1, p->CellIdOf(1, 1), p->CellIdOf(1, 1));
  EXPECT_TRUE(p->PlaceInSelectedCell(pOriginal, NULL, TRUE));
  CWxObj* pPlaced = p->GetCellContent(1024);
  ASSERT_NE(nullptr, pPlaced);
  EXPECT_NE(pOriginal, pPlaced) << "a copy";
  EXPECT_EQ(p, pPlaced->m_pOwner);
  // Placing again replaces (and deletes) the content.
  EXPECT_TRUE(p->PlaceInSelectedCell(pOriginal, NULL, TRUE));
  EXPECT_EQ(2u, CUndoTestObj::Live().size()) << "the original and one copy: the first copy was deleted";

  // Dropping needs an empty cell at the point.
  POINT ptFull = {250, 250}, ptEmpty = {750, 250};
  EXPECT_FALSE(p->CanDropAt(ptFull, NULL));
  EXPECT_TRUE(p->CanDropAt(ptEmpty, NULL));
  EXPECT_FALSE(p->DropObjectIntoCell(ptFull, NULL, pOriginal, TRUE));
  EXPECT_TRUE(p->DropObjectIntoCell(ptEmpty, NULL, pOriginal, FALSE));
  EXPECT_EQ(pOriginal, p->GetCellContent(1025)) << "moved, not copied";

  // Taking out: with Ctrl a copy and the cell keeps its content; without, a
  // move.
  CWxObj* pCopy = p->TakeOutCellContent(1025, 1);
  ASSERT_NE(nullptr, pCopy);
  EXPECT_EQ(nullptr, pCopy->m_pOwner);
  EXPECT_EQ(pOriginal, p->GetCellContent(1025));
  pCopy->Delete();
  CWxObj* pMoved = p->TakeOutCellContent(1025, 0);
  ASSERT_NE(nullptr, pMoved);
  EXPECT_EQ(nullptr, p->GetCellContent(1025));
  EXPECT_EQ(nullptr, p->TakeOutCellContent(1025, 0)) << "an empty cell gives nothing";
  EXPECT_EQ(nullptr, p->TakeOutCellContent(5000, 0)) << "nor a position outside";
  pMoved->Delete();
  p->SetSelection(NULL, 0, 0);
  p->Delete();
}

TEST_F(TableModelTest, TextsAreMadeOnlyInEmptyCells) {
  CTableObj* p = MakeTable({0, 2000, 4000}, {0, 1000}, 5);
  CTableCell* pCell = p->FindCell(1, 1, FALSE);
  CTextObj* pText = pCell->CreateTextObject(FALSE, FALSE);
  ASSERT_NE(nullptr, pText);
  EXPECT_EQ(p, pText->m_pOwner);
  RECT S = p->GetCellRect(pCell, 0), rc = pText->GetNormalizedRect();
  EXPECT_EQ(S.left, rc.left) << "an insertion frame at the cell's top-left";
  EXPECT_EQ(S.top, rc.top);
  EXPECT_LE(rc.bottom - rc.top, S.bottom - S.top);
  EXPECT_EQ(nullptr, pCell->CreateTextObject(FALSE, FALSE)) << "the cell has a content";
  EXPECT_EQ(pText, pCell->GetTextObject(TRUE));
  pCell->SetContent(new CUndoTestObj(0, 0, 10, 10));
  EXPECT_EQ(nullptr, pCell->GetTextObject(TRUE)) << "another kind of content";
  // The text tool's way in: the text of the cell at a point, made on request.
  POINT pt = {3000, 500};
  EXPECT_EQ(nullptr, p->GetTextObjectAt(pt, FALSE, FALSE, FALSE));
  CTextObj* pMade = p->GetTextObjectAt(pt, TRUE, FALSE, FALSE);
  ASSERT_NE(nullptr, pMade);
  EXPECT_EQ(pMade, p->GetCellContent(1025));
  p->Delete();
}

TEST_F(TableModelTest, DocumentAndFieldsReachTheContents) {
  CTableObj* p = MakeTable({0, 500, 1000}, {0, 500});
  CUndoTestObj* pBound = new CUndoTestObj(0, 0, 10, 10, 1);
  CUndoTestObj* pPlain = new CUndoTestObj(0, 0, 10, 10, 2);
  CDBFieldItem item;
  pBound->m_pField = &item;
  p->FindCell(1, 1, FALSE)->SetContent(pBound);
  p->FindCell(2, 1, FALSE)->SetContent(pPlain);
  EXPECT_NE(0, p->QueryInfo(15, 0, NULL)) << "a bound content makes the table bound";
  CWxDoc* pDoc = new CWxDoc;
  p->SetDocument(pDoc);
  EXPECT_EQ(pDoc, pBound->m_pDocument);
  EXPECT_EQ(pDoc, pPlain->m_pDocument);
  p->SetDocument(NULL);
  delete pDoc;
  // A field the merge engine no longer knows is unbound.
  p->MergeField(NULL, FALSE);
  EXPECT_EQ(nullptr, pBound->m_pField);
  EXPECT_EQ(0, p->QueryInfo(15, 0, NULL));
  // Binding goes only to bound contents.
  EXPECT_FALSE(p->SetField(&item, 0));
  EXPECT_EQ(nullptr, pPlain->m_pField);
  p->Delete();
}

TEST_F(TableModelTest, StoredClassesAreCreatableByName) {
  for (const char* pszName : {"CTableObj", "CTableCell", "CTablePanel"}) {
    CRuntimeClass* pClass = CRuntimeClass::FromName(pszName);
    ASSERT_NE(nullptr, pClass) << pszName;
    EXPECT_EQ(0u, pClass->m_wSchema) << pszName;
    CObject* pObject = CRuntimeClass::CreateObject(pszName);
    ASSERT_NE(nullptr, pObject) << pszName;
    delete pObject;
  }
}

TEST_F(TableModelTest, TemplateProfileGetsASectionPerVisibleText) {
  CTableObj* p = MakeTable({0, 600, 1200}, {0, 300, 600});
  const char* texts[] = {"A", "", "B", ""};
  int n = 0;
  for (POSITION pos = p->GetFirstCellPosition(); pos != NULL; ++n) {
    CTableCell* pCell = p->GetNextCell(pos);
    if (n == 3) continue;  // an empty cell
    CTextObj* pText = pCell->CreateTextObject(FALSE, TRUE);
    ASSERT_NE(nullptr, pText);
    if (*texts[n]) pText->SetText(texts[n], 0);
  }
  std::string path = OutFolder() + "\\profile.ini";
  ::DeleteFileA(path.c_str());
  PROFILE_WRITE_CONTEXT ctx = {3, 0, 0, 0, 0, 0};
  EXPECT_FALSE(p->WriteProfile(FALSE, path.c_str(), "", &ctx)) << "mode 0 writes nothing";
  EXPECT_TRUE(p->WriteProfile(TRUE, path.c_str(), "", &ctx));
  EXPECT_EQ(5, ctx.nTextCount) << "two visible texts, numbered on from the shared counter";
  char sz[64];
  EXPECT_GT(::GetPrivateProfileStringA("Text4", "Rect", "", sz, sizeof(sz), path.c_str()), 0u);
  EXPECT_GT(::GetPrivateProfileStringA("Text5", "Rect", "", sz, sizeof(sz), path.c_str()), 0u);
  EXPECT_EQ(0u, ::GetPrivateProfileStringA("Text6", "Rect", "", sz, sizeof(sz), path.c_str()));
  p->Delete();
}

TEST_F(TableModelTest, NewTableTakesThePanelDefaults) {
  CTableObj* p = new CTableObj;
  EXPECT_EQ(2, p->m_nColumns);
  EXPECT_EQ(2, p->m_nRows);
  EXPECT_EQ(0, p->m_bAutoSize);
  EXPECT_EQ(1, p->m_bKeepSize);
  EXPECT_FALSE(p->HasGrid()) << "the grid comes with the first layout";
  EXPECT_EQ(PS_INSIDEFRAME, (int)p->m_logpen.lopnStyle);
  // A pasted block gives a new table its size, which becomes the default.
  CStringArray fields;
  for (const char* s : {"a", "b", "c", "d", "", "f"}) fields.Add(s);
  EXPECT_TRUE(p->PasteCsvBlock(fields, 3, 2));
  EXPECT_EQ(3, p->m_nColumns);
  EXPECT_EQ(2, p->m_nRows);
  EXPECT_EQ(3, CTablePanel::GetTablePanel()->m_nNumClm);
  RECT rc = p->GetNormalizedRect();
  EXPECT_GE(rc.right - rc.left, 1440);
  CString s;
  ASSERT_NE(nullptr, p->FindCell(3, 1, FALSE)->m_pContent);
  p->FindCell(3, 1, FALSE)->m_pContent->GetText(s);
  EXPECT_STREQ("c", s);
  EXPECT_EQ(nullptr, p->FindCell(2, 2, FALSE)->m_pContent) << "an empty field leaves the cell empty";
  p->Delete();
}

TEST_F(TableModelTest, CsvBlocksFillTheOverlapAndAreCappedAt100) {
  // A 3 x 2 block at (2, 1) of a 3 x 3 table fills (2..3, 1..2) only.
  CWxDoc* pDoc = new CWxDoc;
  CTableObj* p = MakeTable({0, 300, 600, 900}, {0, 300, 600, 900});
  p->m_pDocument = pDoc;
  p->FindCell(1, 1, FALSE)->SetContent(new CUndoTestObj(0, 0, 10, 10, 11));
  p->FindCell(3, 3, FALSE)->SetContent(new CUndoTestObj(0, 0, 10, 10, 33));
  p->SetSelection((CSelectTable*)1, p->CellIdOf(2, 1), p->CellIdOf(2, 1));
  CStringArray fields;
  for (const char* s : {"p", "q", "r", "s", "t", "u"}) fields.Add(s);
  EXPECT_TRUE(p->PasteCsvBlock(fields, 3, 2));
  auto text = [p](int c, int r) {
    CString s;
    CWxObj* pObj = p->FindCell(c, r, FALSE)->m_pContent;
    if (pObj != NULL && pObj->IsKindOf(RUNTIME_CLASS(CTextObj))) pObj->GetText(s);
    return std::string(s);
  };
  EXPECT_EQ("p", text(2, 1));
  EXPECT_EQ("q", text(3, 1));
  EXPECT_EQ("s", text(2, 2));
  EXPECT_EQ("t", text(3, 2));
  EXPECT_EQ(2u, CUndoTestObj::Live().size()) << "cells outside the block are untouched";
  p->SetSelection(NULL, 0, 0);
  p->SetDocument(NULL);
  p->Delete();
  delete pDoc;

  // A block of 150 x 2 makes a new table of 100 columns.
  CTableObj* pNew = new CTableObj;
  CStringArray wide;
  for (int i = 0; i < 300; ++i) wide.Add(i % 2 ? "" : "x");
  EXPECT_TRUE(pNew->PasteCsvBlock(wide, 150, 2));
  EXPECT_EQ(100, pNew->m_nColumns);
  EXPECT_EQ(200, pNew->GetCellCount());
  pNew->Delete();
}

TEST_F(TableModelTest, ExportCsvWritesEveryTextCellQuoted) {
  CTableObj* p = MakeTable({0, 300, 600, 900}, {0, 300, 600});
  const char* texts[][3] = {{"Name", "Say \"hi\"", ""}, {"a,b", "", "last"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      if (*texts[r][c]) {
        CTextObj* pText = p->FindCell(c + 1, r + 1, FALSE)->CreateTextObject(FALSE, TRUE);
        ASSERT_NE(nullptr, pText);
        pText->SetText(texts[r][c], 0);
      }
  // A non-text content exports as an empty field.
  p->FindCell(2, 2, FALSE)->SetContent(new CUndoTestObj(0, 0, 10, 10));
  std::string path = OutFolder() + "\\export.csv";
  ::DeleteFileA(path.c_str());
  ASSERT_TRUE(p->ExportCsv(path.c_str()));
  CFile f;
  ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
  std::string s((size_t)f.GetLength(), '\0');
  f.Read(&s[0], (UINT)s.size());
  EXPECT_EQ("\"Name\",\"Say \"\"hi\"\"\",\"\"\r\n\"a,b\",\"\",\"last\"\r\n", s);

  // The document's CSV export of a table is the table's own.
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  std::string docPath = OutFolder() + "\\doc_export.csv";
  ::DeleteFileA(docPath.c_str());
  EXPECT_TRUE(pDoc->ExportFormatToFile(EXPORT_CSV, docPath.c_str(), NULL, 0, p));
  CFile g;
  ASSERT_TRUE(g.Open(docPath.c_str(), CFile::modeRead));
  std::string t((size_t)g.GetLength(), '\0');
  g.Read(&t[0], (UINT)t.size());
  g.Close();
  EXPECT_EQ(s, t);
  delete pDoc;
  p->Delete();
}

// A label with a table saved through the document; the file stays for the
// outside reader (check_table_files.py), which finds format version 110 and
// the cell records.
TEST_F(TableModelTest, LabelWithTableIsSavedForTheOutsideReader) {
  std::string path = OutFolder() + "\\table.lbl";
  CWxDoc* pDoc = new CWxDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  CTableObj* p = MakeTable({0, 300, 600, 900}, {0, 200, 400}, 0, 100, 100);
  p->FindCell(1, 1, FALSE)->m_nColumnSpan = 2;
  p->RebuildCells();
  p->FindCell(3, 2, FALSE)->m_fill = TABLE_CELL_FILL{5, 0x0000FF, 3};
  pDoc->AddObject(p, FALSE, NULL);
  ASSERT_TRUE(pDoc->OnSaveDocument(path.c_str()));
  delete pDoc;

  CWxDoc* pLoaded = new CWxDoc;
  ASSERT_TRUE(pLoaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(1, pLoaded->GetObjectList()->GetCount());
  CTableObj* pBack = DYNAMIC_DOWNCAST(CTableObj, pLoaded->GetObjectList()->GetHeadObj());
  ASSERT_NE(nullptr, pBack);
  EXPECT_EQ(5, pBack->GetCellCount());
  EXPECT_EQ((std::vector<int>{0, 300, 600, 900}), Edges(pBack->m_columnEdges));
  delete pLoaded;
}

// A table with "Cell" in its first cell, stored sound and damaged three
// ways: its cell text read at a tiny size in a frame far narrower than its
// cell, at an angle out of range; its column count raised to 34 over the
// three stored column edges, with its first cell spanning 17 of them (the
// missing edges are read as 0, so the first fit sees cells of no width); or
// its cell text in the unfitted frame mode with a keep-aspect flag of 0x72
// (the table's fit turns it into a shrinking text whose mode comes from that
// flag). And a sound table stored before any layout, as the seeds of the
// reader tests are (its text in the small frame it was made with), with its
// cell text in the mode that stretches the text to its frame without keeping
// its aspect: the load stretches the run from that small frame to the whole
// cell, and one layout's steps stopped short of it, so the next load
// stretched the run further. The same table with that text written down
// (letters stacked upright): its width was scaled by the ratio of the
// column's length and changed on every load, to hundreds of millions. The
// load fits the texts to their cells and the grid to the texts, and its
// first save must be what every later load and save reproduces.
TEST_F(TableModelTest, TableIsStoredAsItsNextLoadReadsIt) {
  auto Stored = [](CTableObj* pTable) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteObject(pTable);
    }
    return FileBytes(file);
  };
  auto Loaded = [](const std::vector<BYTE>& bytes) {
    CMemFile in((BYTE*)bytes.data(), (UINT)bytes.size());
    CArchive ar(&in, CArchive::load);
    return DYNAMIC_DOWNCAST(CTableObj, ar.ReadObject(RUNTIME_CLASS(CTableObj)));
  };
  enum { kSound, kDamagedText, kDamagedGrid, kDamagedAspect, kStretched, kStretchedDown };
  for (int nCase : {kSound, kDamagedText, kDamagedGrid, kDamagedAspect, kStretched, kStretchedDown}) {
    CTableObj* p = CellTable(nCase != kStretched && nCase != kStretchedDown);
    CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, p->FindCell(1, 1, FALSE)->m_pContent);
    ASSERT_NE(nullptr, pText);
    if (nCase == kDamagedText) {
      FONT_FORMAT ff = pText->GetPiece(0)->m_Format;
      ff.SetSize(10);
      pText->GetPiece(0)->SetFontFormat(ff);
      pText->m_rect = R(217, 817, 242, 871);
      // An angle no writing direction has: the text wraps along its
      // frame's height, which the table's fit then widens.
      pText->m_nAngle = 16384;
    }
    if (nCase == kDamagedAspect) {
      pText->SetFrameMode(0);
      pText->m_Options.m_bFontAspect = 0x72;
    }
    if (nCase == kStretched || nCase == kStretchedDown) pText->SetFrameMode(4);
    if (nCase == kStretchedDown) pText->m_bVertical = TRUE;
    std::vector<BYTE> saved = Stored(p);
    p->Delete();
    if (nCase == kDamagedGrid) {
      // Version 110, no automatic size, keep size, 2 columns, 2 rows.
      const BYTE head[] = {110, 0, 0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 0, 0};
      auto it = std::search(saved.begin(), saved.end(), std::begin(head), std::end(head));
      ASSERT_NE(saved.end(), it);
      it[6] = 34;
      // The first cell's record follows its class name: column, row, then
      // its column span.
      const char cell[] = "CTableCell";
      auto ic = std::search(saved.begin(), saved.end(), cell, cell + 10);
      ASSERT_NE(saved.end(), ic);
      ASSERT_EQ(1, ic[10 + 8]);
      ic[10 + 8] = 17;
    }
    // Three loads: the first settles a damaged table, the next two must
    // read back and store the same.
    std::vector<std::vector<BYTE>> saves;
    for (int nLoad = 0; nLoad < 3; ++nLoad) {
      CTableObj* pBack = Loaded(saves.empty() ? saved : saves.back());
      ASSERT_NE(nullptr, pBack) << nCase << " load " << nLoad;
      CTextObj* pBackText = DYNAMIC_DOWNCAST(CTextObj, pBack->FindCell(1, 1, FALSE)->m_pContent);
      ASSERT_NE(nullptr, pBackText);
      EXPECT_EQ(pBackText->GetPiece(pBackText->GetPieceCount() - 1)->m_Format.nPointSize,
                pBackText->m_fmtFont.nPointSize)
          << "the text's own format is its last run's";
      if (nCase == kStretchedDown) {
        // Stretched to the cell, in widths a font is made with.
        RECT rcInner;
        pBackText->GetInnerFrame(rcInner);
        EXPECT_NEAR(rcInner.right - rcInner.left, pBackText->m_rcText.right - pBackText->m_rcText.left, 12);
        EXPECT_NEAR(rcInner.bottom - rcInner.top, pBackText->m_rcText.bottom - pBackText->m_rcText.top, 12);
        for (int i = 0; i < pBackText->GetPieceCount(); ++i)
          EXPECT_LE(pBackText->GetPiece(i)->m_Format.lf.lfWidth, SHRT_MAX) << "load " << nLoad;
      }
      if (nCase == kDamagedGrid) {
        EXPECT_EQ(34, pBack->m_nColumns);
        EXPECT_EQ(17, pBack->FindCell(1, 1, FALSE)->m_nColumnSpan);
        // The text is fitted to the cell the grid ended with.
        RECT rcText = pBackText->GetNormalizedRect(), rcCell = pBack->GetCellRect(pBack->FindCell(1, 1, FALSE), 0);
        EXPECT_EQ(rcCell.right, rcText.right) << "load " << nLoad;
      }
      saves.push_back(Stored(pBack));
      pBack->Delete();
    }
    if (nCase == kSound) {
      EXPECT_EQ(saved, saves[0]) << "a sound table is stored as it was read";
    }
    EXPECT_EQ(saves[0], saves[1]) << nCase;
    EXPECT_EQ(saves[1], saves[2]) << nCase;
  }
}

// A page's object list holding a table with "Cell" in its first cell, and
// the same list with one stored value raised near a billion: a row edge or
// the table's line width. Each lays the table out beyond the coordinates a
// stored object may have, so its save could never be read back: the load
// refuses it as it refuses such a stored rectangle, and the sound list
// loads.
TEST_F(TableModelTest, TableLaidOutBeyondStoredCoordinatesIsRefused) {
  CTableObj* p = CellTable();
  CWxObjList list;
  list.AddTail(p);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  const std::vector<BYTE> saved = FileBytes(file);
  list.RemoveAll();
  p->Delete();
  // Where each value is: the second row edge after the row count; the pen
  // width after the table's rectangle, kind and pen style.
  auto Find = [&](std::vector<BYTE> pattern) {
    auto it = std::search(saved.begin(), saved.end(), pattern.begin(), pattern.end());
    return it == saved.end() ? (size_t)0 : (size_t)(it - saved.begin()) + pattern.size();
  };
  const char kTable[] = "CTableObj";
  const size_t nRowEdge = Find({3, 0, 0, 0, 0, 0, 200, 0, 0, 0}) - 4;
  const size_t nTableRect = Find(std::vector<BYTE>(kTable, kTable + 9));
  ASSERT_TRUE(nRowEdge > 4 && nTableRect > 0);
  ASSERT_EQ(200, saved[nRowEdge]);
  ASSERT_EQ(5, saved[nTableRect + 16 + 2 + 4]) << "the default line width";
  struct {
    const char* pszWhat;
    size_t nAt;
  } cases[] = {{"sound", 0}, {"row edge", nRowEdge + 3}, {"line width", nTableRect + 16 + 2 + 4 + 3}};
  for (const auto& c : cases) {
    std::vector<BYTE> bytes = saved;
    if (c.nAt != 0) bytes[c.nAt] = 0x40;
    CMemFile in(bytes.data(), (UINT)bytes.size());
    CWxObjList back;
    int nCause = -1;
    try {
      CArchive ar(&in, CArchive::load);
      back.Serialize(ar);
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    if (c.nAt == 0) {
      EXPECT_EQ(-1, nCause) << c.pszWhat;
      EXPECT_EQ(1, back.GetCount()) << c.pszWhat;
    } else {
      EXPECT_EQ(CArchiveException::badIndex, nCause) << c.pszWhat;
    }
    while (!back.IsEmpty()) ((CWxObj*)back.RemoveHead())->Delete();
  }
}

}  // namespace
