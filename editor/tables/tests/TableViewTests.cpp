// Tables in a real label view, driven by synthesised messages: the cell
// commands through the view's command routing, comma-separated text pasted
// into cells and onto the page, the table tool's clicks, drags and keys,
// the column-width dialog and a new table inserted with a fresh profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/clipboard/LayoutClipboard.h"
#include "editor/clipboard/tests/LayoutStreamSupport.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/table/TableObj.h"
#include "editor/objects/table/TablePanel.h"
#include "editor/tables/TableCellSizeDlg.h"
#include "editor/tables/TableDlg.h"
#include "editor/tables/TableSupport.h"
#include "editor/tables/TableTool.h"
#include "editor/text/FontPanel.h"
#include "editor/text/TextObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

class CTableCmdUI : public CCmdUI {
 public:
  explicit CTableCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { m_nEnable = bOn ? 1 : 0; }
  int m_nEnable = -1;
};

class CKeysHeld {
 public:
  explicit CKeysHeld(std::initializer_list<int> keys) {
    ::GetKeyboardState(m_old);
    BYTE state[256];
    memcpy(state, m_old, sizeof(state));
    for (int k : keys) state[k] |= 0x80;
    ::SetKeyboardState(state);
  }
  ~CKeysHeld() { ::SetKeyboardState(m_old); }

 private:
  BYTE m_old[256];
};

class TableViewTest : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    ASSERT_TRUE(UseEditorResources());
    CEditTool::s_rec = TOOL_INTERACTION();
    CTableTool::s_nState = CTableTool::STATE_IDLE;
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    m_settings.Grid = 0;
    m_settings.EditTextInPlace = 0;
    // 400 per cent: a pixel is under two layout units.
    MakeView(400, 300, 2880, 1440, 4000);
    m_pView->m_bActive = 1;
  }
  void TearDown() override {
    if (::GetCapture() != NULL) ::ReleaseCapture();
    ViewTestBase::TearDown();
    CEditTool::s_rec = TOOL_INTERACTION();
    CTableTool::s_nState = CTableTool::STATE_IDLE;
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }

  // A table of the counts with a line of width 5, spread evenly over the
  // rectangle, on the page.
  CTableObj* AddTable(int nColumns, int nRows, RECT rc, BOOL bKeepSize = FALSE) {
    CTableObj* t = new CTableObj(rc);
    t->m_logpen.lopnStyle = PS_SOLID;
    t->m_logpen.lopnWidth.x = t->m_logpen.lopnWidth.y = 5;
    t->m_bAutoSize = 0;
    t->m_bKeepSize = bKeepSize;
    t->m_nColumns = nColumns;
    t->m_nRows = nRows;
    t->LayoutEdges(0, 0, 0);
    t->FitRectToGrid();
    t->RebuildCells();
    m_pDoc->AddObject(t);
    t->SetDocument(m_pDoc);
    t->Relayout(FALSE);
    return t;
  }
  // A counted content with a tag in the cell.
  CUndoTestObj* Put(CTableObj* t, int c, int r, int nTag) {
    CTableCell* pCell = t->FindCell(c, r, TRUE);
    EXPECT_TRUE(pCell != NULL);
    if (pCell == NULL) return NULL;
    CUndoTestObj* p = new CUndoTestObj(0, 0, 20, 20, nTag);
    pCell->SetContent(p);
    return p;
  }
  int TagAt(CTableObj* t, int c, int r) {
    CTableCell* pCell = t->FindCell(c, r, FALSE);
    CUndoTestObj* p = pCell != NULL ? dynamic_cast<CUndoTestObj*>(pCell->GetContent()) : NULL;
    return p != NULL ? p->m_nTag : (pCell != NULL && pCell->GetContent() != NULL ? -1 : 0);
  }
  CString TextAt(CTableObj* t, int c, int r) {
    CTableCell* pCell = t->FindCell(c, r, FALSE);
    CString s = "<none>";
    CTextObj* pText = pCell != NULL ? DYNAMIC_DOWNCAST(CTextObj, pCell->GetContent()) : NULL;
    if (pText != NULL) pText->GetText(s);
    return s;
  }
  // Cells (c1, r1) .. (c2, r2) selected with the table tool.
  void SelectCells(CTableObj* t, int c1, int r1, int c2, int r2) {
    SelectCellForEditing(t, m_pView, c1, r1);
    m_pView->m_selTable.m_nLast = t->CellIdOf(c2, r2);
    m_pView->m_selTable.RangeChanged(t);
  }
  POINT Anchor() { return m_pTable->CellPosOf(m_pView->m_selTable.m_nFirst); }
  POINT End() { return m_pTable->CellPosOf(m_pView->m_selTable.m_nLast); }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }
  int Enabled(UINT nID) {
    CTableCmdUI ui(nID);
    m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return ui.m_nEnable;
  }
  void Key(UINT nKey) { m_pView->SendMessage(WM_KEYDOWN, nKey, 1); }
  POINT CellCentre(CTableObj* t, int c, int r) {
    RECT rc = t->GetCellRect(t->FindCell(c, r, TRUE), 1);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }
  // Comma-separated text on the system clipboard.
  static void PutCsvOnClipboard(const std::string& text) {
    COleDataSource* pSource = OfferBytes(NULL, GetPasteFormats().cfCsv, text + std::string(1, '\0'));
    pSource->SetClipboard();
  }

  // The panels of new texts and tables read a throw-away profile.
  CDialogTestProfile m_profile;
  CTableObj* m_pTable = NULL;
};

