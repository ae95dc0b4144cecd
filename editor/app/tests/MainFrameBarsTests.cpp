// The main window's bars and docks: where OnCreate puts them, the bar and
// panel commands, the dock helpers, the drop-down menus of tool-bar buttons,
// the bar state against the Shift key, and the services the label views
// get from the main window.
#include <gtest/gtest.h>

#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/panels/PropDockBar.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/ViewServices.h"
#include "editor/view/WxViewPrint.h"
#include "platform/wxres42/resource.h"

namespace {

class MainFrameBars : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    m_pFrame->ShowWindow(SW_SHOWNORMAL);
    m_pOldMain = TestApp().m_pMainWnd;
    TestApp().m_pMainWnd = m_pFrame;
  }
  void TearDown() override {
    TestApp().m_pMainWnd = m_pOldMain;
    if (m_pFrame != nullptr) m_pFrame->DestroyWindow();  // deletes itself
    EdProfileTest::TearDown();
  }
  CControlBar* Bar(UINT nId) { return m_pFrame->GetControlBar(nId); }
  static DWORD Side(CControlBar* pBar) { return pBar->GetBarStyle() & CBRS_ALIGN_ANY; }
  void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  CMainFrame* m_pFrame = nullptr;
  CWnd* m_pOldMain = nullptr;
};

TEST_F(MainFrameBars, CreationPutsEveryBarInItsPlace) {
  const struct {
    UINT nId;
    BOOL bVisible;
    DWORD dwSide;  // 0: floating
    const char* pszCaption;
  } bars[] = {
      {59392, TRUE, CBRS_ALIGN_TOP, "Standard"},
      {59502, TRUE, CBRS_ALIGN_LEFT, "Drawing"},
      {59506, FALSE, CBRS_ALIGN_TOP, "Picture"},
      {59507, FALSE, CBRS_ALIGN_TOP, "Layout"},
      {59505, FALSE, 0, "Text Field"},
      {59503, FALSE, CBRS_ALIGN_TOP, "Properties"},
      {59504, FALSE, CBRS_ALIGN_RIGHT, "Objects"},
      {59393, TRUE, CBRS_ALIGN_BOTTOM, NULL},
  };
  for (const auto& b : bars) {
    SCOPED_TRACE(b.nId);
    CControlBar* pBar = Bar(b.nId);
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(b.bVisible, pBar->IsVisible());
    if (b.dwSide == 0)
      EXPECT_TRUE(pBar->IsFloating());
    else
      EXPECT_EQ(b.dwSide, Side(pBar));
    if (b.pszCaption != NULL) {
      CString strText;
      pBar->GetWindowText(strText);
      EXPECT_STREQ(b.pszCaption, strText);
    }
  }
  // The text-field bar and the property dock may only use the top and the
  // bottom.
  EXPECT_EQ((DWORD)(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM), Bar(59505)->m_dwDockStyle);
  EXPECT_EQ((DWORD)(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM), Bar(59503)->m_dwDockStyle);
  // The main tool bar carries the zoom combo; the effect button of the
  // picture bar is a whole drop-down button.
  EXPECT_TRUE(::IsWindow(m_pFrame->GetToolBar().m_wndZoom.m_hWnd));
  TBBUTTONINFO info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE;
  ASSERT_GE(m_pFrame->GetPictureToolBar().SendMessage(TB_GETBUTTONINFO, 36204, (LPARAM)&info), 0);
  EXPECT_EQ(BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN, info.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN));
  // Five status panes.
  const UINT panes[] = {ID_SEPARATOR, 59142, 59137, 59138, 59140};
  for (int i = 0; i < 5; i++) EXPECT_EQ(panes[i], m_pFrame->GetStatusBar().GetItemID(i));
  // Other programs find the editor by its property.
  EXPECT_EQ((HANDLE)2, ::GetPropA(m_pFrame->m_hWnd, "Wxedit41Prop"));
  // The zoom shown goes to the combo.
  m_pFrame->SetZoom(750, FALSE);
  EXPECT_EQ(750, m_pFrame->GetToolBar().m_wndZoom.GetSelectedZoom());
}

