// The selection records: a table range is valid only with a table and both
// cells; activating a view brings the table or select tool in step with
// its table record; deactivation cancels other tools and forgets the table.
#include <gtest/gtest.h>

#include "editor/document/DocServices.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/view/EditTool.h"
#include "editor/view/tests/ViewTestFixture.h"

namespace {

// Object kinds for the test: objects tagged 7 are tables (with no cells).
class CTableKinds : public CObjectKindServices {
 public:
  BOOL GetCellObjects(CWxObj* pObj, CWxObjList&) override {
    CUndoTestObj* p = dynamic_cast<CUndoTestObj*>(pObj);
    return p != NULL && p->m_nTag == 7;
  }
  BOOL ValidateFont(CWxObj*) override { return FALSE; }
  BOOL SelectFallbackFont(CWxObj*) override { return FALSE; }
};

class SelectRecords : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    m_pOldKinds = SetObjectKindServices(&m_kinds);
    CEditTool::s_rec = TOOL_INTERACTION();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
  }
  void TearDown() override {
    ViewTestBase::TearDown();
    SetObjectKindServices(m_pOldKinds);
    CEditTool::s_rec = TOOL_INTERACTION();
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  CTableKinds m_kinds;
  CObjectKindServices* m_pOldKinds = NULL;
};

TEST_F(SelectRecords, TableRangeValidity) {
  MakeView(400, 300, 2880, 1440, 1000);
  CUndoTestObj* pTable = new CUndoTestObj(100, 100, 500, 300, 7);
  CUndoTestObj* pPlain = new CUndoTestObj(600, 100, 700, 300, 0);
  m_pDoc->AddObject(pTable);
  m_pDoc->AddObject(pPlain);
  CSelectTable rec;
  rec.Set(pTable, 0);
  EXPECT_EQ(rec.m_pTable, (CWxObj*)NULL);
  EXPECT_FALSE(rec.IsValid());
  rec.Set(pTable, 1025);
  EXPECT_TRUE(rec.IsValid());
  EXPECT_EQ(CEditTool::s_rec.pClicked, (CWxObj*)pTable);
  rec.m_nLast = 0;
  EXPECT_FALSE(rec.IsValid());
  rec.m_nLast = 1026;
  rec.Collapse(NULL);
  EXPECT_EQ(rec.m_nLast, 1025);
  // Not a table: refused, the record is empty.
  EXPECT_FALSE(rec.SetTable(pPlain));
  EXPECT_EQ(rec.m_pTable, (CWxObj*)NULL);
  EXPECT_FALSE(rec.IsValid());
}

TEST_F(SelectRecords, ActivationKeepsTheToolInStep) {
  MakeView(400, 300, 2880, 1440, 1000);
  CUndoTestObj* pTable = new CUndoTestObj(100, 100, 500, 300, 7);
  m_pDoc->AddObject(pTable);
  // No table in this view while the table tool is current: select tool.
  CEditTool::s_rec.nCurrentTool = TOOL_TABLE;
  m_pView->OnActivateView(TRUE, m_pView, NULL);
  EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
  EXPECT_EQ(CEditTool::s_rec.pClicked, (CWxObj*)NULL);
  // Deactivation cancels a drawing tool (back to frame handles).
  CEditTool::s_rec.nCurrentTool = TOOL_RECT;
  m_pView->m_nHandleMode = 2;
  m_pView->OnActivateView(FALSE, NULL, m_pView);
  EXPECT_EQ(m_pView->m_nHandleMode, 1);
  // A table being edited brings the table tool back with inner handles.
  m_pView->m_selTable.Set(pTable, 1024);
  CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
  m_pView->OnActivateView(TRUE, m_pView, NULL);
  EXPECT_EQ(GetCurrentToolId(), TOOL_TABLE);
  EXPECT_TRUE(IsToolSticky());
  EXPECT_EQ(m_pView->m_nHandleMode, 2);
  EXPECT_EQ(CEditTool::s_rec.pClicked, (CWxObj*)pTable);
  // The table tool survives deactivation; the clicked object is forgotten.
  m_pView->OnActivateView(FALSE, NULL, m_pView);
  EXPECT_EQ(GetCurrentToolId(), TOOL_TABLE);
  EXPECT_EQ(m_pView->m_nHandleMode, 2);
  EXPECT_EQ(CEditTool::s_rec.pClicked, (CWxObj*)NULL);
  m_pView->m_selTable.Set(NULL, 0);
}

// A text in a table's cell takes the table as its container when none is
// named; a text of a plain group takes none.
TEST_F(SelectRecords, AttachFindsTheCellsTable) {
  CUndoTestObj table(100, 100, 500, 300, 7);
  CUndoTestObj group(100, 100, 500, 300, 0);
  CUndoTestObj text(110, 110, 200, 150, 0);
  CSelectText rec;
  text.m_pOwner = &table;
  rec.Attach(&text, NULL);
  EXPECT_EQ(rec.GetText(), (CWxObj*)&text);
  EXPECT_EQ(rec.m_pContainer, (CWxObj*)&table);
  text.m_pOwner = &group;
  rec.Attach(&text, NULL);
  EXPECT_EQ(rec.m_pContainer, (CWxObj*)NULL);
  rec.Attach(NULL, NULL);
  EXPECT_EQ(rec.GetText(), (CWxObj*)NULL);
  EXPECT_FALSE(rec.HasSelection());
  text.m_pOwner = NULL;
}

}  // namespace

// Choosing a plain object for cell editing while the table tool is current
// leaves no table to edit: the view goes back to the selection tool.
TEST_F(SelectRecords, PlainObjectForCellEditingReturnsToTheSelectTool) {
  MakeView(400, 300, 2880, 1440, 1000);
  CWxObj* pPlain = new CWxObj(CRect(10, 10, 50, 50));
  m_pDoc->AddObject(pPlain);
  m_pView->m_nSelCell = 3;
  CEditTool::s_rec.nCurrentTool = TOOL_TABLE;
  m_pView->SelectTableForCellEditing(pPlain);
  EXPECT_EQ(GetCurrentToolId(), TOOL_SELECT);
  EXPECT_EQ(0, m_pView->m_nSelCell);
  // Another tool stays.
  CEditTool::s_rec.nCurrentTool = TOOL_RECT;
  m_pView->SelectTableForCellEditing(pPlain);
  EXPECT_EQ(GetCurrentToolId(), TOOL_RECT);
  CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
}
