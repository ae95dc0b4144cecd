// The print preview view beside a label view: its scroll bars in fit and
// zoomed modes, line scrolling, the zoom steps at the ends of the table,
// record navigation enabling, the ruler-unit cycle, and the choice of the
// preview bar.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/controls/LayoutStyleDlg.h"
#include "editor/database/DBAccess.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/database/DBMergeEx.h"
#include "editor/database/tests/DBTestSupport.h"
#include "editor/database/DBMergeNav.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/objects/shapes/RectObj.h"
#include "editor/ui/PathUtil.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/ui/AppSettings.h"
#include "editor/view/PreviewView.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/WxView.h"
#include "editor/view/WxViewPrint.h"
#include "editor/view/ZoomList.h"
#include "editor/view/tests/ViewTestFixture.h"

namespace {

// A preview view whose print view is set without a printer job, so that
// its own geometry can be checked.
class CTestPreview : public CWxPreviewView {
 public:
  void SetView(CView* pView) { m_pPrintView = pView; }
};

// Keeps the last Enable answer.
BOOL g_bEnabled = FALSE;
class CStateUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override { g_bEnabled = bOn; }
};

class CStateMerge : public CDBMerge {
 public:
  int GetMergeState() const override { return m_nState; }
  int m_nState = 2;
};

class CRecords : public IMergeNavigator {
 public:
  BOOL SetMergeRange(int, int, int) override { return TRUE; }
  void ResetMergeRange() override {}
  int CountInRange() override { return m_nCount; }
  BOOL MoveFirst() override { return (m_nCurrent = 1), TRUE; }
  BOOL MoveNext() override { return m_nCurrent < m_nCount ? (m_nCurrent++, TRUE) : FALSE; }
  BOOL MovePrev() override { return m_nCurrent > 1 ? (m_nCurrent--, TRUE) : FALSE; }
  BOOL MoveLast() override { return (m_nCurrent = m_nCount), TRUE; }
  BOOL MoveToRecord(int n) override { return (m_nCurrent = n), TRUE; }
  int GetCurrentRecord() override { return m_nCurrent; }
  int GetRecordCount() override { return m_nCount; }
  int GetSelectedCount() override { return 0; }
  int GetFirstSelectedRow() override { return 0; }
  BOOL StoreBookmark(VARIANT*) override { return FALSE; }
  BOOL GotoBookmark(const VARIANT&) override { return FALSE; }
  CString FormatRecordCounter() override { return CString(); }
  int m_nCount = 3, m_nCurrent = 1;
};
CRecords* g_pRecords = NULL;
IMergeNavigator* Records(CDBMerge*) { return g_pRecords; }

class Preview : public ViewTestBase {
 protected:
  void SetUp() override {
    ViewTestBase::SetUp();
    m_nOldZoom = GetPreviewZoom();
    MakeView(300, 200, 2880, 2880, 1000);
    m_pPreview = new CTestPreview;
    CCreateContext context;
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(m_pPreview->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 417, 317),
                                   m_pFrame, AFX_IDW_PANE_FIRST + 7, &context));
    m_pPreview->SetView(m_pView);
  }
  void TearDown() override {
    if (m_pPreview != NULL && ::IsWindow(m_pPreview->m_hWnd)) m_pPreview->DestroyWindow();
    SetPreviewZoom(m_nOldZoom);
    SetMergeNavigatorFactory(NULL);
    ViewTestBase::TearDown();
  }
  BOOL Enabled(UINT nID) {
    CStateUI ui;
    ui.m_nID = nID;
    g_bEnabled = -1;
    m_pPreview->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, NULL);
    return g_bEnabled;
  }
  SCROLLINFO Info(int nBar) {
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ::GetScrollInfo(m_pPreview->m_hWnd, nBar, &si);
    return si;
  }

  int m_nOldZoom = 1000;
  CTestPreview* m_pPreview = NULL;
};