TEST_F(MainFrameBars, BarAndPanelCommands) {
  CPropDockBar* pDock = m_pFrame->GetPropertyDock();
  ASSERT_NE(nullptr, pDock);
  // 33005 and 33006 toggle the property dock, 33004 the object dock.
  m_pFrame->SendMessage(WM_COMMAND, 33005);
  EXPECT_TRUE(pDock->IsVisible());
  m_pFrame->SendMessage(WM_COMMAND, 33006);
  EXPECT_FALSE(pDock->IsVisible());
  m_pFrame->SendMessage(WM_COMMAND, 33004);
  EXPECT_TRUE(m_pFrame->GetObjectDock()->IsVisible());
  // A panel command reaches the dock and opens its panel; 33057 only hides
  // the dock and routes on.
  ASSERT_TRUE(pDock->Initialize());
  m_pFrame->SendMessage(WM_COMMAND, 33005);
  m_pFrame->SendMessage(WM_COMMAND, 33054);
  EXPECT_EQ(1, pDock->GetState().open[3]);
  EXPECT_EQ(2, pDock->GetState().nCurrentPanel);
  EXPECT_NE(nullptr, pDock->GetPageWindow(2));
  EXPECT_FALSE(m_pFrame->OnCmdMsg(33057, CN_COMMAND, NULL, NULL));
  EXPECT_FALSE(pDock->IsVisible());
  EXPECT_EQ(1, pDock->GetState().open[3]);
  // The text-field bar shows in its floating window.
  m_pFrame->SendMessage(WM_COMMAND, 32920);
  EXPECT_TRUE(m_pFrame->GetTextFieldBar()->IsVisible());
  EXPECT_TRUE(::IsWindowVisible(::GetParent(m_pFrame->GetTextFieldBar()->m_hWnd)));
}

