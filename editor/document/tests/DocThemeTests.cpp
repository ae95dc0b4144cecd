// Background-theme commands of the document against the real theme library
// (its table 0 and names are the referee), the theme in the paper drawing,
// and the page getters of the editor's document class.
#include <gtest/gtest.h>

#include <vector>

#include "bkgrtheme/WxBkgr2.h"
#include "editor/database/DBMergeEx.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/document/tests/DocTestSupport.h"
#include "editor/objects/image/BkgrTheme.h"
#include "editor/objects/image/BkgrThemeHelpers.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/tests/PrinterTestSupport.h"
#include "editor/ui/AppSettings.h"
#include "editor/ui/LengthUnit.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

class DocTheme : public DocTestBase {
 protected:
  void SetUp() override {
    DocTestBase::SetUp();
    m_bShow = CLayoutSheet::s_bShowTheme;
    m_nTheme = CLayoutSheet::s_nTheme;
    m_pDoc = new CWeDoc;
    m_pSheet = m_pDoc->GetCurrentSheet();
    m_pSheet->m_wKind = 0;  // tape: themes apply
    m_pSheet->m_nMediaId = 0;
  }
  void TearDown() override {
    delete m_pDoc;
    CLayoutSheet::s_bShowTheme = m_bShow;
    CLayoutSheet::s_nTheme = m_nTheme;
    DocTestBase::TearDown();
  }
  // The first theme of table 0 with a name, and its list position (1-based).
  static int NamedTheme(int* pnPosition) {
    int nPos = 0;
    for (int i = 0; i < BkgrTheme_GetCount(0); ++i) {
      int nTheme = BkgrTheme_GetThemeID(0, i);
      if (GetBkgrThemeName(nTheme, FALSE).IsEmpty()) continue;
      ++nPos;
      if (nPos == 2) {
        *pnPosition = i + 1;
        return nTheme;
      }
    }
    return 0;
  }
  CWeDoc* m_pDoc = NULL;
  CLayoutSheet* m_pSheet = NULL;
  BOOL m_bShow = FALSE;
  int m_nTheme = 0;
};

TEST_F(DocTheme, ThemeIdsAreCheckedAgainstTheTable) {
  int nPos = 0;
  int nTheme = NamedTheme(&nPos);
  ASSERT_NE(0, nTheme);
  m_pSheet->m_nTheme = nTheme;
  EXPECT_EQ(nTheme, m_pDoc->GetValidThemeId());
  m_pSheet->m_nTheme = 987654;  // not in the table, and no theme for medium 0
  EXPECT_EQ(0, m_pDoc->GetValidThemeId());
  m_pDoc->SetThemeId(nTheme);
  EXPECT_EQ(nTheme, m_pSheet->m_nTheme);
  m_pDoc->SetThemeId(987654);  // the sheet's own theme with the id as default
  EXPECT_EQ(987654, m_pSheet->m_nTheme);
}

