// A label window as the editor builds it: child frame, a main splitter (a
// test stand-in that puts the layout split window in its first pane and a
// fake database pane in its second row), label views with rulers and the
// page controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/LayoutSplitWnd.h"
#include "editor/document/DocServices.h"
#include "editor/view/EditTool.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

const UINT ID_TEST_LABEL_COMMAND = 33500;
const UINT ID_TEST_DB_COMMAND = 40100;

std::vector<std::string>& Log() {
  static std::vector<std::string> s_log;
  return s_log;
}

// A label view that notes the commands it handles.
class CTestLabelView : public CWeView {
  DECLARE_DYNCREATE(CTestLabelView)
 public:
  void OnLabel() { Log().push_back("label"); }
  void OnCopy() { Log().push_back("label copy"); }
  void OnDb() { Log().push_back("label db"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestLabelView, CWeView)
BEGIN_MESSAGE_MAP(CTestLabelView, CWeView)
ON_COMMAND(ID_TEST_LABEL_COMMAND, OnLabel)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(ID_TEST_DB_COMMAND, OnDb)
END_MESSAGE_MAP()

// The database grid's stand-in.
class CTestDbView : public CView {
  DECLARE_DYNCREATE(CTestDbView)
 public:
  void OnDraw(CDC*) override {}
  void OnCopy() { Log().push_back("db copy"); }
  void OnDb() { Log().push_back("db"); }
  void OnUpdateDb(CCmdUI* pCmdUI) {
    Log().push_back("db update");
    pCmdUI->Enable(TRUE);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDbView, CView)
BEGIN_MESSAGE_MAP(CTestDbView, CView)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(ID_TEST_DB_COMMAND, OnDb)
ON_UPDATE_COMMAND_UI(ID_TEST_DB_COMMAND, OnUpdateDb)
END_MESSAGE_MAP()

class LabelWindow : public LabelWindowTestBase {
 protected:
  void SetUp() override {
    LabelWindowTestBase::SetUp();
    m_pProfile = new CDialogTestProfile;
    UseEditorResources();
    Log().clear();
    CChildFrame::SetRememberedShowState(SW_SHOWMAXIMIZED);
    CTestMainSplit::s_pRow1ViewClass = RUNTIME_CLASS(CTestDbView);
    CWxDoc* pDoc = new CWxDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    SetPageSize(pDoc, 2880, 7200);
    OpenLabelWindow(m_pProfile->App(), pDoc, RUNTIME_CLASS(CTestLabelView));
    m_pMainSplit = (CTestMainSplit*)m_pChild->GetMainSplitWnd();
    ASSERT_TRUE(m_pMainSplit != NULL && m_pMainSplit->m_pLayout != NULL);
    m_pLayout = m_pChild->GetLayoutSplitWnd();
    ASSERT_EQ(m_pLayout, m_pMainSplit->m_pLayout);
    m_pLabelView = FirstLabelView();
    DrainMainWindow();
  }
  void TearDown() override {
    CloseLabelWindow();
    delete m_pProfile;
    ViewTestBase::TearDown();
  }
  // Commands posted to the main window since the last call.
  std::vector<WPARAM> DrainMainWindow() {
    std::vector<WPARAM> v;
    MSG msg;
    while (::PeekMessage(&msg, m_pMain->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) v.push_back(msg.wParam);
    return v;
  }
  std::string Text(HWND hWnd) {
    char sz[128] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
  }
  CRect RectIn(CWnd* pParent, HWND hWnd) {
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    pParent->ScreenToClient(&rc);
    return rc;
  }

  CDialogTestProfile* m_pProfile = NULL;
  CTestMainSplit* m_pMainSplit = NULL;
  CLayoutSplitWnd* m_pLayout = NULL;
  CWxView* m_pLabelView = NULL;
};

// The counter, the name and the page buttons follow the label's pages: at
// most 16 pages, no next page on the last, no previous page on the first.
TEST_F(LabelWindow, PageControlsFollowThePages) {
  CLayoutPageList* pPages = m_pDoc->GetPageList();
  HWND hPrev = m_pLayout->GetPageControl(0, PAGECTRL_PREV), hNext = m_pLayout->GetPageControl(0, PAGECTRL_NEXT);
  HWND hAdd = m_pLayout->GetPageControl(0, PAGECTRL_ADD), hCounter = m_pLayout->GetPageControl(0, PAGECTRL_COUNTER);
  HWND hName = m_pLayout->GetPageControl(0, PAGECTRL_NAME);
  ASSERT_TRUE(hPrev && hNext && hAdd && hCounter && hName);
  m_pChild->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Text(hCounter), "1/1");
  EXPECT_EQ(Text(hName), std::string(pPages->GetCurrentPage()->GetName()));
  EXPECT_FALSE(::IsWindowEnabled(hPrev));
  EXPECT_FALSE(::IsWindowEnabled(hNext));
  EXPECT_TRUE(::IsWindowEnabled(hAdd));

  while (pPages->GetCount() < 16) ASSERT_TRUE(pPages->AddPage(NULL) != NULL);
  pPages->SetCurrentPage(pPages->GetPage(0));
  m_pChild->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Text(hCounter), "1/16");
  EXPECT_FALSE(::IsWindowEnabled(hAdd));
  EXPECT_FALSE(::IsWindowEnabled(hPrev));
  EXPECT_TRUE(::IsWindowEnabled(hNext));
  pPages->SetCurrentPage(pPages->GetPage(15));
  m_pChild->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Text(hCounter), "16/16");
  EXPECT_TRUE(::IsWindowEnabled(hPrev));
  EXPECT_FALSE(::IsWindowEnabled(hNext));
  EXPECT_EQ(Text(hName), std::string(pPages->GetPage(15)->GetName()));

  // A button click posts its command to the main window with the button.
  m_pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_CONTROL_FIRST + PAGECTRL_PREV, BN_CLICKED), (LPARAM)hPrev);
  std::vector<WPARAM> posted = DrainMainWindow();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(LOWORD(posted[0]), ID_PAGE_PREV);
  // A control of a column that does not exist is refused.
  m_pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_CONTROL_FIRST + 5 + PAGECTRL_NEXT, BN_CLICKED), 0);
  EXPECT_TRUE(DrainMainWindow().empty());
}

