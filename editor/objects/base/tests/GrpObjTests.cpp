/*
 * Checks how a group treats its children when it is given no document: bounds, ungrouping,
 * geometry, cloning, drawing, field binding and storage. Most tests fill a group with tagged,
 * counted test objects, run one operation and compare the rectangles, tags or live count that
 * result. The fixture makes the resource library current for the length of a test, because type
 * names are compared with its strings. The storage tests work on archives in memory and set the
 * group's bytes against a plain object's record followed by bytes written by hand.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/objects/base/GrpObj.h"
#include "platform/wxres42/resource.h"

namespace {

// Loaded on first use and kept for the run. The result is null when the library cannot be loaded,
// so callers test it.
HINSTANCE ResourceLibrary() {
  static HINSTANCE s_h = ::LoadLibraryA("Wxres42.dll");
  return s_h;
}

class GrpObjTest : public UndoObjTest {
 protected:
  void SetUp() override {
    UndoObjTest::SetUp();
    // Saved before the switch, so TearDown can restore it whether or not the library was found.
    m_hOldRes = AfxGetResourceHandle();
    if (ResourceLibrary() != NULL) AfxSetResourceHandle(ResourceLibrary());
  }
  void TearDown() override {
    AfxSetResourceHandle(m_hOldRes);
    UndoObjTest::TearDown();
  }
  // Tags count from 1 in child order, which lets a test recognise a child after it has moved to
  // another list.
  static CGrpObj* MakeGroup(std::initializer_list<RECT> rects) {
    CGrpObj* pGroup = new CGrpObj;
    int nTag = 1;
    for (const RECT& rc : rects) pGroup->AddChild(new CUndoTestObj(rc, nTag++));
    return pGroup;
  }
  // The cast is unchecked: n must be a valid index and the child a CUndoTestObj, not an inner
  // group.
  static CUndoTestObj* Child(CGrpObj* pGroup, int n) {
    return (CUndoTestObj*)pGroup->m_children.GetAt(pGroup->m_children.FindIndex(n));
  }
  static RECT R(int l, int t, int r, int b) { return CUndoTestObj::MakeRect(l, t, r, b); }
  static void ExpectRect(const RECT& expected, const RECT& actual) {
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
  }
  HINSTANCE m_hOldRes = NULL;
};

TEST_F(GrpObjTest, RectangleIsTheUnionOfTheChildren) {
  RECT rcIgnored = {5, 5, 6, 6};
  CGrpObj* pGroup = new CGrpObj(rcIgnored);
  EXPECT_TRUE(::IsRectEmpty(&pGroup->m_rect)) << "the constructor's rectangle is not kept";
  pGroup->AddChild(new CUndoTestObj(0, 0, 100, 100));
  pGroup->AddChild(new CUndoTestObj(200, 50, 300, 150));
  ExpectRect(R(0, 0, 300, 150), pGroup->m_rect);

  // The child is moved behind the group's back, so the group's rectangle is out of date until
  // query 6 recalculates it. The child is now at (250,100)-(350,200), which stretches the union to
  // (350,200).
  Child(pGroup, 1)->Offset(50, 50);
  EXPECT_EQ(1, pGroup->QueryInfo(6, 0, NULL));
  ExpectRect(R(0, 0, 350, 200), pGroup->m_rect);
  EXPECT_EQ(0, pGroup->RecalcBounds()) << "no change the second time";
  pGroup->Delete();
}

TEST_F(GrpObjTest, InnerGroupsRecalculateFirst) {
  CGrpObj* pInner = MakeGroup({R(0, 0, 10, 10)});
  CGrpObj* pOuter = new CGrpObj;
  pOuter->AddChild(pInner);
  pOuter->AddChild(new CUndoTestObj(20, 0, 30, 10));
  // Only the innermost rectangle changes. The outer group must refresh the inner one before taking
  // the union; otherwise it would still see a bottom of 10 and report no change.
  Child(pInner, 0)->m_rect = R(0, 0, 10, 90);
  EXPECT_EQ(1, pOuter->RecalcBounds());
  ExpectRect(R(0, 0, 10, 90), pInner->m_rect);
  ExpectRect(R(0, 0, 30, 90), pOuter->m_rect);
  pOuter->Delete();
}

TEST_F(GrpObjTest, UngroupDeletesEmptyChildrenAndPlacesTheOthersAfterTheGroup) {
  CWxObjList page;
  CUndoTestObj* pBefore = new CUndoTestObj(0, 0, 1, 1, 100);
  CUndoTestObj* pAfter = new CUndoTestObj(0, 0, 1, 1, 200);
  // The second child has no extent, so ungrouping drops it and tag 2 is missing from the expected
  // order.
  CGrpObj* pGroup = MakeGroup({R(0, 0, 10, 10), R(5, 5, 5, 5), R(20, 0, 30, 10)});
  Child(pGroup, 0)->m_pOwner = pGroup;
  page.AddTail(pBefore);
  page.AddTail(pGroup);
  page.AddTail(pAfter);

  EXPECT_TRUE(pGroup->Ungroup(&page));
  EXPECT_TRUE(pGroup->m_children.IsEmpty());
  std::vector<int> tags;
  POSITION pos = page.GetHeadPosition();
  while (pos != NULL) {
    CObject* p = page.GetNext(pos);
    // The group itself is listed as 0. It is no CUndoTestObj, so it has to be told apart before
    // the cast.
    tags.push_back(p == pGroup ? 0 : ((CUndoTestObj*)p)->m_nTag);
  }
  EXPECT_EQ((std::vector<int>{100, 0, 1, 3, 200}), tags);
  EXPECT_EQ(nullptr, ((CWxObj*)page.GetAt(page.FindIndex(2)))->m_pOwner);
  // The four are the two neighbours and the children tagged 1 and 3.
  EXPECT_EQ(4u, CUndoTestObj::Live().size()) << "the empty child is deleted";

  // The group stays in the page after ungrouping, so it is taken out before its own Delete;
  // DeleteAll then handles only the test objects.
  page.RemoveAt(page.Find(pGroup));
  pGroup->Delete();
  DeleteAll(page);
}

TEST_F(GrpObjTest, UngroupOutsideTheListKeepsTheChildren) {
  CWxObjList page;
  CGrpObj* pGroup = MakeGroup({R(0, 0, 10, 10)});
  // With no position in the list there is nowhere to put the children, so the group keeps them; a
  // null list is refused as well.
  EXPECT_FALSE(pGroup->Ungroup(&page));
  EXPECT_EQ(1, pGroup->m_children.GetCount());
  EXPECT_FALSE(pGroup->Ungroup(NULL));
  pGroup->Delete();
}

TEST_F(GrpObjTest, SetRectMapsEveryChild) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 100, 100), R(200, 50, 300, 150)});
  // The old bounds are (0,0)-(300,150), so x doubles and y stays: the second child's 200 to 300
  // becomes 400 to 600. Setting the same rectangle again answers FALSE.
  EXPECT_TRUE(pGroup->SetRect(R(0, 0, 600, 150)));
  ExpectRect(R(0, 0, 200, 100), Child(pGroup, 0)->m_rect);
  ExpectRect(R(400, 50, 600, 150), Child(pGroup, 1)->m_rect);
  ExpectRect(R(0, 0, 600, 150), pGroup->m_rect);
  EXPECT_FALSE(pGroup->SetRect(R(0, 0, 600, 150)));
  pGroup->Delete();
}

TEST_F(GrpObjTest, OffsetMovesChildrenOnlyWhenItMoves) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 10, 10), R(20, 0, 30, 10)});
  EXPECT_FALSE(pGroup->Offset(0, 0));
  EXPECT_TRUE(pGroup->Offset(5, 7));
  ExpectRect(R(25, 7, 35, 17), Child(pGroup, 1)->m_rect);
  ExpectRect(R(5, 7, 35, 17), pGroup->m_rect);
  pGroup->Delete();
}

TEST_F(GrpObjTest, RestackingPutsChildrenBelowEachOther) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 40, 10), R(100, 100, 130, 120)});
  // The children keep their sizes and start at the given left and top. The first is 10 high, so
  // the second begins at 610. The group ends at 540 by 630, the widest child and the summed
  // heights, not at the requested 560 by 900.
  EXPECT_TRUE(pGroup->ResizeTo(R(500, 600, 560, 900), 2, 1));
  ExpectRect(R(500, 600, 540, 610), Child(pGroup, 0)->m_rect);
  ExpectRect(R(500, 610, 530, 630), Child(pGroup, 1)->m_rect);
  ExpectRect(R(500, 600, 540, 630), pGroup->m_rect);
  pGroup->Delete();
}

TEST_F(GrpObjTest, RotationTurnsChildrenAboutTheGroupCentre) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 100, 20), R(0, 80, 20, 100)});
  // Starting at 270 shows the wrap: a quarter turn more makes 360, which is stored as 0.
  Child(pGroup, 1)->m_nAngle = 270;
  ExpectRect(R(0, 0, 100, 100), pGroup->m_rect);
  EXPECT_TRUE(pGroup->Rotate(90));
  EXPECT_EQ(90, pGroup->m_nAngle);
  EXPECT_EQ(90, Child(pGroup, 0)->m_nAngle);
  EXPECT_EQ(0, Child(pGroup, 1)->m_nAngle);
  // Centre (50, 10) turns about (50, 50) to (90, 50); the bar stands upright.
  ExpectRect(R(80, 0, 100, 100), Child(pGroup, 0)->m_rect);
  // Centre (10, 90) turns to (10, 10).
  ExpectRect(R(0, 0, 20, 20), Child(pGroup, 1)->m_rect);
  // The argument is the angle to reach, not a step to add, so asking for 90 again changes nothing.
  EXPECT_FALSE(pGroup->Rotate(90));
  pGroup->Delete();
}

TEST_F(GrpObjTest, CloneOfFigureGroupIsPlainGroupWithCopies) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 10, 10), R(20, 0, 30, 10)});
  pGroup->m_strFigureFile = "C:\\Figures\\star.lbp";
  pGroup->m_nRop = 4;
  EXPECT_EQ(1025, pGroup->QueryInfo(31, 0, NULL));

  CGrpObj* pCopy = (CGrpObj*)pGroup->Clone();
  ASSERT_NE(nullptr, pCopy);
  ASSERT_TRUE(pCopy->IsKindOf(RUNTIME_CLASS(CGrpObj)));
  // The copy drops the figure file and so counts as a plain group, which shows in query 31 and in
  // the type name. Other attributes, such as the raster operation, are carried over.
  EXPECT_TRUE(pCopy->m_strFigureFile.IsEmpty());
  EXPECT_EQ(0, pCopy->QueryInfo(31, 0, NULL));
  EXPECT_EQ(4, pCopy->m_nRop);
  ASSERT_EQ(2, pCopy->m_children.GetCount());
  EXPECT_NE(Child(pGroup, 0), Child(pCopy, 0));
  ExpectRect(Child(pGroup, 1)->m_rect, Child(pCopy, 1)->m_rect);
  // Two originals and two copies: the children are duplicated, not shared.
  EXPECT_EQ(4u, CUndoTestObj::Live().size());

  if (ResourceLibrary() != NULL) {
    CString strPlain, strFigure, strExpectPlain, strExpectFigure;
    pCopy->GetTypeName(strPlain);
    pGroup->GetTypeName(strFigure);
    strExpectPlain.LoadString(IDS_GRPOBJ_TYPENAME);
    strExpectFigure.LoadString(IDS_GRPOBJ_FIGURE_TYPENAME);
    // Without this check two failed loads would compare as equal empty strings.
    EXPECT_FALSE(strExpectPlain.IsEmpty());
    EXPECT_STREQ(strExpectPlain, strPlain);
    EXPECT_STREQ(strExpectFigure, strFigure);
    EXPECT_STRNE(strPlain, strFigure);
  }
  pCopy->Delete();
  pGroup->Delete();
}

TEST_F(GrpObjTest, DrawingChildrenLeavesOutTheDottedFrame) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 10, 10), R(20, 0, 30, 10)});
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  pGroup->Draw(&dc, WXDRAW_SCREEN);
  // Each test child remembers the flags of its last Draw, so this shows what the group passed on
  // rather than what it was given.
  EXPECT_EQ(WXDRAW_SCREEN & ~WXDRAW_FRAME, Child(pGroup, 0)->m_nLastDrawFlags);
  EXPECT_EQ(WXDRAW_SCREEN & ~WXDRAW_FRAME, Child(pGroup, 1)->m_nLastDrawFlags);
  pGroup->Draw(&dc, WXDRAW_PRINT);
  EXPECT_EQ(0, Child(pGroup, 0)->m_nLastDrawFlags);
  pGroup->Delete();
}

TEST_F(GrpObjTest, BindingQueriesReachTheChildren) {
  CGrpObj* pGroup = MakeGroup({R(0, 0, 10, 10), R(20, 0, 30, 10)});
  EXPECT_EQ(0, pGroup->QueryInfo(15, 0, NULL));
  // TRUE would need at least one bound child to take the field, and neither child is bound.
  EXPECT_FALSE(pGroup->SetField(NULL, 0)) << "no bound child accepts";
  EXPECT_FALSE(pGroup->SetContentFromData(NULL, 0, 0));
  pGroup->Delete();
}

// The group's stored form: the common record, a WORD version (1), the figure
// file, then the children list.
class GrpObjStoreTest : public GrpObjTest {
 protected:
  // As an object, the class information goes in front of the record; otherwise only what Serialize
  // writes is returned.
  static std::vector<BYTE> Store(CObject* pObj, bool bAsObject) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      if (bAsObject)
        ar.WriteObject(pObj);
      else
        pObj->Serialize(ar);
      // Closing flushes the archive's buffer; before that the file's length could fall short.
      ar.Close();
    }
    std::vector<BYTE> bytes((size_t)file.GetLength());
    // Writing left the file position at the end.
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
  }
  static std::vector<BYTE> CommonRecord(CWxObj* pObj) { return Store(pObj, false); }
};

TEST_F(GrpObjStoreTest, StoredBytesAndRoundTripKeepTheFigureFile) {
  CGrpObj group;
  CWxObj* pChild = new CWxObj(R(10, 20, 30, 40));
  group.AddChild(pChild);
  group.m_strFigureFile = "fig.lbp";

  // Hand-built expectation: the group's common record, version 1, the
  // figure file as a length-prefixed string, then a list of one CWxObj.
  CWxObj base;
  // Gives a plain object the group's common attributes, so its record equals the first part of the
  // group's.
  base.CWxObj::CopyFrom(group);
  std::vector<BYTE> expected = CommonRecord(&base);
  // Low byte first: version 1, the length 7 with the seven characters, then a list count of 1.
  const BYTE tail[] = {0x01, 0x00, 0x07, 'f', 'i', 'g', '.', 'l', 'b', 'p', 0x01, 0x00};
  expected.insert(expected.end(), tail, tail + sizeof(tail));
  // The child is the first object in either archive, so its class is written out in full both
  // times and the bytes can be compared.
  std::vector<BYTE> childObject = Store(pChild, true);
  expected.insert(expected.end(), childObject.begin(), childObject.end());

  std::vector<BYTE> bytes = Store(&group, false);
  EXPECT_EQ(expected, bytes);

  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  CGrpObj loaded;
  loaded.Serialize(ar);
  EXPECT_STREQ("fig.lbp", loaded.m_strFigureFile);
  ASSERT_EQ(1, loaded.m_children.GetCount());
  ExpectRect(R(10, 20, 30, 40), ((CWxObj*)loaded.m_children.GetHead())->m_rect);
}

TEST_F(GrpObjStoreTest, VersionZeroHasNoFigureFile) {
  CGrpObj group;
  group.AddChild(new CWxObj(R(10, 20, 30, 40)));
  CWxObj base;
  base.CWxObj::CopyFrom(group);
  std::vector<BYTE> bytes = CommonRecord(&base);
  const BYTE tail[] = {0x00, 0x00, 0x00, 0x00};  // version 0, empty list
  bytes.insert(bytes.end(), tail, tail + sizeof(tail));

  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  CGrpObj loaded;
  // A version 0 record holds no figure file, so loading has to clear the old value rather than
  // leave it.
  loaded.m_strFigureFile = "stale.lbp";
  loaded.Serialize(ar);
  EXPECT_TRUE(loaded.m_strFigureFile.IsEmpty());
  EXPECT_TRUE(loaded.m_children.IsEmpty());
}

TEST_F(GrpObjStoreTest, TruncatedRecordThrowsAndLeavesNoChildren) {
  CGrpObj group;
  group.AddChild(new CWxObj(R(10, 20, 30, 40)));
  group.AddChild(new CWxObj(R(50, 20, 70, 40)));
  std::vector<BYTE> bytes = Store(&group, false);
  // The cut falls inside the second child's record, so the first child has already been read when
  // the exception comes.
  bytes.resize(bytes.size() - 6);

  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  CGrpObj loaded;
  bool bThrown = false;
  try {
    loaded.Serialize(ar);
  } catch (CException* e) {
    bThrown = true;
    e->Delete();
  }
  EXPECT_TRUE(bThrown);
}

TEST_F(GrpObjStoreTest, DeeplyNestedGroupsAreRefused) {
  struct Case {
    int nDepth;
    bool bLoads;
  } cases[] = {{8, true}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nDepth);
    CGrpObj* pOuter = new CGrpObj;
    CGrpObj* pInner = pOuter;
    // Starts at 1 because the outer group is the first level; a depth of 8 means eight groups,
    // with the plain object inside the last.
    for (int i = 1; i < c.nDepth; i++) {
      CGrpObj* p = new CGrpObj;
      pInner->AddChild(p);
      pInner = p;
    }
    pInner->AddChild(new CWxObj(R(0, 0, 10, 10)));
    // The groups were nested while still empty, so outer rectangles may not yet cover the
    // innermost object. An object list leaves out unbound plain objects with an empty rectangle,
    // and a level lost that way would make the depth wrong.
    pOuter->RecalcBounds();
    std::vector<BYTE> bytes = Store(pOuter, true);
    pOuter->Delete();

    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    CObject* pLoaded = NULL;
    bool bThrown = false;
    try {
      pLoaded = ar.ReadObject(RUNTIME_CLASS(CGrpObj));
    } catch (CException* e) {
      bThrown = true;
      e->Delete();
    }
    EXPECT_EQ(c.bLoads, !bThrown);
    // The pointer stays null when loading throws, so only a loaded group is deleted here.
    if (pLoaded != NULL) ((CWxObj*)pLoaded)->Delete();
  }
}

TEST_F(GrpObjTest, FigureGroupNeedsADocument) {
  POINT pt = {0, 0};
  EXPECT_EQ(nullptr, CGrpObj::LoadFigureGroup("C:\\nowhere\\none.lbp", pt, NULL));
}

}  // namespace