// --- Commands ----------------------------------------------------------------------------

// Two rows inserted with rows 3..4 of five selected: seven rows, the new
// rows 3 and 4 as high as the anchor's row, the former row 3 now row 5;
// KeepSize keeps the table's rectangle instead of growing it.
TEST_F(TableViewTest, InsertRowsTakeTheAnchorsHeight) {
  for (BOOL bKeep : {FALSE, TRUE}) {
    SCOPED_TRACE(bKeep ? "KeepSize" : "growing");
    m_pTable = AddTable(2, 5, RECT{40, 40, 340, 640}, bKeep);
    Put(m_pTable, 1, 3, 3);
    Put(m_pTable, 1, 5, 5);
    const int H = m_pTable->m_rowEdges[3] - m_pTable->m_rowEdges[2];
    const RECT rcBefore = m_pTable->m_rect;
    SelectCells(m_pTable, 1, 3, 1, 4);
    const int nSteps = Undo().GetUndoCount();
    EXPECT_EQ(1, Enabled(ID_TABLE_INSERT_ROWS));
    Command(ID_TABLE_INSERT_ROWS);
    ASSERT_EQ(7, m_pTable->m_nRows);
    EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
    EXPECT_EQ(0, TagAt(m_pTable, 1, 3));
    EXPECT_EQ(0, TagAt(m_pTable, 1, 4));
    EXPECT_EQ(3, TagAt(m_pTable, 1, 5));
    EXPECT_EQ(5, TagAt(m_pTable, 1, 7));
    EXPECT_EQ(1, Anchor().x);
    EXPECT_EQ(3, Anchor().y);
    EXPECT_EQ(m_pView->m_selTable.m_nFirst, m_pView->m_selTable.m_nLast) << "collapsed";
    if (bKeep) {
      EXPECT_EQ(CRect(rcBefore), CRect(m_pTable->m_rect));
    } else {
      EXPECT_EQ(H, m_pTable->m_rowEdges[3] - m_pTable->m_rowEdges[2]);
      EXPECT_EQ(H, m_pTable->m_rowEdges[4] - m_pTable->m_rowEdges[3]);
      EXPECT_EQ(rcBefore.bottom - rcBefore.top + 2 * H, m_pTable->m_rect.bottom - m_pTable->m_rect.top);
    }
    m_pView->SelectObject(NULL, FALSE);
    m_pView->SelectTableCell(NULL, 0);
    m_pDoc->RemoveObject(m_pTable, TRUE);
  }
}

// At least one row stays: deleting all three is disabled and ignored;
// deleting rows 2..3 takes their contents and leaves one row.
TEST_F(TableViewTest, DeletingRowsKeepsOne) {
  m_pTable = AddTable(2, 3, RECT{40, 40, 340, 400});
  Put(m_pTable, 1, 1, 1);
  Put(m_pTable, 1, 2, 2);
  Put(m_pTable, 2, 3, 3);
  SelectCells(m_pTable, 1, 1, 1, 3);
  EXPECT_EQ(0, Enabled(ID_TABLE_DELETE_ROWS));
  const int nSteps = Undo().GetUndoCount();
  Command(ID_TABLE_DELETE_ROWS);
  EXPECT_EQ(3, m_pTable->m_nRows);
  EXPECT_EQ(nSteps, Undo().GetUndoCount()) << "nothing to do records no step";

  SelectCells(m_pTable, 2, 2, 1, 3);
  EXPECT_EQ(1, Enabled(ID_TABLE_DELETE_ROWS));
  Command(ID_TABLE_DELETE_ROWS);
  EXPECT_EQ(1, m_pTable->m_nRows);
  EXPECT_EQ(2, m_pTable->GetCellCount());
  EXPECT_EQ(1, TagAt(m_pTable, 1, 1));
  EXPECT_EQ(0, TagAt(m_pTable, 2, 1));
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  POINT a = Anchor();
  EXPECT_EQ(2, a.x);
  EXPECT_EQ(1, a.y) << "the anchor is clamped into the grid";
}

// Columns with the edges 0, 100, 300, 601 made equal: 0, 201, 401, 601
// (q = 200, the remainder to the first column).
TEST_F(TableViewTest, EqualColumnsGiveTheRemainderToTheFirst) {
  m_pTable = AddTable(3, 1, RECT{40, 40, 700, 200});
  int edges[] = {0, 100, 300, 601};
  for (int i = 0; i < 4; ++i) m_pTable->m_columnEdges[i] = edges[i];
  m_pTable->FitRectToGrid();
  SelectCells(m_pTable, 1, 1, 3, 1);
  EXPECT_EQ(0, Enabled(ID_TABLE_EQUAL_ROWS));
  Command(ID_TABLE_EQUAL_COLUMNS);
  ASSERT_EQ(4, m_pTable->m_columnEdges.GetSize());
  EXPECT_EQ(0, m_pTable->m_columnEdges[0]);
  EXPECT_EQ(201, m_pTable->m_columnEdges[1]);
  EXPECT_EQ(401, m_pTable->m_columnEdges[2]);
  EXPECT_EQ(601, m_pTable->m_columnEdges[3]);
}

