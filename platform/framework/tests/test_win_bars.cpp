// Tool bar, status bar and dialog bar in a frame: creation from resources,
// layout, docking and the idle update of their items; splitter windows and
// scrolling views.
#include <gtest/gtest.h>

#include "platform/framework/include/afxcview.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/tests/win_testapp.h"
#include "platform/framework/tests/winres/winres.h"

namespace {

// The bars are members, so their C++ objects live exactly as long as the frame object, while their
// windows exist once a test calls Create. The counters record which commands arrived at the
// frame's message map.
class CBarFrame : public CFrameWnd {
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  CDialogBar m_wndDialogBar;
  int m_nTool2 = 0;
  int m_nBarButton = 0;
  // Mapped to both ID_TEST_TOOL2 and ID_TEST_TOOL3, so m_nTool2 counts clicks on either button and
  // does not tell them apart.
  void OnTool2() { m_nTool2++; }
  void OnBarButton() { m_nBarButton++; }
  void OnUpdateTool3(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  // Replaces the text that SetIndicators loaded for the pane; the status bar test sees "INDIC"
  // turn into "ON" through this handler.
  void OnUpdateIndicator(CCmdUI* pCmdUI) { pCmdUI->SetText("ON"); }
  DECLARE_MESSAGE_MAP()
};
// ID_TEST_TOOL1 and IDC_BAR_ORPHAN have no entry here, and the tests rely on that: an item without
// a handler must come out disabled. Adding an entry for either one breaks those expectations.
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
ON_COMMAND(ID_TEST_TOOL2, OnTool2)
ON_COMMAND(ID_TEST_TOOL3, OnTool2)
ON_COMMAND(IDC_BAR_BUTTON, OnBarButton)
ON_UPDATE_COMMAND_UI(ID_TEST_TOOL3, OnUpdateTool3)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_TEST, OnUpdateIndicator)
END_MESSAGE_MAP()

class WinBars : public ::testing::Test {
 protected:
  // Makes a fresh frame per test, so the counters start at 0. No bar is created here; a test
  // creates the ones it needs. A failed ASSERT_TRUE in SetUp keeps the test body from running.
  void SetUp() override {
    TestApp();
    m_pFrame = new CBarFrame;
    ASSERT_TRUE(m_pFrame->Create(NULL, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    m_pFrame->ShowWindow(SW_SHOW);
  }
  // DestroyWindow also ends the frame object, since a CFrameWnd deletes itself when its window
  // goes. For that reason there is no delete here, and m_pFrame must not be used after this call.
  void TearDown() override {
    if (::IsWindow(m_hFrame())) m_pFrame->DestroyWindow();
    PumpPending();
  }
  HWND m_hFrame() { return m_pFrame->m_hWnd; }
  // Goes through screen coordinates, so the result is relative to the frame's client area whatever
  // window is the bar's parent. A top or left of 0 then means that the bar touches that client
  // edge.
  CRect ClientRectOf(CWnd* pWnd) {
    CRect rc;
    pWnd->GetWindowRect(&rc);
    m_pFrame->ScreenToClient(&rc);
    return rc;
  }
  CBarFrame* m_pFrame = NULL;
};

// Pane 0 is the separator, which takes the message text, and pane 1 is the indicator. The tests
// pass the count 2 to SetIndicators by hand, so it has to change together with this array.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_TEST};

}  // namespace

TEST_F(WinBars, ToolBarComesFromItsResourceAndFollowsCommandHandlers) {
  CToolBar& bar = m_pFrame->m_wndToolBar;
  ASSERT_TRUE(bar.Create(m_pFrame));
  ASSERT_TRUE(bar.LoadToolBar(IDR_TOOLBAR));
  // The separator counts as a button: tool 1 is at index 0, the separator at 1, and tool 3 at 3,
  // which makes four.
  ASSERT_EQ(4, (int)bar.SendMessage(TB_BUTTONCOUNT));
  EXPECT_EQ((UINT)ID_TEST_TOOL1, bar.GetItemID(0));
  EXPECT_EQ((UINT)ID_SEPARATOR, bar.GetItemID(1));
  EXPECT_EQ(3, bar.CommandToIndex(ID_TEST_TOOL3));
  EXPECT_EQ(m_pFrame->GetControlBar(AFX_IDW_TOOLBAR), &bar);

  // Runs the update directly instead of waiting for idle time. TRUE asks for items without a
  // command handler to be disabled, which is what the check on tool 1 depends on.
  bar.OnUpdateCmdUI(m_pFrame, TRUE);
  EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_TOOL1));  // nobody handles it
  EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_TOOL2));
  EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonChecked(ID_TEST_TOOL3));

  // A click reaches the frame's command map.
  m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_TOOL2, BN_CLICKED), (LPARAM)bar.m_hWnd);
  EXPECT_EQ(1, m_pFrame->m_nTool2);
}

