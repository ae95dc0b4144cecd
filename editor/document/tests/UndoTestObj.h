// A layout object that counts its live instances, so undo and group tests can
// prove that nothing leaks and nothing is deleted twice. Deletion goes
// through Delete; deleting an object that is not alive is counted instead of
// freeing memory a second time.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "platform/framework/include/framework.h"
#include "editor/objects/base/WxObj.h"

class CUndoTestObj : public CWxObj {
 public:
  static std::set<const void*>& Live() {
    static std::set<const void*> s_live;
    return s_live;
  }
  static int& DoubleDeletes() {
    static int s_n = 0;
    return s_n;
  }
  static int& FailClones() {  // > 0: that many Clone calls answer null
    static int s_n = 0;
    return s_n;
  }

  explicit CUndoTestObj(const RECT& rc, int nTag = 0) : CWxObj(rc), m_nTag(nTag), m_nLastDrawFlags(-1) {
    Live().insert(this);
  }
  CUndoTestObj(int l, int t, int r, int b, int nTag = 0) : CUndoTestObj(MakeRect(l, t, r, b), nTag) {}
  ~CUndoTestObj() override { Live().erase(this); }

  static RECT MakeRect(int l, int t, int r, int b) {
    RECT rc = {l, t, r, b};
    return rc;
  }

  void Delete() override {
    if (Live().count(this) == 0) {
      ++DoubleDeletes();
      return;
    }
    delete this;
  }
  CWxObj* Clone() override {
    if (FailClones() > 0) {
      --FailClones();
      return NULL;
    }
    CUndoTestObj* p = new CUndoTestObj(m_rect, m_nTag);
    p->CopyFrom(*this);
    return p;
  }
  void Draw(CDC* pDC, UINT nFlags) override {
    (void)pDC;
    m_nLastDrawFlags = (int)nFlags;
  }

  int m_nTag;
  int m_nLastDrawFlags;
};

// Resets the counters before a test and checks after it that every counted
// object the test made has been deleted exactly once.
class UndoObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AfxGetApp()) static CWinApp* s_pApp = new CWinApp("UndoTest");
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    CUndoTestObj::FailClones() = 0;
  }
  void TearDown() override {
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  // Deletes what a list still holds (a page's list owns its objects).
  static void DeleteAll(CObList& list) {
    while (!list.IsEmpty()) ((CWxObj*)list.RemoveHead())->Delete();
  }
};