// Fit mode: both bars 0..0. Zoomed in: the ranges cover the page plus 4
// pixels, and every update puts the positions back to 0. A line is a
// fifth of the visible page but at least 32 pixels; the last position is
// the maximum less the page plus 1.
TEST_F(Preview, ScrollBarsFollowTheZoom) {
  SetPreviewZoom(0);
  m_pPreview->UpdateScrollBars();
  for (int nBar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si = Info(nBar);
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(0, si.nMax);
  }

  SetPreviewZoom(2000);
  m_pPreview->UpdateScrollBars();
  CRect rc;
  m_pPreview->GetClientRect(&rc);
  const int r = CWxPreviewView::GetRulerThickness();
  SCROLLINFO h = Info(SB_HORZ), v = Info(SB_VERT);
  const int nPage = ::MulDiv(2880, ScreenDpiX() * 2, 720);  // 4 inches at 200 %
  EXPECT_NEAR(nPage + 4 - 1, h.nMax, 2);
  EXPECT_EQ(rc.Width() - r, (int)h.nPage);
  EXPECT_EQ(rc.Height() - r, (int)v.nPage);

  m_pPreview->ScrollBy(SB_VERT, SB_LINEDOWN, 0);
  EXPECT_EQ(std::max((int)v.nPage / 5, 32), Info(SB_VERT).nPos);
  m_pPreview->ScrollBy(SB_VERT, SB_BOTTOM, 0);
  EXPECT_EQ(v.nMax - (int)v.nPage + 1, Info(SB_VERT).nPos);
  m_pPreview->ScrollBy(SB_HORZ, SB_THUMBTRACK, 50);
  EXPECT_EQ(50, Info(SB_HORZ).nPos);
  m_pPreview->UpdateScrollBars();
  EXPECT_EQ(0, Info(SB_HORZ).nPos);
  EXPECT_EQ(0, Info(SB_VERT).nPos);
}

// Zooming out is disabled at the smallest step, zooming in at the largest.
// Erasing paints the window colour over the whole preview, so nothing of an
// earlier picture stays around the page.
TEST_F(Preview, ErasingPaintsTheWindowColourAroundThePage) {
  HDC hScreen = ::GetDC(NULL);
  HDC hdc = ::CreateCompatibleDC(hScreen);
  HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, 417, 317);
  ::ReleaseDC(NULL, hScreen);
  HGDIOBJ hOld = ::SelectObject(hdc, hbm);
  RECT rc = {0, 0, 417, 317};
  ::FillRect(hdc, &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  EXPECT_NE(0, m_pPreview->SendMessage(WM_ERASEBKGND, (WPARAM)hdc));
  COLORREF crWindow = ::GetSysColor(COLOR_WINDOW);
  RECT rcClient;
  ::GetClientRect(m_pPreview->m_hWnd, &rcClient);
  EXPECT_EQ(crWindow, ::GetPixel(hdc, 0, 0));
  EXPECT_EQ(crWindow, ::GetPixel(hdc, rcClient.right - 1, rcClient.bottom - 1));
  ::SelectObject(hdc, hOld);
  ::DeleteObject(hbm);
  ::DeleteDC(hdc);
}

TEST_F(Preview, ZoomStepsStopAtTheEnds) {
  int nSmallest = 1000, nLargest = 1000;
  while (StepZoomValue(nSmallest, FALSE) > 0) nSmallest = StepZoomValue(nSmallest, FALSE);
  while (StepZoomValue(nLargest, TRUE) > 0) nLargest = StepZoomValue(nLargest, TRUE);
  SetPreviewZoom(nSmallest);
  EXPECT_FALSE(Enabled(ID_PREVIEW_ZOOM_OUT));
  EXPECT_TRUE(Enabled(ID_PREVIEW_ZOOM_IN));
  m_pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_ZOOM_IN);
  EXPECT_EQ(StepZoomValue(nSmallest, TRUE), GetPreviewZoom());
  SetPreviewZoom(nLargest);
  EXPECT_FALSE(Enabled(ID_PREVIEW_ZOOM_IN));
  EXPECT_TRUE(Enabled(ID_PREVIEW_ZOOM_OUT));
}

// Record commands: off without a link or with a merge state of 1 or less;
// first and previous from record 2 on, next and last before the last.
TEST_F(Preview, RecordNavigationEnabling) {
  for (UINT nID = ID_PREVIEW_RECORD_FIRST; nID <= ID_PREVIEW_RECORD_LAST; nID++) EXPECT_FALSE(Enabled(nID));
  CRecords records;
  g_pRecords = &records;
  SetMergeNavigatorFactory(Records);
  CStateMerge merge;
  CDBMerge* pOld = m_pDoc->m_pDBMerge;
  m_pDoc->m_pDBMerge = &merge;
  struct Case {
    int nState, nCurrent;
    BOOL bFirst, bPrev, bNext, bLast;
  } cases[] = {{1, 2, 0, 0, 0, 0}, {2, 1, 0, 0, 1, 1}, {2, 2, 1, 1, 1, 1}, {2, 3, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nState << " " << c.nCurrent);
    merge.m_nState = c.nState;
    records.m_nCurrent = c.nCurrent;
    EXPECT_EQ(c.bFirst, Enabled(ID_PREVIEW_RECORD_FIRST));
    EXPECT_EQ(c.bPrev, Enabled(ID_PREVIEW_RECORD_PREV));
    EXPECT_EQ(c.bNext, Enabled(ID_PREVIEW_RECORD_NEXT));
    EXPECT_EQ(c.bLast, Enabled(ID_PREVIEW_RECORD_LAST));
  }
  m_pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_RECORD_PREV);
  EXPECT_EQ(2, records.m_nCurrent);
  m_pDoc->m_pDBMerge = pOld;
  g_pRecords = NULL;
}

