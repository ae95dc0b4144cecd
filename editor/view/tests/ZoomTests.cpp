// The zoom list: the table, stepping, the combo's selection and its Enter
// key, and the main tool bar that swaps the combo for the zoom button when
// it is docked vertically.
#include <gtest/gtest.h>

#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/ZoomList.h"
#include "platform/wxres42/resource.h"

namespace {

TEST(ZoomTable, IndexAndSteps) {
  EXPECT_EQ(ZoomIndexOf(250), 0);
  EXPECT_EQ(ZoomIndexOf(4000), 9);
  EXPECT_EQ(ZoomIndexOf(1), 10);
  EXPECT_EQ(ZoomIndexOf(-1), 11);
  EXPECT_EQ(ZoomIndexOf(1100), -1);
  EXPECT_EQ(ZoomIndexOf(0), -1);
  struct Case {
    int nValue;
    BOOL bUp;
    int nResult;
  };
  const Case cases[] = {
      {4000, TRUE, ZOOM_NO_STEP}, {250, FALSE, ZOOM_NO_STEP}, {1100, TRUE, 1250}, {1100, FALSE, 1000},
      {1000, TRUE, 1250},         {1000, FALSE, 750},         {2500, TRUE, 3000}, {2500, FALSE, 2000},
      {100, TRUE, 250},           {5000, FALSE, 4000},        {3999, TRUE, 4000}, {0, TRUE, 250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepZoomValue(c.nValue, c.bUp), c.nResult) << c.nValue << (c.bUp ? " up" : " down");
  }
  // The special values never come out of stepping.
  for (int v = -10; v < 5000; v += 7) {
    int nUp = StepZoomValue(v, TRUE), nDown = StepZoomValue(v, FALSE);
    EXPECT_NE(nUp, 1);
    EXPECT_NE(nUp, -1);
    EXPECT_NE(nDown, 1);
    EXPECT_NE(nDown, -1);
  }
}

TEST(ZoomTable, Texts) {
  UseEditorResources();
  EXPECT_STREQ(GetZoomText(0), "25%");
  EXPECT_STREQ(GetZoomText(9), "400%");
  EXPECT_STREQ(GetZoomText(10), "Printer Dots");
  EXPECT_STREQ(GetZoomText(11), "Whole Label");
}

class ZoomBar : public ::testing::Test {
 protected:
  void SetUp() override {
    UseEditorResources();
    m_pFrame = new CFrameWnd;
    ASSERT_TRUE(m_pFrame->Create(NULL, "zoom test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 300)));
  }
  void TearDown() override {
    if (m_pBar != NULL) {
      m_pBar->DestroyWindow();
      delete m_pBar;
    }
    m_pFrame->DestroyWindow();
  }
  // The main bar's buttons: New, a separator, the zoom button, Open.
  void MakeBar(UINT nBarId) {
    m_pBar = new CZoomToolBar;
    ASSERT_TRUE(m_pBar->CreateEx(m_pFrame));
    const UINT ids[] = {57600, ID_SEPARATOR, ID_VIEW_ZOOM_LIST, 57601};
    ASSERT_TRUE(m_pBar->SetButtons(ids, 4));
    ASSERT_TRUE(m_pBar->SetUpMainBar(nBarId));
  }
  CFrameWnd* m_pFrame = NULL;
  CZoomToolBar* m_pBar = NULL;
};

// A value outside the table leaves the combo without a selection, which
// reads as -1 (the fit entry's value).
TEST_F(ZoomBar, ComboSelection) {
  MakeBar(128);
  CZoomCombo& combo = m_pBar->m_wndZoom;
  ASSERT_TRUE(combo.m_hWnd != NULL);
  EXPECT_EQ(combo.GetCount(), ZOOM_TABLE_SIZE);
  m_pBar->SetZoom(1500);
  EXPECT_EQ(combo.GetCurSel(), 5);
  EXPECT_EQ(combo.GetSelectedZoom(), 1500);
  m_pBar->SetZoom(1100);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.GetSelectedZoom(), -1);
  m_pBar->SetZoom(1);
  EXPECT_EQ(combo.GetSelectedZoom(), 1);
}

// Enter in the combo posts one close-up; the auto-repeated key strokes
// are swallowed.
TEST_F(ZoomBar, HeldEnterGivesOneCloseUp) {
  MakeBar(128);
  CZoomCombo& combo = m_pBar->m_wndZoom;
  MSG msg;
  while (::PeekMessage(&msg, m_pBar->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  MSG key = {combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 1};
  EXPECT_TRUE(combo.PreTranslateMessage(&key));
  key.lParam = 1 | 0x40000000;
  EXPECT_TRUE(combo.PreTranslateMessage(&key));
  EXPECT_TRUE(combo.PreTranslateMessage(&key));
  int nCloseUps = 0;
  while (::PeekMessage(&msg, m_pBar->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    EXPECT_EQ(msg.wParam, MAKEWPARAM(IDC_ZOOM_COMBO, CBN_CLOSEUP));
    EXPECT_EQ(msg.lParam, (LPARAM)combo.m_hWnd);
    nCloseUps++;
  }
  EXPECT_EQ(nCloseUps, 1);
  MSG other = {combo.m_hWnd, WM_KEYDOWN, VK_DOWN, 1};
  EXPECT_FALSE(combo.PreTranslateMessage(&other));
}

// Docking vertically swaps the combo for button 33016; horizontally the
// combo comes back at the button's place. Measuring leaves the state.
TEST_F(ZoomBar, VerticalDockingSwapsComboAndButton) {
  MakeBar(128);
  CZoomCombo& combo = m_pBar->m_wndZoom;
  EXPECT_EQ(m_pBar->m_nPlaceholder, 2);
  EXPECT_EQ(m_pBar->GetItemID(2), (UINT)IDC_ZOOM_COMBO);
  EXPECT_TRUE(combo.GetStyle() & WS_VISIBLE);
  // The New button got the drop-down style.
  EXPECT_TRUE(LOWORD(m_pBar->GetButtonStyle(0)) & BTNS_DROPDOWN);

  m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);  // measure only
  EXPECT_EQ(m_pBar->m_bComboHidden, 0);
  EXPECT_EQ(m_pBar->GetItemID(2), (UINT)IDC_ZOOM_COMBO);

  m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK | LM_COMMIT);
  EXPECT_EQ(m_pBar->m_bComboHidden, 1);
  EXPECT_EQ(m_pBar->GetItemID(2), (UINT)ID_VIEW_ZOOM_LIST);
  EXPECT_FALSE(combo.GetStyle() & WS_VISIBLE);

  m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);  // measure only
  EXPECT_EQ(m_pBar->m_bComboHidden, 1);
  EXPECT_EQ(m_pBar->GetItemID(2), (UINT)ID_VIEW_ZOOM_LIST);

  m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
  EXPECT_EQ(m_pBar->m_bComboHidden, 0);
  EXPECT_EQ(m_pBar->GetItemID(2), (UINT)IDC_ZOOM_COMBO);
  EXPECT_TRUE(combo.GetStyle() & WS_VISIBLE);
  CRect rcItem, rcCombo;
  m_pBar->GetItemRect(2, &rcItem);
  combo.GetWindowRect(&rcCombo);
  m_pBar->ScreenToClient(&rcCombo);
  EXPECT_EQ(rcCombo.left, rcItem.left);
  EXPECT_EQ(rcCombo.top, rcItem.top + 2);
  EXPECT_EQ(rcCombo.Width(), 65);
}

// Other tool bars get neither the combo nor the drop-down arrow.
TEST_F(ZoomBar, OtherBarsStayPlain) {
  MakeBar(129);
  EXPECT_EQ(m_pBar->m_wndZoom.m_hWnd, (HWND)NULL);
  EXPECT_EQ(m_pBar->GetItemID(2), (UINT)ID_VIEW_ZOOM_LIST);
  EXPECT_FALSE(LOWORD(m_pBar->GetButtonStyle(0)) & BTNS_DROPDOWN);
}

}  // namespace
