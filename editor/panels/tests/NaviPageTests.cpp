// The navigator pages and the property dock driven headless: page variants
// by sheet kind, the bar's notification routing and keys, context help ids,
// and the requests the sheet, text, print and colour pages send to a view
// that records them (typed values applied by their timers, sent here as
// WM_TIMER without waiting).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/DocModelSource.h"
#include "editor/panels/DockSetupSheet.h"
#include "editor/panels/PropDockBar.h"
#include "editor/panels/PropDockPanels.h"
#include "editor/document/LayoutPage.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/objects/base/GrpObj.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/text/ArrangeObj.h"
#include "editor/text/FontObj.h"
#include "editor/text/TextObj.h"
#include "editor/view/ViewServices.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/tests/ViewTestFixture.h"
#include "platform/wxres42/resource.h"

namespace {

struct Request {
  UINT nMsg;
  WPARAM wParam;
  LPARAM lParam;
  int nValue;  // the request record's field the test looks at
};

// A view that keeps the requests the pages send it.
class CRecordingView : public CView {
 public:
  void OnDraw(CDC*) override {}
  std::vector<Request> m_requests;
  // Reads the record of a request while it is still alive.
  int (*m_pfnValue)(UINT nMsg, WPARAM wParam, LPARAM lParam) = nullptr;
  // Commands its command map answers, and those it ran.
  std::vector<UINT> m_answered;
  std::vector<UINT> m_ran;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (std::find(m_answered.begin(), m_answered.end(), nID) != m_answered.end()) {
      if (nCode == (int)CN_COMMAND && pHandlerInfo == NULL) m_ran.push_back(nID);
      return TRUE;
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }

 protected:
  LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    if ((nMsg >= 0x479 && nMsg <= 0x47D) || nMsg == WM_COMMAND) {
      int nValue = m_pfnValue != nullptr ? m_pfnValue(nMsg, wParam, lParam) : 0;
      m_requests.push_back({nMsg, wParam, lParam, nValue});
      return 1;
    }
    return CView::WindowProc(nMsg, wParam, lParam);
  }
};

// A main window that keeps the commands it is sent.
class CRecordingFrame : public CFrameWnd {
 public:
  std::vector<UINT> m_commands;
  std::vector<LPARAM> m_params;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_commands.push_back(LOWORD(wParam));
    m_params.push_back(lParam);
    return CFrameWnd::OnCommand(wParam, lParam);
  }
};

// A dock that keeps the pages its pages ask it to show.
class CSelectRecordingDock : public CPropDockBar {
 public:
  std::vector<int> m_selected;
  void SelectPage(int nIndex) override { m_selected.push_back(nIndex); }
};

CView* g_pActiveView = nullptr;
CWxDoc* g_pCurrentDoc = nullptr;
BOOL g_bAddinMode = FALSE;

class CTestFrameServices : public CViewFrameServices {
 public:
  void ShowZoom(int) override {}
  void RefreshDocks() override {}
  CView* GetActiveEditView() override { return g_pActiveView; }
};

class CTestTapeServices : public CViewTapeServices {
 public:
  BOOL IsTapeDetectionAvailable() override { return FALSE; }
  BOOL QueryTape(CLayoutSheet*, LPCSTR, int*, int*) override { return FALSE; }
  int LookupMediaId(CLayoutSheet*, int, int) override { return 0; }
  BOOL IsAddinFlagSet() override { return FALSE; }
  BOOL IsAddinMode() override { return g_bAddinMode; }
  BOOL IsInPrintPreview() override { return FALSE; }
};

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

int SizeOfFontRequest(UINT nMsg, WPARAM, LPARAM lParam) {
  return nMsg == 0x47A && lParam != 0 ? ((CFontStatus*)lParam)->m_nSize : 0;
}

int StyleOfFontRequest(UINT nMsg, WPARAM, LPARAM lParam) {
  return nMsg == 0x47A && lParam != 0 ? ((CFontStatus*)lParam)->m_nStyle : 0;
}

int CharPitchOfFrameRequest(UINT nMsg, WPARAM, LPARAM lParam) {
  return nMsg == 0x47C && lParam != 0 ? ((CTextStatus*)lParam)->m_nCharPitch : 0;
}

std::string MessageText;
int RecordMessage(LPCTSTR lpszText, UINT, UINT, void*) {
  MessageText = lpszText;
  return IDOK;
}

int g_nPrintLoops = 0;
void CountPrintLoop(CView*, CPrintInfo*) { g_nPrintLoops++; }

// The test profile and resource library of EdProfileTest, for a fixture
// that is a view test.
class ProfileScope : public EdProfileTest {
 public:
  void TestBody() override {}
  void Begin() { EdProfileTest::SetUp(); }
  void End() { EdProfileTest::TearDown(); }
};

class NaviPages : public ViewTestBase {
 protected:
  void SetUp() override {
    m_profile.Begin();
    ViewTestBase::SetUp();
    m_pOldServices = SetViewFrameServices(&m_services);
    m_pOldTape = SetViewTapeServices(&m_tape);
    SetCurrentDocProvider([]() { return g_pCurrentDoc; });
    ResetNaviPageVariants();
    g_bAddinMode = FALSE;
    m_pHost = new CRecordingFrame;
    ASSERT_TRUE(m_pHost->Create(NULL, "navi host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 400)));
    m_pHost->ShowWindow(SW_SHOW);
    m_pHost->SetActiveWindow();
    m_pRecorder = new CRecordingView;
    ASSERT_TRUE(m_pRecorder->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 300, 100, 380), m_pHost, 4711));
    g_pActiveView = m_pRecorder;
    m_pOldMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = m_pHost;
  }
  void TearDown() override {
    for (CNaviDlg* pPage : m_pages) {
      if (pPage->m_hWnd != NULL) pPage->DestroyWindow();
      delete pPage;
    }
    if (m_pDock != nullptr) {
      m_pDock->DestroyWindow();
      delete m_pDock;
    }
    AfxGetApp()->m_pMainWnd = m_pOldMain;
    m_pHost->DestroyWindow();
    g_pActiveView = nullptr;
    g_pCurrentDoc = nullptr;
    SetCurrentDocProvider(NULL);
    SetViewTapeServices(m_pOldTape);
    SetViewFrameServices(m_pOldServices);
    ViewTestBase::TearDown();
    m_profile.End();
  }
  // A label document (no view) made the current one.
  void MakeCurrentDoc(WORD wKind) {
    m_pDoc = new CWxDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    SetPageSize(m_pDoc, 2000, 3000);
    m_pDoc->GetCurrentSheet()->m_wKind = wKind;
    // No printer of the test machine decides what the pages allow.
    m_pDoc->GetCurrentSheet()->m_pPrinter = NULL;
    g_pCurrentDoc = m_pDoc;
  }
  template <class T>
  T* MakePage(UINT nTemplate) {
    T* pPage = new T;
    m_pages.push_back(pPage);
    EXPECT_TRUE(pPage->CreatePage(m_pHost, 0, 0, nTemplate));
    return pPage;
  }
  CPropDockBar* MakeDock(CPropDockBar* pDock = nullptr) {
    m_pDock = pDock != nullptr ? pDock : new CPropDockBar;
    EXPECT_TRUE(m_pDock->Create(m_pHost, CPropDockBar::GetTemplateId(), WS_CHILD | WS_VISIBLE | CBRS_TOP, 59503));
    return m_pDock;
  }
  std::vector<Request>& Requests() { return m_pRecorder->m_requests; }