// The ruler unit runs 0, 1, 2 and back to 0 from whatever it was.
TEST_F(Preview, RulerUnitCycles) {
  int nOld = g_nLengthUnit;
  g_nLengthUnit = 1;
  int seen[4];
  for (int i = 0; i < 4; i++) {
    m_pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_RULER_UNIT);
    seen[i] = g_nLengthUnit;
  }
  EXPECT_EQ(2, seen[0]);
  EXPECT_EQ(0, seen[1]);
  EXPECT_EQ(1, seen[2]);
  EXPECT_EQ(2, seen[3]);
  // The rulers came with the first update, 17 pixels thick along the top
  // and down the left below the top one.
  ASSERT_TRUE(m_pPreview->m_pRulerH != NULL && m_pPreview->m_pRulerV != NULL);
  CRect rcH, rcV;
  m_pPreview->m_pRulerH->GetWindowRect(&rcH);
  m_pPreview->m_pRulerV->GetWindowRect(&rcV);
  EXPECT_EQ(17, rcH.Height());
  EXPECT_EQ(17, rcV.Width());
  EXPECT_EQ(rcH.top + 17, rcV.top);
  g_nLengthUnit = nOld;
}

// A change the document announces reaches the preview's rulers: they take
// the preview zoom it is shown at now.
TEST_F(Preview, RulersFollowTheDocumentsUpdates) {
  m_pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_RULER_UNIT);
  ASSERT_TRUE(m_pPreview->m_pRulerH != NULL && m_pPreview->m_pRulerV != NULL);
  SetPreviewZoom(2000);
  m_pDoc->UpdateAllViews(NULL, 0);
  EXPECT_EQ(2000, m_pPreview->m_pRulerH->m_nZoom);
  EXPECT_EQ(2000, m_pPreview->m_pRulerV->m_nZoom);
}

// Bar 471 only with objects bound to fields, more than one record and a
// printer that makes more than one copy.
TEST_F(Preview, RecordBarOnlyForMergedCopies) {
  class CBound : public CWxObj {
   public:
    int QueryInfo(int nCode, LPARAM lParam, void* pOut) override {
      return nCode == 15 ? 1 : CWxObj::QueryInfo(nCode, lParam, pOut);
    }
  };
  CRecords records;
  g_pRecords = &records;
  SetMergeNavigatorFactory(Records);
  CStateMerge merge;
  CDBMerge* pOld = m_pDoc->m_pDBMerge;
  m_pDoc->m_pDBMerge = &merge;
  CPrinterInfo* pPrinter = MakeTestPrinter(TestPrinterSpec());
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  pSheet->m_pPrinter = pPrinter;
  CBound* pBound = new CBound;
  struct Case {
    BOOL bBound;
    int nRecords;
    DWORD dwMaxCopies;
    UINT nBar;
  } cases[] = {{TRUE, 2, 10, 471}, {FALSE, 2, 10, 30723}, {TRUE, 1, 10, 30723}, {TRUE, 2, 1, 30723}};
  for (const Case& c : cases) {
    if (c.bBound && m_pDoc->GetObjectList()->Find(pBound) == NULL) m_pDoc->AddObject(pBound);
    if (!c.bBound && m_pDoc->GetObjectList()->Find(pBound) != NULL) m_pDoc->RemoveObject(pBound, FALSE);
    records.m_nCount = c.nRecords;
    pPrinter->m_dwMaxCopies = c.dwMaxCopies;
    EXPECT_EQ(c.nBar, ChoosePreviewBar(m_pDoc)) << c.bBound << " " << c.nRecords << " " << c.dwMaxCopies;
  }
  pSheet->m_pPrinter = NULL;
  delete pPrinter;
  m_pDoc->m_pDBMerge = pOld;
  g_pRecords = NULL;
}

}  // namespace