TEST_F(WinBars, BarsTakeTheirEdgesAndDockElsewhere) {
  CToolBar& tb = m_pFrame->m_wndToolBar;
  CStatusBar& sb = m_pFrame->m_wndStatusBar;
  ASSERT_TRUE(tb.Create(m_pFrame));
  ASSERT_TRUE(tb.LoadToolBar(IDR_TOOLBAR));
  ASSERT_TRUE(sb.Create(m_pFrame));
  ASSERT_TRUE(sb.SetIndicators(kIndicators, 2));
  // Positions are read right after this, so the layout is forced here instead of being left to a
  // later message.
  m_pFrame->RecalcLayout();
  CRect rcClient;
  m_pFrame->GetClientRect(&rcClient);
  CRect rcTool = ClientRectOf(&tb), rcStatus = ClientRectOf(&sb);
  EXPECT_EQ(0, rcTool.top);
  EXPECT_EQ(rcClient.Width(), rcTool.Width());
  // A lower bound instead of an exact height, so the check does not depend on the precise button
  // metrics.
  EXPECT_GT(rcTool.Height(), 15);
  EXPECT_EQ(rcClient.bottom, rcStatus.bottom);
  EXPECT_EQ(rcClient.Width(), rcStatus.Width());

  // Both sides have to agree to docking: the bar says which edges it accepts and the frame which
  // edges it offers. Both calls come before the first DockControlBar.
  tb.EnableDocking(CBRS_ALIGN_ANY);
  m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
  m_pFrame->DockControlBar(&tb, AFX_IDW_DOCKBAR_LEFT);
  rcTool = ClientRectOf(&tb);
  EXPECT_EQ(0, rcTool.left);
  // At the left edge the bar has to turn into a narrow column; a bar that kept its horizontal
  // shape would fail this.
  EXPECT_LT(rcTool.Width(), rcClient.Width() / 2);

  m_pFrame->FloatControlBar(&tb, CPoint(100, 100));
  EXPECT_TRUE(tb.IsFloating());
  // Floating changes the parent window but not the owner. The owner stays the frame, which is
  // where the bar's commands belong.
  EXPECT_NE(m_hFrame(), ::GetParent(tb.m_hWnd));
  EXPECT_EQ(m_pFrame, tb.GetOwner());
  m_pFrame->DockControlBar(&tb, AFX_IDW_DOCKBAR_TOP);
  EXPECT_FALSE(tb.IsFloating());
  // A docked bar is a direct child of the frame window, with no other window in between.
  EXPECT_EQ(m_hFrame(), ::GetParent(tb.m_hWnd));

  // Hiding the bar frees its strip; the menu command shows its state.
  m_pFrame->ShowControlBar(&tb, FALSE, FALSE);
  EXPECT_FALSE(tb.IsVisible());
  // Builds by hand the update state that a frame would use for an opening menu. CBarFrame has no
  // entry for ID_VIEW_TOOLBAR, so the answer comes from the CFrameWnd part of the message map.
  CCmdUI state;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_VIEW_TOOLBAR, "Toolbar");
  state.m_pMenu = &menu;
  state.m_nID = ID_VIEW_TOOLBAR;
  state.DoUpdate(m_pFrame, TRUE);
  // GetMenuState returns all bits set for an unknown item, so a missing menu item would fail here
  // too instead of passing as unchecked.
  EXPECT_FALSE(menu.GetMenuState(ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
  // The same command toggles the bar: it is hidden at this point, so one command shows it again.
  m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
  EXPECT_TRUE(tb.IsVisible());
}

TEST_F(WinBars, StatusBarShowsMessagesAndIndicators) {
  CStatusBar& sb = m_pFrame->m_wndStatusBar;
  ASSERT_TRUE(sb.Create(m_pFrame));
  ASSERT_TRUE(sb.SetIndicators(kIndicators, 2));
  // Before any update has run, the pane shows the string resource of its indicator id.
  EXPECT_EQ("INDIC", sb.GetPaneText(1));
  EXPECT_EQ(1, sb.CommandToIndex(ID_INDICATOR_TEST));

  m_pFrame->SetMessageText("Working");
  EXPECT_EQ("Working", sb.GetPaneText(0));
  // Asks the status control itself, so that the text kept by the CStatusBar object and the text on
  // the screen are both checked.
  char sz[64] = "";
  ::SendMessageA(sb.m_hWnd, SB_GETTEXTA, 0, (LPARAM)sz);
  EXPECT_STREQ("Working", sz);
  // A command id shows its prompt (the string up to '\n').
  m_pFrame->SetMessageText(ID_TEST_TOOL1);
  EXPECT_EQ("Run the first tool", sb.GetPaneText(0));

  // Idle time: indicators follow their update handlers.
  TestApp()->m_pMainWnd = m_pFrame;
  // The idle update starts from the application's main window, so the frame has to be set as
  // m_pMainWnd before this call.
  TestApp()->OnIdle(0);
  // The application object outlives this frame, so the pointer is cleared before TearDown destroys
  // the frame; otherwise it would dangle into later tests.
  TestApp()->m_pMainWnd = NULL;
  EXPECT_EQ("ON", sb.GetPaneText(1));
}

TEST_F(WinBars, DialogBarControlsCommandTheFrame) {
  CDialogBar& bar = m_pFrame->m_wndDialogBar;
  // The id is the bar's identity within the frame. The bar state test looks for this same number
  // in the stored profile sections.
  ASSERT_TRUE(bar.Create(m_pFrame, IDD_DIALOGBAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_CONTROLBAR_FIRST + 5));
  bar.OnUpdateCmdUI(m_pFrame, TRUE);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_BAR_BUTTON)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_BAR_ORPHAN)));
  // The click is sent to the bar, as a real button would notify its parent. The count on the frame
  // proves that the bar passes the command on.
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_BUTTON, BN_CLICKED), (LPARAM)::GetDlgItem(bar.m_hWnd, IDC_BAR_BUTTON));
  EXPECT_EQ(1, m_pFrame->m_nBarButton);
}