  ProfileScope m_profile;
  CTestFrameServices m_services;
  CTestTapeServices m_tape;
  CViewFrameServices* m_pOldServices = nullptr;
  CViewTapeServices* m_pOldTape = nullptr;
  CRecordingFrame* m_pHost = nullptr;
  CRecordingView* m_pRecorder = nullptr;
  CWnd* m_pOldMain = nullptr;
  CPropDockBar* m_pDock = nullptr;
  std::vector<CNaviDlg*> m_pages;
};

}  // namespace

TEST_F(NaviPages, VariantsFollowTheSheetKindAndAreRememberedWithoutALabel) {
  // Right after start and without a label: 5 and 7.
  EXPECT_EQ(5, GetNaviPageVariant(6));
  EXPECT_EQ(7, GetNaviPageVariant(8));
  EXPECT_EQ(6, GetHiddenNaviPageVariant(5));
  struct Case {
    WORD wKind;
    int nSheet, nPrint;
  } cases[] = {{0, 5, 7}, {4, 5, 7}, {10, 6, 8}, {2, 6, 7}};
  for (const Case& c : cases) {
    MakeCurrentDoc(c.wKind);
    EXPECT_EQ(c.nSheet, GetNaviPageVariant(5)) << c.wKind;
    EXPECT_EQ(c.nPrint, GetNaviPageVariant(7)) << c.wKind;
    EXPECT_EQ(c.nPrint == 7 ? 8 : 7, GetHiddenNaviPageVariant(8)) << c.wKind;
    m_pDoc->OnCloseDocument();
    m_pDoc = nullptr;
    g_pCurrentDoc = nullptr;
  }
  // The stamp sheet's answers stay once the label is gone; other indexes
  // are returned unchanged.
  EXPECT_EQ(6, GetNaviPageVariant(5));
  EXPECT_EQ(7, GetNaviPageVariant(8));
  EXPECT_EQ(3, GetNaviPageVariant(3));
  EXPECT_EQ(9, GetNaviPageVariant(9));
}

TEST_F(NaviPages, BarRoutesNotificationsToFixedPages) {
  int pages[4];
  struct Case {
    UINT nMsg;
    int expected[4];
  } cases[] = {{0x479, {5, 6, 7, 8}},    {0x47A, {3, -1, -1, -1}}, {0x47C, {3, -1, -1, -1}},
               {0x47F, {4, -1, -1, -1}}, {0x480, {1, -1, -1, -1}}, {0x47B, {-1, -1, -1, -1}}};
  for (const Case& c : cases) {
    GetNaviRouting(c.nMsg, pages);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.expected[i], pages[i]) << std::hex << c.nMsg << " " << i;
  }
  // 0x47F with -1 shows page 0 through the main window; in add-in mode the
  // message changes nothing.
  CPropDockBar* pDock = MakeDock();
  EXPECT_EQ(1, pDock->SendMessage(0x47F, 1, -1));
  ASSERT_EQ(1u, m_pHost->m_commands.size());
  EXPECT_EQ(33050u, m_pHost->m_commands[0]);
  g_bAddinMode = TRUE;
  EXPECT_EQ(0, pDock->SendMessage(0x47F, 1, -1));
  EXPECT_EQ(1u, m_pHost->m_commands.size());
}

// The panel commands of any page ask its bar for the page they name; the
// sheet and print pages follow the current label's kind. Save from a page
// becomes "save as" posted to the main window with the page's id.
TEST_F(NaviPages, PageCommandsAskTheBarForTheirPageAndSaveBecomesSaveAs) {
  CSelectRecordingDock* pDock = new CSelectRecordingDock;
  MakeDock(pDock);
  CPropDockColor* pPage = new CPropDockColor;
  m_pages.push_back(pPage);
  ASSERT_TRUE(pPage->CreatePage(pDock, 0, 0, IDD_PROPDOCK_COLOR));
  struct Case {
    WORD wKind;  // of the current label
    UINT nCommand;
    int nPage;
  } cases[] = {{0, 33050, 0}, {0, 33051, 7}, {0, 33052, 1},  {0, 33053, 3}, {0, 33054, 2},
               {0, 33055, 5}, {0, 33056, 4}, {10, 33051, 8}, {10, 33055, 6}};
  for (const Case& c : cases) {
    MakeCurrentDoc(c.wKind);
    pDock->m_selected.clear();
    pPage->SendMessage(WM_COMMAND, c.nCommand, 0);
    EXPECT_EQ(std::vector<int>{c.nPage}, pDock->m_selected) << c.nCommand << " kind " << c.wKind;
    m_pDoc->OnCloseDocument();
    m_pDoc = nullptr;
    g_pCurrentDoc = nullptr;
  }
  Pump();
  m_pHost->m_commands.clear();
  m_pHost->m_params.clear();
  pDock->m_selected.clear();
  pPage->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
  auto SavesAs = [this]() {
    std::vector<LPARAM> params;
    for (size_t i = 0; i < m_pHost->m_commands.size(); ++i)
      if (m_pHost->m_commands[i] == ID_FILE_SAVE_AS) params.push_back(m_pHost->m_params[i]);
    return params;
  };
  EXPECT_TRUE(SavesAs().empty()) << "posted, not sent";
  Pump();
  EXPECT_EQ(std::vector<LPARAM>{(LPARAM)pPage->GetDlgCtrlID()}, SavesAs());
  EXPECT_EQ(0, std::count(m_pHost->m_commands.begin(), m_pHost->m_commands.end(), (UINT)ID_FILE_SAVE));
  EXPECT_TRUE(pDock->m_selected.empty());
}

// The layout page offers its commands below 0xF000 to the editing view
// first (the focus then goes back to the view); what the view does not
// answer stays with the page. A double click on the spacing and size
// buttons repeats the command.
TEST_F(NaviPages, LayoutPageHandsItsCommandsToTheView) {
  CSelectRecordingDock* pDock = new CSelectRecordingDock;
  MakeDock(pDock);
  CNaviLayout* pLayout = new CNaviLayout;
  m_pages.push_back(pLayout);
  ASSERT_TRUE(pLayout->CreatePage(pDock, 0, 0, IDD_PROPDOCK_LAYOUT));
  m_pRecorder->m_answered = {33331, 33350, 33312, 0xF100};
  HWND hAlign = ::GetDlgItem(pLayout->m_hWnd, 33331);
  ASSERT_NE(nullptr, hAlign);
  ::SetFocus(hAlign);
  pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(33331, BN_CLICKED), (LPARAM)hAlign);
  EXPECT_EQ(std::vector<UINT>{33331}, m_pRecorder->m_ran);
  EXPECT_EQ(m_pRecorder->m_hWnd, ::GetFocus());
  // Not for the view: a command it does not answer, and one from 0xF000 on.
  pLayout->SendMessage(WM_COMMAND, 33050, 0);
  pLayout->SendMessage(WM_COMMAND, 0xF100, 0);
  EXPECT_EQ(std::vector<UINT>{33331}, m_pRecorder->m_ran);
  EXPECT_EQ(std::vector<int>{0}, pDock->m_selected);
  // Click and double click: the command twice; a double click on another
  // button adds nothing.
  m_pRecorder->m_ran.clear();
  HWND hSpacing = ::GetDlgItem(pLayout->m_hWnd, 33350);
  HWND hOther = ::GetDlgItem(pLayout->m_hWnd, 33312);
  ASSERT_NE(nullptr, hSpacing);
  ASSERT_NE(nullptr, hOther);
  pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(33350, BN_CLICKED), (LPARAM)hSpacing);
  pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(33350, BN_DOUBLECLICKED), (LPARAM)hSpacing);
  pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(33312, BN_CLICKED), (LPARAM)hOther);
  pLayout->SendMessage(WM_COMMAND, MAKEWPARAM(33312, BN_DOUBLECLICKED), (LPARAM)hOther);
  EXPECT_EQ((std::vector<UINT>{33350, 33350, 33312}), m_pRecorder->m_ran);
}