namespace {

class CAddinServices : public CViewPrintServices {
 public:
  BOOL IsAddinFlagSet() override { return m_bAddin; }
  void ClearAddinFlag() override { m_bAddin = FALSE; }
  void PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
    m_posts.push_back(nMsg);
    (void)wParam;
    (void)lParam;
  }
  void RemoveDatabasePane(CWxDoc*) override { m_nPaneRemoved++; }
  void ShowDatabasePane(CWxDoc*) override { m_nPaneShown++; }
  int m_nPaneShown = 0;
  BOOL m_bAddin = TRUE;
  std::vector<UINT> m_posts;
  int m_nPaneRemoved = 0;
};

int g_nAnswer = IDYES;
std::vector<UINT> g_asked;
int AnswerBox(LPCTSTR, UINT, UINT nID, void*) {
  g_asked.push_back(nID);
  return g_nAnswer;
}

// The end of an add-in preview asks 17822 once: the answer clears the
// add-in flag, so a second end does not ask; Yes keeps AddinRegist on
// (and tells the property dock), No turns it off, and both are stored so
// that a later add-in preview does not ask again; Cancel stores nothing.
TEST_F(Preview, AddinQuestionIsAskedOnce) {
  CDialogTestProfile profile;
  void* pOldCtx = NULL;
  AFX_MSGBOX_HOOK pOld = AfxSetMessageBoxHook(AnswerBox, NULL, &pOldCtx);
  struct Case {
    int nAnswer;
    BOOL bRegist, bAskedAgain;
  } cases[] = {{IDCANCEL, FALSE, TRUE}, {IDNO, FALSE, FALSE}, {IDYES, TRUE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nAnswer);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, CDialogTestProfile::UserSettingsKey());
    CAddinServices services;
    CViewPrintServices* pOldServices = SetViewPrintServices(&services);
    GetAppSettings()->AddinRegist = 1;
    g_asked.clear();
    g_nAnswer = c.nAnswer;
    CPoint pt(0, 0);
    m_pView->OnEndPrintPreview(NULL, NULL, pt, NULL);
    m_pView->OnEndPrintPreview(NULL, NULL, pt, NULL);
    EXPECT_EQ(std::vector<UINT>{17822}, g_asked);
    EXPECT_FALSE(services.m_bAddin);
    EXPECT_EQ(c.bRegist, GetAppSettings()->AddinRegist != 0);
    EXPECT_EQ(c.bRegist ? 1u : 0u, services.m_posts.size());
    // A later add-in preview.
    services.m_bAddin = TRUE;
    GetAppSettings()->AddinRegist = 1;
    g_asked.clear();
    m_pView->OnEndPrintPreview(NULL, NULL, pt, NULL);
    EXPECT_EQ(c.bAskedAgain, !g_asked.empty());
    SetViewPrintServices(pOldServices);
  }
  AfxSetMessageBoxHook(pOld, pOldCtx);
}

}  // namespace

namespace {

// A stamp sheet with the stamp media flag starts its preview dot for dot,
// and a later preview of another label keeps that zoom. (Without a printer
// DC the preview closes at once.)
TEST_F(Preview, StampSheetStartsDotForDot) {
  ASSERT_TRUE(UseEditorResources());
  SetPreviewZoom(1500);
  TestPrinterSpec spec;
  spec.dwFeatures = 0x1000;
  CPrinterInfo* pPrinter = MakeTestPrinter(spec);
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  pSheet->m_pPrinter = pPrinter;
  WORD wOldKind = pSheet->m_wKind;
  pSheet->m_wKind = 10;
  m_pView->OnFilePrintPreview();
  EXPECT_EQ(1, GetPreviewZoom());
  pSheet->m_wKind = 0;
  m_pView->OnFilePrintPreview();
  EXPECT_EQ(1, GetPreviewZoom());
  EXPECT_TRUE(::IsWindow(m_pView->m_hWnd));
  pSheet->m_wKind = wOldKind;
  pSheet->m_pPrinter = NULL;
  delete pPrinter;
}

}  // namespace