// A 2 x 2 range merged keeps only the top-left content; splitting it again
// gives three new empty cells. Undo brings the four contents back.
TEST_F(TableViewTest, MergeKeepsTheTopLeftContent) {
  m_pTable = AddTable(2, 2, RECT{40, 40, 440, 340});
  Put(m_pTable, 1, 1, 1);
  Put(m_pTable, 2, 1, 2);
  Put(m_pTable, 1, 2, 3);
  Put(m_pTable, 2, 2, 4);
  SelectCells(m_pTable, 1, 1, 2, 2);
  EXPECT_EQ(0, Enabled(ID_TABLE_SPLIT));
  EXPECT_EQ(1, Enabled(ID_TABLE_MERGE));
  Command(ID_TABLE_MERGE);
  ASSERT_EQ(1, m_pTable->GetCellCount());
  EXPECT_EQ(1, TagAt(m_pTable, 1, 1));
  EXPECT_EQ(0, Enabled(ID_TABLE_MERGE));
  EXPECT_EQ(1, Enabled(ID_TABLE_SPLIT));
  Command(ID_TABLE_SPLIT);
  ASSERT_EQ(4, m_pTable->GetCellCount());
  EXPECT_EQ(1, TagAt(m_pTable, 1, 1));
  EXPECT_EQ(0, TagAt(m_pTable, 2, 1));
  EXPECT_EQ(0, TagAt(m_pTable, 2, 2));
  EXPECT_EQ(2, Undo().Undo(2));
  // Undo may put the held copy in the table's place.
  CTableObj* t = AsTable(m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_TRUE(t != NULL);
  EXPECT_EQ(4, t->GetCellCount());
  EXPECT_EQ(2, TagAt(t, 2, 1));
  EXPECT_EQ(4, TagAt(t, 2, 2));
}

// A CSV block of 3 x 2 pasted with Ctrl+V at cell (2, 1) of a 3 x 3 table
// fills only the cells that lie in both; an empty field clears its cell.
TEST_F(TableViewTest, CsvPasteFillsTheOverlapOnly) {
  m_pTable = AddTable(3, 3, RECT{40, 40, 640, 500});
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) Put(m_pTable, c, r, r * 10 + c);
  PutCsvOnClipboard("a,b,c\r\nd,,f\r\n");
  SelectCells(m_pTable, 2, 1, 2, 1);
  ASSERT_TRUE(m_pView->IsCellMode());
  const int nSteps = Undo().GetUndoCount();
  Command(ID_EDIT_PASTE);
  PumpDialogMessages();
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  EXPECT_EQ(CString("a"), TextAt(m_pTable, 2, 1));
  EXPECT_EQ(CString("b"), TextAt(m_pTable, 3, 1));
  EXPECT_EQ(CString("d"), TextAt(m_pTable, 2, 2));
  EXPECT_EQ(0, TagAt(m_pTable, 3, 2)) << "the empty field clears its cell";
  EXPECT_EQ(11, TagAt(m_pTable, 1, 1));
  EXPECT_EQ(21, TagAt(m_pTable, 1, 2));
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(30 + c, TagAt(m_pTable, c, 3));
  ::OleSetClipboard(NULL);
}

// Comma-separated text pasted onto the page makes a table of the block's
// size, which the table panel keeps as the new default; a block wider than
// 100 columns is cut to 100.
TEST_F(TableViewTest, CsvOntoThePageMakesATableOfTheBlock) {
  const PASTE_FORMATS& f = GetPasteFormats();
  // 101 fields in one record: the table keeps 100 columns.
  std::string wide = "x";
  for (int i = 0; i < 100; ++i) wide += ",f";
  struct Case {
    std::string text;
    int nColumns, nRows;
  } cases[] = {{"a,b,c\r\n1,2,3\r\n", 3, 2}, {wide + "\r\n", 100, 1}};
  for (const Case& c : cases) {
    COleDataSource* pSource = OfferBytes(NULL, f.cfCsv, c.text + std::string(1, '\0'));
    COleDataObject data;
    data.Attach(pSource->GetDataObject(), FALSE);
    ASSERT_TRUE(m_pView->PasteData(&data, f.cfCsv, NULL, FALSE));
    data.Release();
    pSource->ExternalRelease();
    CTableObj* t = AsTable(m_pDoc->GetObjectList()->GetTailObj());
    ASSERT_TRUE(t != NULL);
    EXPECT_EQ(c.nColumns, t->m_nColumns);
    EXPECT_EQ(c.nRows, t->m_nRows);
    EXPECT_EQ(c.nColumns, CTablePanel::GetTablePanel()->m_nNumClm);
    EXPECT_EQ(c.nRows, CTablePanel::GetTablePanel()->m_nNumRow);
    EXPECT_TRUE(m_pView->m_selection.Find(t) != NULL);
  }
  CTableObj* t = AsTable(m_pDoc->GetObjectList()->GetHeadObj());
  ASSERT_TRUE(t != NULL);
  EXPECT_EQ(CString("c"), TextAt(t, 3, 1));
  EXPECT_EQ(CString("2"), TextAt(t, 2, 2));
  CTablePanel::GetTablePanel()->LoadSettings();
}