TEST_F(NaviPages, DockOpensPanelsOnFirstUseAndForwardsOnlyToShownPages) {
  CPropDockBar* pDock = MakeDock();
  ASSERT_TRUE(pDock->Initialize());
  // The layout panel is not open at first: its page has no window.
  ASSERT_EQ(0, pDock->GetState().open[3]);
  EXPECT_EQ(nullptr, pDock->GetPageWindow(2));
  // A notification reaches only pages that have windows.
  EXPECT_EQ(1, pDock->SendMessage(0x47C, (WPARAM)-1, 0));
  Pump();
  // The layout command opens its panel (the layout slot at the front).
  pDock->OnPanelCommand(33054);
  CNaviDlg* pLayout = pDock->GetPageWindow(2);
  ASSERT_NE(nullptr, pLayout);
  EXPECT_TRUE(pLayout->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(1, pDock->GetState().open[3]);
  EXPECT_EQ(3, pDock->GetState().order[0]);
  // Its close button closes it through the dock; the window is kept.
  pLayout->SendMessage(WM_COMMAND, IDC_PROPDOCK_CLOSE, 0);
  Pump();
  EXPECT_EQ(0, pDock->GetState().open[3]);
  EXPECT_EQ(pLayout, pDock->GetPageWindow(2));
  EXPECT_FALSE(pLayout->GetStyle() & WS_VISIBLE);
  pDock->SaveSettings();
  EXPECT_EQ(PropDockMaskOf(pDock->GetState().open), AfxGetApp()->GetProfileInt("PropertyDock", "ShowProperty", -1));
}

// The text panel's extend button (8409) shows or hides its extra controls
// and widens or narrows the panel; the dock remembers the state as
// "TextPropExtend", and a new panel starts in the remembered state.
TEST_F(NaviPages, TextPanelExtendButtonIsRememberedByTheDock) {
  AfxGetApp()->WriteProfileInt("PropertyDock", "TextPropExtend", 1);
  CPropDockBar* pDock = MakeDock();
  ASSERT_TRUE(pDock->Initialize());
  ASSERT_EQ(1, pDock->m_bTextExtended);
  CPropDockText* pText = new CPropDockText;
  m_pages.push_back(pText);
  ASSERT_TRUE(pText->CreatePage(pDock, 0, 0, IDD_PROPDOCK_TEXT));
  HWND hExtra = ::GetDlgItem(pText->m_hWnd, IDC_PROPDOCK_EXTRA_FIRST);
  HWND hExtend = ::GetDlgItem(pText->m_hWnd, IDC_PROPDOCK_EXTEND);
  ASSERT_NE(nullptr, hExtra);
  ASSERT_NE(nullptr, hExtend);
  auto Width = [pText]() {
    CRect rc;
    pText->GetWindowRect(&rc);
    return rc.Width();
  };
  auto Click = [pText, hExtend]() {
    pText->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROPDOCK_EXTEND, BN_CLICKED), (LPARAM)hExtend);
  };
  EXPECT_TRUE(pText->m_bExtended);
  EXPECT_TRUE(::GetWindowLong(hExtra, GWL_STYLE) & WS_VISIBLE);
  const int cxExtended = Width();

  Click();
  EXPECT_FALSE(pText->m_bExtended);
  EXPECT_FALSE(::GetWindowLong(hExtra, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(::GetWindowLong(hExtend, GWL_STYLE) & WS_VISIBLE);
  EXPECT_LT(Width(), cxExtended);
  EXPECT_EQ(0, pDock->m_bTextExtended);
  pDock->SaveSettings();
  EXPECT_EQ(0, AfxGetApp()->GetProfileInt("PropertyDock", "TextPropExtend", -1));

  Click();
  EXPECT_TRUE(pText->m_bExtended);
  EXPECT_TRUE(::GetWindowLong(hExtra, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(cxExtended, Width());
  pDock->SaveSettings();
  EXPECT_EQ(1, AfxGetApp()->GetProfileInt("PropertyDock", "TextPropExtend", -1));

  // Compact remembered: a new panel starts compact.
  Click();
  CPropDockText* pSecond = new CPropDockText;
  m_pages.push_back(pSecond);
  ASSERT_TRUE(pSecond->CreatePage(pDock, 0, 0, IDD_PROPDOCK_TEXT));
  EXPECT_FALSE(pSecond->m_bExtended);
  EXPECT_FALSE(::GetWindowLong(::GetDlgItem(pSecond->m_hWnd, IDC_PROPDOCK_EXTRA_FIRST), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(NaviPages, EscapeClosesAComboListAndNeverThePage) {
  CPropDockBar* pDock = MakeDock();
  CPropDockText* pText = new CPropDockText;
  m_pages.push_back(pText);
  ASSERT_TRUE(pText->CreatePage(pDock, 0, 0, IDD_PROPDOCK_TEXT));
  HWND hFace = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_FACE);
  ASSERT_NE(nullptr, hFace);
  ::SendMessage(hFace, CB_SHOWDROPDOWN, TRUE, 0);
  BOOL bDropped = (BOOL)::SendMessage(hFace, CB_GETDROPPEDSTATE, 0, 0);
  MSG msg = {hFace, WM_KEYDOWN, VK_ESCAPE, 0};
  EXPECT_TRUE(pDock->PreTranslateMessage(&msg));
  EXPECT_FALSE(::SendMessage(hFace, CB_GETDROPPEDSTATE, 0, 0)) << "dropped before: " << bDropped;
  EXPECT_TRUE(::IsWindow(pText->m_hWnd));
  // Enter in an edit goes to the view (whose focus loss applies the value).
  HWND hSpacing = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_CHAR_SPACING);
  msg.hwnd = hSpacing;
  msg.wParam = VK_RETURN;
  EXPECT_TRUE(pDock->PreTranslateMessage(&msg));
  // The page itself swallows Enter and Escape.
  msg.wParam = VK_ESCAPE;
  EXPECT_TRUE(pText->PreTranslateMessage(&msg));
}

TEST_F(NaviPages, HelpIdOfAControlWithoutItsOwn) {
  MakeCurrentDoc(0);
  CNaviSheetLabel* pPage = MakePage<CNaviSheetLabel>(IDD_PROPDOCK_SHEET_LABEL);
  HWND hLength = ::GetDlgItem(pPage->m_hWnd, IDC_NAVI_LENGTH);
  ASSERT_NE(nullptr, hLength);
  CRect rc;
  ::GetWindowRect(hLength, &rc);
  pPage->ScreenToClient(&rc);
  EXPECT_EQ((LRESULT)(0x80000000u + (453u << 16) + 3114u), pPage->HelpHitTest(rc.CenterPoint()));
  EXPECT_EQ((DWORD)(0x80000000u + (453u << 16) + 3114u), NaviHelpId(453, 3114));
}

TEST_F(NaviPages, TypedLengthAppliesAfterTheTimerAndANewKeyRestartsTheWait) {
  MakeCurrentDoc(0);
  m_pDoc->GetCurrentSheet()->m_bAutoLength = 1;
  CNaviSheetLabel* pPage = MakePage<CNaviSheetLabel>(IDD_PROPDOCK_SHEET_LABEL);
  HWND hEdit = ::GetDlgItem(pPage->m_hWnd, IDC_NAVI_LENGTH);
  ::SetFocus(hEdit);
  ::SetWindowTextA(hEdit, "5");
  EXPECT_EQ((UINT_PTR)NAVI_TIMER_LENGTH, pPage->m_nTimer);
  EXPECT_TRUE(Requests().empty()) << "not before the timer";
  // Another key: the wait starts again (the same timer, still nothing sent).
  ::SetWindowTextA(hEdit, "50");
  EXPECT_EQ((UINT_PTR)NAVI_TIMER_LENGTH, pPage->m_nTimer);
  EXPECT_TRUE(Requests().empty());
  ::SetFocus(hEdit);
  ASSERT_EQ(hEdit, ::GetFocus());
  pPage->SendMessage(WM_TIMER, NAVI_TIMER_LENGTH, 0);
  Pump();
  EXPECT_EQ(0u, pPage->m_nTimer);
  CLengthUnit unit(GetMeasureUnit(FALSE), 720);
  const int nExpected = unit.ParseLengthText("50", 0);
  ASSERT_EQ(2u, Requests().size());
  EXPECT_EQ(0x479u, Requests()[0].nMsg);
  EXPECT_EQ(8u, Requests()[0].wParam);  // automatic length off first
  EXPECT_EQ(0, (int)Requests()[0].lParam);
  EXPECT_EQ(1u, Requests()[1].wParam);
  EXPECT_EQ(nExpected, (int)Requests()[1].lParam);
}

TEST_F(NaviPages, SpinWithAutomaticLengthOnlySwitchesItOff) {
  MakeCurrentDoc(0);
  m_pDoc->GetCurrentSheet()->m_bAutoLength = 1;
  CNaviSheetLabel* pPage = MakePage<CNaviSheetLabel>(IDD_PROPDOCK_SHEET_LABEL);
  NMUPDOWN nm = {};
  nm.hdr.hwndFrom = ::GetDlgItem(pPage->m_hWnd, IDC_NAVI_LENGTH_SPIN);
  nm.hdr.idFrom = IDC_NAVI_LENGTH_SPIN;
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = 1000;
  nm.iDelta = 1;
  EXPECT_EQ(1, pPage->SendMessage(WM_NOTIFY, IDC_NAVI_LENGTH_SPIN, (LPARAM)&nm)) << "the step is refused";
  Pump();
  ASSERT_EQ(1u, Requests().size());
  EXPECT_EQ(8u, Requests()[0].wParam);
  EXPECT_EQ(0, (int)Requests()[0].lParam);
  // Orientation buttons post code 32 with the sheet's portrait flag.
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAVI_LANDSCAPE, BN_CLICKED), 0);
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAVI_PORTRAIT, BN_CLICKED), 0);
  Pump();
  ASSERT_EQ(3u, Requests().size());
  EXPECT_EQ(32u, Requests()[1].wParam);
  EXPECT_EQ(0, (int)Requests()[1].lParam) << "landscape";
  EXPECT_EQ(32u, Requests()[2].wParam);
  EXPECT_EQ(1, (int)Requests()[2].lParam) << "portrait";
}