namespace {

// The fit zoom makes room for a printed background theme whose drawing area
// is larger than the page; without the print option the page alone counts.
TEST_F(Preview, FitZoomMakesRoomForAPrintedTheme) {
  int nTheme = 0;
  int r[4] = {0, 0, 0, 0};
  char szName[64];
  for (int t = 1; t < 4096 && nTheme == 0; t++)
    if (BkgrTheme_GetText(t, szName, sizeof(szName)) && BkgrTheme_GetDrawRect(t, r) && r[2] > r[0] && r[3] > r[1])
      nTheme = t;
  ASSERT_NE(0, nTheme) << "the theme library has no theme with a drawing area";
  CLayoutSheet* pSheet = m_pDoc->GetCurrentSheet();
  WORD wOldKind = pSheet->m_wKind;
  BOOL bOldShow = CLayoutSheet::s_bShowTheme;
  BOOL (*pfnOld)(const CLayoutSheet*) = CWxDoc::s_pfnPrintThemeOption;
  pSheet->m_wKind = 0;
  pSheet->m_nTheme = nTheme;
  CLayoutSheet::s_bShowTheme = TRUE;
  RECT rcPage;
  m_pDoc->GetLayoutRect(&rcPage, NULL, TRUE);
  CRect rc;
  m_pPreview->GetClientRect(&rc);
  const int cw = rc.Width() - CWxPreviewView::GetRulerThickness(),
            ch = rc.Height() - CWxPreviewView::GetRulerThickness();
  auto fit = [&](int w, int h) {
    return std::min(::MulDiv(cw * 720 / w, 1000, ScreenDpiX()), ::MulDiv(ch * 720 / h, 1000, ScreenDpiX()));
  };
  const int pw = rcPage.right - rcPage.left, ph = rcPage.bottom - rcPage.top;
  for (BOOL bPrinted : {FALSE, TRUE}) {
    SCOPED_TRACE(bPrinted);
    CWxDoc::s_pfnPrintThemeOption =
        bPrinted ? [](const CLayoutSheet*) { return TRUE; } : [](const CLayoutSheet*) { return FALSE; };
    int w = bPrinted ? std::max(pw, r[2] - r[0]) : pw, h = bPrinted ? std::max(ph, r[3] - r[1]) : ph;
    EXPECT_EQ(fit(w, h), m_pPreview->GetEffectiveZoom(0));
  }
  CWxDoc::s_pfnPrintThemeOption = pfnOld;
  CLayoutSheet::s_bShowTheme = bOldShow;
  pSheet->m_nTheme = 0;
  pSheet->m_wKind = wOldKind;
}

// The bar's buttons get their pictures; the return-to-editing button only
// while the program works for an add-in.
TEST_F(Preview, BarButtonsGetPicturesFromTheStrip) {
  ASSERT_TRUE(UseEditorResources());
  for (BOOL bAddin : {FALSE, TRUE}) {
    SCOPED_TRACE(bAddin);
    CAddinServices services;
    services.m_bAddin = bAddin;
    CViewPrintServices* pOldServices = SetViewPrintServices(&services);
    CDialogBar* pBar = new CDialogBar;
    ASSERT_TRUE(pBar->Create(m_pFrame, IDD_PREVIEW_BAR, CBRS_TOP, AFX_IDW_PREVIEW_BAR));
    auto left = [&](UINT nID) {
      RECT rc;
      ::GetWindowRect(::GetDlgItem(pBar->m_hWnd, nID), &rc);
      return rc.left;
    };
    const LONG nKeepLeft = left(ID_PREVIEW_ADDIN_REGIST), nHelpLeft = left(ID_PREVIEW_HELP);
    const LONG nEditLeft = left(ID_PREVIEW_CLOSE_KEEP), nCloseLeft = left(ID_PREVIEW_CLOSE_BAR);
    CTestPreview* pPreview = new CTestPreview;
    pPreview->m_pToolBar = pBar;
    CCreateContext context;
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(pPreview->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame,
                                 AFX_IDW_PANE_FIRST + 8, &context));
    auto pictured = [&](UINT nID) {
      CIconButton* pButton = DYNAMIC_DOWNCAST(CIconButton, CWnd::FromHandlePermanent(::GetDlgItem(pBar->m_hWnd, nID)));
      return pButton != NULL && pButton->GetPictureSize().cx == 17;
    };
    for (UINT nID : {ID_PREVIEW_PRINT_DIRECT, ID_PREVIEW_ZOOM_IN, ID_PREVIEW_CLOSE_BAR, ID_PREVIEW_EXIT})
      EXPECT_TRUE(pictured(nID)) << nID;
    EXPECT_EQ(bAddin, pictured(ID_PREVIEW_CLOSE_KEEP));
    // Without the add-in its two controls are left out and the buttons after
    // them close up; the add-in's bar keeps its template's places.
    auto shown = [&](UINT nID) {
      return (::GetWindowLongA(::GetDlgItem(pBar->m_hWnd, nID), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    EXPECT_EQ(bAddin, shown(ID_PREVIEW_ADDIN_REGIST));
    EXPECT_EQ(bAddin, shown(ID_PREVIEW_CLOSE_KEEP));
    EXPECT_EQ(bAddin ? nHelpLeft : nKeepLeft, left(ID_PREVIEW_HELP));
    EXPECT_EQ(bAddin ? nCloseLeft : nEditLeft - (nHelpLeft - nKeepLeft), left(ID_PREVIEW_CLOSE_BAR));
    EXPECT_LT(left(ID_PREVIEW_HELP), left(ID_PREVIEW_CLOSE_BAR));
    // The bar outlives the view's members: the buttons are let go first.
    pPreview->DestroyWindow();
    SetViewPrintServices(pOldServices);
  }
}

// Every captioned button of both preview bars holds its 17-pixel picture and
// its caption in the bar's font: the icon button keeps 4 pixels inside its
// edge, puts the caption 2 pixels after the picture and, centring it, half a
// picture to the right.
TEST_F(Preview, BarCaptionsFitTheirButtons) {
  ASSERT_TRUE(UseEditorResources());
  for (UINT nBar : {(UINT)IDD_PREVIEW_BAR, (UINT)IDD_PREVIEW_BAR_RECORDS}) {
    SCOPED_TRACE(nBar);
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(m_pFrame, nBar, CBRS_TOP, AFX_IDW_PREVIEW_BAR));
    CClientDC dc(&bar);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, (HFONT)bar.SendMessage(WM_GETFONT));
    for (UINT nID : {ID_PREVIEW_PRINT_DIRECT, ID_PREVIEW_TAPE, ID_PREVIEW_LAYOUT_STYLE, ID_PREVIEW_HELP,
                     ID_PREVIEW_CLOSE_KEEP, ID_PREVIEW_CLOSE_BAR, ID_PREVIEW_EXIT}) {
      HWND hButton = ::GetDlgItem(bar.m_hWnd, nID);
      ASSERT_NE(hButton, (HWND)NULL) << nID;
      char szText[64] = "";
      ::GetWindowTextA(hButton, szText, sizeof(szText));
      SIZE size = {0, 0};
      ::GetTextExtentPoint32A(dc.m_hDC, szText, lstrlenA(szText), &size);
      RECT rc;
      ::GetClientRect(hButton, &rc);
      const int w = rc.right - rc.left - 8;  // the content's width
      EXPECT_LE(17 + 2 + size.cx, w) << szText;
      EXPECT_LE((w - size.cx) / 2 + 8 + size.cx, w) << szText;
    }
    ::SelectObject(dc.m_hDC, hOld);
    bar.DestroyWindow();
  }
}

// The bar's Exit: outside the add-in the preview ends, the main window stays
// shown and the program is asked to exit as File > Exit does (the changed
// label keeps its flag, so its save question comes); in the add-in's
// preview the window is hidden and the label's flag cleared first.
TEST_F(Preview, ExitEndsTheProgramAsFileExitDoesOutsideTheAddin) {
  CWinApp* pApp = AfxGetApp();
  ASSERT_NE(pApp, (CWinApp*)NULL);
  CWnd* pOldMain = pApp->m_pMainWnd;
  pApp->m_pMainWnd = m_pFrame;
  for (BOOL bAddin : {FALSE, TRUE}) {
    SCOPED_TRACE(bAddin);
    CAddinServices services;
    services.m_bAddin = bAddin;
    CViewPrintServices* pOldServices = SetViewPrintServices(&services);
    GetAppSettings()->AddinRegist = 0;
    m_pFrame->ShowWindow(SW_SHOW);
    m_pDoc->SetModifiedFlag(TRUE);
    CTestPreview* pPreview = new CTestPreview;
    CCreateContext context;
    context.m_pCurrentDoc = m_pDoc;
    ASSERT_TRUE(pPreview->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame,
                                 AFX_IDW_PANE_FIRST + 9, &context));
    pPreview->SetView(m_pView);
    HWND hPreview = pPreview->m_hWnd;
    pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_EXIT);
    EXPECT_FALSE(::IsWindow(hPreview));
    EXPECT_EQ(!bAddin, m_pFrame->IsWindowVisible() != FALSE);
    EXPECT_EQ(!bAddin, m_pDoc->IsModified() != FALSE);
    // One exit command waits for the main window.
    int nExits = 0;
    MSG msg;
    while (::PeekMessage(&msg, m_pFrame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      if (LOWORD(msg.wParam) == ID_APP_EXIT) nExits++;
    EXPECT_EQ(1, nExits);
    SetViewPrintServices(pOldServices);
  }
  m_pDoc->SetModifiedFlag(FALSE);
  pApp->m_pMainWnd = pOldMain;
}

struct StyleChoice {
  CString strStart;
  CString strFile;  // empty: Cancel
};
void ChooseStyle(CWnd* pWnd, void* pContext) {
  StyleChoice* p = (StyleChoice*)pContext;
  CLayoutStyleDlg* pDlg = (CLayoutStyleDlg*)pWnd;
  p->strStart = pDlg->m_strSubFolder;
  pDlg->m_strChosenFile = p->strFile;
  pDlg->EndDialog(p->strFile.IsEmpty() ? IDCANCEL : IDOK);
}

// A style chosen in the preview re-arranges the label without an undo step
// and leaves its modified flag as it was; Cancel changes nothing.
TEST_F(Preview, LayoutStyleFromThePreviewKeepsTheModifiedFlag) {
  ASSERT_TRUE(UseEditorResources());
  CString strDir = NewTempTestFolder("wxpreviewstyle");
  CWxDoc* pStyle = new CWxDoc;
  ASSERT_TRUE(pStyle->OnNewDocument());
  pStyle->AddObject(new CRectObj(CRect(100, 100, 600, 400)), FALSE, NULL);
  pStyle->AddObject(new CRectObj(CRect(700, 100, 900, 400)), FALSE, NULL);
  CString strFile = JoinPath(strDir, "style.lbl");
  ASSERT_TRUE(pStyle->OnSaveDocument(strFile));
  delete pStyle;

  m_pDoc->AddObject(new CRectObj(CRect(50, 50, 150, 150)), TRUE, NULL);
  int nApplied = -1;  // objects after the style was applied
  for (BOOL bModified : {FALSE, TRUE}) {
    SCOPED_TRACE(bModified);
    m_pDoc->SetModifiedFlag(bModified);
    CLayoutPage* pPage = m_pDoc->GetCurrentPage();
    pPage->m_undo.BeginStep(1200);
    int nSteps = pPage->m_undo.GetUndoCount();
    int nObjects = (int)m_pDoc->GetObjectList()->GetCount();
    StyleChoice cancel;
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(ChooseStyle, &cancel);
    m_pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_LAYOUT_STYLE);
    EXPECT_EQ(nSteps, pPage->m_undo.GetUndoCount());
    EXPECT_EQ(nObjects, (int)m_pDoc->GetObjectList()->GetCount());
    StyleChoice choose;
    choose.strFile = strFile;
    AfxSetModalDialogHook(ChooseStyle, &choose);
    m_pPreview->SendMessage(WM_COMMAND, ID_PREVIEW_LAYOUT_STYLE);
    AfxSetModalDialogHook(pPrev, NULL);
    pPage = m_pDoc->GetCurrentPage();
    EXPECT_EQ(0, pPage->m_undo.GetUndoCount());
    EXPECT_EQ(bModified, m_pDoc->IsModified());
    // The style's two rectangles came in (once, however often it is applied).
    int nNow = (int)m_pDoc->GetObjectList()->GetCount();
    if (nApplied < 0) {
      EXPECT_GE(nNow, 2);
      nApplied = nNow;
    }
    EXPECT_EQ(nApplied, nNow);
  }
  SHFILEOPSTRUCTA op = {};
  std::string from = std::string(strDir) + '\0';
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  ::SHFileOperationA(&op);
}