TEST_F(WinBars, FourSidesFloatingAndDockingAgain) {
  CToolBar& tb = m_pFrame->m_wndToolBar;
  CDialogBar& db = m_pFrame->m_wndDialogBar;
  ASSERT_TRUE(tb.Create(m_pFrame));
  ASSERT_TRUE(tb.LoadToolBar(IDR_TOOLBAR));
  ASSERT_TRUE(db.Create(m_pFrame, IDD_DIALOGBAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_CONTROLBAR_FIRST + 5));
  m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
  tb.EnableDocking(CBRS_ALIGN_ANY);
  db.EnableDocking(CBRS_ALIGN_ANY);
  CRect rcClient;
  m_pFrame->GetClientRect(&rcClient);

  // Each side in turn: the bar lies along that edge of the client area.
  struct {
    // Pairs the dock side passed to DockControlBar with the alignment bits expected in the bar
    // style. TOP is last, so the loop leaves the dialog bar at the top, where the tool bar joins
    // it further down.
    UINT nDockBar;
    DWORD dwAlign;
  } sides[] = {{AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
               {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
               {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
               {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.nDockBar);
    m_pFrame->DockControlBar(&db, side.nDockBar);
    // The style holds other flags as well, so it is masked down to the alignment bits before the
    // comparison.
    EXPECT_EQ(side.dwAlign, db.GetBarStyle() & CBRS_ALIGN_ANY);
    CRect rc = ClientRectOf(&db);
    switch (side.dwAlign) {
      case CBRS_ALIGN_BOTTOM:
        EXPECT_EQ(rcClient.bottom, rc.bottom);
        break;
      case CBRS_ALIGN_RIGHT:
        EXPECT_EQ(rcClient.right, rc.right);
        // At a side edge the bar keeps the width of its dialog template, while at the top it is
        // stretched across the client area.
        EXPECT_EQ(db.m_sizeDefault.cx, rc.Width());
        break;
      case CBRS_ALIGN_LEFT:
        EXPECT_EQ(0, rc.left);
        break;
      default:
        // The top position is not checked against 0, because the tool bar is at the top as well
        // and may lie above this bar.
        EXPECT_EQ(rcClient.Width(), rc.Width());
        break;
    }
  }
  // A tool bar at a side edge is one column of buttons, all inside it.
  m_pFrame->DockControlBar(&tb, AFX_IDW_DOCKBAR_LEFT);
  // These rectangles are in the tool bar's own client coordinates. An equal left edge, with the
  // last button starting at or below the bottom of the first, means a single column.
  CRect rcFirst, rcLast, rcColumn;
  tb.GetItemRect(0, &rcFirst);
  tb.GetItemRect(3, &rcLast);
  tb.GetClientRect(&rcColumn);
  EXPECT_EQ(rcFirst.left, rcLast.left);
  EXPECT_GE(rcLast.top, rcFirst.bottom);
  EXPECT_LE(rcLast.bottom, rcColumn.bottom);
  EXPECT_LE(rcLast.right, rcColumn.right);
  // Two bars on one side take a row each.
  m_pFrame->DockControlBar(&tb, AFX_IDW_DOCKBAR_TOP);
  CRect rcTool = ClientRectOf(&tb), rcBar = ClientRectOf(&db);
  // Either order is accepted; what matters is that the two rows do not overlap.
  EXPECT_TRUE(rcTool.bottom <= rcBar.top || rcBar.bottom <= rcTool.top);

  // Floating at the left side, then closing the floating window hides the
  // bar but keeps it; showing it brings the window back.
  m_pFrame->DockControlBar(&db, AFX_IDW_DOCKBAR_LEFT);
  // Floated straight from the left side, which makes left the side that the double click on the
  // caption has to restore.
  m_pFrame->FloatControlBar(&db, CPoint(120, 140));
  ASSERT_TRUE(db.IsFloating());
  HWND hFloat = ::GetParent(db.m_hWnd);
  ASSERT_NE(m_hFrame(), hFloat);
  CRect rcFloat;
  db.GetWindowRect(&rcFloat);
  // The point given to FloatControlBar is a screen position for the bar itself, not for the outer
  // corner of the floating window with its caption.
  EXPECT_EQ(CPoint(120, 140), rcFloat.TopLeft());
  EXPECT_EQ(db.m_sizeDefault, rcFloat.Size());
  EXPECT_TRUE(::IsWindowVisible(hFloat));
  ::SendMessage(hFloat, WM_CLOSE, 0, 0);
  // Closing must not destroy the bar. The floating window survives too: the same hFloat handle is
  // visible again after ShowControlBar.
  ASSERT_TRUE(::IsWindow(db.m_hWnd));
  EXPECT_FALSE(db.IsVisible());
  EXPECT_FALSE(::IsWindowVisible(hFloat));
  m_pFrame->ShowControlBar(&db, TRUE, FALSE);
  EXPECT_TRUE(::IsWindowVisible(hFloat));
  // Its buttons still command the frame.
  db.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_BUTTON, BN_CLICKED), (LPARAM)::GetDlgItem(db.m_hWnd, IDC_BAR_BUTTON));
  EXPECT_EQ(1, m_pFrame->m_nBarButton);
  // A double click on the caption docks it where it was docked last.
  ::SendMessage(hFloat, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(db.IsFloating());
  // Docking, unlike closing, does away with the floating window.
  EXPECT_FALSE(::IsWindow(hFloat));
  EXPECT_EQ((DWORD)CBRS_ALIGN_LEFT, db.GetBarStyle() & CBRS_ALIGN_ANY);
  EXPECT_EQ(m_hFrame(), ::GetParent(db.m_hWnd));
}

// Hiding or showing a docked bar moves the bars after it; each moved bar,
// with its controls, is painted again at its new place (the picture of its
// old place is not kept).
TEST_F(WinBars, BarsMovedByAShownOrHiddenBarArePaintedAgain) {
  CToolBar& tb = m_pFrame->m_wndToolBar;
  CDialogBar& db = m_pFrame->m_wndDialogBar;
  ASSERT_TRUE(tb.Create(m_pFrame));
  ASSERT_TRUE(tb.LoadToolBar(IDR_TOOLBAR));
  ASSERT_TRUE(db.Create(m_pFrame, IDD_DIALOGBAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_CONTROLBAR_FIRST + 5));
  m_pFrame->RecalcLayout();
  // The layout decides which bar comes first, so the order is read from the positions. The casts
  // give both branches the common type CControlBar*.
  CControlBar* pFirst = ClientRectOf(&tb).top < ClientRectOf(&db).top ? (CControlBar*)&tb : (CControlBar*)&db;
  CControlBar* pSecond = pFirst == &tb ? (CControlBar*)&db : (CControlBar*)&tb;
  HWND hButton = ::GetDlgItem(db.m_hWnd, IDC_BAR_BUTTON);
  ASSERT_NE(nullptr, hButton);
  // Hides the first bar, then shows it, so the second bar moves once in each direction.
  for (BOOL bShow : {FALSE, TRUE}) {
    SCOPED_TRACE(bShow ? "shown" : "hidden");
    // Paints what is pending and then validates the rest, so that a later update region can come
    // from nothing but the ShowControlBar call.
    m_pFrame->UpdateWindow();
    PumpPending();
    ::RedrawWindow(m_hFrame(), NULL, NULL, RDW_VALIDATE | RDW_NOFRAME | RDW_ALLCHILDREN);
    const CRect rcFirst = ClientRectOf(pFirst), rcSecond = ClientRectOf(pSecond);
    // Without this precondition, an area left over from earlier painting would satisfy the checks
    // below.
    ASSERT_FALSE(::GetUpdateRect(pSecond->m_hWnd, NULL, FALSE));
    m_pFrame->ShowControlBar(pFirst, bShow, FALSE);
    // If the second bar had stayed in place, there would be no repainting to test, so the run
    // stops here.
    ASSERT_NE(rcSecond.top, ClientRectOf(pSecond).top) << "the other bar moved";
    CRect rcUpdate, rcClient;
    pSecond->GetClientRect(&rcClient);
    // FALSE reads the update region without erasing the background. The rectangle is in the bar's
    // client coordinates, so a full repaint equals its client rectangle.
    EXPECT_TRUE(::GetUpdateRect(pSecond->m_hWnd, &rcUpdate, FALSE));
    EXPECT_EQ(rcClient, rcUpdate) << "the whole moved bar";
    EXPECT_TRUE(::GetUpdateRect(hButton, NULL, FALSE)) << "the dialog bar's control";
  }
}

TEST_F(WinBars, DialogBarLayoutDockedAndFloating) {
  CDialogBar& db = m_pFrame->m_wndDialogBar;
  ASSERT_TRUE(db.Create(m_pFrame, IDD_DIALOGBAR, CBRS_TOP | CBRS_SIZE_DYNAMIC, AFX_IDW_CONTROLBAR_FIRST + 5));
  // The size of the dialog template, which the expected sizes below are built from.
  CSize sizeTemplate = db.m_sizeDefault;
  ASSERT_GT(sizeTemplate.cx, 100);
  ASSERT_GT(sizeTemplate.cy, 10);
  // A docked bar ignores the length: 500 gives the template size, or 32767 along the edge when
  // stretched. Undocked, the length sets one side: 400 with LM_HORZ gives 400 wide at template
  // height, and 90 with LM_LENGTHY gives template width at 90 high. A length of -1 means none is
  // given, so the template size comes back.
  const struct {
    int nLength;
    DWORD dwMode;
    CSize size;
  } cases[] = {
      {500, LM_HORZ | LM_HORZDOCK | LM_STRETCH, CSize(32767, sizeTemplate.cy)},
      {500, LM_HORZ | LM_HORZDOCK, sizeTemplate},
      {300, LM_VERTDOCK | LM_STRETCH, CSize(sizeTemplate.cx, 32767)},
      {-1, LM_HORZ, sizeTemplate},
      {400, LM_HORZ, CSize(400, sizeTemplate.cy)},
      {90, LM_LENGTHY, CSize(sizeTemplate.cx, 90)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwMode);
    EXPECT_EQ(c.size, db.CalcDynamicLayout(c.nLength, c.dwMode));
  }
  // Without the dynamic style a length changes nothing.
  db.SetBarStyle(CBRS_TOP);
  EXPECT_EQ(sizeTemplate, db.CalcDynamicLayout(400, LM_HORZ));
}

TEST_F(WinBars, BarStateKeepsSidesFloatingPositionsAndVisibility) {
  // A section name in the application's profile. The bars are stored in sections built from it,
  // such as "BarTest\State-Bar0".
  const char kProfile[] = "BarTest\\State";
  CToolBar& tb = m_pFrame->m_wndToolBar;
  CDialogBar& db = m_pFrame->m_wndDialogBar;
  CStatusBar& sb = m_pFrame->m_wndStatusBar;
  ASSERT_TRUE(tb.Create(m_pFrame));
  ASSERT_TRUE(tb.LoadToolBar(IDR_TOOLBAR));
  ASSERT_TRUE(sb.Create(m_pFrame));
  ASSERT_TRUE(db.Create(m_pFrame, IDD_DIALOGBAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_CONTROLBAR_FIRST + 5));
  m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
  tb.EnableDocking(CBRS_ALIGN_ANY);
  // Left and right are not allowed for this bar, which the last part of the test needs in order to
  // store a side that must be refused.
  db.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  m_pFrame->DockControlBar(&tb, AFX_IDW_DOCKBAR_RIGHT);
  // Docked at the bottom before it floats, so that the saved state has a side to return to as well
  // as a floating position.
  m_pFrame->DockControlBar(&db, AFX_IDW_DOCKBAR_BOTTOM);
  m_pFrame->FloatControlBar(&db, CPoint(210, 160));
  m_pFrame->ShowControlBar(&sb, FALSE, FALSE);
  m_pFrame->SaveBarState(kProfile);

  // Everything back to the top and shown, then the saved state again.
  m_pFrame->DockControlBar(&tb, AFX_IDW_DOCKBAR_TOP);
  // Puts the bars into a state that differs from the saved one, so that a LoadBarState that did
  // nothing would fail the checks below.
  m_pFrame->DockControlBar(&db, AFX_IDW_DOCKBAR_TOP);
  m_pFrame->ShowControlBar(&sb, TRUE, FALSE);
  m_pFrame->LoadBarState(kProfile);
  EXPECT_EQ((DWORD)CBRS_ALIGN_RIGHT, tb.GetBarStyle() & CBRS_ALIGN_ANY);
  EXPECT_TRUE(tb.IsVisible());
  ASSERT_TRUE(db.IsFloating());
  CRect rc;
  db.GetWindowRect(&rc);
  EXPECT_EQ(CPoint(210, 160), rc.TopLeft());
  EXPECT_FALSE(sb.IsVisible());
  // Docked again, the dialog bar returns to the side it floated from.
  m_pFrame->DockControlBar(&db);
  // The bar was at the top just before loading, so the bottom side can only come from the saved
  // state.
  EXPECT_EQ((DWORD)CBRS_ALIGN_BOTTOM, db.GetBarStyle() & CBRS_ALIGN_ANY);

  // A stored side the bar may not use leaves it where it is.
  CWinApp* pApp = AfxGetApp();
  // There are three bars, hence the sections 0 to 2. The order is not assumed: the dialog bar's
  // section is found by its id, and a missing entry reads as 0 and is skipped.
  for (int i = 0; i < 3; i++) {
    CString strSection;
    strSection.Format("%s-Bar%d", kProfile, i);
    if ((UINT)pApp->GetProfileInt(strSection, "BarID", 0) != AFX_IDW_CONTROLBAR_FIRST + 5) continue;
    pApp->WriteProfileInt(strSection, "Floating", 0);
    // With Floating at 0 the bar would dock at the left, which its EnableDocking call excluded.
    // Loading therefore has to leave it at the bottom.
    pApp->WriteProfileInt(strSection, "Docking", CBRS_ALIGN_LEFT);
  }
  m_pFrame->LoadBarState(kProfile);
  EXPECT_FALSE(db.IsFloating());
  EXPECT_EQ((DWORD)CBRS_ALIGN_BOTTOM, db.GetBarStyle() & CBRS_ALIGN_ANY);
}

// ---------------------------------------------------------------------------
// Splitters and scrolling views

namespace {

class CPaneView : public CScrollView {
  DECLARE_DYNCREATE(CPaneView)
 public:
  void OnDraw(CDC*) override {}
  // The scroll tests depend on these numbers: a document of 2000 by 2000, a page of 100 and a line
  // of 10. In MM_TEXT one logical unit is one pixel, so they compare directly with device
  // positions.
  void OnInitialUpdate() override { SetScrollSizes(MM_TEXT, CSize(2000, 2000), CSize(100, 100), CSize(10, 10)); }
};
IMPLEMENT_DYNCREATE(CPaneView, CScrollView)

class CPaneDoc : public CDocument {
  DECLARE_DYNCREATE(CPaneDoc)
};
IMPLEMENT_DYNCREATE(CPaneDoc, CDocument)

class CSplitFrame : public CFrameWnd {
 public:
  CSplitterWnd m_wndSplitter;
  // Has to be set before the frame's Create, because OnCreateClient reads it while the window is
  // being created.
  BOOL m_bStatic = FALSE;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (m_bStatic) {
      if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
      // A static splitter needs a view in each pane before it is shown. The && stops at the first
      // failure, and the FALSE result makes the creation of the frame fail.
      return m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(150, 100), pContext) &&
             m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(100, 100), pContext);
    }
    // A dynamic splitter starts with one pane and can grow to 2 rows and 2 columns; it makes the
    // further views itself from the context.
    return m_wndSplitter.Create(this, 2, 2, CSize(20, 20), pContext);
  }
};