// A page name with "/" is refused and the old name comes back when the box
// loses the focus; a good name is taken and the label is modified.
TEST_F(LabelWindow, PageNameWithSlashIsRefused) {
  CLayoutPage* pPage = m_pDoc->GetPageList()->GetCurrentPage();
  const std::string old = (LPCSTR)pPage->GetName();
  HWND hName = m_pLayout->GetPageControl(0, PAGECTRL_NAME);
  UINT nID = IDC_PAGE_CONTROL_FIRST + PAGECTRL_NAME;
  m_pDoc->SetModifiedFlag(FALSE);
  ::SetWindowTextA(hName, "Back/Front");
  m_pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(nID, EN_KILLFOCUS), (LPARAM)hName);
  EXPECT_EQ(std::string(pPage->GetName()), old);
  EXPECT_EQ(Text(hName), old);
  EXPECT_FALSE(m_pDoc->IsModified());
  ::SetWindowTextA(hName, "Front");
  m_pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(nID, EN_KILLFOCUS), (LPARAM)hName);
  EXPECT_EQ(std::string(pPage->GetName()), "Front");
  EXPECT_EQ(Text(hName), "Front");
  EXPECT_TRUE(m_pDoc->IsModified());
}

// With rulers each pane is inset by the ruler width and height; the
// horizontal ruler spans the column above the pane, the vertical one its
// left side. Hidden rulers give the pane the whole cell.
TEST_F(LabelWindow, RulersInsetThePanes) {
  const int rw = m_pLayout->m_nRulerWidth, rh = m_pLayout->m_nRulerHeight;
  EXPECT_EQ(rw, std::max(::GetSystemMetrics(SM_CXVSCROLL), 17));
  EXPECT_EQ(rh, std::max(::GetSystemMetrics(SM_CYHSCROLL), 17));
  CRulerWnd* pH = m_pLayout->GetPaneRuler(0, 0, RULER_KIND_HORZ);
  CRulerWnd* pV = m_pLayout->GetPaneRuler(0, 0, RULER_KIND_VERT);
  ASSERT_TRUE(pH != NULL && pV != NULL);
  EXPECT_EQ(pH->GetDlgCtrlID(), IDW_RULER_HORZ_FIRST);
  EXPECT_EQ(pV->GetDlgCtrlID(), IDW_RULER_VERT_FIRST);
  EXPECT_EQ(pH->m_pView, m_pLabelView);
  CRect rcPane = RectIn(m_pLayout, m_pLabelView->m_hWnd);
  CRect rcInside;
  m_pLayout->GetInsideRect(rcInside);
  EXPECT_EQ(rcPane.TopLeft(), CPoint(rw, rh));
  EXPECT_EQ(rcPane.BottomRight(), rcInside.BottomRight());
  EXPECT_EQ(RectIn(m_pLayout, pH->m_hWnd), CRect(0, 0, rcInside.right, rh));
  EXPECT_EQ(RectIn(m_pLayout, pV->m_hWnd), CRect(0, rh, rw, rcInside.bottom));
  // The page controls lie under the first column, left of its scroll bar.
  int cxArrow = ::GetSystemMetrics(SM_CXHSCROLL);
  CRect rcCounter = RectIn(m_pLayout, m_pLayout->GetPageControl(0, PAGECTRL_COUNTER));
  EXPECT_EQ(rcCounter.left, 3 * cxArrow + cxArrow * 58 / 10);
  EXPECT_EQ(rcCounter.Width(), cxArrow * 22 / 10);
  HWND hBar = ::GetDlgItem(m_pLayout->m_hWnd, AFX_IDW_HSCROLL_FIRST);
  EXPECT_EQ(RectIn(m_pLayout, hBar).left, rcCounter.right);

  m_pLayout->SetRulersVisible(FALSE, FALSE);
  rcPane = RectIn(m_pLayout, m_pLabelView->m_hWnd);
  EXPECT_EQ(rcPane, CRect(0, 0, rcInside.right, rcInside.bottom));
  EXPECT_EQ(RectIn(m_pLayout, pH->m_hWnd).Height(), 0);
  EXPECT_EQ(RectIn(m_pLayout, pV->m_hWnd).Width(), 0);
  m_pLayout->SetRulersVisible(TRUE, TRUE);
  EXPECT_EQ(RectIn(m_pLayout, m_pLabelView->m_hWnd).TopLeft(), CPoint(rw, rh));
}