// Two contents cut in cell mode leave their cells (one step) and go to the
// clipboard in the layout format; pasted into another cell, the first of
// them becomes its content.
TEST_F(TableViewTest, CutContentsPasteIntoACell) {
  m_pTable = AddTable(3, 2, RECT{40, 40, 640, 300});
  const char* texts[] = {"p", "q"};
  for (int c = 1; c <= 2; ++c) {
    CTextObj* pText = m_pTable->FindCell(c, 1, FALSE)->CreateTextObject(FALSE, TRUE);
    ASSERT_TRUE(pText != NULL);
    pText->SetText(texts[c - 1], 0);
  }
  m_pTable->Relayout(FALSE);
  SelectCells(m_pTable, 1, 1, 2, 1);
  EXPECT_EQ(1, Enabled(ID_CELL_CUT));
  const int nSteps = Undo().GetUndoCount();
  Command(ID_EDIT_CUT);
  PumpDialogMessages();
  EXPECT_EQ(CString("<none>"), TextAt(m_pTable, 1, 1));
  EXPECT_EQ(CString("<none>"), TextAt(m_pTable, 2, 1));
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  EXPECT_EQ(0, Enabled(ID_CELL_COPY)) << "nothing left to copy";
  EXPECT_TRUE(::IsClipboardFormatAvailable(GetPasteFormats().cfLayout40));

  SelectCells(m_pTable, 3, 2, 3, 2);
  Command(ID_EDIT_PASTE);
  PumpDialogMessages();
  EXPECT_EQ(CString("p"), TextAt(m_pTable, 3, 2));
  EXPECT_EQ(nSteps + 2, Undo().GetUndoCount());
  ::OleSetClipboard(NULL);
}

// The view's take-out of a cell's object (a drag out of the table): a free
// copy, the cell emptied, or kept when the copy is asked for.
TEST_F(TableViewTest, TakingACellObjectOut) {
  m_pTable = AddTable(2, 1, RECT{40, 40, 440, 200});
  Put(m_pTable, 1, 1, 5);
  Put(m_pTable, 2, 1, 6);
  CTableCellServices* pCells = GetTableCellServices();
  ASSERT_TRUE(pCells != NULL);
  for (BOOL bKeep : {TRUE, FALSE}) {
    int c = bKeep ? 1 : 2;
    CWxObj* pFree = pCells->TakeCellObject(m_pTable, m_pTable->CellIdOf(c, 1), bKeep);
    CUndoTestObj* pCopy = dynamic_cast<CUndoTestObj*>(pFree);
    ASSERT_TRUE(pCopy != NULL);
    EXPECT_EQ(bKeep ? 5 : 6, pCopy->m_nTag);
    EXPECT_TRUE(pCopy->m_pOwner == NULL);
    EXPECT_EQ(bKeep ? 5 : 0, TagAt(m_pTable, c, 1));
    pFree->Delete();
  }
  EXPECT_TRUE(pCells->TakeCellObject(m_pTable, m_pTable->CellIdOf(2, 1), FALSE) == NULL) << "an empty cell";
}

// The cell menu: the common commands of menu 210's popup 1 in place of the
// merge item, and no picture replacement for a content without one.
TEST_F(TableViewTest, CellMenuTakesTheCommonCommands) {
  m_pTable = AddTable(2, 1, RECT{40, 40, 440, 200});
  Put(m_pTable, 1, 1, 1);
  HMENU hMenu = BuildTableCellMenu(m_pTable, m_pTable->CellIdOf(1, 1));
  ASSERT_TRUE(hMenu != NULL);
  EXPECT_EQ((UINT)-1, ::GetMenuState(hMenu, ID_TABLE_MENU_MERGE, MF_BYCOMMAND));
  EXPECT_NE((UINT)-1, ::GetMenuState(hMenu, ID_SETUP_ADDINS, MF_BYCOMMAND));
  EXPECT_NE((UINT)-1, ::GetMenuState(hMenu, ID_TABLE_INSERT_ROWS, MF_BYCOMMAND));
  EXPECT_EQ((UINT)-1, ::GetMenuState(hMenu, ID_REPLACE_PICTURE, MF_BYCOMMAND));
  ::DestroyMenu(hMenu);
  EXPECT_TRUE(BuildTableCellMenu(m_pTable, 12) == NULL) << "an edge is no cell";
}

// --- Tool ------------------------------------------------------------------------------------

// Tab at the last cell does nothing, at a row end goes to column 1 of the
// row below; Shift+Tab in column 1 goes back to the row above's end.
TEST_F(TableViewTest, TabWalksAcrossRows) {
  m_pTable = AddTable(3, 2, RECT{40, 40, 540, 300});
  struct Case {
    int c, r;
    BOOL bShift;
    int c2, r2;
  } cases[] = {{3, 2, FALSE, 3, 2}, {3, 1, FALSE, 1, 2}, {1, 2, TRUE, 3, 1}, {1, 1, TRUE, 1, 1}, {2, 1, FALSE, 3, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c << "," << k.r << (k.bShift ? " shift" : ""));
    SelectCells(m_pTable, k.c, k.r, k.c, k.r);
    if (k.bShift) {
      CKeysHeld shift({VK_SHIFT});
      Key(VK_TAB);
    } else {
      Key(VK_TAB);
    }
    POINT a = Anchor();
    EXPECT_EQ(k.c2, a.x);
    EXPECT_EQ(k.r2, a.y);
    EXPECT_EQ(TOOL_TABLE, CEditTool::s_rec.nCurrentTool);
  }
}