TEST_F(DocTheme, MenuListsNamedThemesAndCommandsApplyThemByPosition) {
  ASSERT_TRUE(UseEditorResources());  // the first item, string 1307
  CMenu menu;
  menu.Attach(::CreatePopupMenu());
  ::AppendMenuA(menu.m_hMenu, MF_STRING, 34100, "placeholder");
  int nPos = 0;
  int nTheme = NamedTheme(&nPos);
  ASSERT_NE(0, nTheme);
  m_pSheet->m_nTheme = nTheme;
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nIndex = 0;
  ui.m_nID = 34100;
  ui.m_nIndexMax = 1;
  m_pDoc->OnUpdateThemeMenu(&ui);
  int nNamed = 0;
  BOOL bMetric = GetMeasureUnit(FALSE) == 0;
  for (int i = 0; i < BkgrTheme_GetCount(0); ++i)
    nNamed += !GetBkgrThemeName(BkgrTheme_GetThemeID(0, i), bMetric).IsEmpty();
  ASSERT_EQ(1 + nNamed, ::GetMenuItemCount(menu.m_hMenu));
  EXPECT_EQ((UINT)nNamed, ui.m_nIndex);
  EXPECT_EQ((UINT)(1 + nNamed), ui.m_nIndexMax);
  char sz[260] = "";
  ::GetMenuStringA(menu.m_hMenu, 34100, sz, sizeof(sz), MF_BYCOMMAND);
  EXPECT_STREQ("(None)", sz);
  ::GetMenuStringA(menu.m_hMenu, 34102, sz, sizeof(sz), MF_BYCOMMAND);
  EXPECT_STREQ(GetBkgrThemeName(nTheme, bMetric), sz);
  EXPECT_TRUE(::GetMenuState(menu.m_hMenu, 34102, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(::GetMenuState(menu.m_hMenu, 34100, MF_BYCOMMAND) & MF_CHECKED);
  // A second expansion replaces the first.
  ui.m_nIndex = 0;
  m_pDoc->OnUpdateThemeMenu(&ui);
  EXPECT_EQ(1 + nNamed, ::GetMenuItemCount(menu.m_hMenu));

  // Item 0 is "no theme"; item n the n-th theme of the table.
  m_pDoc->OnThemeCommand(34100);
  EXPECT_EQ(0, m_pSheet->m_nTheme);
  m_pDoc->OnThemeCommand(34100 + nPos);
  EXPECT_EQ(nTheme, m_pSheet->m_nTheme);
  EXPECT_EQ(nTheme, CLayoutSheet::s_nTheme);
  m_pDoc->OnThemeCommandEx(34300);
  EXPECT_EQ(0, m_pSheet->m_nTheme);
  m_pDoc->SetModifiedFlag(FALSE);
}

TEST_F(DocTheme, ComboListsNamedThemesWithTheirIds) {
  ASSERT_TRUE(UseEditorResources());  // the first entry, string 1255
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 200, 300), &parent, 100));
  int nPos = 0;
  int nTheme = NamedTheme(&nPos);
  ASSERT_NE(0, nTheme);
  CBkgrTheme theme(m_pSheet);
  ASSERT_EQ(0, theme.GetTable());
  int nOldUnit = g_nLengthUnit;
  std::vector<int> ids;
  for (int i = 0; i < BkgrTheme_GetCount(0); ++i) {
    int t = BkgrTheme_GetThemeID(0, i);
    if (!GetBkgrThemeName(t, TRUE).IsEmpty()) ids.push_back(t);
  }
  for (int nUnit = 0; nUnit <= 1; ++nUnit) {
    g_nLengthUnit = nUnit;  // 0 millimetres: metric names
    // The first entry selects no theme; the current theme is found again.
    EXPECT_EQ(2, theme.FillCombo(&combo, nTheme, IDS_THEME_NONE_TAPE));
    ASSERT_EQ((int)ids.size() + 1, combo.GetCount());
    EXPECT_EQ(2, combo.GetCurSel());
    CString str;
    combo.GetLBText(0, str);
    CString strNone;
    strNone.LoadString(IDS_THEME_NONE_TAPE);
    EXPECT_FALSE(strNone.IsEmpty());
    EXPECT_STREQ(strNone, str);
    EXPECT_EQ(0u, (UINT)combo.GetItemData(0));
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ((UINT)ids[i], (UINT)combo.GetItemData((int)i + 1));
      combo.GetLBText((int)i + 1, str);
      EXPECT_STREQ(GetBkgrThemeName(ids[i], nUnit == 0), str);
    }
  }
  g_nLengthUnit = nOldUnit;
  // Without a first string, an unknown current theme selects the table's
  // first theme.
  EXPECT_EQ(0, theme.FillCombo(&combo, 987654, 0));
  EXPECT_EQ((int)ids.size(), combo.GetCount());
  EXPECT_EQ(0, combo.GetCurSel());
  EXPECT_EQ((UINT)ids[0], (UINT)combo.GetItemData(0));
  parent.DestroyWindow();
}