// The rulers follow the pointer: a mouse move in the active label view
// posts its layout position to the layout split window, which moves the
// rulers' marks there; losing the focus takes the marks away.
TEST_F(LabelWindow, RulersFollowThePointer) {
  CRulerWnd* pH = m_pLayout->GetPaneRuler(0, 0, RULER_KIND_HORZ);
  CRulerWnd* pV = m_pLayout->GetPaneRuler(0, 0, RULER_KIND_VERT);
  ASSERT_TRUE(pH != NULL && pV != NULL);
  m_pLabelView->m_bActive = 1;
  POINT pt = {720, 1440};
  m_pLabelView->LayoutToClient(&pt);
  m_pLabelView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  MSG msg;
  while (::PeekMessage(&msg, m_pLayout->m_hWnd, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  EXPECT_EQ(pH->m_nMarks[1], pt.x);
  EXPECT_EQ(pV->m_nMarks[1], pt.y);
  m_pLabelView->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(pH->m_nMarks[1], -1);
  EXPECT_EQ(pV->m_nMarks[1], -1);
  m_pLabelView->m_bActive = 0;
}

// Autoscroll (timer 2): a pointer below the view scrolls it down one line
// through the splitter; over the object dock nothing happens.
TEST_F(LabelWindow, AutoscrollStopsOverTheObjectDock) {
  CEditTool::s_rec.nCurrentTool = TOOL_SELECT;
  m_pMain->ShowWindow(SW_SHOWNOACTIVATE);
  CRect rcView;
  m_pLabelView->GetClientRect(&rcView);
  m_pLabelView->ClientToScreen(&rcView);
  CPoint ptBelow(rcView.left + 40, rcView.bottom + 3);
  ASSERT_TRUE(::SetCursorPos(ptBelow.x, ptBelow.y));
  CPoint ptStart = m_pLabelView->GetScrollPosition();
  m_pLabelView->SendMessage(WM_TIMER, VIEW_TIMER_AUTOSCROLL, 0);
  CPoint ptScrolled = m_pLabelView->GetScrollPosition();
  EXPECT_GT(ptScrolled.y, ptStart.y);
  EXPECT_EQ(ptScrolled.x, ptStart.x);
  // The object dock under the pointer stops it.
  CRect rcDock(ptBelow.x - 10, ptBelow.y - 10, ptBelow.x + 10, ptBelow.y + 10);
  m_pMain->ScreenToClient(&rcDock);
  CWnd dock;
  ASSERT_TRUE(dock.Create("STATIC", "", WS_CHILD | WS_VISIBLE, rcDock, m_pMain, ID_OBJECT_DOCK));
  m_pLabelView->SendMessage(WM_TIMER, VIEW_TIMER_AUTOSCROLL, 0);
  EXPECT_EQ(m_pLabelView->GetScrollPosition(), ptScrolled);
  dock.DestroyWindow();
  // Inside the view (shrunk by one pixel) nothing happens either.
  ASSERT_TRUE(::SetCursorPos(rcView.left + 40, rcView.bottom - 2));
  m_pLabelView->SendMessage(WM_TIMER, VIEW_TIMER_AUTOSCROLL, 0);
  EXPECT_EQ(m_pLabelView->GetScrollPosition(), ptScrolled);
}

// A new column gets its own rulers; only the first column has page
// controls. Removing the column takes its rulers away.
TEST_F(LabelWindow, SplitPanesGetTheirOwnRulers) {
  ASSERT_TRUE(m_pLayout->SplitColumn(300));
  EXPECT_EQ(m_pLayout->GetColumnCount(), 2);
  CRulerWnd* pH = m_pLayout->GetPaneRuler(0, 1, RULER_KIND_HORZ);
  ASSERT_TRUE(pH != NULL);
  EXPECT_EQ(pH->GetDlgCtrlID(), IDW_RULER_HORZ_FIRST + 1);
  EXPECT_TRUE(m_pLayout->GetPaneRuler(0, 1, RULER_KIND_VERT) != NULL);
  EXPECT_TRUE(m_pLayout->GetPageControl(1, PAGECTRL_PREV) == NULL);
  CWxView* pView2 = (CWxView*)m_pLayout->GetPane(0, 1);
  EXPECT_EQ(pView2->m_nZoom, m_pLayout->GetZoom());
  m_pLayout->SetZoomAll(2000);
  EXPECT_EQ(pView2->m_nZoom, 2000);
  EXPECT_EQ(m_pLabelView->m_nZoom, 2000);
  // A dragged bar lands where it was dropped although the pane starts
  // right of its ruler.
  m_pLayout->TrackColumnSize(250, 0);
  m_pLayout->RecalcLayout();
  int cxCur = 0, cxMin = 0;
  m_pLayout->GetColumnInfo(0, cxCur, cxMin);
  EXPECT_EQ(cxCur, 250);
  EXPECT_EQ(RectIn(m_pLayout, pView2->m_hWnd).left, 250 + m_pLayout->m_cxSplitterGap + m_pLayout->m_nRulerWidth);
  ASSERT_TRUE(m_pLayout->SplitRow(150));
  m_pLayout->TrackRowSize(120, 0);
  m_pLayout->RecalcLayout();
  int cyCur = 0, cyMin = 0;
  m_pLayout->GetRowInfo(0, cyCur, cyMin);
  EXPECT_EQ(cyCur, 120);
  EXPECT_TRUE(m_pLayout->GetPaneRuler(1, 1, RULER_KIND_VERT) != NULL);
  m_pLayout->DeleteRow(1);
  m_pLayout->DeleteColumn(1);
  EXPECT_EQ(m_pLayout->GetColumnCount(), 1);
  EXPECT_EQ(::GetDlgItem(m_pLayout->m_hWnd, IDW_RULER_HORZ_FIRST + 1), (HWND)NULL);
}

// Ctrl with the wheel zooms only by whole steps (120); without Ctrl the
// wheel scrolls the label along its length by a line per step.
TEST_F(LabelWindow, WheelZoomsWithCtrlAndScrollsWithout) {
  m_pLayout->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 119), 0);
  m_pLayout->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-119), 0);
  EXPECT_TRUE(DrainMainWindow().empty());
  m_pLayout->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
  m_pLayout->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-240), 0);
  std::vector<WPARAM> posted = DrainMainWindow();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], MAKEWPARAM(ID_ZOOM_IN, 1));
  EXPECT_EQ(posted[1], MAKEWPARAM(ID_ZOOM_OUT, 1));

  int nMap;
  SIZE total, page, line;
  m_pLabelView->GetDeviceScrollSizes(nMap, total, page, line);
  CPoint before = m_pLabelView->GetDeviceScrollPosition();
  m_pLayout->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
  EXPECT_EQ(m_pLabelView->GetDeviceScrollPosition(), before + CSize(0, line.cy));
  EXPECT_TRUE(DrainMainWindow().empty());
  // The wheel reaches the view that has the focus; it goes on to the
  // split window.
  m_pLabelView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-240), 0);
  EXPECT_EQ(m_pLabelView->GetDeviceScrollPosition(), before + CSize(0, 3 * line.cy));
  m_pLabelView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
  posted = DrainMainWindow();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], MAKEWPARAM(ID_ZOOM_IN, 1));
}