class CGrid : public CDBGridRows {
 public:
  int GetRows() override { return 4; }  // header and three records
  BOOL IsRowChecked(int) override { return FALSE; }
  BOOL IsRowSelected(int nRow) override { return nRow == m_nSelected; }
  void SelectFoundRows(const CDWordArray& rows) override {
    m_nCalls++;
    m_nSelected = rows.GetSize() == 1 ? (int)rows[0] : -1;
  }
  int m_nSelected = 1, m_nCalls = 0;
};
CGrid* g_pGrid = NULL;
CDBGridRows* Grid(CDBMerge*) { return g_pGrid; }

// After the preview the grid selects the record it showed, when that row
// exists and is not selected already.
TEST_F(Preview, GridFollowsThePreviewedRecord) {
  CRecords records;
  g_pRecords = &records;
  SetMergeNavigatorFactory(Records);
  CGrid grid;
  g_pGrid = &grid;
  PFN_DBGRID_RESOLVER pOldResolver = SetDBGridResolver(Grid);
  CStateMerge merge;
  merge.SetChildFrame(reinterpret_cast<CChildFrame*>(m_pFrame));
  CDBMerge* pOld = m_pDoc->m_pDBMerge;
  m_pDoc->m_pDBMerge = &merge;
  struct Case {
    int nCurrent, nSelectedBefore, nSelectedAfter, nCalls;
  } cases[] = {{2, 1, 2, 1}, {2, 2, 2, 0}, {4, 1, 1, 0}};  // row 4 does not exist
  records.m_nCount = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCurrent);
    records.m_nCurrent = c.nCurrent;
    grid.m_nSelected = c.nSelectedBefore;
    grid.m_nCalls = 0;
    CPoint pt(0, 0);
    m_pView->OnEndPrintPreview(NULL, NULL, pt, NULL);
    EXPECT_EQ(c.nSelectedAfter, grid.m_nSelected);
    EXPECT_EQ(c.nCalls, grid.m_nCalls);
  }
  m_pDoc->m_pDBMerge = pOld;
  SetDBGridResolver(pOldResolver);
  g_pGrid = NULL;
  g_pRecords = NULL;
}