// The size combo follows the label's size: a fixed-size label that carries
// the id of a medium of another size shows the printer's medium of its own
// size; a label of its medium's size shows that medium.
TEST_F(NaviPages, SizeComboShowsTheMediumOfTheLabelsSize) {
  MakeCurrentDoc(2);
  TestPrinterSpec spec;
  spec.nResolution = 300;
  std::unique_ptr<CPrinterInfo> printer(MakeTestPrinter(spec));
  AddTestMedia(printer.get(), 275, 732, 1181, 0x10);  // 62 x 100 mm
  AddTestMedia(printer.get(), 276, 732, 343, 0x10);   // 62 x 29 mm
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  pSheet->m_pPrinter = printer.get();
  pSheet->m_bPortrait = 1;
  pSheet->m_nMediaId = 275;
  pSheet->m_nWidth = 1757;  // 62 mm
  struct Case {
    int nLength;
    DWORD_PTR dwShown;
  } cases[] = {{2835, 275}, {822, 276}};  // 100 mm, 29 mm
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nLength);
    pSheet->m_nLength = c.nLength;
    CNaviSheetLabel* pPage = MakePage<CNaviSheetLabel>(IDD_PROPDOCK_SHEET_LABEL);
    CComboBox* pCombo = (CComboBox*)pPage->GetDlgItem(IDC_NAVI_MEDIA);
    ASSERT_NE(nullptr, pCombo);
    int n = pCombo->GetCurSel();
    ASSERT_GE(n, 0);
    EXPECT_EQ(c.dwShown, pCombo->GetItemData(n));
  }
  pSheet->m_pPrinter = NULL;
}

// The page only asks: the view applies the length to the label's sheet and
// marks the label modified and its sheet edited. The sheet is bound to a test
// record: the printers installed in the prefix come and go with the other
// test programs, and without a printer a sheet applies no change.
TEST_F(NaviPages, SheetPageChangesTheLabelThroughTheView) {
  MakeView(400, 300, 2000, 3000, 1000);
  g_pCurrentDoc = m_pDoc;
  g_pActiveView = m_pView;
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  std::unique_ptr<CPrinterInfo> printer(MakeTestPrinter(TestPrinterSpec()));
  pSheet->m_pPrinter = printer.get();
  pSheet->m_bAutoLength = 0;
  const int nOld = pSheet->m_nLength;
  m_pDoc->SetModifiedFlag(FALSE);
  m_pDoc->m_bSheetEdited = 0;
  CNaviSheetLabel* pPage = MakePage<CNaviSheetLabel>(IDD_PROPDOCK_SHEET_LABEL);
  HWND hEdit = ::GetDlgItem(pPage->m_hWnd, IDC_NAVI_LENGTH);
  CLengthUnit unit(GetMeasureUnit(FALSE), 720);
  ::SetWindowTextA(hEdit, unit.FormatLengthText(nOld + 720, TRUE));
  EXPECT_EQ(nOld, pSheet->m_nLength) << "the page does not write the sheet";
  pPage->ApplyLength();
  Pump();
  // The view applied the length (fitted to the sheet's printer).
  EXPECT_NE(nOld, pSheet->m_nLength);
  EXPECT_EQ(0, pSheet->m_bAutoLength);
  EXPECT_TRUE(m_pDoc->IsModified());
  EXPECT_EQ(1, m_pDoc->m_bSheetEdited);
  m_pDoc->SetModifiedFlag(FALSE);
  pSheet->m_pPrinter = NULL;
}

TEST_F(NaviPages, TextPageSizeAppliesAfterItsTimer) {
  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  m_pRecorder->m_pfnValue = SizeOfFontRequest;
  HWND hSize = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_SIZE);
  struct Case {
    const char* pszText;
    int nSize;
    const char* pszShown;
  } cases[] = {{"9.5", 95, "9.5"}, {"0", 110, "11"}, {"abc", 110, "11"}, {"12", 120, "12"}};
  for (const Case& c : cases) {
    Requests().clear();
    ::SetWindowTextA(hSize, c.pszText);
    pText->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAVI_SIZE, CBN_EDITCHANGE), (LPARAM)hSize);
    EXPECT_EQ((UINT_PTR)NAVI_TIMER_SIZE, pText->m_nSizeTimer) << c.pszText;
    pText->SendMessage(WM_TIMER, NAVI_TIMER_SIZE, 0);
    ASSERT_EQ(1u, Requests().size()) << c.pszText;
    EXPECT_EQ(0x47Au, Requests()[0].nMsg);
    EXPECT_EQ(2u, Requests()[0].wParam);
    EXPECT_EQ(c.nSize, Requests()[0].nValue) << c.pszText;
    char sz[16] = "";
    ::GetWindowTextA(hSize, sz, sizeof(sz));
    EXPECT_STREQ(c.pszShown, sz);
  }
  EXPECT_EQ(95, ParseNaviFontSize("9.5"));
  EXPECT_EQ(0, ParseNaviFontSize(""));
}

