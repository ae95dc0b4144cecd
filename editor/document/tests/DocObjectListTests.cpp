// The label document's object-list operations: insertion points, automatic
// names, undo recording and stacked-object cycling.
#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/ui/PathUtil.h"

namespace {

// Checks how a label document keeps its list of objects: where new ones go, how they are named,
// what undo records, and how queries walk the stack. The fixture builds a new document before a
// test and deletes it afterwards; Add feeds objects in, Order reads the list back as pointers, and
// Undo reaches the current page's undo list. Later tests cover path and save flags, sheet colours,
// the last-used file and the database link. Two small subclasses of CWxObj record what the
// document asks or sends, so its calls can be checked from outside.
class DocObjects : public DocTestBase {
 protected:
  // The document is created after the base set-up and deleted before the base tear-down, so it
  // lives wholly inside the base fixture's environment.
  void SetUp() override {
    DocTestBase::SetUp();
    m_pDoc = new CWxDoc;
  }
  void TearDown() override {
    delete m_pDoc;
    DocTestBase::TearDown();
  }
  // A NULL pWhere appends, and bStep TRUE records an undo step. The returned pointer is only
  // borrowed: tests leave the object to the document unless they remove it without deletion.
  CWxObj* Add(int l, int t, int r, int b, BOOL bStep = FALSE, CWxObj* pWhere = NULL) {
    CWxObj* p = new CWxObj(Rc(l, t, r, b));
    m_pDoc->AddObject(p, bStep, pWhere);
    return p;
  }
  std::vector<CWxObj*> Order() {
    std::vector<CWxObj*> v;
    CWxObjList* pList = m_pDoc->GetObjectList();
    // GetNextObj moves pos forward itself, hence the empty loop step. An empty list gives a NULL
    // head position and so an empty vector.
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) v.push_back(pList->GetNextObj(pos));
    return v;
  }
  CUndoList& Undo() { return m_pDoc->GetCurrentPage()->m_undo; }
  CWxDoc* m_pDoc = NULL;
};