// The label windows' show state: restored after a visible window was
// restored, maximized after one was maximized; minimizing and hidden
// windows change nothing.
TEST_F(LabelWindow, ShowStateIsRemembered) {
  // The frame is made hidden and clips its children.
  EXPECT_FALSE(m_pChild->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(m_pChild->GetStyle() & WS_CLIPCHILDREN);
  m_pMain->ShowWindow(SW_SHOWNOACTIVATE);
  m_pChild->ShowWindow(SW_SHOWNORMAL);
  m_pChild->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 400));
  EXPECT_EQ(CChildFrame::GetRememberedShowState(), SW_SHOWNORMAL);
  m_pChild->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_EQ(CChildFrame::GetRememberedShowState(), SW_SHOWNORMAL);
  m_pChild->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(600, 400));
  EXPECT_EQ(CChildFrame::GetRememberedShowState(), SW_SHOWMAXIMIZED);
  m_pChild->ShowWindow(SW_HIDE);
  m_pChild->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 400));
  EXPECT_EQ(CChildFrame::GetRememberedShowState(), SW_SHOWMAXIMIZED);
  // The framework's default request takes the remembered state.
  CChildFrame::SetRememberedShowState(SW_SHOWNORMAL);
  m_pChild->ActivateFrame(-1);
  EXPECT_TRUE(m_pChild->IsWindowVisible());
  EXPECT_FALSE(m_pChild->IsZoomed());
}