// A size typed on the text panel reaches the selected object through the
// real view, which changes it in one undo step: undo brings the old size
// back.
TEST_F(NaviPages, TextPageSizeChangesTheSelectionThroughTheViewWithUndo) {
  // The view also makes the size the default of new texts: the editor-wide
  // font panel is given back afterwards.
  struct FontPanelScope {
    CFontPanel saved;
    FontPanelScope() { saved.Assign(GetFontPanel()); }
    ~FontPanelScope() { GetFontPanel()->Assign(&saved); }
  } keepDefaults;
  MakeView(400, 300, 2000, 3000, 1000);
  g_pCurrentDoc = m_pDoc;
  g_pActiveView = m_pView;
  CFontObj* pObj = new CFontObj(RECT{100, 100, 900, 400});
  pObj->m_fmtFont.nPointSize = 110;
  m_pDoc->AddObject(pObj);
  m_pView->SelectObject(pObj, FALSE);
  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  HWND hSize = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_SIZE);
  ::SetWindowTextA(hSize, "20");
  pText->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAVI_SIZE, CBN_EDITCHANGE), (LPARAM)hSize);
  EXPECT_EQ(110, pObj->m_fmtFont.nPointSize) << "not before the timer";
  pText->SendMessage(WM_TIMER, NAVI_TIMER_SIZE, 0);
  Pump();
  EXPECT_EQ(200, pObj->m_fmtFont.nPointSize);
  EXPECT_EQ(200, GetFontPanel()->GetPointSize());
  EXPECT_EQ(1204, m_pDoc->GetCurrentPage()->m_undo.GetUndoStepId());
  EXPECT_TRUE(m_pDoc->IsModified());
  m_pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  Pump();
  // The undo step put the object's old copy back.
  CFontObj* pBack = nullptr;
  CWxObjList* pList = m_pDoc->GetObjectList();
  for (POSITION pos = pList->GetHeadPosition(); pos != NULL;) {
    CWxObj* p = pList->GetNextObj(pos);
    if (p->IsKindOf(RUNTIME_CLASS(CFontObj))) pBack = (CFontObj*)p;
  }
  ASSERT_NE(nullptr, pBack);
  EXPECT_EQ(110, pBack->m_fmtFont.nPointSize);
  m_pDoc->SetModifiedFlag(FALSE);
}

// The selection notice fills the text panel's frame values from a text, an
// arranged text and a group's first text; values that differ between the
// selected objects show empty (spacing) or mixed (the flag: 2).
TEST_F(NaviPages, TextPanelReadsTextsArrangedTextsAndGroups) {
  MakeView(400, 300, 2000, 3000, 1000);
  g_pCurrentDoc = m_pDoc;
  g_pActiveView = m_pView;
  CTextObj* pInGroup = new CTextObj(RECT{100, 100, 900, 400});
  pInGroup->m_nCharPitch = 30;
  pInGroup->m_nLinePitch = 10;
  pInGroup->m_bVertical = TRUE;
  CGrpObj* pGroup = new CGrpObj(RECT{100, 100, 900, 400});
  pGroup->AddChild(pInGroup);
  m_pDoc->AddObject(pGroup);
  CTextObj* pPlain = new CTextObj(RECT{100, 600, 900, 900});
  pPlain->m_nCharPitch = 30;
  pPlain->m_nLinePitch = 20;
  m_pDoc->AddObject(pPlain);
  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  auto shown = [&](UINT nId) {
    char sz[16] = "";
    ::GetDlgItemTextA(pText->m_hWnd, nId, sz, sizeof(sz));
    return std::string(sz);
  };
  m_pView->SelectObject(pGroup, FALSE);
  pText->SendMessage(WM_WX_OBJECTCHANGE, (WPARAM)-1, 0);
  EXPECT_EQ("30", shown(IDC_NAVI_CHAR_SPACING)) << "the group's text";
  EXPECT_EQ("10", shown(IDC_NAVI_LINE_SPACING));
  EXPECT_EQ(1, pText->m_nFrameFlag);
  m_pView->SelectObject(pPlain, TRUE);
  pText->SendMessage(WM_WX_OBJECTCHANGE, (WPARAM)-1, 0);
  EXPECT_EQ("30", shown(IDC_NAVI_CHAR_SPACING)) << "the same in both";
  EXPECT_EQ("", shown(IDC_NAVI_LINE_SPACING)) << "differing";
  EXPECT_EQ(2, pText->m_nFrameFlag) << "differing";
  EXPECT_EQ((UINT)BST_INDETERMINATE, pText->IsDlgButtonChecked(IDC_NAVI_FRAME_FLAG));
  CArrangeObj arranged(RECT{0, 0, 1000, 500});
  arranged.m_nCharCap = 25;
  arranged.m_nAlignment = 2;
  pText->SendMessage(WM_WX_OBJECTCHANGE, (WPARAM)-1, (LPARAM)(CObject*)&arranged);
  EXPECT_EQ("25", shown(IDC_NAVI_CHAR_SPACING)) << "an arranged text's character gap";
  EXPECT_EQ((UINT)BST_CHECKED, pText->IsDlgButtonChecked(IDC_NAVI_CHOICE_2));
  m_pView->SelectObject(NULL, FALSE);
}

TEST_F(NaviPages, TextPageShowsTheFormatANoticeCarriesWhenItIsOneOfOurs) {
  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  HWND hSize = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_SIZE);
  char sz[16] = "";
  // A text object's published format is shown as it is.
  FONT_FORMAT& published = const_cast<FONT_FORMAT&>(*CTextObj::GetPublishedFormat());
  const FONT_FORMAT saved = published;
  published.SetSize(95);
  pText->SendMessage(WM_WX_FORMATCHANGE, (WPARAM)-1, (LPARAM)&published);
  ::GetWindowTextA(hSize, sz, sizeof(sz));
  EXPECT_STREQ("9.5", sz);
  published = saved;
  // A record of unknown origin is never read: the page shows the default
  // format as for a notice without one.
  pText->SendMessage(WM_WX_FORMATCHANGE, (WPARAM)-1, 0);
  char szDefault[16] = "";
  ::GetWindowTextA(hSize, szDefault, sizeof(szDefault));
  FONT_FORMAT foreign = saved;
  foreign.SetSize(123);
  ::SetWindowTextA(hSize, "");
  pText->SendMessage(WM_WX_FORMATCHANGE, (WPARAM)-1, (LPARAM)&foreign);
  ::GetWindowTextA(hSize, sz, sizeof(sz));
  EXPECT_STREQ(szDefault, sz);
  EXPECT_STRNE("12.3", sz);
  // Other codes are not notices for the page.
  ::SetWindowTextA(hSize, "7");
  pText->SendMessage(WM_WX_FORMATCHANGE, 2, (LPARAM)&published);
  ::GetWindowTextA(hSize, sz, sizeof(sz));
  EXPECT_STREQ("7", sz);
}