class WinSplitter : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    m_pDoc = new CPaneDoc;
  }
  void TearDown() override {
    // m_pFrame stays NULL until MakeFrame has run. Destroying the frame takes its views along, and
    // with the last of them the document.
    if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd)) m_pFrame->DestroyWindow();
    PumpPending();
    // The document went with its last view.
  }
  // Returns void because ASSERT_TRUE needs that. The context carries the view class and the
  // document through Create to OnCreateClient.
  void MakeFrame(BOOL bStatic) {
    m_pFrame = new CSplitFrame;
    m_pFrame->m_bStatic = bStatic;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(m_pFrame->Create(NULL, "Split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400), NULL, NULL, 0,
                                 &context));
    // Leads to OnInitialUpdate in the views, which sets the scroll sizes; without it there would
    // be no range to scroll in.
    m_pFrame->InitialUpdateFrame(m_pDoc, TRUE);
  }
  int ViewCount() {
    int n = 0;
    POSITION pos = m_pDoc->GetFirstViewPosition();
    while (pos != NULL) {
      // GetNextView moves pos on and sets it to NULL after the last view, which ends the loop.
      m_pDoc->GetNextView(pos);
      n++;
    }
    return n;
  }
  CPaneDoc* m_pDoc = NULL;
  CSplitFrame* m_pFrame = NULL;
};

}  // namespace