// Shift+Right twice from (1, 1) extends the range to (1, 1) .. (3, 1).
TEST_F(TableViewTest, ShiftRightTwiceExtendsTheRange) {
  m_pTable = AddTable(3, 2, RECT{40, 40, 540, 300});
  SelectCells(m_pTable, 1, 1, 1, 1);
  {
    CKeysHeld shift({VK_SHIFT});
    Key(VK_RIGHT);
    Key(VK_RIGHT);
  }
  POINT a = Anchor(), e = End();
  EXPECT_EQ(1, a.x);
  EXPECT_EQ(1, a.y);
  EXPECT_EQ(3, e.x);
  EXPECT_EQ(1, e.y);
  EXPECT_EQ(CTableTool::STATE_RANGE_CHOSEN, CTableTool::s_nState);
  RECT r = m_pTable->GetSelectionRange();
  EXPECT_EQ(CRect(1, 1, 4, 2), CRect(r)) << "the table knows the range";
}

// While a cell's text is edited, Tab moves the editing to the next cell's
// text; onto an empty cell the table tool takes over with that cell
// selected.
TEST_F(TableViewTest, TabFromACellTextWalksOn) {
  m_pTable = AddTable(3, 1, RECT{40, 40, 640, 200});
  CTextObj* pA = m_pTable->FindCell(1, 1, FALSE)->CreateTextObject(FALSE, TRUE);
  CTextObj* pB = m_pTable->FindCell(2, 1, FALSE)->CreateTextObject(FALSE, TRUE);
  ASSERT_TRUE(pA != NULL && pB != NULL);
  pA->SetText("a", 0);
  pB->SetText("b", 0);
  m_pTable->Relayout(FALSE);
  BeginCellTextEdit(m_pView, pA);
  ASSERT_EQ(pA, m_pView->GetEditObject());
  Key(VK_TAB);
  EXPECT_EQ(pB, m_pView->GetEditObject());
  Key(VK_TAB);
  EXPECT_TRUE(m_pView->GetEditObject() == NULL);
  EXPECT_EQ(TOOL_TABLE, CEditTool::s_rec.nCurrentTool);
  EXPECT_EQ(m_pTable->CellIdOf(3, 1), m_pView->m_selTable.m_nFirst);
  EXPECT_EQ(m_pTable->CellIdOf(3, 1), m_pTable->m_nCurrentCellId);
}

// A key typed with an empty cell selected starts a text there; the typed
// lines reach the table, whose row grows with them (an AutoSize table
// follows its contents), and the first column keeps its text.
TEST_F(TableViewTest, TypingInACellGrowsItsRow) {
  m_pTable = AddTable(2, 1, RECT{40, 40, 640, 200});
  m_pTable->m_bAutoSize = 1;
  m_pTable->Relayout(FALSE);
  SelectCells(m_pTable, 1, 1, 1, 1);
  Key('A');
  CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, m_pView->GetEditObject());
  ASSERT_TRUE(pText != NULL) << "a key in an empty cell starts its text";
  ASSERT_EQ(m_pTable, pText->m_pOwner);
  auto rowHeight = [&]() {
    RECT rc = m_pTable->GetCellRect(m_pTable->FindCell(1, 1, TRUE), 1);
    return rc.bottom - rc.top;
  };
  for (const char* p = "A"; *p; ++p) m_pView->SendMessage(WM_CHAR, (BYTE)*p, 1);
  const int nOneLine = rowHeight();
  const RECT rcOneLine = m_pTable->m_rect;
  for (const char* p = "\rB\rC"; *p; ++p) m_pView->SendMessage(WM_CHAR, (BYTE)*p, 1);
  EXPECT_STREQ("A\r\nB\r\nC", TextAt(m_pTable, 1, 1));
  const int nThreeLines = rowHeight();
  EXPECT_GT(nThreeLines, nOneLine + nOneLine / 2) << "the row follows the cell's three lines";
  EXPECT_GT(m_pTable->m_rect.bottom, rcOneLine.bottom) << "the table grows with its row";
  // The text stays inside its cell.
  RECT rcCell = m_pTable->GetCellRect(m_pTable->FindCell(1, 1, TRUE), 1);
  RECT rcText = pText->GetNormalizedRect();
  EXPECT_GE(rcText.top, rcCell.top - 1);
  EXPECT_LE(rcText.bottom, rcCell.bottom + 1);
}

// A bold change from the main window with two of the four cells selected
// reaches those two cells' texts only.
TEST_F(TableViewTest, BoldChangeReachesTheSelectedCellsOnly) {
  m_pTable = AddTable(2, 2, RECT{40, 40, 640, 400});
  const char* texts[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) {
    CTextObj* p = m_pTable->FindCell(i % 2 + 1, i / 2 + 1, FALSE)->CreateTextObject(FALSE, TRUE);
    ASSERT_TRUE(p != NULL);
    p->SetText(texts[i], 0);
  }
  m_pTable->Relayout(FALSE);
  SelectCells(m_pTable, 1, 1, 2, 1);
  auto isBold = [&](int c, int r) {
    CTextObj* p = DYNAMIC_DOWNCAST(CTextObj, m_pTable->FindCell(c, r, FALSE)->GetContent());
    if (p == NULL || p->GetPieceCount() == 0) return -1;
    const FONT_FORMAT& ff = p->GetPiece(0)->m_Format;
    return (ff.lf.lfWeight >= 700 || (ff.nStyleFlags & 2)) ? 1 : 0;
  };
  for (int i = 0; i < 4; ++i) ASSERT_EQ(0, isBold(i % 2 + 1, i / 2 + 1));
  // The change becomes the font panel's default too: kept for the tests
  // that follow.
  CFontPanel saved;
  saved.CopyFrom(GetFontPanel());
  struct CRestore {
    CFontPanel& from;
    ~CRestore() { GetFontPanel()->CopyFrom(&from); }
  } restore{saved};
  CFontStatus status;
  status.SetFromFormat(
      DYNAMIC_DOWNCAST(CTextObj, m_pTable->FindCell(1, 1, FALSE)->GetContent())->GetPiece(0)->m_Format);
  status.m_nStyle = 2;
  const int nSteps = Undo().GetUndoCount();
  m_pView->SendMessage(WM_WX_FONTPAGE_REFRESH, 4, (LPARAM)&status);
  EXPECT_EQ(1, isBold(1, 1));
  EXPECT_EQ(1, isBold(2, 1));
  EXPECT_EQ(0, isBold(1, 2)) << "a cell outside the selection";
  EXPECT_EQ(0, isBold(2, 2)) << "a cell outside the selection";
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount()) << "one step for the table";
  // With the whole table selected every cell takes it.
  SelectCells(m_pTable, 1, 1, 2, 2);
  m_pView->SendMessage(WM_WX_FONTPAGE_REFRESH, 4, (LPARAM)&status);
  EXPECT_EQ(1, isBold(1, 2));
  EXPECT_EQ(1, isBold(2, 2));
}