TEST_F(NaviPages, SpacingIsLimitedAfterItsTimerAndSpinsToMultiplesOfFive) {
  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  m_pRecorder->m_pfnValue = CharPitchOfFrameRequest;
  HWND hEdit = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_CHAR_SPACING);
  ::SetWindowTextA(hEdit, "350");
  EXPECT_TRUE(pText->m_nSpacingTimers & (1 << PROPDOCK_TIMER_CHAR_SPACING));
  EXPECT_TRUE(Requests().empty());
  pText->SendMessage(WM_TIMER, PROPDOCK_TIMER_CHAR_SPACING, 0);
  ASSERT_EQ(1u, Requests().size());
  EXPECT_EQ(0x47Cu, Requests()[0].nMsg);
  EXPECT_EQ(4u, Requests()[0].wParam);
  EXPECT_EQ(300, Requests()[0].nValue);
  struct Case {
    int v;
    BOOL bUp;
    int expected;
  } cases[] = {{7, TRUE, 10},  {7, FALSE, 5},  {-3, TRUE, 0},  {-3, FALSE, -5}, {0, TRUE, 5},
               {0, FALSE, -5}, {10, TRUE, 15}, {10, FALSE, 5}, {-10, TRUE, -5}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, NaviSpacingStep(c.v, c.bUp)) << c.v << " " << c.bUp;
  // Through the spin: 7 up shows 10.
  ::SetWindowTextA(hEdit, "7");
  NMUPDOWN nm = {};
  nm.hdr.hwndFrom = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_CHAR_SPACING_SPIN);
  nm.hdr.idFrom = IDC_NAVI_CHAR_SPACING_SPIN;
  nm.hdr.code = UDN_DELTAPOS;
  nm.iDelta = 1;
  pText->SendMessage(WM_NOTIFY, IDC_NAVI_CHAR_SPACING_SPIN, (LPARAM)&nm);
  char sz[16] = "";
  ::GetWindowTextA(hEdit, sz, sizeof(sz));
  EXPECT_STREQ("10", sz);
}

TEST_F(NaviPages, MixedStylesShowIndeterminateAndAClickSetsThemOff) {
  FONT_FORMAT a, b;
  lstrcpyA(a.lf.lfFaceName, "Arial");
  lstrcpyA(b.lf.lfFaceName, "Courier New");
  a.SetSize(120);
  b.SetSize(120);
  a.lf.lfWeight = 700;
  b.lf.lfWeight = 400;
  NAVI_FORMAT_SUMMARY summary;
  summary.Add(a);
  summary.Add(b);
  EXPECT_FALSE(summary.bFace);
  EXPECT_TRUE(summary.bSize);
  EXPECT_EQ(2, summary.BoldState());
  EXPECT_EQ(0, summary.ItalicState());

  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  pText->ShowSummary(summary);
  EXPECT_EQ(-1, pText->m_faceCombo.GetCurSel()) << "two faces show none";
  HWND hBold = ::GetDlgItem(pText->m_hWnd, IDC_NAVI_BOLD);
  EXPECT_EQ(BST_INDETERMINATE, (int)::SendMessage(hBold, BM_GETCHECK, 0, 0));
  m_pRecorder->m_pfnValue = StyleOfFontRequest;
  ::SendMessage(hBold, BM_CLICK, 0, 0);
  ASSERT_EQ(1u, Requests().size());
  EXPECT_EQ(4u, Requests()[0].wParam);
  EXPECT_EQ(0, Requests()[0].nValue & 2) << "bold off for all";
  EXPECT_EQ(BST_UNCHECKED, (int)::SendMessage(hBold, BM_GETCHECK, 0, 0));
}

TEST_F(NaviPages, DirectPrintRefusesTooManyLabels) {
  EXPECT_EQ(5000, NaviDirectPrintExcess(5000, 10, 600));
  EXPECT_EQ(5000, NaviDirectPrintExcess(0, 10, 600)) << "no limit named: 5000";
  EXPECT_EQ(0, NaviDirectPrintExcess(5000, 10, 500));
  EXPECT_EQ(1, NaviDirectPrintExcess(1, 1, 2));

  MakeCurrentDoc(2);
  CPrinterInfo printer;
  printer.m_model.wCopiesLimit = 1;
  m_pDoc->GetCurrentSheet()->m_pPrinter = &printer;
  CNaviPrintLabel* pPage = MakePage<CNaviPrintLabel>(IDD_PROPDOCK_PRINT_LABEL);
  // A copies limit of 1 disables the copies and shows "1".
  char sz[16] = "";
  ::GetDlgItemTextA(pPage->m_hWnd, IDC_PRINT_COPIES, sz, sizeof(sz));
  EXPECT_STREQ("1", sz);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_PRINT_COPIES)));
  // Two copies on that printer: message 12156 with the limit, nothing printed.
  void* pOldCtx = NULL;
  AFX_MSGBOX_HOOK pOld = AfxSetMessageBoxHook(RecordMessage, NULL, &pOldCtx);
  PFN_NAVI_PRINT_LOOP pOldLoop = SetNaviPrintLoop(CountPrintLoop);
  g_nPrintLoops = 0;
  MessageText.clear();
  EXPECT_FALSE(pPage->PrintDirect(2));
  CString expected;
  expected.Format(CString(MAKEINTRESOURCE(IDP_TOO_MANY_LABELS)), 1);
  EXPECT_EQ(std::string(expected), MessageText);
  EXPECT_EQ(0, g_nPrintLoops);
  EXPECT_TRUE(pPage->PrintDirect(1));
  EXPECT_EQ(1, g_nPrintLoops);
  SetNaviPrintLoop(pOldLoop);
  AfxSetMessageBoxHook(pOld, pOldCtx);
  m_pDoc->GetCurrentSheet()->m_pPrinter = NULL;
}

TEST_F(NaviPages, FixedStampCannotKeepTheFirstTarget) {
  MakeCurrentDoc(10);
  CPrinterInfo printer;
  printer.m_dwSetupState |= 1;  // driver data read: the model block counts
  m_pDoc->GetCurrentSheet()->m_pPrinter = &printer;
  CNaviPrintStamp* pPage = MakePage<CNaviPrintStamp>(IDD_PROPDOCK_PRINT_STAMP);
  EXPECT_EQ(BST_CHECKED, (int)pPage->IsDlgButtonChecked(IDC_PRINT_STAMP_RADIO1));
  // Without the fixed-stamp flag the first target stays.
  pPage->UpdatePageControls(pPage);
  EXPECT_EQ(BST_CHECKED, (int)pPage->IsDlgButtonChecked(IDC_PRINT_STAMP_RADIO1));
  printer.m_model.dwFeatures |= 0x2000;
  pPage->UpdatePageControls(pPage);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_PRINT_STAMP_RADIO1)));
  EXPECT_EQ(BST_UNCHECKED, (int)pPage->IsDlgButtonChecked(IDC_PRINT_STAMP_RADIO1));
  EXPECT_EQ(BST_CHECKED, (int)pPage->IsDlgButtonChecked(IDC_PRINT_STAMP_RADIO2));
  m_pDoc->GetCurrentSheet()->m_pPrinter = NULL;
}

TEST_F(NaviPages, LabelPrintQualityFollowsThePrintDialogsRules) {
  MakeCurrentDoc(2);
  CPrinterInfo printer;
  printer.m_dwCapabilities = 0x40;  // fine printing
  printer.SetOptionFlags(0x40);
  printer.m_resolutions = {POINT{180, 180}, POINT{360, 360}};
  printer.m_ptResolution = POINT{180, 180};
  m_pDoc->GetCurrentSheet()->m_pPrinter = &printer;
  CNaviPrintLabel* pPage = MakePage<CNaviPrintLabel>(IDD_PROPDOCK_PRINT_LABEL);
  CComboBox& box = pPage->m_quality;
  ASSERT_EQ(3, box.GetCount());
  EXPECT_EQ((DWORD_PTR)IDS_QUALITY_FINE, box.GetItemData(0));
  EXPECT_EQ((DWORD_PTR)IDS_QUALITY_NORMAL, box.GetItemData(1));
  EXPECT_EQ((DWORD_PTR)IDS_QUALITY_HIGH_RES, box.GetItemData(2));
  EXPECT_EQ(0, box.GetCurSel()) << "the option word has fine printing";
  EXPECT_FALSE(pPage->IsQualityStale());
  // The highest resolution while the sheet uses the lowest is stale until
  // applied; applying clears the fine bit and switches the resolution.
  box.SetCurSel(2);
  EXPECT_TRUE(pPage->IsQualityStale());
  pPage->ApplyOptions();
  EXPECT_EQ(0u, printer.GetOptionFlags() & 0x40);
  EXPECT_EQ(360, printer.m_ptResolution.x);
  EXPECT_FALSE(pPage->IsQualityStale());
  // Choosing fine again sets the bit and goes back to the lowest resolution.
  box.SetCurSel(0);
  pPage->ApplyOptions();
  EXPECT_EQ(0x40u, printer.GetOptionFlags() & 0x40);
  EXPECT_EQ(180, printer.m_ptResolution.x);
  // A printer without quality rows and with one resolution: "standard" only.
  printer.m_dwCapabilities = 0;
  printer.m_resolutions = {POINT{180, 180}};
  pPage->Refresh();
  ASSERT_EQ(1, box.GetCount());
  EXPECT_EQ((DWORD_PTR)IDS_QUALITY_STANDARD, box.GetItemData(0));
  m_pDoc->GetCurrentSheet()->m_pPrinter = NULL;
}

