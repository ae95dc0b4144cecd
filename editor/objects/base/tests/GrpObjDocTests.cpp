// Group operations that need a label document: releasing children into the
// page's undo history, figure groups read from layout-parts files, merging
// and the property sheet with the figure page.
#include <gtest/gtest.h>

#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/shapes/FigureDlg.h"

namespace {

// Each test gets its own document, whose current page supplies the object list and the undo
// history. Objects still in either at the end go with the document.
class GrpObjDocTest : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    // The static pointer keeps one application object for the rest of the run. It is made only
    // when none is registered yet, and it is not deleted between tests.
    if (!AfxGetApp()) static CWinApp* s_pApp = new CWinApp("GrpDocTest");
    // The live set and the double-delete count are shared by all test objects, so leftovers of an
    // earlier test would spoil the checks in TearDown.
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    m_pDoc = new CWxDoc;
  }
  void TearDown() override {
    // The document goes first because objects left in the page are still alive until then; only
    // afterwards must the live count be 0.
    delete m_pDoc;
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size());
    DocTestBase::TearDown();
  }
  CWxObjList& Page() { return m_pDoc->GetCurrentPage()->m_objects; }
  CUndoList& History() { return m_pDoc->GetCurrentPage()->m_undo; }
  // A layout-parts file holding plain objects with the given rectangles.
  std::string WriteFigure(const char* pszName, std::initializer_list<RECT> rects) {
    CWxObjList list;
    for (const RECT& rc : rects) list.AddTail(new CWxObj(rc));
    std::string path = TempPath(pszName);
    // A non-fatal check, so the loop below still deletes the objects when the export fails.
    EXPECT_TRUE(m_pDoc->ExportObjectsToFile(path.c_str(), &list));
    while (!list.IsEmpty()) ((CWxObj*)list.RemoveHead())->Delete();
    return path;
  }
  static void ExpectRect(const RECT& expected, const RECT& actual) {
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
  }
  CWxDoc* m_pDoc = NULL;
};

TEST_F(GrpObjDocTest, UngroupRecordsAndUndoRestoresTheGroup) {
  CGrpObj* pGroup = new CGrpObj;
  CUndoTestObj* a = new CUndoTestObj(0, 0, 10, 10, 1);
  CUndoTestObj* b = new CUndoTestObj(20, 0, 30, 10, 2);
  pGroup->AddChild(a);
  pGroup->AddChild(b);
  Page().AddTail(pGroup);
  pGroup->SetDocument(m_pDoc);
  EXPECT_EQ(m_pDoc, b->m_pDocument);

  // What the ungroup command does: children into the page before the group,
  // released from it, the group removed.
  History().BeginStep(1214);
  // The position stays valid while objects are inserted in front of it, so the page reads a, b,
  // group after the loop.
  POSITION posGroup = Page().Find(pGroup);
  for (CUndoTestObj* p : {a, b}) {
    Page().InsertBefore(posGroup, p);
    ASSERT_NE(nullptr, History().AddAction(&Page(), p, UNDO_INSERTED_SHARED));
  }
  a->m_pOwner = pGroup;  // as a cell would have set it; released children lose it
  // The group reaches the history through the document set above. Its two removals join the two
  // insertions already in the step, which makes four actions; index 2 is the first removal, that
  // of b at child index 1. Taken backwards, the step puts a back at 0 before b at 1.
  pGroup->ReleaseChildren();
  EXPECT_TRUE(pGroup->m_children.IsEmpty());
  EXPECT_EQ(nullptr, a->m_pOwner);
  CUndoStep* pStep = (CUndoStep*)History().m_steps.GetTail();
  ASSERT_EQ(4, pStep->m_actions.GetCount());
  CUndoAction* pRelease = (CUndoAction*)pStep->m_actions.GetAt(pStep->m_actions.FindIndex(2));
  EXPECT_EQ(UNDO_REMOVED_SHARED, pRelease->m_nCode);
  EXPECT_EQ(&pGroup->m_children, pRelease->m_pList);
  EXPECT_EQ(1, pRelease->m_nIndex) << "children are recorded from the last";
  // The removal is recorded while the group is still in the page, just as the insertions were
  // recorded after they were made: in both cases the list holds the object when AddAction runs.
  ASSERT_NE(nullptr, History().AddAction(&Page(), pGroup, UNDO_REMOVED));
  Page().RemoveAt(Page().Find(pGroup));
  ASSERT_EQ(2, Page().GetCount());

  // The second round shows that a redo leaves the step fit to be undone again.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    EXPECT_EQ(1, History().Undo(1));
    ASSERT_EQ(1, Page().GetCount());
    EXPECT_EQ(pGroup, Page().GetHead());
    ASSERT_EQ(2, pGroup->m_children.GetCount());
    EXPECT_EQ(a, pGroup->m_children.GetHead());
    EXPECT_EQ(b, pGroup->m_children.GetTail());
    EXPECT_EQ(1, History().Redo(1));
    EXPECT_EQ((std::vector<CObject*>{a, b}), (std::vector<CObject*>{Page().GetHead(), Page().GetTail()}));
    EXPECT_TRUE(pGroup->m_children.IsEmpty());
  }
  // After the last redo the children belong to the page alone. Were they still in the group as
  // well, they would be deleted twice and TearDown would report it.
  History().RemoveAll();  // deletes the (empty) group
}