TEST_F(WinSplitter, StaticSplitterCreatesItsPanesSideBySide) {
  MakeFrame(TRUE);
  CSplitterWnd& split = m_pFrame->m_wndSplitter;
  ASSERT_EQ(1, split.GetRowCount());
  ASSERT_EQ(2, split.GetColumnCount());
  CWnd* pLeft = split.GetPane(0, 0);
  CWnd* pRight = split.GetPane(0, 1);
  ASSERT_NE(pLeft, (CWnd*)NULL);
  ASSERT_NE(pRight, (CWnd*)NULL);
  EXPECT_TRUE(pLeft->IsKindOf(RUNTIME_CLASS(CPaneView)));
  EXPECT_EQ(AFX_IDW_PANE_FIRST + 1, pRight->GetDlgCtrlID());
  EXPECT_EQ(2, ViewCount());
  CRect rcLeft, rcRight;
  pLeft->GetWindowRect(&rcLeft);
  pRight->GetWindowRect(&rcRight);
  EXPECT_EQ(150, rcLeft.Width());
  EXPECT_EQ(rcLeft.right + split.m_cxSplitterGap, rcRight.left);
  int cxCur = 0, cxMin = 0;
  // Stores the wanted width of 80 and the minimum of 10; RecalcLayout then applies them to the
  // panes.
  split.SetColumnInfo(0, 80, 10);
  split.RecalcLayout();
  split.GetColumnInfo(0, cxCur, cxMin);
  EXPECT_EQ(80, cxCur);
  // The bar between the panes is a hit target.
  CPoint pt(80 + split.m_cxSplitterGap / 2, 50);
  // The point lies half a gap to the right of the 80 pixel column, so in the middle of the bar.
  EXPECT_EQ((int)CSplitterWnd::hSplitterBar1, split.HitTest(pt));
  // A tracked bar lands where it was dropped: the column is measured from
  // its pane's left edge.
  CRect rcPane;
  ASSERT_TRUE(split.GetPaneRect(0, 1, rcPane));
  EXPECT_EQ(80 + split.m_cxSplitterGap, rcPane.left);
  // There is a single row, so row 1 has no rectangle.
  EXPECT_FALSE(split.GetPaneRect(1, 0, rcPane));
  // 120 is a position in the splitter. Column 0 starts at 0, so the position is also its new
  // width.
  split.TrackColumnSize(120, 0);
  split.RecalcLayout();
  split.GetColumnInfo(0, cxCur, cxMin);
  EXPECT_EQ(120, cxCur);
}