TEST_F(NaviPages, StampPanelPrintsOnTheDefaultPrinterWithTheLabelsCutLines) {
  MakeCurrentDoc(10);
  // The system's default printer is a test record of the printer list.
  TestPrinterSpec spec;
  spec.dwFeatures |= 0x20;  // copies made by the printer
  ScopedTestPrinter printer(spec);
  CPrinterInfo* pFirst = printer.Get();
  pFirst->m_model.wCopiesLimit = 10;
  pFirst->m_dwDevModeSize = sizeof(DEVMODEA);
  pFirst->m_pDevMode = (DEVMODEA*)calloc(1, sizeof(DEVMODEA));
  pFirst->m_pDevMode->dmSize = sizeof(DEVMODEA);
  pFirst->m_pDevMode->dmCopies = 3;
  char szOldDevice[512] = "";
  ::GetProfileStringA("windows", "device", "", szOldDevice, sizeof(szOldDevice));
  std::string device = std::string(spec.name) + ",winspool,TEST:";
  ASSERT_TRUE(::WriteProfileStringA("windows", "device", device.c_str()));
  CString name;
  EXPECT_GT(GetPrinterList()->GetFirstPrinterName(name), 0);
  EXPECT_STREQ(spec.name, (LPCSTR)name);
  CPropDockPrintStamp* pPage = MakePage<CPropDockPrintStamp>(IDD_PROPDOCK_PRINT_STAMP);
  pPage->CheckRadioButton(IDC_PRINT_STAMP_RADIO1, IDC_PRINT_STAMP_EXTRA1, IDC_PRINT_STAMP_EXTRA1);
  PFN_NAVI_PRINT_LOOP pOldLoop = SetNaviPrintLoop(CountPrintLoop);
  g_nPrintLoops = 0;
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAVI_PRINT_NOW, BN_CLICKED), 0);
  SetNaviPrintLoop(pOldLoop);
  ::WriteProfileStringA("windows", "device", szOldDevice[0] != '\0' ? szOldDevice : NULL);
  EXPECT_EQ(1, g_nPrintLoops);
  EXPECT_EQ(pFirst, pPage->m_pPrinter);
  EXPECT_EQ(1, pFirst->m_pDevMode->dmCopies) << "the label's one copy reached the other printer";
  // The rule the panel hands that printer: a tape label cut into parts
  // prints one copy at a time, an uncut one the copies asked for.
  m_pDoc->GetCurrentSheet()->m_wKind = 0;
  m_pDoc->ApplyCutLinesToPrinter(pFirst, 5);
  EXPECT_EQ(5, pFirst->m_pDevMode->dmCopies);
  ASSERT_TRUE(m_pDoc->GetCurrentPage()->m_cutlines.AddCut(720, 1440));
  m_pDoc->ApplyCutLinesToPrinter(pFirst, 5);
  EXPECT_EQ(1, pFirst->m_pDevMode->dmCopies);
}

TEST_F(NaviPages, RecordCounterAndColourRequests) {
  EXPECT_STREQ("3/10", FormatRecordCounter(3, 10));
  EXPECT_STREQ("0/0", FormatRecordCounter(-1, -5));
  CPropDockColor* pColor = MakePage<CPropDockColor>(IDD_PROPDOCK_COLOR);
  pColor->OnColorChosen(IDC_NAVI_COLOR_PEN, RGB(1, 2, 3));
  pColor->OnColorChosen(IDC_NAVI_COLOR_FILL, RGB(4, 5, 6));
  pColor->OnColorChosen(IDC_NAVI_COLOR_BACK, RGB(7, 8, 9));
  pColor->OnColorChosen(IDC_NAVI_TEXT_COLOR, RGB(10, 11, 12));
  ASSERT_EQ(4u, Requests().size());
  // The colour kinds of the layout objects: 2 the line, 1 the fill, 3 the
  // background.
  const UINT msgs[4] = {0x47D, 0x47D, 0x47D, 0x47A};
  const WPARAM codes[4] = {2, 1, 3, 64};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(msgs[i], Requests()[i].nMsg) << i;
    EXPECT_EQ(codes[i], Requests()[i].wParam) << i;
  }
  EXPECT_EQ((LPARAM)RGB(1, 2, 3), Requests()[0].lParam);
  // The dock's notice of the same colour changes nothing; another is kept.
  EXPECT_EQ(0, pColor->OnColorChange(2, RGB(1, 2, 3)));
  pColor->OnColorChange(4, RGB(20, 20, 20));
  EXPECT_EQ(RGB(20, 20, 20), pColor->m_crText);
  EXPECT_EQ(RGB(20, 20, 20), pColor->m_format.crColor);
  // The text colour button shows it; a colour chosen in the fill button
  // (its notification 1) goes to the view.
  CColorButton& text = pColor->m_colorButtons[3];
  ASSERT_NE(nullptr, text.m_hWnd);
  EXPECT_EQ(RGB(20, 20, 20), text.GetColorAt(text.GetCurSel()));
  CColorButton& fill = pColor->m_colorButtons[1];
  ASSERT_GT(fill.GetCount(), 2);
  fill.SetCurSel(2);
  const COLORREF crChosen = fill.GetColorAt(2);
  pColor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAVI_COLOR_FILL, COLORBTN_CHANGED), (LPARAM)fill.m_hWnd);
  ASSERT_EQ(5u, Requests().size());
  EXPECT_EQ(0x47Du, Requests()[4].nMsg);
  EXPECT_EQ(1u, Requests()[4].wParam);
  EXPECT_EQ((LPARAM)crChosen, Requests()[4].lParam);
}