TEST_F(GrpObjDocTest, FigureGroupIsPlacedAtThePoint) {
  std::string path = WriteFigure("star.lbp", {Rc(100, 100, 200, 150), Rc(300, 200, 400, 300)});
  POINT pt = {10, 20};
  CGrpObj* pGroup = CGrpObj::LoadFigureGroup(path.c_str(), pt, m_pDoc);
  ASSERT_NE(nullptr, pGroup);
  EXPECT_STREQ(path.c_str(), pGroup->m_strFigureFile);
  EXPECT_EQ(m_pDoc, pGroup->m_pDocument);
  ASSERT_EQ(2, pGroup->m_children.GetCount());
  // The rectangles in the file span (100,100)-(400,300). Moving that corner to (10,20) shifts
  // everything by (-90,-80), so left 100 becomes 10 and bottom 150 becomes 70.
  ExpectRect(Rc(10, 20, 110, 70), ((CWxObj*)pGroup->m_children.GetHead())->m_rect);
  ExpectRect(Rc(210, 120, 310, 220), ((CWxObj*)pGroup->m_children.GetTail())->m_rect);
  ExpectRect(Rc(10, 20, 310, 220), pGroup->m_rect);
  EXPECT_EQ(m_pDoc, ((CWxObj*)pGroup->m_children.GetTail())->m_pDocument);
  pGroup->Delete();
}

TEST_F(GrpObjDocTest, FigureGroupFailures) {
  std::string good = WriteFigure("good.lbp", {Rc(0, 0, 10, 10)});
  std::vector<BYTE> bytes = ReadFileBytes(good);
  std::string truncated = TempPath("truncated.lbp");
  // Three bytes short, the file still begins like a good one and fails only near its end.
  WriteFileBytes(truncated, std::vector<BYTE>(bytes.begin(), bytes.end() - 3));
  std::string garbage = TempPath("garbage.lbp");
  WriteFileBytes(garbage, std::vector<BYTE>(64, 0xEE));
  POINT pt = {0, 0};
  for (const std::string& path : {TempPath("missing.lbp"), truncated, garbage}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(nullptr, CGrpObj::LoadFigureGroup(path.c_str(), pt, m_pDoc));
  }
  EXPECT_EQ(nullptr, CGrpObj::LoadFigureGroup("", pt, m_pDoc));
}

TEST_F(GrpObjDocTest, MergeUnbindsOnlyChildrenWhoseFieldDisappeared) {
  CDBMerge merge;
  CDBFieldItem* pKnown = new CDBFieldItem;
  pKnown->m_strName = "Name";
  merge.m_fieldItems.AddTail(pKnown);
  // This item is never added to the merge's list, so a child bound to it counts as bound to a
  // vanished field.
  CDBFieldItem stray;
  stray.m_strName = "Gone";

  CGrpObj* pGroup = new CGrpObj;
  CWxObj* pBound = new CWxObj(Rc(0, 0, 10, 10));
  CWxObj* pStale = new CWxObj(Rc(20, 0, 30, 10));
  CWxObj* pPlain = new CWxObj(Rc(40, 0, 50, 10));
  pBound->m_pField = pKnown;
  pStale->m_pField = &stray;
  CGrpObj* pInner = new CGrpObj;
  CWxObj* pInnerBound = new CWxObj(Rc(60, 0, 70, 10));
  pInnerBound->m_pField = pKnown;
  pInner->AddChild(pInnerBound);
  for (CWxObj* p : {pBound, pStale, pPlain, (CWxObj*)pInner}) pGroup->AddChild(p);

  EXPECT_NE(0, pGroup->QueryInfo(15, 0, NULL));
  pGroup->MergeField(&merge, TRUE);
  EXPECT_EQ(pKnown, pBound->m_pField);
  EXPECT_EQ(nullptr, pStale->m_pField);
  EXPECT_EQ(pKnown, pInnerBound->m_pField) << "an inner group is merged, not unbound";
  EXPECT_EQ(1, pBound->m_bMerged);

  pGroup->ClearMergeValue();
  // A null field unbinds the children, those of the inner group included. The answer is TRUE
  // because bound children took the change; query 15 then finds none left.
  EXPECT_TRUE(pGroup->SetField(NULL, 0));
  EXPECT_EQ(nullptr, pBound->m_pField);
  EXPECT_EQ(nullptr, pInnerBound->m_pField);
  EXPECT_EQ(0, pGroup->QueryInfo(15, 0, NULL));
  pGroup->Delete();
}