// Keys typed inside the property dock reach it from the application's
// pre-translation: Escape closes an open combo list and is used up, Enter
// in an edit box goes on to the dock; an ordinary key in an edit box stays
// the edit box's.
TEST_F(MainFrameBars, KeysInsideTheDockReachItThroughTheApplication) {
  CPropDockBar* pDock = m_pFrame->GetPropertyDock();
  ASSERT_NE(nullptr, pDock);
  ASSERT_TRUE(pDock->Initialize());
  m_pFrame->SendMessage(WM_COMMAND, 33005);
  m_pFrame->SendMessage(WM_COMMAND, 33053);  // the text panel
  Pump();
  CNaviDlg* pText = pDock->GetPageWindow(NAVI_PAGE_TEXT);
  ASSERT_NE(nullptr, pText);
  HWND hFace = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_FACE);
  HWND hSpacing = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_CHAR_SPACING);
  ASSERT_NE(nullptr, hFace);
  ASSERT_NE(nullptr, hSpacing);
  ::SendMessage(hFace, CB_SHOWDROPDOWN, TRUE, 0);
  MSG msg = {hFace, WM_KEYDOWN, VK_ESCAPE, 0};
  EXPECT_TRUE(TestApp().PreTranslateMessage(&msg));
  EXPECT_FALSE(::SendMessage(hFace, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(::IsWindow(pText->m_hWnd));
  msg.hwnd = hSpacing;
  msg.wParam = VK_RETURN;
  EXPECT_TRUE(TestApp().PreTranslateMessage(&msg));
  msg.wParam = '7';
  EXPECT_FALSE(TestApp().PreTranslateMessage(&msg));
}

TEST_F(MainFrameBars, DockHelpers) {
  CPropDockBar* pDock = m_pFrame->GetPropertyDock();
  CObjectDockBar* pObjects = m_pFrame->GetObjectDock();
  CTextFieldBar* pPalette = m_pFrame->GetTextFieldBar();
  // Idle notices go only to visible docks.
  m_pFrame->NotifyDocksIdle();
  EXPECT_EQ(0, pDock->m_nMessages);
  EXPECT_EQ(0, pObjects->m_nMessages);
  m_pFrame->ShowControlBar(pDock, TRUE, FALSE);
  m_pFrame->ShowControlBar(pObjects, TRUE, FALSE);
  m_pFrame->NotifyDocksIdle();
  EXPECT_EQ(0x47Bu, pDock->m_nLastMessage);
  EXPECT_EQ(1, (int)pDock->m_lLastParam);
  EXPECT_EQ(0x471u, pObjects->m_nLastMessage);

  // Send and post reach the property dock, post the text-field bar; the
  // unit change tells the property dock.
  m_pFrame->SendToPropertyDock(0x47C, 7, 8);
  EXPECT_EQ(0x47Cu, pDock->m_nLastMessage);
  EXPECT_TRUE(m_pFrame->PostToPaletteBar(0x47A, 3, 4));
  int nOldUnit = g_nLengthUnit;
  SetMeasureUnit(1);
  Pump();
  EXPECT_EQ(0x47Au, pPalette->m_nLastMessage);
  EXPECT_EQ(0x479u, pDock->m_nLastMessage);
  EXPECT_EQ(64u, pDock->m_wLastParam);
  EXPECT_EQ(1, (int)pDock->m_lLastParam);
  SetMeasureUnit(nOldUnit);

  // The dock update has the object dock look at the current sheet's kind.
  ASSERT_TRUE(pObjects->Initialize());
  EXPECT_EQ(0, pObjects->m_bStampKnown);
  m_pFrame->UpdateDocks();
  EXPECT_EQ(1, pDock->m_nRefreshes);
  EXPECT_EQ(1, pObjects->m_bStampKnown);

  // The text-field bar's rectangle counts only while shown and docked.
  EXPECT_TRUE(m_pFrame->GetPaletteBarRect(m_pFrame).IsRectNull());
  m_pFrame->ShowControlBar(pPalette, TRUE, FALSE);
  EXPECT_TRUE(m_pFrame->GetPaletteBarRect(m_pFrame).IsRectNull());  // floating
  m_pFrame->DockControlBar(pPalette, AFX_IDW_DOCKBAR_BOTTOM);
  CRect rcBar;
  pPalette->GetWindowRect(&rcBar);
  EXPECT_EQ(rcBar, m_pFrame->GetPaletteBarRect(m_pFrame));
  // A window above the bar's top edge gets nothing.
  EXPECT_TRUE(m_pFrame->GetPaletteBarRect(&m_pFrame->GetToolBar()).IsRectNull());
}

std::vector<UINT> g_trackedItems;
POINT g_ptTracked;
BOOL RecordTrack(HMENU hMenu, int x, int y, HWND) {
  g_trackedItems.clear();
  for (int i = 0; i < ::GetMenuItemCount(hMenu); i++) g_trackedItems.push_back(::GetMenuItemID(hMenu, i));
  g_ptTracked = {x, y};
  return TRUE;
}

TEST_F(MainFrameBars, DropDownMenusOfToolBarButtons) {
  BOOL (*pfnOld)(HMENU, int, int, HWND) = CMainFrame::s_pfnTrackDropDown;
  CMainFrame::s_pfnTrackDropDown = RecordTrack;
  auto dropDown = [&](CToolBar& bar, UINT nItem) {
    g_trackedItems.clear();
    NMTOOLBAR nm = {};
    nm.hdr.hwndFrom = bar.m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)bar.GetDlgCtrlID();
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = (int)nItem;
    m_pFrame->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  };
  // New: the new-document pop-up below the button.
  dropDown(m_pFrame->GetToolBar(), 57600);
  EXPECT_EQ((std::vector<UINT>{57600, 33326}), g_trackedItems);
  RECT rc = {};
  m_pFrame->GetToolBar().SendMessage(TB_GETRECT, 57600, (LPARAM)&rc);
  POINT pt = {rc.left, rc.bottom};
  m_pFrame->GetToolBar().ClientToScreen(&pt);
  EXPECT_EQ(pt.x, g_ptTracked.x);
  EXPECT_EQ(pt.y, g_ptTracked.y);
  // Effects: photo correction (36217) only for stamp sheets of "?5" media,
  // so not without a label.
  dropDown(m_pFrame->GetPictureToolBar(), 36204);
  EXPECT_EQ((std::vector<UINT>{36211, 36212, 36213, 36214, 36215, 36216}), g_trackedItems);
  // Other buttons show nothing.
  dropDown(m_pFrame->GetToolBar(), 57601);
  EXPECT_TRUE(g_trackedItems.empty());
  CMainFrame::s_pfnTrackDropDown = pfnOld;
}

BOOL ShiftHeld() { return TRUE; }
BOOL ShiftUp() { return FALSE; }