// A selected object with a red line and a blue fill made the default shows
// them in the line and fill wells of the dock's colour panel; a colour chosen
// in a well goes to that colour of the selected object.
TEST_F(NaviPages, ColourPanelShowsAndSetsTheLineAndFillOfTheSelection) {
  MakeView(400, 300, 2880, 1440, 1000);
  m_pDoc->GetCurrentSheet()->m_pPrinter = NULL;
  g_pCurrentDoc = m_pDoc;
  g_pActiveView = m_pView;
  CPropDockBar* pDock = MakeDock();
  ASSERT_TRUE(pDock->Initialize());
  // The colour slot shown with its panel open.
  pDock->m_state.shown[4] = 1;
  pDock->m_state.open[4] = 1;
  pDock->ApplyChecks();
  Pump();
  CPropDockColor* pColor = DYNAMIC_DOWNCAST(CPropDockColor, pDock->GetPageWindow(9));
  ASSERT_NE(nullptr, pColor);
  CRectObj* pRect = new CRectObj(CRect(100, 100, 900, 500));
  pRect->m_logpen.lopnColor = RGB(255, 0, 0);
  pRect->m_logbrush.lbColor = RGB(0, 0, 255);
  pRect->m_crBack = RGB(0, 255, 0);
  m_pDoc->AddObject(pRect);
  m_pView->SelectObject(pRect, FALSE);
  m_pView->SendMessage(WM_COMMAND, ID_SELECTION_ITEM, 0);  // use as default
  EXPECT_EQ(RGB(255, 0, 0), pColor->m_crPen);
  EXPECT_EQ(RGB(0, 0, 255), pColor->m_crFill);
  EXPECT_EQ(RGB(0, 255, 0), pColor->m_crBack);
  // The wells: background, fill, line.
  const COLORREF shown[3] = {RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
  for (int i = 0; i < 3; i++) {
    CColorButton& well = pColor->m_colorButtons[i];
    ASSERT_NE(nullptr, well.m_hWnd) << i;
    EXPECT_EQ(shown[i], well.GetColorAt(well.GetCurSel())) << i;
  }
  struct Case {
    UINT nControl;
    COLORREF crChosen;
  } cases[] = {{IDC_NAVI_COLOR_PEN, RGB(0, 128, 0)},
               {IDC_NAVI_COLOR_FILL, RGB(128, 0, 128)},
               {IDC_NAVI_COLOR_BACK, RGB(255, 255, 0)}};
  for (const Case& c : cases) pColor->OnColorChosen(c.nControl, c.crChosen);
  EXPECT_EQ(RGB(0, 128, 0), pRect->m_logpen.lopnColor);
  EXPECT_EQ(RGB(128, 0, 128), pRect->m_logbrush.lbColor);
  EXPECT_EQ(RGB(255, 255, 0), pRect->m_crBack);
  // The panel's wells keep what was chosen after the view's echo.
  EXPECT_EQ(RGB(0, 128, 0), pColor->m_crPen);
  EXPECT_EQ(RGB(128, 0, 128), pColor->m_crFill);
}

TEST_F(NaviPages, ATemporarySheetReachesThePagesWhileItLives) {
  MakeCurrentDoc(0);
  CPropDockBar* pDock = MakeDock();
  ASSERT_TRUE(pDock->Initialize());
  pDock->OnPanelCommand(33055);
  CNaviSheetLabel* pSheetPage = DYNAMIC_DOWNCAST(CNaviSheetLabel, pDock->GetPageWindow(5));
  ASSERT_NE(nullptr, pSheetPage);
  {
    // The document's copy for a -2 notice: gone once the send returns.
    CLayoutSheet temporary;
    temporary.CopyFrom(m_pDoc->GetCurrentSheet());
    temporary.m_nLength = 4321;
    temporary.m_bAutoLength = 0;
    pDock->SendMessage(0x479, (WPARAM)-2, (LPARAM)&temporary);
  }
  EXPECT_EQ(4321, pSheetPage->m_sheet.m_nLength);
  Pump();
  EXPECT_EQ(4321, pSheetPage->m_sheet.m_nLength);
}

namespace {

int FrameOfFrameRequest(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != 0x47C || wParam != 32 || lParam == 0) return -1;
  const CTextStatus* p = (const CTextStatus*)lParam;
  // Kind, then the shrink, adjust-frame and valid words.
  return p->m_nFrameKind * 1000 + p->m_Options.m_bTextShrink * 100 + p->m_Options.m_bAdjustFrame * 10 + p->m_bValid;
}

struct FrameDialogScript {
  int nListIndex;  // kinds 0, 4, 1, 2, 3
  BOOL bShrink;
  int nSeenKind = -1;
};

void RunFrameDialog(CWnd* pWnd, void* pCtx) {
  FrameDialogScript* p = (FrameDialogScript*)pCtx;
  HWND h = pWnd->m_hWnd;
  p->nSeenKind = (int)::SendDlgItemMessageA(h, IDC_TEXT_FRAMEKIND, CB_GETCURSEL, 0, 0);
  ::SendDlgItemMessageA(h, IDC_TEXT_FRAMEKIND, CB_SETCURSEL, p->nListIndex, 0);
  ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_TEXT_FRAMEKIND, CBN_SELCHANGE),
                 (LPARAM)::GetDlgItem(h, IDC_TEXT_FRAMEKIND));
  ::CheckDlgButton(h, IDC_TEXTOPT_SHRINK, p->bShrink ? BST_CHECKED : BST_UNCHECKED);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST_F(NaviPages, FrameStyleMenuOpensTheFrameOptionsAndSendsTheirChoice) {
  CPropDockText* pText = MakePage<CPropDockText>(IDD_PROPDOCK_TEXT);
  m_pRecorder->m_pfnValue = FrameOfFrameRequest;
  pText->ChooseFrameStyle(4);
  ASSERT_EQ(1u, Requests().size());
  Requests().clear();
  struct Case {
    int nListIndex;
    BOOL bShrink;
    int nValue;
  } cases[] = {{0, FALSE, 11}, {0, TRUE, 101}, {2, FALSE, 1001}};
  int nSeen = -1;
  for (const Case& c : cases) {
    Requests().clear();
    FrameDialogScript script = {c.nListIndex, c.bShrink};
    DiscardQuitMessages();
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunFrameDialog, &script);
    pText->SendMessage(WM_COMMAND, ID_FRAMESTYLE_DIALOG, 0);
    AfxSetModalDialogHook(pPrev, NULL);
    if (nSeen < 0) nSeen = script.nSeenKind;
    ASSERT_EQ(1u, Requests().size()) << c.nListIndex;
    EXPECT_EQ(0x47Cu, Requests()[0].nMsg);
    EXPECT_EQ(32u, Requests()[0].wParam);
    EXPECT_EQ(c.nValue, Requests()[0].nValue) << c.nListIndex << " " << c.bShrink;
  }
  // The dialog opened on the current style (kind 4: list entry 1).
  EXPECT_EQ(1, nSeen);
  EXPECT_EQ(1, pText->m_nFrameStyle);
}

namespace {

typedef std::function<void(CPropertySheet*)> SetupSheetScript;

void RunSetupSheetScript(CWnd* pWnd, void* pCtx) {
  if (CPropertySheet* pSheet = dynamic_cast<CPropertySheet*>(pWnd)) (*(SetupSheetScript*)pCtx)(pSheet);
}

}  // namespace

// The dock set-up sheet's property-dock page applied to a running dock: the
// colour slot's button hidden closes its open panel, and showing it again
// leaves the panel closed.
TEST_F(NaviPages, SetupPageHidingTheColourButtonClosesItsPanel) {
  CPropDockBar* pDock = MakeDock();
  ASSERT_TRUE(pDock->Initialize());
  // The colour slot shown with its panel open.
  pDock->m_state.shown[4] = 1;
  pDock->m_state.open[4] = 1;
  pDock->ApplyChecks();
  Pump();
  for (bool bShow : {false, true}) {
    SCOPED_TRACE(bShow ? "shown again" : "hidden");
    SetupSheetScript script = [bShow](CPropertySheet* p) {
      HWND hList = ::GetDlgItem(p->GetPage(0)->GetSafeHwnd(), IDC_DOCKSETUP_SLOTS);
      LVITEMA item = {};
      item.stateMask = LVIS_STATEIMAGEMASK;
      item.state = INDEXTOSTATEIMAGEMASK(bShow ? 2 : 1);
      ::SendMessageA(hList, LVM_SETITEMSTATE, 4, (LPARAM)&item);
      p->PressButton(PSBTN_OK);
    };
    DiscardQuitMessages();
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunSetupSheetScript, &script);
    RunDockSetupSheet(NULL, 0);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(bShow ? 1 : 0, pDock->GetState().shown[4]);
    EXPECT_EQ(0, pDock->GetState().open[4]);
  }
}