TEST_F(WinSplitter, DynamicSplitterSplitsAndJoinsWithSharedScrollBars) {
  MakeFrame(FALSE);
  CSplitterWnd& split = m_pFrame->m_wndSplitter;
  ASSERT_EQ(1, split.GetRowCount());
  ASSERT_EQ(1, ViewCount());
  EXPECT_NE((HWND)NULL, ::GetDlgItem(split.m_hWnd, AFX_IDW_HSCROLL_FIRST));
  EXPECT_NE((HWND)NULL, ::GetDlgItem(split.m_hWnd, AFX_IDW_VSCROLL_FIRST));

  ASSERT_TRUE(split.SplitRow(100));
  EXPECT_EQ(2, split.GetRowCount());
  EXPECT_EQ(2, ViewCount());
  CPaneView* pTop = (CPaneView*)split.GetPane(0, 0);
  CPaneView* pBottom = (CPaneView*)split.GetPane(1, 0);
  ASSERT_NE(pBottom, (CPaneView*)NULL);
  EXPECT_EQ(m_pDoc, pBottom->GetDocument());
  EXPECT_NE((HWND)NULL, ::GetDlgItem(split.m_hWnd, AFX_IDW_VSCROLL_FIRST + 1));
  EXPECT_FALSE(split.SplitRow(100));  // at most two rows

  // Both panes of the column scroll through the shared horizontal bar.
  HWND hBar = ::GetDlgItem(split.m_hWnd, AFX_IDW_HSCROLL_FIRST);
  // SB_LINEDOWN has the same value as SB_LINERIGHT. One line is 10 units, so both panes and the
  // shared bar move from 0 to 10.
  split.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)hBar);
  EXPECT_EQ(CPoint(10, 0), pTop->GetDeviceScrollPosition());
  EXPECT_EQ(CPoint(10, 0), pBottom->GetDeviceScrollPosition());
  EXPECT_EQ(10, ::GetScrollPos(hBar, SB_CTL));
  // Each row has its own vertical bar.
  split.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0),
                    (LPARAM)::GetDlgItem(split.m_hWnd, AFX_IDW_VSCROLL_FIRST + 1));
  EXPECT_EQ(CPoint(10, 0), pTop->GetDeviceScrollPosition());
  // The page of 100 moves the bottom row alone; the horizontal 10 from the step before is kept.
  EXPECT_EQ(CPoint(10, 100), pBottom->GetDeviceScrollPosition());

  // Removes the lower view and its vertical bar, while the upper pane stays the same object.
  split.DeleteRow(1);
  EXPECT_EQ(1, split.GetRowCount());
  EXPECT_EQ(1, ViewCount());
  EXPECT_EQ((HWND)NULL, ::GetDlgItem(split.m_hWnd, AFX_IDW_VSCROLL_FIRST + 1));
  EXPECT_EQ(pTop, split.GetPane(0, 0));
}