TEST_F(DocObjects, InsertionPointsAppendPrependAndBefore) {
  CWxObj* a = Add(0, 0, 10, 10);
  // The pointer value -1 is a marker for the front of the list, not an object. The list grows as
  // a; b a; b c a; b c a d.
  CWxObj* b = Add(0, 0, 10, 10, FALSE, (CWxObj*)-1);
  CWxObj* c = Add(0, 0, 10, 10, FALSE, a);
  CWxObj stranger(Rc(0, 0, 1, 1));
  CWxObj* d = Add(0, 0, 10, 10, FALSE, &stranger);  // not on the page: appended
  EXPECT_EQ((std::vector<CWxObj*>{b, c, a, d}), Order());
  for (CWxObj* p : Order()) {
    EXPECT_EQ(m_pDoc, p->m_pDocument);
    EXPECT_EQ(NULL, p->m_pOwner);
  }
  EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(DocObjects, NamesNumberConsecutivelyAndRestartAfterDeleteContents) {
  CWxObj* a = Add(0, 0, 10, 10);
  CWxObj* b = Add(0, 0, 10, 10);
  CString strType;
  // The name prefix is asked of the object, so the test holds whatever the type is called.
  a->GetTypeName(strType);
  EXPECT_EQ(strType + "1", a->m_strName);
  EXPECT_EQ(strType + "2", b->m_strName);
  m_pDoc->DeleteContents();
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
  // The counter restarts with the emptied document, so this object gets number 1 and not 3.
  CWxObj* c = Add(0, 0, 10, 10);
  EXPECT_EQ(strType + "1", c->m_strName);
}

TEST_F(DocObjects, FieldBoundObjectTakesTheFieldName) {
  CDBFieldItem item;
  item.m_strName = "Customer";
  CWxObj* p = new CWxObj(Rc(0, 0, 5, 5));
  // The field must be set before AddObject, because the name is chosen while adding.
  p->m_pField = &item;
  m_pDoc->AddObject(p, FALSE, NULL);
  EXPECT_STREQ("Customer", p->m_strName);
  // A name taken from a field uses up no number.
  EXPECT_EQ(0, m_pDoc->GetNameCounter());
  // The item is a local that dies before TearDown deletes the document, so the object must not
  // still point to it.
  p->m_pField = NULL;
}

TEST_F(DocObjects, AddWithStepIsOneUndoableInsertion) {
  CWxObj* a = Add(0, 0, 10, 10, TRUE);
  ASSERT_EQ(1, Undo().GetUndoCount());
  EXPECT_EQ(1200, Undo().GetUndoStepId());
  Undo().Undo(1);
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
  Undo().Redo(1);
  // Redo must bring back the very same object, as pointers are compared; undoing an insertion
  // therefore has to keep the object alive.
  EXPECT_EQ((std::vector<CWxObj*>{a}), Order());
}

TEST_F(DocObjects, RemoveWithDeleteDiscardsStepsBackToNewestInsertion) {
  Add(0, 0, 10, 10, TRUE);  // an older insertion step that stays
  CWxObj* other = Add(20, 0, 30, 10);
  int nStep = 1210;
  m_pDoc->RecordUndoInStep(other, UNDO_RECT, &nStep);
  // The id is passed by address and reads 0 once the step has been opened with it.
  EXPECT_EQ(0, nStep);
  CWxObj* a = Add(40, 0, 50, 10, TRUE);
  m_pDoc->RecordUndo(a, UNDO_RECT, 1213);
  // The four steps are the first insertion, the rectangle of other, the insertion of a and the
  // rectangle of a. Deleting a drops the last two, so 1210 is the newest again.
  ASSERT_EQ(4, Undo().GetUndoCount());
  m_pDoc->RemoveObject(a, TRUE);
  EXPECT_EQ(2, Undo().GetUndoCount());
  EXPECT_EQ(1210, Undo().GetUndoStepId());
  EXPECT_EQ(2, m_pDoc->GetObjectList()->GetCount());
}

TEST_F(DocObjects, RemoveWithoutDeleteLeavesTheObjectToTheCaller) {
  CWxObj* a = Add(0, 0, 10, 10);
  m_pDoc->RemoveObject(a, FALSE);
  EXPECT_EQ(0, m_pDoc->GetObjectList()->GetCount());
  // Once removed with FALSE, the object is out of the document's reach, so the caller has to
  // release it.
  a->Delete();
}

TEST_F(DocObjects, ReplaceTakesThePlaceInOneStepAndUndoBringsTheOldBack) {
  CWxObj* a = Add(0, 0, 10, 10);
  CWxObj* b = Add(0, 0, 10, 10);
  CWxObj* c = Add(0, 0, 10, 10);
  Undo().RemoveAll();
  CWxObj* n = new CWxObj(Rc(1, 1, 2, 2));
  // Removing b and inserting n must share this one step, so that a single Undo restores b between
  // a and c.
  int nStep = 1204;
  m_pDoc->ReplaceObject(n, b, &nStep);
  EXPECT_EQ((std::vector<CWxObj*>{a, n, c}), Order());
  EXPECT_EQ(1, Undo().GetUndoCount());
  Undo().Undo(1);
  EXPECT_EQ((std::vector<CWxObj*>{a, b, c}), Order());
}

TEST_F(DocObjects, GroupedRecordingSharesOneStepUntilReset) {
  CWxObj* a = Add(0, 0, 10, 10);
  CWxObj* b = Add(0, 0, 10, 10);
  Undo().RemoveAll();
  // With -1 no group is open: the next grouped call starts a step and later ones join it. The two
  // 1210 calls make one step; after the second reset, 1213 makes another.
  m_pDoc->m_nUndoGroup = -1;
  m_pDoc->RecordUndoGrouped(a, UNDO_RECT, 1210);
  m_pDoc->RecordUndoGrouped(b, UNDO_RECT, 1210);
  EXPECT_EQ(1, Undo().GetUndoCount());
  m_pDoc->m_nUndoGroup = -1;
  m_pDoc->RecordUndoGrouped(a, UNDO_RECT, 1213);
  EXPECT_EQ(2, Undo().GetUndoCount());
}

TEST_F(DocObjects, FindNextObjectCyclesThroughStackedObjects) {
  CWxObj* bottom = Add(0, 0, 100, 100);
  CWxObj* middle = Add(10, 10, 90, 90);
  CWxObj* top = Add(20, 20, 80, 80);
  Add(200, 200, 300, 300);  // elsewhere
  // This point lies in the first three rectangles but not the fourth. List order is stacking
  // order, so FALSE steps upwards from the selected object and TRUE downwards.
  POINT pt = {50, 50};
  CWxObjList sel;
  sel.AddTail(middle);
  EXPECT_EQ(top, m_pDoc->FindNextObject(pt, &sel, FALSE, 0));
  EXPECT_EQ(bottom, m_pDoc->FindNextObject(pt, &sel, TRUE, 0));
  sel.RemoveAll();
  sel.AddTail(top);
  // Going up from the top object wraps round to the bottom one.
  EXPECT_EQ(bottom, m_pDoc->FindNextObject(pt, &sel, FALSE, 0));
  sel.RemoveAll();
  // With nothing selected, the search starts at the bottom going up, or at the top going down.
  EXPECT_EQ(bottom, m_pDoc->FindNextObject(pt, &sel, FALSE, 0));
  EXPECT_EQ(top, m_pDoc->FindNextObject(pt, &sel, TRUE, 0));
  POINT nowhere = {150, 150};
  EXPECT_EQ(NULL, m_pDoc->FindNextObject(nowhere, &sel, FALSE, 0));
}

TEST_F(DocObjects, PointAndRectangleQueries) {
  CWxObj* a = Add(0, 0, 100, 100);
  CWxObj* b = Add(50, 50, 150, 150);
  POINT pt = {60, 60};
  EXPECT_EQ(b, m_pDoc->ObjectAtPoint(pt));
  CWxObjList only;
  only.AddTail(a);
  // Only objects in the passed list are considered, so a is found although b covers it here.
  EXPECT_EQ(a, m_pDoc->TopObjectAtPoint(pt, &only));
  RECT rc;
  EXPECT_EQ(2, m_pDoc->GetObjectsRect(&rc));
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(150, rc.bottom);
  RECT clip = Rc(120, 120, 130, 130);
  // The clip rectangle only picks objects. It touches b alone, and the result is b's whole
  // rectangle, with left 50 rather than 120.
  EXPECT_EQ(1, m_pDoc->GetObjectsRect(&rc, &clip));
  EXPECT_EQ(50, rc.left);
  m_pDoc->OffsetAllObjects(10, -5);
  EXPECT_EQ(10, a->m_rect.left);
  EXPECT_EQ(45, b->m_rect.top);
  CWxObjList empty;
  // An empty list counts as all empty.
  EXPECT_TRUE(AllObjectsEmpty(&empty));
  EXPECT_FALSE(AllObjectsEmpty(m_pDoc->GetObjectList()));
}

TEST_F(DocObjects, SaveFlagOneSkipsOnePathChangeAndAllFlagsClear) {
  m_pDoc->SetPathName("C:\\labels\\first.lbl", FALSE);
  m_pDoc->SetSaveFlags(WXDOC_SAVE_SKIP_PATHNAME | WXDOC_SAVE_NO_DATABASE);
  // The skipped call leaves the path alone but clears both flags, so the same call takes effect
  // the next time.
  m_pDoc->SetPathName("C:\\labels\\second.lbl", FALSE);
  EXPECT_STREQ("C:\\labels\\first.lbl", m_pDoc->GetPathName());
  EXPECT_EQ(0u, m_pDoc->GetSaveFlags());
  m_pDoc->SetPathName("C:\\labels\\second.lbl", FALSE);
  EXPECT_STREQ("C:\\labels\\second.lbl", m_pDoc->GetPathName());
}

TEST_F(DocObjects, InkPaperColoursFollowTheSheetMode) {
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  pSheet->m_crInk = RGB(200, 0, 0);
  pSheet->m_crPaper = RGB(255, 255, 0);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  struct Case {
    BOOL inkPaper;
    // With the mode off, black on white is expected even though the sheet still holds its own
    // colours.
    COLORREF text, back;
  } cases[] = {{TRUE, RGB(200, 0, 0), RGB(255, 255, 0)}, {FALSE, RGB(0, 0, 0), RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    pSheet->m_bInkPaper = c.inkPaper;
    m_pDoc->SelectInkPaperColors(&dc);
    EXPECT_EQ(c.text, ::GetTextColor(dc.GetSafeHdc()));
    EXPECT_EQ(c.back, ::GetBkColor(dc.GetSafeHdc()));
  }
}

TEST_F(DocObjects, LastUsedFileStates) {
  CString strPath;
  ::DeleteFileA(JoinPath(GetTempFolder(), "~LastUsed.mbl"));
  // The result is -1 for no file, 0 for a file that cannot be opened, and 1 for one that can. The
  // path is filled in even at -1, and the test creates the file from it.
  EXPECT_EQ(-1, GetLastUsedFilePath(strPath));
  EXPECT_EQ(0, strPath.Find(GetTempFolder()));
  // Share mode 0 refuses other opens until the handle is closed.
  HANDLE h = ::CreateFileA(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(0, GetLastUsedFilePath(strPath));  // held without sharing
  ::CloseHandle(h);
  EXPECT_EQ(1, GetLastUsedFilePath(strPath));
  ::DeleteFileA(strPath);
}

// Records the queries and calls the document sends it.
class CProbeObj : public CWxObj {
 public:
  explicit CProbeObj(const RECT& rc) : CWxObj(rc) {}
  // Code 21 is noted and still passed to the base class, while code 12 is answered here from
  // m_bNumbered.
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    if (nCode == 21) m_idle.push_back((int)lParam);
    if (nCode == 12) return m_bNumbered;
    return CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  // Adds up rather than storing, so a repeated call would show in the total.
  void StepNumbering(int nStep) override { m_nSteps += nStep; }
  std::vector<int> m_idle;
  BOOL m_bNumbered = FALSE;
  int m_nSteps = 0;
};

TEST_F(DocObjects, IdleRefreshRunsOnceAfterAChange) {
  CProbeObj* p = new CProbeObj(Rc(0, 0, 10, 10));
  m_pDoc->AddObject(p, FALSE, NULL);
  m_pDoc->OnIdleRefresh(7);
  m_pDoc->OnIdleRefresh(8);
  EXPECT_EQ(std::vector<int>{7}, p->m_idle);
  // Setting the flag arms the refresh again, even with FALSE; 8 was skipped because nothing had
  // changed since 7.
  m_pDoc->SetModifiedFlag(FALSE);
  m_pDoc->OnIdleRefresh(9);
  EXPECT_EQ((std::vector<int>{7, 9}), p->m_idle);
}

TEST_F(DocObjects, NumberingStepsOnlyNumberedObjects) {
  CProbeObj* a = new CProbeObj(Rc(0, 0, 10, 10));
  CProbeObj* b = new CProbeObj(Rc(0, 0, 10, 10));
  b->m_bNumbered = TRUE;
  m_pDoc->AddObject(a, FALSE, NULL);
  m_pDoc->AddObject(b, FALSE, NULL);
  m_pDoc->StepNumberingAll(3);
  EXPECT_EQ(0, a->m_nSteps);
  EXPECT_EQ(3, b->m_nSteps);
}

TEST_F(DocObjects, DetachingTheDatabaseUnbindsOrDeletesFieldObjects) {
  CDBMerge* pLink = m_pDoc->CreateDatabaseLink();
  // Both rounds use the same document and link, so the link object has to outlive DetachDatabase
  // and DeleteContents.
  for (BOOL bDelete : {FALSE, TRUE}) {
    SCOPED_TRACE(bDelete);
    // Clearing the document clears the link's items too.
    CDBFieldItem* pItem = new CDBFieldItem;
    pItem->m_strName = "Name";
    pLink->m_fieldItems.AddTail(pItem);
    // Added with a step so that there is undo history for the detach to clear.
    CWxObj* bound = Add(0, 0, 10, 10, TRUE);
    CWxObj* plain = Add(0, 0, 10, 10);
    bound->m_pField = pItem;
    m_pDoc->DetachDatabase(bDelete);
    EXPECT_EQ(0, Undo().GetUndoCount());
    if (bDelete) {
      EXPECT_EQ((std::vector<CWxObj*>{plain}), Order());
    } else {
      EXPECT_EQ((std::vector<CWxObj*>{bound, plain}), Order());
      EXPECT_EQ(NULL, bound->m_pField);
    }
    m_pDoc->DeleteContents();
  }
}

TEST_F(DocObjects, DatabaseFileNameBesideTheLabel) {
  CString strPath = "C:\\labels\\shop.lbl";
  EXPECT_FALSE(m_pDoc->GetDatabaseFileNameBeside(strPath));  // no link
  CDBMerge* pLink = m_pDoc->CreateDatabaseLink();
  pLink->m_strDatabasePath = "D:\\data\\customers.mdb";
  EXPECT_FALSE(m_pDoc->GetDatabaseFileNameBeside(strPath));  // no field sets
  CDBFieldSet set;
  set.m_strDatabasePath = "D:\\data\\customers.mdb";
  set.m_strTable = "Customers";
  pLink->BindFieldSet(set);
  // The path is both input and output: the label's folder is kept and its file name gives way to
  // the database's, customers.mdb.
  EXPECT_TRUE(m_pDoc->GetDatabaseFileNameBeside(strPath));
  EXPECT_STREQ("C:\\labels\\customers.mdb", strPath);
}

// A fill-in text object as far as the hand-over of texts goes.
class CFillInObj : public CWxObj {
 public:
  explicit CFillInObj(const char* pszName) : CWxObj(Rc(0, 0, 10, 10)) {
    m_strName = pszName;
    m_bFromStyle = 1;
    m_dwFlags = 0;
  }
  // Static, because the constructor calls it before the base object exists.
  static RECT Rc(int l, int t, int r, int b) {
    RECT rc = {l, t, r, b};
    return rc;
  }
  int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
    return nCode == 14 ? 0x40000 : CWxObj::QueryInfo(nCode, lParam, pOut);
  }
  void SetText(LPCTSTR lpszText, int) override { m_strText = lpszText; }
  // The starting text tells a field that was never set from one set to an empty string.
  CString m_strText = "(untouched)";
};

TEST_F(DocObjects, HandedOverTextsFillStylePlacedFields) {
  m_pDoc->GetLinkCaptions().AddTail("Customer");
  CMapStringToString map;
  map["Customer"] = "Alice";
  map["First"] = "Ann";
  map["Last"] = "Lee";
  // The name x is not in the map, so its text can only come through the link. In the fourth case
  // the space between the placeholders survives, leaving a trailing blank.
  struct Case {
    const char* name;
    DWORD link;
    BYTE fromStyle;
    DWORD flags;
    const char* expected;
  } cases[] = {
      {"x", 0x00010000, 1, 0, "Alice"},                // link caption 0 of the label
      {"Customer", 0, 1, 0, "Alice"},                  // the object's own name
      {"[First] [Last]!", 0, 1, 0, "Ann Lee!"},        // placeholders of the name
      {"[First] [Zip]", 0, 1, 0, "Ann "},              // unknown placeholders drop out
      {"[Zip]", 0, 1, 0, "(untouched)"},               // nothing replaced
      {"Customer", 0, 0, 0, "(untouched)"},            // not placed by a style
      {"Customer", 0, 1, WXOBJ_FIXED, "(untouched)"},  // not a fill-in field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFillInObj* p = new CFillInObj(c.name);
    m_pDoc->AddObject(p, FALSE, NULL);
    p->m_strName = c.name;  // the document names new objects
    p->m_dwLink = c.link;
    p->m_bFromStyle = c.fromStyle;
    p->m_dwFlags = c.flags;
    m_pDoc->BindFieldsByMap(map);
    EXPECT_STREQ(c.expected, p->m_strText);
    // Deletes the object after its check, so each case runs with one object in the list.
    m_pDoc->RemoveObject(p, TRUE);
  }
}

}  // namespace
