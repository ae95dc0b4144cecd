// Scripted mouse gestures in a real label view: messages synthesised at the
// client pixels of layout points, the tool state reset around each test, and
// the counted test objects checked for leaks and double deletes afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/document/LayoutPage.h"
#include "editor/document/UndoList.h"
#include "editor/document/tests/UndoTestObj.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/EditTool.h"
#include "editor/view/tests/ViewTestFixture.h"

class GestureTest : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    UseEditorResources();
    CEditTool::s_rec = TOOL_INTERACTION();
    CUndoTestObj::Live().clear();
    CUndoTestObj::DoubleDeletes() = 0;
    m_settings.Grid = 0;
    m_settings.GridWidth = 10;
    m_settings.EditTextInPlace = 0;
    MakeView(400, 300, 2880, 1440, 1000);
    m_pView->m_bActive = 1;
  }
  void TearDown() override {
    if (::GetCapture() != NULL) ::ReleaseCapture();
    ViewTestBase::TearDown();
    CEditTool::s_rec = TOOL_INTERACTION();
    EXPECT_EQ(0, CUndoTestObj::DoubleDeletes());
    EXPECT_EQ(0u, CUndoTestObj::Live().size()) << "objects leaked";
  }
  void Command(UINT nID) { m_pView->SendMessage(WM_COMMAND, nID, 0); }
  void Mouse(UINT nMsg, POINT ptLayout, UINT nFlags) {
    CPoint pt = ToClient(ptLayout.x, ptLayout.y);
    m_pView->SendMessage(nMsg, nFlags, MAKELPARAM(pt.x, pt.y));
  }
  void Down(POINT p, UINT f = 0) { Mouse(WM_LBUTTONDOWN, p, f | MK_LBUTTON); }
  void Move(POINT p, UINT f = 0) { Mouse(WM_MOUSEMOVE, p, f); }
  void Up(POINT p, UINT f = 0) { Mouse(WM_LBUTTONUP, p, f); }
  void Click(POINT p, UINT f = 0) {
    Down(p, f);
    Up(p, f);
  }
  void Drag(POINT a, POINT b, UINT f = 0) {
    Down(a, f);
    Move(b, f | MK_LBUTTON);
    Up(b, f);
  }
  // The layout point the view reads back from the pixel of a layout point.
  POINT L(int x, int y) {
    POINT pt = ToClient(x, y);
    m_pView->ClientToLayout(&pt);
    return pt;
  }
  CUndoTestObj* AddObject(int l, int t, int r, int b) {
    CUndoTestObj* pObj = new CUndoTestObj(l, t, r, b);
    m_pDoc->AddObject(pObj);
    return pObj;
  }
  int UndoCount() { return m_pDoc->GetCurrentPage()->m_undo.GetUndoCount(); }
  int ObjectCount() { return (int)m_pDoc->GetObjectList()->GetCount(); }
  CWxObj* Newest() { return m_pDoc->GetObjectList()->GetTailObj(); }
  BOOL Selected(CWxObj* p) { return m_pView->m_selection.Find(p) != NULL; }
  static RECT Norm(const RECT& r) {
    RECT n = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
    return n;
  }
};

#define EXPECT_PT(p, q)      \
  do {                       \
    EXPECT_EQ((p).x, (q).x); \
    EXPECT_EQ((p).y, (q).y); \
  } while (0)