// A label whose first object is a table is known by the first text in its
// cells (cut at the line end), not by the table's type name.
TEST_F(TableViewTest, LabelTextComesFromATableCell) {
  m_pTable = AddTable(2, 1, RECT{40, 40, 640, 200});
  CTextObj* pText = m_pTable->FindCell(2, 1, FALSE)->CreateTextObject(FALSE, TRUE);
  ASSERT_TRUE(pText != NULL);
  pText->SetText("Cell text\nsecond line", 0);
  EXPECT_STREQ("Cell text", m_pDoc->GetLabelText(NULL));
  CWxObjList list;
  list.AddTail(m_pTable);
  EXPECT_STREQ("Cell text", m_pDoc->GetLabelText(&list));
  list.RemoveAll();
}

// An object inserted while a cell is selected with the table tool goes into
// that cell (one step), and a text begins to be edited there.
TEST_F(TableViewTest, InsertIntoTheSelectedCell) {
  m_pTable = AddTable(2, 2, RECT{40, 40, 440, 300});
  SelectCells(m_pTable, 2, 2, 2, 2);
  const int nSteps = Undo().GetUndoCount();
  const int nObjects = (int)m_pDoc->GetObjectList()->GetCount();
  Command(ID_INSERT_TEXT);
  CTextObj* pText = DYNAMIC_DOWNCAST(CTextObj, m_pTable->GetCellContent(m_pTable->CellIdOf(2, 2)));
  ASSERT_TRUE(pText != NULL);
  EXPECT_EQ(nObjects, (int)m_pDoc->GetObjectList()->GetCount()) << "nothing added to the page";
  EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
  EXPECT_EQ(pText, m_pView->GetEditObject());
}

// A press in an empty cell selects it; a quick click inside a cell holding
// a text starts editing that text.
TEST_F(TableViewTest, QuickClickInATextCellEdits) {
  m_pTable = AddTable(2, 1, RECT{40, 40, 440, 200});
  CTableCell* pCell = m_pTable->FindCell(2, 1, FALSE);
  CTextObj* pText = pCell->CreateTextObject(FALSE, TRUE);
  ASSERT_TRUE(pText != NULL);
  pText->SetText("x", 0);
  m_pTable->Relayout(FALSE);
  SelectCells(m_pTable, 2, 1, 2, 1);
  // A press in the middle of an empty cell selects it.
  POINT q = CellCentre(m_pTable, 1, 1);
  Mouse(WM_LBUTTONDOWN, q, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, q, 0);
  EXPECT_EQ(m_pTable->CellIdOf(1, 1), m_pView->m_selTable.m_nFirst);
  EXPECT_EQ(CTableTool::STATE_RANGE_CHOSEN, CTableTool::s_nState);
  EXPECT_TRUE(m_pView->GetEditObject() == NULL);
  POINT p = CellCentre(m_pTable, 2, 1);
  Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, p, 0);
  EXPECT_EQ(pText, m_pView->GetEditObject());
  EXPECT_EQ(TOOL_TEXT, CEditTool::s_rec.nCurrentTool);
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
}

// A press on the border band of a cell with a content and a drag into an
// empty cell moves the content (with Ctrl copies it); onto a cell with a
// content nothing happens.
TEST_F(TableViewTest, BorderBandDragMovesCopiesOrRefuses) {
  struct Case {
    UINT nFlags;
    int nTarget;  // column of the target cell in row 1
    int nSource, nMoved, nSteps;
  } cases[] = {{0, 2, 0, 7, 1}, {MK_CONTROL, 2, 7, 7, 1}, {0, 3, 7, 9, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << k.nFlags << " target " << k.nTarget);
    m_pTable = AddTable(3, 1, RECT{40, 40, 640, 240});
    Put(m_pTable, 1, 1, 7);
    Put(m_pTable, 3, 1, 9);
    m_pTable->Relayout(FALSE);
    SelectCells(m_pTable, 3, 1, 3, 1);
    RECT r1 = m_pTable->GetCellRect(m_pTable->FindCell(1, 1, FALSE), 1);
    POINT band = L(POINT{r1.left + 22, (r1.top + r1.bottom) / 2});
    ASSERT_EQ(m_pTable->FindCell(1, 1, FALSE), m_pTable->FindCellAtPoint(band.x, band.y, 1));
    ASSERT_TRUE(m_pTable->FindCellAtPoint(band.x, band.y, 2) == NULL);
    const int nSteps = Undo().GetUndoCount();
    POINT target = CellCentre(m_pTable, k.nTarget, 1);
    Mouse(WM_LBUTTONDOWN, band, MK_LBUTTON | k.nFlags);
    EXPECT_EQ(CTableTool::STATE_CONTENT_DRAG, CTableTool::s_nState);
    Mouse(WM_MOUSEMOVE, target, MK_LBUTTON | k.nFlags);
    Mouse(WM_LBUTTONUP, target, k.nFlags);
    EXPECT_EQ(k.nSource, TagAt(m_pTable, 1, 1));
    EXPECT_EQ(k.nMoved, TagAt(m_pTable, k.nTarget, 1));
    EXPECT_EQ(nSteps + k.nSteps, Undo().GetUndoCount());
    EXPECT_EQ(CTableTool::STATE_IDLE, CTableTool::s_nState);
    m_pView->SelectObject(NULL, FALSE);
    m_pView->SelectTableCell(NULL, 0);
    m_pDoc->RemoveObject(m_pTable, TRUE);
  }
}