TEST_F(MainFrameBars, ShiftAtStartLeavesTheBarsWhereCreationPutThem) {
  BOOL (*pfnOld)() = CMainFrame::s_pfnIsShiftDown;
  CControlBar* pDraw = Bar(59502);
  m_pFrame->DockControlBar(pDraw, AFX_IDW_DOCKBAR_RIGHT);
  m_pFrame->ShowControlBar(Bar(59506), TRUE, FALSE);
  m_pFrame->SaveBarState(MAINFRAME_BAR_STATE_SECTION);
  m_pFrame->DockControlBar(pDraw, AFX_IDW_DOCKBAR_LEFT);
  m_pFrame->ShowControlBar(Bar(59506), FALSE, FALSE);

  CMainFrame::s_pfnIsShiftDown = ShiftHeld;
  m_pFrame->RestoreBarState();
  EXPECT_EQ((DWORD)CBRS_ALIGN_LEFT, Side(pDraw));
  EXPECT_FALSE(Bar(59506)->IsVisible());

  CMainFrame::s_pfnIsShiftDown = ShiftUp;
  m_pFrame->RestoreBarState();
  EXPECT_EQ((DWORD)CBRS_ALIGN_RIGHT, Side(pDraw));
  EXPECT_TRUE(Bar(59506)->IsVisible());
  CMainFrame::s_pfnIsShiftDown = pfnOld;
}

TEST_F(MainFrameBars, ViewServicesWhileTheWindowExists) {
  CViewTapeServices* pTape = GetViewTapeServices();
  ASSERT_NE(nullptr, pTape);
  m_pFrame->m_nAddinMode = 2;
  m_pFrame->m_bAddinFlag = 1;
  EXPECT_TRUE(pTape->IsAddinMode());
  EXPECT_TRUE(pTape->IsAddinFlagSet());
  EXPECT_FALSE(pTape->IsInPrintPreview());
  // No sheet, no printer: no tape.
  int nWidth = -1, nKind = -1;
  EXPECT_FALSE(pTape->QueryTape(NULL, "", &nWidth, &nKind));
  EXPECT_EQ(0, pTape->LookupMediaId(NULL, 12, 0));
  m_pFrame->m_nAddinMode = 0;
  m_pFrame->m_bAddinFlag = 0;
  // Links open through the shell's "open" verb.
  PFN_VIEW_SHELL_OPEN pfn = SetViewShellOpen(NULL);
  EXPECT_EQ(&ShellOpenText, pfn);
  SetViewShellOpen(pfn);

  m_pFrame->DestroyWindow();
  m_pFrame = nullptr;
  TestApp().m_pMainWnd = m_pOldMain;
  EXPECT_EQ(nullptr, GetViewTapeServices());
  pfn = SetViewShellOpen(NULL);
  EXPECT_NE(&ShellOpenText, pfn);
  SetViewShellOpen(pfn);
}

TEST_F(MainFrameBars, PrintServicesWhileTheWindowExists) {
  CViewPrintServices* pPrint = GetViewPrintServices();
  ASSERT_NE(nullptr, pPrint);
  // The add-in flag as the frame holds it; the end of an add-in preview
  // clears it.
  m_pFrame->m_bAddinFlag = 1;
  EXPECT_TRUE(pPrint->IsAddinFlagSet());
  pPrint->ClearAddinFlag();
  EXPECT_EQ(0, m_pFrame->m_bAddinFlag);
  EXPECT_FALSE(pPrint->IsAddinFlagSet());
  EXPECT_FALSE(pPrint->IsEmbeddingOrAutomation());
  m_pFrame->m_bEmbeddingOrAutomation = 1;
  EXPECT_TRUE(pPrint->IsEmbeddingOrAutomation());
  // Messages of the print job reach the property dock.
  CPropDockBar* pDock = m_pFrame->GetPropertyDock();
  pPrint->PostToPropertyDock(0x47F, 0x8000, 1);
  Pump();
  EXPECT_EQ(0x47Fu, pDock->m_nLastMessage);
  EXPECT_EQ(0x8000u, pDock->m_wLastParam);
  EXPECT_EQ(1, (int)pDock->m_lLastParam);

  // Gone with the window: the job's defaults answer again, and another
  // registration is left in place.
  m_pFrame->m_bAddinFlag = 1;
  m_pFrame->DestroyWindow();
  m_pFrame = nullptr;
  TestApp().m_pMainWnd = m_pOldMain;
  pPrint = GetViewPrintServices();
  EXPECT_FALSE(pPrint->IsAddinFlagSet());
  EXPECT_FALSE(pPrint->IsEmbeddingOrAutomation());
  CViewPrintServices other;
  CViewPrintServices* pOld = SetViewPrintServices(&other);
  CMainFrame* pFrame = new CMainFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  EXPECT_NE(&other, GetViewPrintServices());
  SetViewPrintServices(&other);
  pFrame->DestroyWindow();
  EXPECT_EQ(&other, GetViewPrintServices());
  SetViewPrintServices(pOld);
}

}  // namespace
