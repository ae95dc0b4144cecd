// The label view's commands that replace, convert or store objects, in a
// real view with counted objects: replacing a picture through its dialog or
// the gallery (undo, fitting, no empty step), converting a shape into text,
// storing the selection as a layout-parts file read back by the document's
// own reader, the conversion items leaving menus, F2 and the text hit test.
#include <gtest/gtest.h>

#include "editor/document/DocServices.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/text/DateTimeObj.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/ViewServices.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// A counted object with the answers the commands ask for: how a picture is
// replaced (query 31), whether it is a text object (content class 229,
// query 22) holding text (query 4), and a property dialog that answers as
// told. Objects tagged 7 are tables, tagged 5 shapes that convert.
class CKindObj : public CUndoTestObj {
 public:
  CKindObj(int l, int t, int r, int b, int nTag = 0) : CUndoTestObj(l, t, r, b, nTag) {}
  CKindObj(const RECT& rc, int nTag) : CUndoTestObj(rc, nTag) {}
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 31) return m_nReplace;
    if (nCode == 22) return m_bText ? 229 : 0;
    if (nCode == 4) return m_bText;
    return CUndoTestObj::QueryInfo(nCode, lParam, pOut);
  }
  BOOL EditProperties() override { return m_bDialogOk; }
  int m_nReplace = 0;
  BOOL m_bText = FALSE;
  BOOL m_bDialogOk = TRUE;
};

class CFakeObjects : public CViewObjectServices {
 public:
  int ChooseFromGallery(CWxView*, CWxObj*, const RECT& rcArea, CWxObj** ppNew) override {
    if (!m_bChoose) return 0;
    *ppNew = new CKindObj(rcArea, 9);
    return 1;
  }
  BOOL ReplaceImageByDialog(CWxObj* pObj, CWxView*, BOOL) override {
    m_nDialogs++;
    if (!m_bReplace) return FALSE;
    // The new image is far larger than the object was.
    pObj->m_rect = CUndoTestObj::MakeRect(100, 100, 2100, 1100);
    return TRUE;
  }
  BOOL CanConvertShape(CWxObj* pObj, UINT) override { return ((CUndoTestObj*)pObj)->m_nTag == 5; }
  CWxObj* BuildFromShape(CWxObj* pShape, UINT) override {
    CKindObj* p = new CKindObj(pShape->m_rect, 9);
    p->m_bText = TRUE;
    p->m_bDialogOk = m_bArrangedOk;
    return p;
  }
  void BeginTextEdit(CWxObj* pText, CWxView*) override { m_pEdited = pText; }
  BOOL m_bChoose = TRUE;
  BOOL m_bReplace = TRUE;
  BOOL m_bArrangedOk = TRUE;
  int m_nDialogs = 0;
  CWxObj* m_pEdited = NULL;
};

// Tables for the test: objects tagged 7; the cell under any point holds
// the text object the test gives.
class CTestTables : public CObjectKindServices, public CTableCellServices {
 public:
  BOOL GetCellObjects(CWxObj* pObj, CWxObjList& cells) override {
    if (((CUndoTestObj*)pObj)->m_nTag != 7) return FALSE;
    if (m_pCellText != NULL) cells.AddTail(m_pCellText);
    return TRUE;
  }
  BOOL ValidateFont(CWxObj*) override { return FALSE; }
  BOOL SelectFallbackFont(CWxObj*) override { return FALSE; }
  void GetCellRangeRect(CWxObj*, int, int, RECT* pRect) override { ::SetRectEmpty(pRect); }
  int CountCellsInRange(CWxObj*, int, int) override { return 0; }
  int NormaliseCellId(CWxObj*, int nId) override { return nId; }
  void DrawCellRange(CWxObj*, CDC*, int, int) override {}
  CWxObj* GetTextObjectAt(CWxObj*, POINT, CView*) override { return m_pCellText; }
  void PlaceInSelectedCell(CWxObj*, CWxObj* pObj, CSelectTable*) override { pObj->Delete(); }
  CWxObj* m_pCellText = NULL;
};

// The text tool's stand-in: records the object F2 hands it.
class CTestTextTool : public CEditTool {
 public:
  CTestTextTool() : CEditTool(TOOL_TEXT) {}
  void BeginEditObject(CWxView*, CWxObj* pText) override { m_pBegun = pText; }
  CWxObj* m_pBegun = NULL;
};