// Label commands reach the label view while the database grid has the
// focus; the clipboard commands follow the focus; the database window's
// commands go to the database pane only.
TEST_F(LabelWindow, CommandRoutingWithADatabasePane) {
  EXPECT_EQ(CChildFrame::GetDatabasePane(m_pMainSplit), (CWnd*)NULL);
  // Without the pane a database-range command takes the ordinary route:
  // the label view serves it.
  Log().clear();
  EXPECT_TRUE(m_pChild->OnCmdMsg(ID_TEST_DB_COMMAND, CN_COMMAND, NULL, NULL));
  EXPECT_EQ(Log(), std::vector<std::string>{"label db"});

  ASSERT_TRUE(m_pMainSplit->CreateView(1, 0, NULL, CSize(100, 100), NULL));
  CWnd* pDbPane = CChildFrame::GetDatabasePane(m_pMainSplit);
  ASSERT_TRUE(pDbPane != NULL && pDbPane->IsKindOf(RUNTIME_CLASS(CTestDbView)));
  m_pChild->SetActiveView((CView*)pDbPane);
  EXPECT_EQ(m_pChild->GetActiveDocument(), m_pDoc);

  Log().clear();
  EXPECT_TRUE(m_pChild->OnCmdMsg(ID_TEST_LABEL_COMMAND, CN_COMMAND, NULL, NULL));
  EXPECT_TRUE(m_pChild->OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, NULL, NULL));
  EXPECT_TRUE(m_pChild->OnCmdMsg(ID_TEST_DB_COMMAND, CN_COMMAND, NULL, NULL));
  EXPECT_EQ(Log(), (std::vector<std::string>{"label", "db copy", "db"}));
  // Update requests take the same way.
  Log().clear();
  CCmdUI state;
  state.m_nID = ID_TEST_DB_COMMAND;
  EXPECT_TRUE(m_pChild->OnCmdMsg(ID_TEST_DB_COMMAND, CN_UPDATE_COMMAND_UI, &state, NULL));
  EXPECT_EQ(Log(), std::vector<std::string>{"db update"});
  // A command nobody serves in the database range stays unhandled.
  EXPECT_FALSE(m_pChild->OnCmdMsg(40200, CN_COMMAND, NULL, NULL));

  // From the last label pane the next pane is the database grid.
  m_pChild->SetActiveView(m_pLabelView);
  EXPECT_TRUE(m_pLayout->CanActivateNext(FALSE));
  m_pLayout->ActivateNext(FALSE);
  EXPECT_EQ(m_pChild->GetActiveView(), pDbPane);
}