TEST_F(DocTheme, ThemeIsShownOnTapeSheetsOnly) {
  CLayoutSheet::s_bShowTheme = TRUE;
  EXPECT_TRUE(IsBackgroundThemeShown(m_pSheet));
  m_pSheet->m_wKind = 4;
  EXPECT_TRUE(IsBackgroundThemeShown(m_pSheet));
  m_pSheet->m_wKind = 2;
  EXPECT_FALSE(IsBackgroundThemeShown(m_pSheet));
  m_pSheet->m_wKind = 0;
  CLayoutSheet::s_bShowTheme = FALSE;
  EXPECT_FALSE(IsBackgroundThemeShown(m_pSheet));
  EXPECT_FALSE(IsBackgroundThemeShown(NULL));
}

TEST_F(DocTheme, DrawnThemeTakesThePlaceOfTheOutsideShade) {
  int nPos = 0;
  int nTheme = NamedTheme(&nPos);
  int r[4];
  ASSERT_TRUE(BkgrTheme_GetDrawRect(nTheme, r));
  m_pSheet->m_nTheme = nTheme;
  m_pSheet->m_bPortrait = FALSE;
  m_pSheet->m_nLength = 200;
  m_pSheet->m_nWidth = 100;
  m_pSheet->m_bAutoLength = FALSE;
  ::SetRectEmpty(&m_pSheet->m_rcMargins);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  HBITMAP hBitmap = ::CreateBitmap(400, 400, 1, 32, NULL);
  HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hBitmap);
  dc.SetViewportOrg(100, 100);
  dc.SetBkColor(RGB(255, 255, 255));
  COLORREF crShade = ::GetSysColor(COLOR_3DDKSHADOW);
  for (BOOL bShow : {FALSE, TRUE}) {
    CLayoutSheet::s_bShowTheme = bShow;
    ::PatBlt(dc.GetSafeHdc(), -100, -100, 400, 400, BLACKNESS);
    m_pDoc->DrawPaper(&dc, NULL, PAPER_THEME | PAPER_OUTSIDE, FALSE);
    // Just outside the label: the shade, or the theme picture instead.
    COLORREF px = ::GetPixel(dc.GetSafeHdc(), 210, 50);
    if (bShow)
      EXPECT_NE(crShade, px);
    else
      EXPECT_EQ(crShade, px);
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.GetSafeHdc(), 100, 50));
  }
  ::SelectObject(dc.GetSafeHdc(), hOld);
  ::DeleteObject(hBitmap);
}

// A page set-up sheet that records where it started and answers as told.
class CFakePageSetup : public CPageSetupRunner {
 public:
  INT_PTR RunPageSetup(CWxDoc*, CLayoutSheet* pSheet, int nStartPage, int* pnPage) override {
    starts.push_back(nStartPage);
    pSheet->m_nLength = 12345;
    *pnPage = nLastPage;
    return nAnswer;
  }
  std::vector<int> starts;
  int nLastPage = 2;
  INT_PTR nAnswer = IDCANCEL;
};

TEST_F(DocTheme, PageSetupWorksOnACopyAndRemembersItsPage) {
  CFakePageSetup fake;
  CPageSetupRunner* pOld = SetPageSetupRunner(&fake);
  int nLength = m_pSheet->m_nLength;
  m_pDoc->OnPageSetup(57605);  // first page
  m_pDoc->OnPageSetup(57606);  // the page used last
  fake.nLastPage = 1;
  fake.nAnswer = IDOK;
  m_pDoc->OnPageSetup(57605);
  m_pDoc->OnPageSetup(57606);
  SetPageSetupRunner(pOld);
  EXPECT_EQ((std::vector<int>{-1, 2, -1, 1}), fake.starts);
  // The sheet changes only through the view that applies the copy.
  EXPECT_EQ(nLength, m_pSheet->m_nLength);
  m_pDoc->SetModifiedFlag(FALSE);
}

// The main window's zoom messages (0x469) while the page set-up runs.
class CZoomLog : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x469) zooms.push_back((int)wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> zooms;
};