class CRecordCmdUI : public CCmdUI {
 public:
  explicit CRecordCmdUI(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override {
    m_nEnable = bOn ? 1 : 0;
    CCmdUI::Enable(bOn);
  }
  int m_nEnable = -1;
};

class ObjectCommands : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CEditTool::s_rec = TOOL_INTERACTION();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    m_pOldObjects = SetViewObjectServices(&m_objects);
    m_pOldKinds = SetObjectKindServices(&m_tables);
    m_pOldCells = SetTableCellServices(&m_tables);
    m_settings.Grid = 0;
    m_settings.EditTextInPlace = 1;
    MakeView(600, 400, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
  }
  void TearDown() override {
    m_pView->m_selText.Attach(NULL, NULL);
    ViewTestBase::TearDown();
    SetTableCellServices(m_pOldCells);
    SetObjectKindServices(m_pOldKinds);
    SetViewObjectServices(m_pOldObjects);
    CEditTool::s_rec = TOOL_INTERACTION();
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  CKindObj* Add(int l, int t, int r, int b, int nTag = 0) {
    CKindObj* p = new CKindObj(l, t, r, b, nTag);
    m_pDoc->AddObject(p);
    return p;
  }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }
  int Update(UINT nID) {
    CRecordCmdUI ui(nID);
    m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return ui.m_nEnable;
  }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }
  int IndexOf(CWxObj* pObj) {
    CWxObjList* pList = m_pDoc->GetObjectList();
    int i = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL; i++)
      if (pList->GetNextObj(pos) == pObj) return i;
    return -1;
  }

  CFakeObjects m_objects;
  CTestTables m_tables;
  CViewObjectServices* m_pOldObjects = NULL;
  CObjectKindServices* m_pOldKinds = NULL;
  CTableCellServices* m_pOldCells = NULL;
};

// The property sheet of a new object, answered with OK or Cancel.
void AnswerObjectSheet(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = dynamic_cast<CPropertySheet*>(pWnd);
  if (pSheet == NULL) return;
  pSheet->PressButton(*(const UINT*)pCtx == IDOK ? PSBTN_OK : PSBTN_CANCEL);
}

// Commands 33104 and 33105 are enabled and make a calendar (mode 2) and a
// date or time (mode 0) through the object's property sheet: Cancel there
// inserts nothing, OK inserts one selected object.
TEST_F(ObjectCommands, InsertCommandsPlaceCalendarsAndDates) {
  const struct {
    UINT nID;
    int nMode;
  } cases[] = {{ID_INSERT_CALENDAR, 2}, {ID_INSERT_DATETIME, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nID);
    EXPECT_EQ(1, Update(c.nID));
    const INT_PTR nBefore = m_pDoc->GetObjectList()->GetCount();
    UINT nAnswer = IDCANCEL;
    DiscardQuitMessages();
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(AnswerObjectSheet, &nAnswer);
    Command(c.nID);
    EXPECT_EQ(nBefore, m_pDoc->GetObjectList()->GetCount());
    nAnswer = IDOK;
    Command(c.nID);
    AfxSetModalDialogHook(pPrev, NULL);
    ASSERT_EQ(nBefore + 1, m_pDoc->GetObjectList()->GetCount());
    CDateTimeObj* pNew = DYNAMIC_DOWNCAST(CDateTimeObj, m_pDoc->GetObjectList()->GetTailObj());
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(c.nMode, pNew->m_Settings.m_nMode);
    EXPECT_EQ(1, (int)m_pView->m_selection.GetCount());
    EXPECT_EQ(pNew, m_pView->m_selection.GetHeadObj());
    m_pView->SelectObject(NULL, FALSE);
  }
}

// A picture replaced through its own dialog is fitted back into its area in
// one undo step and loses its layout-style mark; a cancelled dialog leaves
// no step behind. The command is enabled only for replaceable objects.
TEST_F(ObjectCommands, ReplacePictureThroughItsDialog) {
  CKindObj* pPlain = Add(400, 100, 500, 200);
  CKindObj* pPic = Add(100, 100, 300, 200);
  m_pView->SelectObject(pPlain, FALSE);
  EXPECT_EQ(Update(ID_REPLACE_PICTURE), 0);
  pPic->m_nReplace = 2;
  pPic->m_bFromStyle = 1;
  m_pView->SelectObject(pPic, TRUE);
  EXPECT_EQ(Update(ID_REPLACE_PICTURE), 1);

  m_pDoc->SetModifiedFlag(FALSE);
  int nSteps = Undo().GetUndoCount();
  Command(ID_REPLACE_PICTURE);
  EXPECT_EQ(m_objects.m_nDialogs, 1);
  EXPECT_EQ(Undo().GetUndoCount(), nSteps + 1);
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_EQ(pPic->m_bFromStyle, 0);
  RECT rcArea = CUndoTestObj::MakeRect(100, 100, 300, 200), rcUnion;
  ::UnionRect(&rcUnion, &rcArea, &pPic->m_rect);
  EXPECT_TRUE(::EqualRect(&rcUnion, &rcArea)) << "not fitted into its area";

  m_objects.m_bReplace = FALSE;
  RECT rcBefore = pPic->m_rect;
  Command(ID_REPLACE_PICTURE);
  EXPECT_EQ(m_objects.m_nDialogs, 2);
  EXPECT_EQ(Undo().GetUndoCount(), nSteps + 1) << "a cancelled dialog left a step";
  EXPECT_TRUE(::EqualRect(&rcBefore, &pPic->m_rect));
}