// Activating a label window shows its label view's zoom in the main
// window's zoom bar and refreshes the docks (through the main window's
// registered services).
TEST_F(LabelWindow, ActivationShowsTheViewsZoom) {
  struct CFakeServices : CViewFrameServices {
    std::vector<int> zooms;
    int nRefreshes = 0;
    void ShowZoom(int nZoom) override { zooms.push_back(nZoom); }
    void RefreshDocks() override { nRefreshes++; }
  } services;
  CViewFrameServices* pOld = SetViewFrameServices(&services);
  m_pLayout->SetZoomAll(1500);
  m_pChild->SendMessage(WM_MDIACTIVATE, 0, (LPARAM)m_pChild->m_hWnd);
  EXPECT_EQ(services.nRefreshes, 1);
  ASSERT_FALSE(services.zooms.empty());
  EXPECT_EQ(services.zooms.back(), 1500);
  // A label view that becomes active shows its zoom as well.
  services.zooms.clear();
  m_pLabelView->m_nZoom = 2500;
  m_pChild->SetActiveView(NULL);
  m_pChild->SetActiveView(m_pLabelView);
  ASSERT_FALSE(services.zooms.empty());
  EXPECT_EQ(services.zooms.back(), 2500);
  EXPECT_EQ(m_pLabelView->m_bActive, 1);
  SetViewFrameServices(pOld);
}

// The mouse tools' messages move the ruler marks: a point puts the first
// mark of both rulers on it, a dragged rectangle marks both edges, and the
// next point hides the second marks again.
TEST_F(LabelWindow, RulerMarksFollowTheTools) {
  CRulerWnd* pH = m_pLayout->GetPaneRuler(0, 0, RULER_KIND_HORZ);
  CRulerWnd* pV = m_pLayout->GetPaneRuler(0, 0, RULER_KIND_VERT);
  POINT pt = {720, 360};
  m_pLayout->SendMessage(WM_WX_RULER_POINT, 0, (LPARAM)&pt);
  POINT ptClient = pt;
  m_pLabelView->LayoutToClient(&ptClient);
  EXPECT_EQ(pH->m_nMarks[1], ptClient.x);
  EXPECT_EQ(pV->m_nMarks[1], ptClient.y);
  EXPECT_EQ(pH->m_nMarks[0], -1);

  RECT rc = {720, 360, 1440, 360};  // no height
  m_pLayout->SendMessage(WM_WX_RULER_RECT, 0, (LPARAM)&rc);
  RECT rcClient = rc;
  m_pLabelView->LayoutToClientRect(&rcClient);
  EXPECT_EQ(pH->m_nMarks[1], rcClient.right);
  EXPECT_EQ(pH->m_nMarks[0], rcClient.left);
  EXPECT_EQ(pV->m_nMarks[1], rcClient.bottom);
  EXPECT_EQ(pV->m_nMarks[0], -1);
  EXPECT_TRUE(m_pLayout->m_bDragMarks);

  m_pLayout->SendMessage(WM_WX_RULER_POINT, 0, 0);
  EXPECT_EQ(pH->m_nMarks[1], -1);
  EXPECT_EQ(pH->m_nMarks[0], -1);
  EXPECT_FALSE(m_pLayout->m_bDragMarks);
}

}  // namespace