TEST(WinScrollView, ScrollingStaysInsideTheDocument) {
  TestApp();
  CFrameWnd* pFrame = new CFrameWnd;
  CPaneDoc* pDoc = new CPaneDoc;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
  context.m_pCurrentDoc = pDoc;
  ASSERT_TRUE(
      pFrame->Create(NULL, "Scroll", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300), NULL, NULL, 0, &context));
  pFrame->InitialUpdateFrame(pDoc, TRUE);
  CPaneView* pView = (CPaneView*)pFrame->GetActiveView();
  ASSERT_NE(pView, (CPaneView*)NULL);
  CRect rc;
  pView->GetClientRect(&rc);
  // The low byte is the horizontal scroll code and the high byte the vertical one. 0xFF is no
  // scroll code, so nothing moves sideways.
  pView->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0);
  // The last position still shows a full window: with a client height of 260, for example, it is
  // 2000 - 260 = 1740. Scrolling 500 further must not change it.
  EXPECT_EQ(2000 - rc.Height(), pView->GetDeviceScrollPosition().y);
  pView->OnScrollBy(CSize(0, 500));
  EXPECT_EQ(2000 - rc.Height(), pView->GetDeviceScrollPosition().y);
  // The x of -50 is below the range and becomes 0, while the y of 40 is inside it and is kept.
  pView->ScrollToPosition(CPoint(-50, 40));
  EXPECT_EQ(CPoint(0, 40), pView->GetDeviceScrollPosition());
  // Drawing is offset by the scroll position.
  CClientDC dc(pView);
  // Shifts the origin by the scroll position, so logical y 40 maps to device y 0, the top of the
  // window.
  pView->OnPrepareDC(&dc);
  CPoint pt(0, 40);
  dc.LPtoDP(&pt);
  EXPECT_EQ(CPoint(0, 0), pt);
  pFrame->DestroyWindow();
  PumpPending();
}

// ---------------------------------------------------------------------------
// Control views and reflected notifications