// A gallery replacement takes the object's place in the drawing order and
// its attributes, becomes the selection, and one undo brings the old back.
TEST_F(ObjectCommands, GalleryReplacementTakesThePlace) {
  Add(400, 100, 500, 200);
  CKindObj* pOld = Add(100, 100, 300, 200);
  Add(600, 100, 700, 200);
  pOld->m_nReplace = 1025;
  pOld->m_logpen.lopnColor = RGB(10, 20, 30);
  m_pView->SelectObject(pOld, FALSE);

  m_objects.m_bChoose = FALSE;
  Command(ID_REPLACE_PICTURE);
  EXPECT_EQ(IndexOf(pOld), 1) << "a cancelled gallery changed the page";

  m_objects.m_bChoose = TRUE;
  Command(ID_REPLACE_PICTURE);
  EXPECT_EQ(IndexOf(pOld), -1);
  ASSERT_EQ(m_pView->m_selection.GetCount(), 1);
  CWxObj* pNew = m_pView->m_selection.GetHeadObj();
  EXPECT_EQ(IndexOf(pNew), 1);
  EXPECT_EQ(pNew->m_logpen.lopnColor, RGB(10, 20, 30));

  m_pView->SelectObject(NULL, FALSE);
  Undo().Undo(1);
  EXPECT_EQ(IndexOf(pOld), 1);
  EXPECT_EQ(m_pDoc->GetObjectList()->GetCount(), 3);
}

// Converting a shape: the test decides the enabled state (one object it
// accepts); 32923 puts the text in the shape's place, clears the selection
// and starts editing it, undoable in one step; a cancelled arranged-text
// dialog (32925) keeps the shape and deletes the new object.
TEST_F(ObjectCommands, ConvertShape) {
  CKindObj* pOther = Add(400, 100, 500, 200);
  CKindObj* pShape = Add(100, 100, 300, 200, 5);
  m_pView->SelectObject(pOther, FALSE);
  EXPECT_EQ(Update(ID_CONVERT_TO_TEXT), 0);
  m_pView->SelectObject(pShape, TRUE);
  EXPECT_EQ(Update(ID_CONVERT_TO_TEXT), 0) << "two objects";
  m_pView->SelectObject(pShape, FALSE);
  EXPECT_EQ(Update(ID_CONVERT_TO_TEXT), 1);
  // The context menu offers the text conversion only, as the test allows.
  for (BOOL bAccepted : {TRUE, FALSE}) {
    pShape->m_nTag = bAccepted ? 5 : 0;
    CPoint pt = ToClient(200, 150);
    m_pView->ClientToScreen(&pt);
    BOOL bOwn = FALSE;
    HMENU hMenu = m_pView->BuildContextMenu(pt, &bOwn);
    ASSERT_TRUE(hMenu != NULL);
    EXPECT_EQ(::GetMenuState(hMenu, ID_CONVERT_TO_TEXT, MF_BYCOMMAND) != (UINT)-1, bAccepted);
    EXPECT_EQ(::GetMenuState(hMenu, ID_CONVERT_TO_ARRANGED, MF_BYCOMMAND), (UINT)-1);
    ::DestroyMenu(hMenu);
  }
  pShape->m_nTag = 5;

  m_objects.m_bArrangedOk = FALSE;
  Command(ID_CONVERT_TO_ARRANGED);
  EXPECT_EQ(IndexOf(pShape), 1);
  EXPECT_EQ(m_pDoc->GetObjectList()->GetCount(), 2);

  int nSteps = Undo().GetUndoCount();
  Command(ID_CONVERT_TO_TEXT);
  EXPECT_EQ(IndexOf(pShape), -1);
  ASSERT_TRUE(m_objects.m_pEdited != NULL);
  EXPECT_EQ(IndexOf(m_objects.m_pEdited), 1);
  EXPECT_TRUE(m_pView->m_selection.IsEmpty());
  EXPECT_EQ(Undo().GetUndoCount(), nSteps + 1);
  Undo().Undo(1);
  EXPECT_EQ(IndexOf(pShape), 1);
  EXPECT_EQ(m_pDoc->GetObjectList()->GetCount(), 2);

  // Arranged text that is confirmed joins the selection.
  m_objects.m_bArrangedOk = TRUE;
  m_pView->SelectObject(pShape, FALSE);
  Command(ID_CONVERT_TO_ARRANGED);
  EXPECT_EQ(IndexOf(pShape), -1);
  ASSERT_EQ(m_pView->m_selection.GetCount(), 1);
  EXPECT_EQ(IndexOf(m_pView->m_selection.GetHeadObj()), 1);
}