// --- Dialogs -----------------------------------------------------------------------------------

void RunCellSizeScript(CWnd* pWnd, void* pCtx) {
  (*(std::function<void(CTableCellSizeDlg*)>*)pCtx)((CTableCellSizeDlg*)pWnd);
}

// Typed widths are clamped: 30 cm gives 7200 (10 inches), a value below
// the minimum the minimum; typing starts timer 20 of 1500 ms, whose end
// takes the text while the edit has the focus.
TEST_F(TableViewTest, CellWidthDialogClampsTypedValues) {
  LCID oldLcid = CLengthUnit::GetLocale();
  CLengthUnit::SetLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
  CTableCellWidthDlg dlg(68, 7200, 300, m_pView);
  std::function<void(CTableCellSizeDlg*)> script = [](CTableCellSizeDlg* p) {
    p->m_unit.Set(0, 720);  // millimetres
    HWND hEdit = ::GetDlgItem(p->m_hWnd, IDC_TABLE_CELL_WIDTH);
    EXPECT_EQ(300, p->m_nValue);
    ::SetWindowTextA(hEdit, "300");
    p->ApplyEditText();
    EXPECT_EQ(7200, p->m_nValue);
    ::SetWindowTextA(hEdit, "1");
    p->ApplyEditText();
    EXPECT_EQ(68, p->m_nValue);
    // Typing: the edit's change notice starts the delayed apply.
    ::SetFocus(hEdit);
    ::SetWindowTextA(hEdit, "50");
    EXPECT_EQ((UINT_PTR)CTableCellSizeDlg::TIMER_APPLY, p->m_nTimer);
    EXPECT_EQ(68, p->m_nValue) << "not before the timer";
    p->SendMessage(WM_TIMER, CTableCellSizeDlg::TIMER_APPLY, 0);
    EXPECT_EQ(0u, p->m_nTimer);
    EXPECT_EQ(hEdit, ::GetFocus());
    EXPECT_EQ(1417, p->m_nValue);
    ::SetWindowTextA(hEdit, "20");
    p->SendMessage(WM_COMMAND, IDOK, 0);
  };
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunCellSizeScript, &script);
  INT_PTR n = dlg.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  CLengthUnit::SetLocale(oldLcid);
  EXPECT_EQ(IDOK, n);
  EXPECT_EQ(567, dlg.m_nValue) << "OK takes the text typed last";
}

void PressSheetOk(CWnd* pWnd, void*) { ((CPropertySheet*)pWnd)->PressButton(PSBTN_OK); }