// An add-in preview closed without keeping the records leaves the
// database: the pane goes, the link forgets its data.
TEST_F(Preview, AddinRecordsNotKeptLeaveTheDatabase) {
  CDialogTestProfile profile;
  CAddinServices services;
  CViewPrintServices* pOldServices = SetViewPrintServices(&services);
  GetAppSettings()->AddinRegist = 0;
  CDBMerge* pLink = m_pDoc->CreateDatabaseLink();
  pLink->SetDatabasePath("C:\\data\\people.csv");
  m_pPreview->m_bExitOnClose = 0;
  m_pPreview->DestroyWindow();
  m_pPreview = NULL;
  EXPECT_EQ(1, services.m_nPaneRemoved);
  EXPECT_EQ(NULL, pLink->GetDBDoc());
  SetViewPrintServices(pOldServices);
}

}  // namespace

namespace {

class CRowsGrid : public CDBGridRows {
 public:
  int GetRows() override { return 100; }
  BOOL IsRowChecked(int) override { return FALSE; }
  void SelectFoundRows(const CDWordArray& rows) override {
    m_rows.clear();
    for (INT_PTR i = 0; i < rows.GetSize(); i++) m_rows.push_back((int)rows[i]);
  }
  std::vector<int> m_rows;
};
CRowsGrid* g_pRowsGrid = NULL;
CDBGridRows* RowsGrid(CDBMerge*) { return g_pRowsGrid; }

// An add-in preview closed while its records are kept: they go into the
// add-in database, the label window shows it, and the records just added
// are selected with the first of them current.
TEST_F(Preview, AddinRecordsKeptAreSelected) {
  ASSERT_TRUE(UseEditorResources());
  CDialogTestProfile profile;
  CString strPath = GetAddinDataPath();
  ::DeleteFileA(strPath);
  ASSERT_NO_FATAL_FAILURE(MakeAddinDatabase(strPath));
  CRowsGrid grid;
  g_pRowsGrid = &grid;
  PFN_DBGRID_RESOLVER pOldResolver = SetDBGridResolver(RowsGrid);
  CDBMergeEx merge;
  CDBMergeEx* pLink = &merge;
  CDBMerge* pOldLink = m_pDoc->m_pDBMerge;
  m_pDoc->m_pDBMerge = pLink;
  pLink->SetChildFrame(reinterpret_cast<CChildFrame*>(m_pFrame));
  CAddinServices services;
  CViewPrintServices* pOldServices = SetViewPrintServices(&services);
  GetAppSettings()->AddinRegist = 1;
  struct Case {
    std::vector<const wchar_t*> names;
    std::vector<int> selected;
    int nCurrent;
  } cases[] = {{{L"one", L"two"}, {1, 2}, 1}, {{L"three", L"four", L"five"}, {3, 4, 5}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCurrent);
    // Each add-in session hands over its own records.
    pLink->ClearAddinRecords();
    for (const wchar_t* n : c.names) pLink->AddAddinRecord(45000.0, n, L"", L"", {});
    if (m_pPreview == NULL) {
      m_pPreview = new CTestPreview;
      CCreateContext context;
      context.m_pCurrentDoc = m_pDoc;
      ASSERT_TRUE(m_pPreview->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame,
                                     AFX_IDW_PANE_FIRST + 7, &context));
      m_pPreview->SetView(m_pView);
    }
    m_pPreview->m_bExitOnClose = 0;
    m_pPreview->DestroyWindow();
    m_pPreview = NULL;
    EXPECT_EQ(c.selected, grid.m_rows);
    EXPECT_EQ(c.nCurrent, pLink->GetCurrentPosition());
  }
  EXPECT_EQ(2, services.m_nPaneShown);
  SetViewPrintServices(pOldServices);
  pLink->Clear();
  pLink->SetDBDoc(NULL);
  m_pDoc->m_pDBMerge = pOldLink;
  SetDBGridResolver(pOldResolver);
  g_pRowsGrid = NULL;
  ::DeleteFileA(strPath);
}

}  // namespace