// The selection stored as layout parts: a new file each time in the parts
// folder, which the document's own reader reads back; nothing is stored
// for a selection of empty objects.
TEST_F(ObjectCommands, StoreSelectionAsLayoutParts) {
  // The parts folder of the test prefix (made when missing).
  const CString strFolder = GetDefaultFolder(NF_LAYOUTPARTS);
  ASSERT_FALSE(strFolder.IsEmpty());

  CKindObj* pA = Add(100, 100, 300, 200);
  CKindObj* pB = Add(400, 150, 500, 250);
  EXPECT_EQ(Update(ID_STORE_PARTS), 0);
  m_pView->SelectObject(pA, FALSE);
  m_pView->SelectObject(pB, TRUE);
  EXPECT_EQ(Update(ID_STORE_PARTS), 1);

  CString strFirst = m_pView->StorePartsFile(&m_pView->m_selection);
  CString strSecond = m_pView->StorePartsFile(&m_pView->m_selection);
  ASSERT_FALSE(strFirst.IsEmpty());
  ASSERT_FALSE(strSecond.IsEmpty());
  EXPECT_NE(strFirst.CompareNoCase(strSecond), 0) << "the second store overwrote the first";
  EXPECT_EQ(GetFolderPart(strFirst).CompareNoCase(GetFolderPart(JoinPath(strFolder, "x"))), 0);
  EXPECT_EQ(GetFileExtension(strFirst).CompareNoCase("lbp"), 0) << (LPCSTR)strFirst;

  CWxObjList back;
  ASSERT_TRUE(m_pDoc->ImportObjectsFromFile(strFirst, &back));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_TRUE(::EqualRect(&back.GetHeadObj()->m_rect, &pA->m_rect));
  EXPECT_TRUE(::EqualRect(&back.GetTailObj()->m_rect, &pB->m_rect));
  while (!back.IsEmpty()) back.GetHeadObj()->Delete(), back.RemoveHead();
  ::DeleteFileA(strFirst);
  ::DeleteFileA(strSecond);

  CKindObj* pEmpty = Add(100, 100, 100, 100);
  CWxObjList empties;
  empties.AddTail(pEmpty);
  EXPECT_TRUE(m_pView->StorePartsFile(&empties).IsEmpty());
  empties.RemoveAll();
}

// Conversions not offered on this machine leave the menu; text to convert
// is the edited text's selection, else a selected object's or table cell's
// text.
TEST_F(ObjectCommands, ConversionItemsAndText) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_TEXT_CONVERT, "a");
  menu.AppendMenu(MF_STRING, ID_TEXT_CONVERT_FIRST, "b");
  menu.AppendMenu(MF_STRING, ID_EDIT_SELECT_ALL, "c");
  for (UINT nID : {ID_TEXT_CONVERT, ID_TEXT_CONVERT_FIRST}) {
    CCmdUI ui;
    ui.m_nID = nID;
    ui.m_pMenu = &menu;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
  }
  // The address search (its library is built beside the tests) stays, the
  // translation server, not installed here, leaves.
  EXPECT_EQ(menu.GetMenuItemCount(), 2u);
  EXPECT_EQ(menu.GetMenuItemID(0), (UINT)ID_TEXT_CONVERT);
  EXPECT_EQ(menu.GetMenuItemID(1), (UINT)ID_EDIT_SELECT_ALL);
  menu.DestroyMenu();

  CKindObj* pText = Add(100, 100, 300, 200);
  pText->m_bText = TRUE;
  CKindObj* pTable = Add(400, 100, 500, 200, 7);
  CKindObj* pPlain = Add(600, 100, 700, 200);
  m_pView->SelectObject(pPlain, FALSE);
  EXPECT_FALSE(m_pView->HasTextForConversion());
  m_pView->SelectObject(pText, TRUE);
  EXPECT_TRUE(m_pView->HasTextForConversion());

  // A table's cell text counts.
  CKindObj cellText(0, 0, 10, 10);
  cellText.m_bText = TRUE;
  m_tables.m_pCellText = &cellText;
  m_pView->SelectObject(pTable, FALSE);
  EXPECT_TRUE(m_pView->HasTextForConversion());
  m_tables.m_pCellText = NULL;
  EXPECT_FALSE(m_pView->HasTextForConversion());

  // While text is edited only its own selection counts.
  m_pView->SelectObject(pText, TRUE);
  m_pView->m_selText.Attach(pText, NULL);
  EXPECT_FALSE(m_pView->HasTextForConversion());
  m_pView->m_selText.m_nSelEnd = 3;
  EXPECT_TRUE(m_pView->HasTextForConversion());
}