namespace {

class CNotifyListView : public CListView {
  DECLARE_DYNCREATE(CNotifyListView)
 public:
  int m_nInserted = 0;
  // The control sends this notification to its parent, and the reflection in the message map
  // brings it back to the view.
  void OnInsertItem(NMHDR*, LRESULT* pResult) {
    m_nInserted++;
    *pResult = 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNotifyListView, CListView)
BEGIN_MESSAGE_MAP(CNotifyListView, CListView)
ON_NOTIFY_REFLECT(LVN_INSERTITEM, OnInsertItem)
END_MESSAGE_MAP()

class CReflectEdit : public CEdit {
 public:
  int m_nChanges = 0;
  void OnChange() { m_nChanges++; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectEdit, CEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

class CEditParent : public CFrameWnd {
 public:
  int m_nParentChanges = 0;
  void OnChange() { m_nParentChanges++; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEditParent, CFrameWnd)
ON_EN_CHANGE(1234, OnChange)
END_MESSAGE_MAP()

}  // namespace

TEST(WinCtrlView, ListViewIsTheControlAndGetsItsNotificationsReflected) {
  TestApp();
  CFrameWnd* pFrame = new CFrameWnd;
  CPaneDoc* pDoc = new CPaneDoc;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CNotifyListView);
  context.m_pCurrentDoc = pDoc;
  ASSERT_TRUE(
      pFrame->Create(NULL, "List", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300), NULL, NULL, 0, &context));
  pFrame->InitialUpdateFrame(pDoc, TRUE);
  // Gives NULL when the active view has another class, so the next check covers the class as well
  // as the existence of the view.
  CNotifyListView* pView = DYNAMIC_DOWNCAST(CNotifyListView, pFrame->GetActiveView());
  ASSERT_NE(pView, (CNotifyListView*)NULL);
  char szClass[32] = "";
  ::GetClassNameA(pView->m_hWnd, szClass, sizeof(szClass));
  // The view's own window has the list view class, so there is no separate child control inside
  // it.
  EXPECT_STREQ(WC_LISTVIEWA, szClass);
  CListCtrl& list = pView->GetListCtrl();
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  list.InsertColumn(1, "Size", LVCFMT_LEFT, 60);
  EXPECT_EQ(0, list.InsertItem(0, "alpha"));
  EXPECT_EQ(1, list.InsertItem(1, "beta"));
  list.SetItemText(1, 1, "12");
  EXPECT_EQ("12", list.GetItemText(1, 1));
  EXPECT_EQ(2, list.GetItemCount());
  // Two items were inserted; the columns do not count, as they send no LVN_INSERTITEM.
  EXPECT_EQ(2, pView->m_nInserted);  // reflected from the frame back to the view
  pFrame->DestroyWindow();
  PumpPending();
}

TEST(WinCtrlView, ReflectedCommandNotificationStillReachesTheParent) {
  TestApp();
  CEditParent* pFrame = new CEditParent;
  ASSERT_TRUE(pFrame->Create(NULL, "Edit", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  CReflectEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), pFrame, 1234));
  // Setting the text makes the edit control send EN_CHANGE at once, so the counters can be read
  // without pumping messages.
  edit.SetWindowText("x");
  EXPECT_EQ(1, edit.m_nChanges);
  // ON_CONTROL_REFLECT handles it in the control; the parent map is not asked.
  EXPECT_EQ(0, pFrame->m_nParentChanges);
  // The edit is a local object, so its window is destroyed explicitly before that of its parent.
  edit.DestroyWindow();
  pFrame->DestroyWindow();
  PumpPending();
}

TEST(WinToolTips, ChildControlsGetTipsFromTheirStrings) {
  TestApp();
  CFrameWnd* pFrame = new CFrameWnd;
  ASSERT_TRUE(pFrame->Create(NULL, "Tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  pFrame->EnableToolTips(TRUE);
  CButton button;
  ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 40), pFrame, ID_TEST_ROUTE));
  // A mouse move over the button, made by hand and given to the thread's message filter, where
  // tool tips are handled. No real mouse input is needed.
  MSG msg = {};
  msg.hwnd = button.m_hWnd;
  msg.message = WM_MOUSEMOVE;
  msg.lParam = MAKELPARAM(5, 5);
  AfxGetThread()->PreTranslateMessage(&msg);
  // The tool tip window exists once the message has been filtered, and the button is registered in
  // it as one tool.
  ASSERT_NE((HWND)NULL, pFrame->m_hWndToolTip);
  EXPECT_EQ(1, (int)::SendMessage(pFrame->m_hWndToolTip, TTM_GETTOOLCOUNT, 0, 0));

  // The request names the control's window; its id selects the string.
  NMTTDISPINFOA infoA = {};
  infoA.hdr.hwndFrom = pFrame->m_hWndToolTip;
  infoA.hdr.idFrom = (UINT_PTR)button.m_hWnd;
  infoA.hdr.code = TTN_NEEDTEXTA;
  infoA.uFlags = TTF_IDISHWND;
  pFrame->SendMessage(WM_NOTIFY, 0, (LPARAM)&infoA);
  // The text comes from the string with the button's id, not from its caption "Go".
  EXPECT_STREQ("Route", infoA.szText);
  // The wide request is a separate notification code with its own structure, so it is sent and
  // checked on its own.
  NMTTDISPINFOW infoW = {};
  infoW.hdr = infoA.hdr;
  infoW.hdr.code = TTN_NEEDTEXTW;
  infoW.uFlags = TTF_IDISHWND;
  pFrame->SendMessage(WM_NOTIFY, 0, (LPARAM)&infoW);
  EXPECT_EQ(0, lstrcmpW(L"Route", infoW.szText));
  button.DestroyWindow();
  pFrame->DestroyWindow();
  PumpPending();
}