// Passed to the dialog hook as its context; the test fills in the path beforehand and reads the
// results once EditProperties has returned.
struct FigureScript {
  std::string path;
  bool bFoundPage = false;
  int nPages = 0;
};

// Stands in for the user: windows other than a property sheet are left alone, and in the sheet the
// figure page receives the scripted path.
void ChooseFigure(CWnd* pWnd, void* pContext) {
  FigureScript* s = (FigureScript*)pContext;
  if (!pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  s->nPages = pSheet->GetPageCount();
  for (int i = 0; i < pSheet->GetPageCount(); i++) {
    CPropertyPage* pPage = pSheet->GetPage(i);
    if (pPage->IsKindOf(RUNTIME_CLASS(CFigureDlg))) {
      // Read before the path is overwritten, so the flag is true only when the page exists and
      // came up empty.
      s->bFoundPage = ((CFigureDlg*)pPage)->m_strFigurePath.IsEmpty();
      ((CFigureDlg*)pPage)->m_strFigurePath = s->path.c_str();
    }
  }
  // OK is pressed even without a figure page, so the sheet closes and the test fails on bFoundPage
  // instead of waiting.
  pSheet->PressButton(PSBTN_OK);
}

TEST_F(GrpObjDocTest, PropertiesWithAnotherFigureTakeItsChildren) {
  HINSTANCE hRes = ::LoadLibraryA("Wxres42.dll");
  ASSERT_NE(nullptr, hRes);
  HINSTANCE hOld = AfxGetResourceHandle();
  AfxSetResourceHandle(hRes);

  std::string first = WriteFigure("first.lbp", {Rc(0, 0, 10, 10)});
  std::string second = WriteFigure("second.lbp", {Rc(0, 0, 40, 20), Rc(50, 0, 60, 20)});
  POINT pt = {100, 200};
  CGrpObj* pGroup = CGrpObj::LoadFigureGroup(first.c_str(), pt, m_pDoc);
  ASSERT_NE(nullptr, pGroup);
  pGroup->m_strName = "Logo";

  FigureScript script;
  script.path = second;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ChooseFigure, &script);
  BOOL bOk = pGroup->EditProperties();
  AfxSetModalDialogHook(pPrev, NULL);
  // Hook and resource handle are put back before the checks, since a failing ASSERT leaves the
  // test at once.
  AfxSetResourceHandle(hOld);

  EXPECT_TRUE(bOk);
  EXPECT_TRUE(script.bFoundPage) << "the figure page starts without a path";
  ASSERT_EQ(2, pGroup->m_children.GetCount());
  // The second figure spans (0,0)-(60,20) and takes over the old group's corner (100,200), so its
  // child at left 50 lands at 150.
  ExpectRect(Rc(150, 200, 160, 220), ((CWxObj*)pGroup->m_children.GetTail())->m_rect);
  ExpectRect(Rc(100, 200, 160, 220), pGroup->m_rect);
  EXPECT_STREQ(first.c_str(), pGroup->m_strFigureFile) << "the figure file is not copied";
  EXPECT_STREQ("Logo", pGroup->m_strName);
  pGroup->Delete();
}

// No hook is set here, so the refusal has to come before a sheet opens.
TEST_F(GrpObjDocTest, PropertiesNeedADocument) {
  CGrpObj group;
  EXPECT_FALSE(group.EditProperties());
}

}  // namespace