// F2 hands the one selected, unbound text object to the text tool.
TEST_F(ObjectCommands, F2EditsTheSelectedText) {
  CTestTextTool textTool;
  // The recording tool answers for tool 8 ahead of the real text tool.
  CPtrList& tools = CEditTool::GetToolList();
  tools.RemoveAt(tools.Find(&textTool));
  tools.AddHead(&textTool);
  CKindObj* pText = Add(100, 100, 300, 200);
  pText->m_bText = TRUE;
  CKindObj* pPlain = Add(400, 100, 500, 200);
  struct Case {
    CWxObj* pFirst;
    CWxObj* pSecond;
    BOOL bBound;
    BOOL bEdits;
  } cases[] = {
      {pText, NULL, FALSE, TRUE},
      {pPlain, NULL, FALSE, FALSE},
      {pText, pPlain, FALSE, FALSE},
      {pText, NULL, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
    textTool.m_pBegun = NULL;
    m_pView->SelectObject(c.pFirst, FALSE);
    if (c.pSecond != NULL) m_pView->SelectObject(c.pSecond, TRUE);
    // Any non-null field marks the text as bound; it is never followed.
    pText->m_pField = c.bBound ? (CDBFieldItem*)&textTool : NULL;
    m_pView->SendMessage(WM_KEYDOWN, VK_F2, 1);
    pText->m_pField = NULL;
    EXPECT_EQ(textTool.m_pBegun, c.bEdits ? (CWxObj*)pText : NULL);
    EXPECT_EQ(CEditTool::s_rec.nCurrentTool, c.bEdits ? TOOL_TEXT : TOOL_SELECT);
  }
}

// The text under the point, by the in-place setting, the current tool, a
// table's cell and a field binding.
TEST_F(ObjectCommands, HitTextObject) {
  CKindObj* pText = Add(100, 100, 300, 200);
  pText->m_bText = TRUE;
  Add(400, 100, 500, 200, 7);
  Add(600, 100, 700, 200);
  CKindObj cellText(400, 100, 500, 150);
  cellText.m_bText = TRUE;
  m_tables.m_pCellText = &cellText;
  const POINT ptText = {150, 150}, ptTable = {450, 150}, ptPlain = {650, 150}, ptNone = {900, 900};
  struct Case {
    int nInPlace;
    int nTool;
    BOOL bSticky;
    BOOL bBound;
    POINT pt;
    CWxObj* pExpected;
  } cases[] = {
      {1, TOOL_SELECT, FALSE, FALSE, ptText, pText}, {1, TOOL_SELECT, FALSE, FALSE, ptTable, &cellText},
      {1, TOOL_SELECT, FALSE, FALSE, ptPlain, NULL}, {1, TOOL_SELECT, FALSE, FALSE, ptNone, NULL},
      {1, TOOL_SELECT, TRUE, FALSE, ptText, NULL},   {0, TOOL_SELECT, FALSE, FALSE, ptText, NULL},
      {0, TOOL_TEXT, FALSE, FALSE, ptText, pText},   {1, TOOL_SELECT, FALSE, TRUE, ptText, NULL},
  };
  int i = 0;
  for (const Case& c : cases) {
    m_settings.EditTextInPlace = c.nInPlace;
    CEditTool::s_rec.nCurrentTool = c.nTool;
    CEditTool::s_rec.bSticky = c.bSticky;
    pText->m_pField = c.bBound ? (CDBFieldItem*)&cellText : NULL;
    EXPECT_EQ(CEditTool::HitTextObject(m_pView, c.pt), c.pExpected) << "case " << i;
    pText->m_pField = NULL;
    i++;
  }
  m_tables.m_pCellText = NULL;
}

}  // namespace
