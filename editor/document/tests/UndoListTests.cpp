/*
 * Exercises the undo list against a plain object list, playing the part of the editing commands:
 * open a step, record an action, edit the list, then undo or redo and compare. Insertions are
 * recorded once the object is in the list, while removals and changes are recorded before the
 * edit, because the recorder needs the position or the earlier state. Ownership of an object
 * passes between the page list and the recorded action as steps are undone and redone. Most checks
 * therefore look at order, pointer identity and the set of live objects together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/base/GrpObj.h"

namespace {

class UndoListTest : public UndoObjTest {
 protected:
  // The history goes first, deleting the objects its actions hold, then the page deletes its own.
  // The base check for leaks and double deletes must run last. Leaving the history to its
  // destructor would be too late, as members are destroyed after TearDown.
  void TearDown() override {
    m_undo.RemoveAll();
    DeleteAll(m_page);
    UndoObjTest::TearDown();
  }
  // The tag also fixes the position: tag 2 gives a rectangle from x 20 to 25. The group test
  // relies on this to see whether objects return to their places.
  CUndoTestObj* Add(int nTag) {
    CUndoTestObj* p = new CUndoTestObj(nTag * 10, 0, nTag * 10 + 5, 5, nTag);
    m_page.AddTail(p);
    return p;
  }
  // The tags of the page's objects in order.
  std::vector<int> Tags() const {
    // The cast in the loop is unchecked, so call this only while the page holds nothing but
    // CUndoTestObj. The group test waits until the group has been undone off the page.
    std::vector<int> v;
    POSITION pos = m_page.GetHeadPosition();
    while (pos != NULL) v.push_back(((CUndoTestObj*)m_page.GetNext(pos))->m_nTag);
    return v;
  }
  // One step that inserts one object at the tail.
  CUndoTestObj* InsertStep(int nTag, int nId = 1200) {
    m_undo.BeginStep(nId);
    CUndoTestObj* p = Add(nTag);
    EXPECT_NE(nullptr, m_undo.AddAction(&m_page, p, UNDO_INSERTED));
    return p;
  }
  // One step that removes an object (the action keeps it).
  void RemoveStep(CWxObj* p, int nId = 1207) {
    m_undo.BeginStep(nId);
    // Recording has to precede RemoveAt, since an object that is not in the list is refused. A
    // failed ASSERT leaves only this helper, not the calling test, and the object then stays on
    // the page.
    ASSERT_NE(nullptr, m_undo.AddAction(&m_page, p, UNDO_REMOVED));
    m_page.RemoveAt(m_page.Find(p));
  }

  CObList m_page;
  CUndoList m_undo;
};

TEST_F(UndoListTest, InsertionUndoKeepsObjectAndRedoPutsSameObjectBack) {
  Add(1);
  Add(3);
  m_undo.BeginStep(1200);
  CUndoTestObj* p = new CUndoTestObj(0, 0, 5, 5, 2);
  // Inserted between 1 and 3, at index 1, so a redo that merely appended would give 1, 3, 2 and
  // fail.
  m_page.InsertAfter(m_page.GetHeadPosition(), p);
  ASSERT_NE(nullptr, m_undo.AddAction(&m_page, p, UNDO_INSERTED));

  EXPECT_EQ(1, m_undo.Undo(1));
  EXPECT_EQ((std::vector<int>{1, 3}), Tags());
  EXPECT_EQ(1u, CUndoTestObj::Live().count(p)) << "the undone insertion keeps the object";
  EXPECT_EQ(0, m_undo.GetUndoCount());
  EXPECT_EQ(1, m_undo.GetRedoCount());

  EXPECT_EQ(1, m_undo.Redo(1));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Tags());
  EXPECT_EQ(p, m_page.GetAt(m_page.FindIndex(1)));
  EXPECT_EQ(1, m_undo.GetUndoCount());
  EXPECT_EQ(0, m_undo.GetRedoCount());
}

TEST_F(UndoListTest, RemovalIsUndoneAtItsIndexAndRedoneAgain) {
  Add(1);
  CWxObj* p = Add(2);
  Add(3);
  RemoveStep(p);
  EXPECT_EQ((std::vector<int>{1, 3}), Tags());
  m_undo.Undo(1);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Tags());
  EXPECT_EQ(p, m_page.GetAt(m_page.FindIndex(1)));
  m_undo.Redo(1);
  EXPECT_EQ((std::vector<int>{1, 3}), Tags());
}

TEST_F(UndoListTest, RemovalOfLastObjectComesBackAtTheTail) {
  Add(1);
  CWxObj* p = Add(2);
  // Records index 1. The action now holds p, so emptying the page below deletes object 1 but not
  // p.
  RemoveStep(p);
  // The list is shorter now than the recorded index; undo appends.
  DeleteAll(m_page);
  m_undo.Undo(1);
  EXPECT_EQ((std::vector<int>{2}), Tags());
  CUndoStep* pStep = (CUndoStep*)m_undo.m_steps.GetTail();
  // The action's index has moved from the recorded 1 to 0, the place where the object really
  // landed.
  EXPECT_EQ(0, ((CUndoAction*)pStep->m_actions.GetHead())->m_nIndex);
}

TEST_F(UndoListTest, StepActionsAreUndoneLastFirstAndRedoneFirstLast) {
  // Three insertions at the tail: undone in the wrong order, the indexes
  // would no longer match and an object would stay behind.
  Add(0);
  m_undo.BeginStep(1200);
  // Add(i) is an argument, so each object is in the list before its action is recorded, at indexes
  // 1, 2 and 3. Undone first to last, removing index 1 leaves 0, 2, 3, removing index 2 takes
  // object 3, and index 3 no longer exists, so object 2 would remain.
  for (int i = 1; i <= 3; i++) ASSERT_NE(nullptr, m_undo.AddAction(&m_page, Add(i), UNDO_INSERTED));
  m_undo.Undo(1);
  EXPECT_EQ((std::vector<int>{0}), Tags());
  m_undo.Redo(1);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Tags());
}

TEST_F(UndoListTest, ChangeExchangesObjectWithItsEarlierCopy) {
  CUndoTestObj* p = Add(1);
  m_undo.BeginStep(1204);
  // The copy is taken during this call, so the edits must follow it; made earlier, they would be
  // part of the state that undo restores.
  ASSERT_NE(nullptr, m_undo.AddAction(&m_page, p, UNDO_CHANGED));
  p->m_crBack = RGB(1, 2, 3);
  p->m_nAngle = 90;

  m_undo.Undo(1);
  CUndoTestObj* pNow = (CUndoTestObj*)m_page.GetHead();
  EXPECT_NE(p, pNow);
  EXPECT_EQ(RGB(255, 255, 255), pNow->m_crBack);
  EXPECT_EQ(0, pNow->m_nAngle);
  EXPECT_EQ(1u, CUndoTestObj::Live().count(p)) << "the changed object is held for redo";

  m_undo.Redo(1);
  EXPECT_EQ(p, m_page.GetHead());
  EXPECT_EQ(RGB(1, 2, 3), p->m_crBack);
  EXPECT_EQ(2u, CUndoTestObj::Live().size());  // the object and the held copy
}

TEST_F(UndoListTest, RectangleChangeSwapsRectangles) {
  CUndoTestObj* p = Add(1);
  RECT rcOld = p->m_rect;
  m_undo.BeginStep(1210);
  ASSERT_NE(nullptr, m_undo.AddAction(&m_page, p, UNDO_RECT));
  RECT rcNew = {100, 100, 200, 150};
  p->SetRect(rcNew);
  m_undo.Undo(1);
  // Read through p both after undo and after redo: the same object has to carry both rectangles,
  // with no copy put in its place.
  EXPECT_TRUE(::EqualRect(&rcOld, &p->m_rect));
  m_undo.Redo(1);
  EXPECT_TRUE(::EqualRect(&rcNew, &p->m_rect));
}

// m_nRop goes from 13 to 4 to 9, and each step holds a copy of the value before its edit. Undoing
// both puts the copy with 13 on the page while p, still 9, is held; the first redo shows the copy
// with 4, and only the second brings p itself back.
TEST_F(UndoListTest, TwoChangesOfOneObjectUndoAndRedoInTurn) {
  CUndoTestObj* p = Add(1);
  m_undo.BeginStep(1204);
  m_undo.AddAction(&m_page, p, UNDO_CHANGED);
  p->m_nRop = 4;
  m_undo.BeginStep(1204);
  m_undo.AddAction(&m_page, p, UNDO_CHANGED);
  p->m_nRop = 9;

  EXPECT_EQ(2, m_undo.Undo(5));
  EXPECT_EQ(13, ((CWxObj*)m_page.GetHead())->m_nRop);
  EXPECT_EQ(1, m_undo.Redo(1));
  EXPECT_EQ(4, ((CWxObj*)m_page.GetHead())->m_nRop);
  EXPECT_EQ(1, m_undo.Redo(3));
  EXPECT_EQ(p, m_page.GetHead());
  EXPECT_EQ(9, p->m_nRop);
  EXPECT_EQ(0, m_undo.Redo(1));
}

TEST_F(UndoListTest, EleventhStepDiscardsTheFirstAndItsObject) {
  CUndoTestObj* pGone = Add(99);
  RemoveStep(pGone);
  // One removal and nine insertions fill the history to its limit of ten steps.
  for (int i = 0; i < 9; i++) InsertStep(i);
  EXPECT_EQ(10, m_undo.GetUndoCount());
  EXPECT_EQ(1u, CUndoTestObj::Live().count(pGone));

  // Checked before anything new is allocated (it could take the address).
  m_undo.BeginStep(1200);
  EXPECT_EQ(0u, CUndoTestObj::Live().count(pGone)) << "the removed object is deleted with its step";
  EXPECT_EQ(10, m_undo.GetUndoCount());
  EXPECT_EQ(10, m_undo.GetStepCount());
  ASSERT_NE(nullptr, m_undo.AddAction(&m_page, Add(50), UNDO_INSERTED));

  // Undoing everything still available leaves only the first insertion's
  // predecessor state: all ten inserted objects gone from the page.
  EXPECT_EQ(10, m_undo.Undo(20));
  // Object 99 does not return, because the step that could have restored it was discarded.
  EXPECT_TRUE(Tags().empty());
}

TEST_F(UndoListTest, NewStepAfterUndoDropsTheRedoTail) {
  InsertStep(1);
  CUndoTestObj* p = InsertStep(2);
  m_undo.Undo(1);
  EXPECT_EQ(1u, CUndoTestObj::Live().count(p));
  // Opening the step is enough to drop the undone one, even before an action is recorded. One done
  // step plus the new empty one makes the undo count 2.
  m_undo.BeginStep(1210);
  EXPECT_EQ(0u, CUndoTestObj::Live().count(p)) << "the undone insertion's object goes with its step";
  EXPECT_EQ(0, m_undo.GetRedoCount());
  EXPECT_EQ(2, m_undo.GetUndoCount());
  EXPECT_EQ(1210, m_undo.GetUndoStepId());
  EXPECT_EQ((std::vector<int>{1}), Tags());
}

TEST_F(UndoListTest, UndoStepIdAnswers) {
  EXPECT_EQ(0, m_undo.GetUndoStepId());
  InsertStep(1, 1200);
  InsertStep(2, 1208);
  EXPECT_EQ(1208, m_undo.GetUndoStepId());
  m_undo.Undo(1);
  // The step with id 1200 could still be undone here, so 0 does not mean that there is nothing to
  // undo.
  EXPECT_EQ(0, m_undo.GetUndoStepId()) << "0 while a step is undone";
  m_undo.Redo(1);
  EXPECT_EQ(1208, m_undo.GetUndoStepId());
}

TEST_F(UndoListTest, DiscardStepsTo) {
  struct Case {
    int nId;
    int nStepsLeft;
  } cases[] = {
      {1204, 1},  // newest 1204 and everything newer
      {1200, 2},  // the newest 1200 (the third step)
      {4711, 0},  // no step has it: all
      {0, 4},     // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nId);
    InsertStep(1, 1200);
    InsertStep(2, 1204);
    InsertStep(3, 1200);
    InsertStep(4, 1210);
    m_undo.DiscardStepsTo(c.nId);
    EXPECT_EQ(c.nStepsLeft, m_undo.GetStepCount());
    EXPECT_EQ(c.nStepsLeft, m_undo.GetUndoCount());
    // m_pMark is null when no step is undone.
    EXPECT_EQ(nullptr, m_undo.m_pMark);
    // Discarding steps leaves the page as it is, so both the history and the page are emptied
    // before the next case.
    m_undo.RemoveAll();
    DeleteAll(m_page);
  }
}

TEST_F(UndoListTest, DiscardWithUndoneStepsNeverRedoesThemAsUndo) {
  InsertStep(1, 1200);
  InsertStep(2, 1200);
  InsertStep(3, 1200);
  m_undo.Undo(2);  // objects 2 and 3 are held by undone steps
  // Id 0 discards no done step, yet the undone ones still go, along with objects 2 and 3 that they
  // hold.
  m_undo.DiscardStepsTo(0);
  // The undone steps are gone: what remains is done and undoes once.
  EXPECT_EQ(1, m_undo.GetStepCount());
  EXPECT_EQ(0, m_undo.GetRedoCount());
  EXPECT_EQ((std::vector<int>{1}), Tags());
  EXPECT_EQ(1, m_undo.Undo(5));
  EXPECT_TRUE(Tags().empty());
}

TEST_F(UndoListTest, RecordingWhileUndoneEndsTheRedoTail) {
  CUndoTestObj* p = InsertStep(1);
  CUndoTestObj* q = InsertStep(2);
  m_undo.Undo(1);  // q is held by the undone step
  m_page.AddTail(q = new CUndoTestObj(0, 0, 5, 5, 3));
  // No BeginStep comes before this, so the action joins step 1, the last done one. The undone step
  // is dropped and its object deleted, which is why q was pointed at the new object first.
  ASSERT_NE(nullptr, m_undo.AddAction(&m_page, q, UNDO_INSERTED));
  EXPECT_EQ(0, m_undo.GetRedoCount());
  EXPECT_EQ(1, m_undo.GetStepCount());
  EXPECT_EQ(1, m_undo.Undo(1));
  EXPECT_TRUE(Tags().empty()) << "the recording joined the done step";
  EXPECT_EQ(1, m_undo.Redo(1));
  EXPECT_EQ((std::vector<int>{1, 3}), Tags());
  EXPECT_EQ(p, m_page.GetHead());
}

TEST_F(UndoListTest, RecordingRefusals) {
  CUndoTestObj* p = Add(1);
  // Lives on the stack and leaves the live set when the test body ends, before TearDown counts
  // leaks.
  CUndoTestObj outside(0, 0, 1, 1);
  EXPECT_EQ(nullptr, m_undo.AddAction(&m_page, p, UNDO_CHANGED)) << "no step yet";
  m_undo.BeginStep(1204);
  EXPECT_EQ(nullptr, m_undo.AddAction(&m_page, &outside, UNDO_REMOVED)) << "not in the list";
  EXPECT_EQ(nullptr, m_undo.AddAction(&m_page, p, 0));
  EXPECT_EQ(nullptr, m_undo.AddAction(&m_page, p, 8));
  // Makes just the next Clone call return null.
  CUndoTestObj::FailClones() = 1;
  EXPECT_EQ(nullptr, m_undo.AddAction(&m_page, p, UNDO_CHANGED)) << "the copy cannot be made";
  CUndoStep* pStep = (CUndoStep*)m_undo.m_steps.GetTail();
  // A refused action leaves nothing behind in the open step.
  EXPECT_EQ(0, pStep->m_actions.GetCount());
}

TEST_F(UndoListTest, ChangeInsideCompoundObjectIsRecordedOnTheOutermost) {
  CUndoTestObj* pTable = Add(1);
  CUndoTestObj* pInner = Add(2);  // stands for a cell's content
  CUndoTestObj cell(0, 0, 1, 1, 7);
  cell.m_pOwner = pInner;
  pInner->m_pOwner = pTable;

  m_undo.BeginStep(1205);
  // The cell is not in the page list itself. The recorder follows m_pOwner from cell to pInner to
  // pTable and records there, turning the insertion into a change of the table at index 0.
  CUndoAction* pAction = m_undo.AddAction(&m_page, &cell, UNDO_INSERTED);
  ASSERT_NE(nullptr, pAction);
  EXPECT_EQ(UNDO_CHANGED, pAction->m_nCode);
  EXPECT_EQ(0, pAction->m_nIndex);
  ASSERT_NE(nullptr, pAction->m_pHeld);
  EXPECT_EQ(1, ((CUndoTestObj*)pAction->m_pHeld)->m_nTag) << "a copy of the table";

  pTable->m_bFromStyle = 1;
  cell.m_bFromStyle = 1;
  pAction = m_undo.AddAction(&m_page, &cell, UNDO_CHANGED_STYLE);
  ASSERT_NE(nullptr, pAction);
  EXPECT_EQ(UNDO_CHANGED_STYLE, pAction->m_nCode);
  // The style code is kept as given, but recording it clears the flag on the outermost object
  // only; the cell's own flag stays 1.
  EXPECT_EQ(0, pTable->m_bFromStyle);
  EXPECT_EQ(1, cell.m_bFromStyle);
}

TEST_F(UndoListTest, ReplaceHeldObjectStopsAtTheGivenAction) {
  CUndoTestObj* p = Add(1);
  CUndoTestObj* q = Add(2);
  m_undo.BeginStep(1207);
  // Shared removals do not own what they hold. Both objects stay on the page, which deletes them,
  // so an owning UNDO_REMOVED would delete them a second time.
  CUndoAction* a1 = m_undo.AddAction(&m_page, p, UNDO_REMOVED_SHARED);
  CUndoAction* a2 = m_undo.AddAction(&m_page, q, UNDO_REMOVED_SHARED);
  m_undo.BeginStep(1207);
  CUndoAction* a3 = m_undo.AddAction(&m_page, p, UNDO_REMOVED_SHARED);
  // Actions before a3 that hold p now hold q, across the step boundary; a3 itself is left alone.
  m_undo.ReplaceHeldObject(p, q, a3);
  EXPECT_EQ(q, a1->m_pHeld);
  EXPECT_EQ(q, a2->m_pHeld);
  EXPECT_EQ(p, a3->m_pHeld);
}

TEST_F(UndoListTest, CountsAreCutToWhatIsAvailable) {
  EXPECT_EQ(0, m_undo.Undo(3));
  EXPECT_EQ(0, m_undo.Redo(3));
  InsertStep(1);
  InsertStep(2);
  EXPECT_EQ(2, m_undo.Undo(7));
  EXPECT_EQ(0, m_undo.Undo(1));
  EXPECT_EQ(2, m_undo.GetRedoCount());
  EXPECT_EQ(2, m_undo.Redo(9));
  EXPECT_EQ(nullptr, m_undo.m_pMark);
  EXPECT_EQ((std::vector<int>{1, 2}), Tags());
}

TEST_F(UndoListTest, GroupChangeKeepsTheSameGroupInTheList) {
  CGrpObj* pGroup = new CGrpObj;
  pGroup->AddChild(new CUndoTestObj(0, 0, 10, 10, 1));
  pGroup->AddChild(new CUndoTestObj(20, 0, 30, 10, 2));
  m_page.AddTail(pGroup);

  m_undo.BeginStep(1213);
  ASSERT_NE(nullptr, m_undo.AddAction(&m_page, pGroup, UNDO_CHANGED));
  RECT rcWide = {0, 0, 60, 10};
  pGroup->SetRect(rcWide);
  pGroup->m_nRop = 4;

  m_undo.Undo(1);
  // Unlike a single object, the group is not exchanged for its copy. Actions can be recorded on
  // &pGroup->m_children, as the next test does, and that list belongs to this very group.
  EXPECT_EQ(pGroup, m_page.GetHead());
  RECT rcBack = {0, 0, 30, 10};
  EXPECT_TRUE(::EqualRect(&rcBack, &pGroup->m_rect));
  EXPECT_EQ(13, pGroup->m_nRop);
  // The second child's right edge is back at 30, so the children are restored along with the
  // group's rectangle.
  EXPECT_EQ(10, ((CWxObj*)pGroup->m_children.GetTail())->m_rect.right - 20);

  m_undo.Redo(1);
  EXPECT_EQ(pGroup, m_page.GetHead());
  EXPECT_TRUE(::EqualRect(&rcWide, &pGroup->m_rect));
  EXPECT_EQ(4, pGroup->m_nRop);
}

TEST_F(UndoListTest, GroupCommandThenGroupChangeUndoneAndRedoneOwnsEachObjectOnce) {
  // The group command's records: objects leave the page (shared removal)
  // and enter the group (shared insertion); then the group is changed.
  CUndoTestObj* a = Add(1);
  CUndoTestObj* b = Add(2);
  CGrpObj* pGroup = new CGrpObj;
  m_undo.BeginStep(1209);
  m_page.AddHead(pGroup);
  m_undo.AddAction(&m_page, pGroup, UNDO_INSERTED);
  for (CUndoTestObj* p : {a, b}) {
    // With the group at the head, a is recorded at index 1, and once it has left, b is at index 1
    // too. Undo puts b back at 1, then a at 1 in front of it, and removing the group leaves 1, 2.
    m_undo.AddAction(&m_page, p, UNDO_REMOVED_SHARED);
    m_page.RemoveAt(m_page.Find(p));
    pGroup->AddChild(p);
    m_undo.AddAction(&pGroup->m_children, p, UNDO_INSERTED_SHARED);
  }
  m_undo.BeginStep(1204);
  m_undo.AddAction(&m_page, pGroup, UNDO_CHANGED);
  pGroup->Offset(100, 0);

  // The second round starts from whatever objects and copies the first one exchanged, so a wrong
  // owner or stale pointer left by it can show up.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    EXPECT_EQ(2, m_undo.Undo(2));
    ASSERT_EQ(2, m_page.GetCount());
    EXPECT_EQ((std::vector<int>{1, 2}), Tags());
    EXPECT_EQ(10, ((CWxObj*)m_page.GetHead())->m_rect.left) << "the objects come back where they were";
    EXPECT_EQ(20, ((CWxObj*)m_page.GetTail())->m_rect.left);
    EXPECT_EQ(2, m_undo.Redo(2));
    ASSERT_EQ(1, m_page.GetCount());
    EXPECT_EQ(pGroup, m_page.GetHead());
    EXPECT_EQ(110, pGroup->m_rect.left);
    EXPECT_EQ(120, ((CWxObj*)pGroup->m_children.GetTail())->m_rect.left);
  }
  // Undo both, then a new step drops the redo tail with its group copies:
  // the objects on the page must survive it.
  m_undo.Undo(2);
  // Taken from the page rather than from a and b, so the check covers whichever objects the page
  // holds after the exchanges.
  std::vector<CObject*> onPage = {m_page.GetHead(), m_page.GetTail()};
  InsertStep(3);
  for (CObject* p : onPage) EXPECT_EQ(1u, CUndoTestObj::Live().count(p));
  m_undo.RemoveAll();
  for (CObject* p : onPage) EXPECT_EQ(1u, CUndoTestObj::Live().count(p));
}

}  // namespace