// A page set-up whose copy ends on the given printer and sheet kind.
class CKindSetup : public CPageSetupRunner {
 public:
  INT_PTR RunPageSetup(CWxDoc*, CLayoutSheet* pSheet, int, int* pnPage) override {
    pSheet->BindPrinter(pPrinter);
    pSheet->m_wKind = wKind;
    *pnPage = 0;
    return IDOK;
  }
  CPrinterInfo* pPrinter = NULL;
  WORD wKind = 2;
};

// A sheet that is a stamp after the set-up (stamp kind on a printer with
// media flag 0x1000) has the main window show the stamp zoom; one that
// stops being a stamp brings back the ViewZoom setting; other sheets leave
// the zoom alone.
TEST_F(DocTheme, PageSetupSendsTheStampZoomAndTheViewZoomAfterIt) {
  TestPrinterSpec spec;
  spec.name = "Stamp Maker";
  spec.dwFeatures = 0x1004;
  ScopedTestPrinter stampMaker(spec);
  CPrinterInfo* pStampMaker = stampMaker.Get();
  CAppSettings settings;
  settings.ViewZoom = 750;
  CAppSettings* pOldSettings = GetAppSettings();
  SetAppSettings(&settings);
  CZoomLog main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL));
  CWnd* pOldMain = AfxGetApp()->m_pMainWnd;
  AfxGetApp()->m_pMainWnd = &main;
  CKindSetup setup;
  CPageSetupRunner* pOld = SetPageSetupRunner(&setup);
  const int nStampZoom = (int)AfxGetApp()->GetProfileInt("Layout Settings", "ViewZoomNameStamp", 1);

  struct {
    BOOL bStampBefore, bStampAfter;
    std::vector<int> zooms;
  } cases[] = {{FALSE, TRUE, {nStampZoom}}, {TRUE, TRUE, {nStampZoom}}, {TRUE, FALSE, {750}}, {FALSE, FALSE, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bStampBefore << c.bStampAfter);
    // The sheet itself changes only through a view; here it is set by hand.
    m_pSheet->BindPrinter(pStampMaker);
    m_pSheet->m_wKind = c.bStampBefore ? 10 : 2;
    setup.pPrinter = pStampMaker;
    setup.wKind = c.bStampAfter ? 10 : 2;
    main.zooms.clear();
    m_pDoc->OnPageSetup(57605);
    EXPECT_EQ(c.zooms, main.zooms);
  }

  m_pSheet->BindPrinter(NULL);
  SetPageSetupRunner(pOld);
  AfxGetApp()->m_pMainWnd = pOldMain;
  main.DestroyWindow();
  SetAppSettings(pOldSettings);
}

TEST_F(DocTheme, PageGettersForThePageControls) {
  EXPECT_EQ(1, m_pDoc->GetPageCount());
  EXPECT_EQ(0, m_pDoc->GetCurrentPageIndex());
  CLayoutPageList* pList = m_pDoc->GetPageList();
  CLayoutPage* p2 = pList->AddPage(NULL);
  pList->SetCurrentPage(p2);
  EXPECT_EQ(0u, pList->RenameCurrentPage("Back"));
  EXPECT_EQ(2, m_pDoc->GetPageCount());
  EXPECT_EQ(1, m_pDoc->GetCurrentPageIndex());
  EXPECT_STREQ("Back", m_pDoc->GetCurrentPageName());
  EXPECT_TRUE(m_pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc)));
  CObject* pMade = RUNTIME_CLASS(CWeDoc)->CreateObject();
  ASSERT_TRUE(pMade != NULL);
  EXPECT_TRUE(pMade->IsKindOf(RUNTIME_CLASS(CWeDoc)));
  // Every editor label owns the merge engine that also holds add-in records,
  // linked back to it, before any database is opened.
  CDBMerge* pLink = ((CWeDoc*)pMade)->GetDatabaseLink();
  ASSERT_TRUE(pLink != NULL);
  EXPECT_TRUE(pLink->IsKindOf(RUNTIME_CLASS(CDBMergeEx)));
  EXPECT_TRUE(pLink->GetDBDoc() == NULL);
  EXPECT_TRUE(((CWeDoc*)pMade)->CreateDatabaseLink() == pLink);
  delete pMade;
}

}  // namespace