// With a fresh profile the insert command makes a 2 x 2 table without
// AutoSize and with KeepSize, and its first cell is selected for editing.
TEST_F(TableViewTest, FreshProfileInsertsATwoByTwoTable) {
  CTablePanel::GetTablePanel()->LoadSettings();
  CTableCmdUI ui(ID_INSERT_TABLE);
  m_pView->OnCmdMsg(ID_INSERT_TABLE, CN_UPDATE_COMMAND_UI, &ui, NULL);
  EXPECT_EQ(1, ui.m_nEnable);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(PressSheetOk, NULL);
  Command(ID_INSERT_TABLE);
  AfxSetModalDialogHook(pPrev, NULL);
  CTableObj* t = AsTable(m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_TRUE(t != NULL);
  EXPECT_EQ(2, t->m_nColumns);
  EXPECT_EQ(2, t->m_nRows);
  EXPECT_EQ(0, t->m_bAutoSize);
  EXPECT_EQ(1, t->m_bKeepSize);
  EXPECT_EQ(4, t->GetCellCount());
  EXPECT_EQ(TOOL_TABLE, CEditTool::s_rec.nCurrentTool);
  EXPECT_EQ(t, m_pView->m_selTable.m_pTable);
  EXPECT_EQ(t->CellIdOf(1, 1), m_pView->m_selTable.m_nFirst);
}

void TypeThreeByFour(CWnd* pWnd, void*) {
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  CTableDlg* pPage = DYNAMIC_DOWNCAST(CTableDlg, pSheet->GetPage(0));
  EXPECT_TRUE(pPage != NULL && pPage->m_hWnd != NULL);
  if (pPage != NULL && pPage->m_hWnd != NULL) {
    ::SetDlgItemTextA(pPage->m_hWnd, IDC_TABLE_COLUMNS, "3");
    ::SetDlgItemTextA(pPage->m_hWnd, IDC_TABLE_ROWS, "4");
  }
  pSheet->PressButton(PSBTN_OK);
}

// A new 3 x 4 table made through its page: the table has that grid and the
// panel keeps 3 and 4 as the new defaults.
TEST_F(TableViewTest, NewTableFromItsPageSetsTheDefaults) {
  CTablePanel::GetTablePanel()->LoadSettings();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(TypeThreeByFour, NULL);
  Command(ID_INSERT_TABLE);
  AfxSetModalDialogHook(pPrev, NULL);
  CTableObj* t = AsTable(m_pDoc->GetObjectList()->GetTailObj());
  ASSERT_TRUE(t != NULL);
  EXPECT_EQ(3, t->m_nColumns);
  EXPECT_EQ(4, t->m_nRows);
  EXPECT_EQ(12, t->GetCellCount());
  EXPECT_EQ(3, CTablePanel::GetTablePanel()->m_nNumClm);
  EXPECT_EQ(4, CTablePanel::GetTablePanel()->m_nNumRow);
  CTablePanel::GetTablePanel()->LoadSettings();
}

void TypeColumns(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  CPropertyPage* pPage = pSheet->GetPage(0);
  if (pPage != NULL && pPage->m_hWnd != NULL) ::SetDlgItemTextA(pPage->m_hWnd, IDC_TABLE_COLUMNS, (const char*)pCtx);
  pSheet->PressButton(PSBTN_OK);
}

// A column added on the table's own sheet repeats the last column; KeepSize
// puts the table's rectangle back, otherwise the table grows by that
// column. The change is one undo step.
TEST_F(TableViewTest, SheetCountChangeFollowsKeepSize) {
  for (BOOL bKeep : {TRUE, FALSE}) {
    SCOPED_TRACE(bKeep ? "KeepSize" : "growing");
    m_pTable = AddTable(2, 2, RECT{40, 40, 440, 300}, bKeep);
    const RECT rcBefore = m_pTable->m_rect;
    const int w2 = m_pTable->m_columnEdges[2] - m_pTable->m_columnEdges[1];
    SelectCells(m_pTable, 1, 1, 1, 1);
    const int nSteps = Undo().GetUndoCount();
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(TypeColumns, (void*)"3");
    Command(ID_OBJ_PROPERTIES3);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(3, m_pTable->m_nColumns);
    EXPECT_EQ(6, m_pTable->GetCellCount());
    EXPECT_EQ(nSteps + 1, Undo().GetUndoCount());
    if (bKeep)
      EXPECT_EQ(CRect(rcBefore), CRect(m_pTable->m_rect));
    else
      EXPECT_EQ(rcBefore.right - rcBefore.left + w2, m_pTable->m_rect.right - m_pTable->m_rect.left);
    m_pView->SelectObject(NULL, FALSE);
    m_pView->SelectTableCell(NULL, 0);
    m_pDoc->RemoveObject(m_pTable, TRUE);
  }
}

void CancelSheet(CWnd* pWnd, void* pCtx) {
  ++*(int*)pCtx;
  ((CPropertySheet*)pWnd)->PressButton(PSBTN_CANCEL);
}

// The properties command on an empty cell edits the cells' fill; cancelled,
// it leaves neither a change nor an undo step.
TEST_F(TableViewTest, CancelledCellFillLeavesNoStep) {
  m_pTable = AddTable(2, 2, RECT{40, 40, 440, 300});
  SelectCells(m_pTable, 2, 2, 2, 2);
  m_pDoc->SetModifiedFlag(FALSE);
  const int nSteps = Undo().GetUndoCount();
  int nSheets = 0;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(CancelSheet, &nSheets);
  Command(ID_OBJ_PROPERTIES);
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(1, nSheets);
  EXPECT_EQ(nSteps, Undo().GetUndoCount());
  EXPECT_EQ(0, m_pTable->m_bFillEdit);
  EXPECT_FALSE(m_pDoc->IsModified());
}

void TypeTwentyMillimetres(CWnd* pWnd, void*) {
  CTableCellSizeDlg* p = (CTableCellSizeDlg*)pWnd;
  p->m_unit.Set(0, 720);
  ::SetWindowTextA(::GetDlgItem(p->m_hWnd, IDC_TABLE_CELL_WIDTH), "20");
  p->SendMessage(WM_COMMAND, IDOK, 0);
}

// The column-width command gives every selected column the typed width
// (20 mm = 567 units); later columns keep theirs and the table grows.
TEST_F(TableViewTest, ColumnWidthCommandSetsTheSelectedColumns) {
  LCID oldLcid = CLengthUnit::GetLocale();
  CLengthUnit::SetLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
  m_pTable = AddTable(4, 1, RECT{40, 40, 640, 200});
  const int w4 = m_pTable->m_columnEdges[4] - m_pTable->m_columnEdges[3];
  SelectCells(m_pTable, 2, 1, 3, 1);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(TypeTwentyMillimetres, NULL);
  Command(ID_TABLE_COLUMN_WIDTH);
  AfxSetModalDialogHook(pPrev, NULL);
  CLengthUnit::SetLocale(oldLcid);
  const CArray<int, int>& e = m_pTable->m_columnEdges;
  EXPECT_EQ(567, e[2] - e[1]);
  EXPECT_EQ(567, e[3] - e[2]);
  EXPECT_EQ(w4, e[4] - e[3]);
}

}  // namespace
