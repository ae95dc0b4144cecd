// The object property sheet's common pages open from the resource library's
// templates with the controls the pages work with, in the window order that
// the position page's groups and the rotation radio group rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/objects/base/WxObjProperty.h"
#include "editor/ui/tests/EdProfileFixture.h"

namespace {

struct ControlSpec {
  int nId;
  const char* pszClass;
};

struct PageSpec {
  CPropertyPage* pPage;
  std::vector<ControlSpec> controls;
};

struct SheetCheck {
  std::vector<PageSpec> pages;
  std::vector<HWND> pageWindows;
  std::vector<std::string> failures;
};

std::string ClassOf(HWND h) {
  char sz[64] = "";
  ::GetClassNameA(h, sz, sizeof(sz));
  return sz;
}

void Fail(SheetCheck* s, int nPage, int nId, const std::string& what) {
  s->failures.push_back("page " + std::to_string(nPage) + " control " + std::to_string(nId) + ": " + what);
}

// Activates every page in turn and checks its controls while the sheet is up.
void CheckPages(CWnd* pWnd, void* pContext) {
  SheetCheck* s = (SheetCheck*)pContext;
  if (!pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  for (int i = 0; i < (int)s->pages.size(); i++) {
    pSheet->SetActivePage(i);
    HWND hPage = s->pages[i].pPage->GetSafeHwnd();
    s->pageWindows.push_back(hPage);
    if (hPage == NULL) {
      Fail(s, i, 0, "the page was not created");
      continue;
    }
    for (const ControlSpec& c : s->pages[i].controls) {
      HWND h = ::GetDlgItem(hPage, c.nId);
      if (h == NULL)
        Fail(s, i, c.nId, "missing");
      else if (c.pszClass != nullptr && _stricmp(ClassOf(h).c_str(), c.pszClass) != 0)
        Fail(s, i, c.nId, "is a " + ClassOf(h) + ", not a " + c.pszClass);
    }
  }
  pSheet->PressButton(PSBTN_CANCEL);
}

// The ids of the controls from one control up to (not including) another, in
// window order; statics without an id are left out.
std::vector<int> IdsInWindowOrder(HWND hPage, int nFrom, int nTo) {
  std::vector<int> ids;
  HWND h = ::GetDlgItem(hPage, nFrom);
  for (; h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    int nId = ::GetDlgCtrlID(h);
    if (nId == nTo) break;
    if (nId != 0xFFFF && nId != -1) ids.push_back(nId);
  }
  return ids;
}

LONG StyleOf(HWND hPage, int nId) { return ::GetWindowLongA(::GetDlgItem(hPage, nId), GWL_STYLE); }

class ObjPropertyPages : public EdProfileTest {};

TEST_F(ObjPropertyPages, TemplatesHoldTheControlsOfEachPage) {
  const char* kButton = "Button";
  const char* kCombo = "ComboBox";
  const char* kEdit = "Edit";
  const char* kStatic = "Static";
  const char* kSpin = "msctls_updown32";
  CWxObjProperty sheet((LPCTSTR) "Object");
  SheetCheck check;
  check.pages = {
      {&sheet.m_drawPage,
       {{2060, kButton},
        {2061, kCombo},
        {2062, kStatic},
        {2063, kCombo},
        {2064, kStatic},
        {2065, kButton},
        {2066, kButton},
        {2067, kButton},
        {2070, kButton},
        {2071, kCombo},
        {2072, kStatic},
        {2073, kCombo},
        {2074, kStatic},
        {2080, kButton},
        {2081, kCombo},
        {2082, kStatic},
        {2083, kCombo},
        {2084, kStatic}}},
      // The colour buttons take the places of the placeholders 2040, 2042
      // and 2044.
      {&sheet.m_colorPage,
       {{2040, nullptr},
        {2041, kStatic},
        {2042, nullptr},
        {2043, kStatic},
        {2044, nullptr},
        {2045, kStatic},
        {2046, kButton}}},
      {&sheet.m_posPage,
       {{2170, kButton},
        {2171, kButton},
        {2172, kButton},
        {2173, kButton},
        {2174, kButton},
        {2175, kButton},
        {2176, kEdit},
        {2177, kSpin},
        {2178, kEdit},
        {2179, kSpin},
        {2181, kButton},
        {2182, kEdit},
        {2183, kSpin},
        {2184, kEdit},
        {2185, kSpin},
        {2186, kButton},
        {2187, kCombo},
        {2188, kCombo}}},
      {&sheet.m_exPage,
       {{2220, kEdit},
        {2222, kCombo},
        {2223, kStatic},
        {2224, kButton},
        {2225, kButton},
        {2226, kButton},
        {2228, kStatic},
        {2229, kStatic},
        {2230, kCombo},
        {2231, kCombo},
        {2232, kButton},
        {2233, kButton}}},
  };
  for (PageSpec& p : check.pages) sheet.AddPage(p.pPage);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(CheckPages, &check);
  INT_PTR nResult = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_EQ(IDCANCEL, nResult);
  for (const std::string& f : check.failures) ADD_FAILURE() << f;
  ASSERT_EQ(4u, check.pageWindows.size());
}

// Read while the sheet is up: the pages' windows go with it.
struct OrderCheck {
  CPropertyPage* pDraw;
  CPropertyPage* pPos;
  std::vector<int> size, anchor, rotation;
  LONG lRotateFirst = 0, lAfterRotate = 0;
  std::vector<LONG> listStyles;
};

void CheckOrder(CWnd* pWnd, void* pContext) {
  OrderCheck* s = (OrderCheck*)pContext;
  if (!pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return;
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  pSheet->SetActivePage(0);
  HWND hDraw = s->pDraw->GetSafeHwnd();
  if (hDraw != NULL)
    for (int nId : {2061, 2063, 2071, 2073, 2081, 2083}) s->listStyles.push_back(StyleOf(hDraw, nId));
  pSheet->SetActivePage(1);
  HWND hPos = s->pPos->GetSafeHwnd();
  if (hPos != NULL) {
    s->size = IdsInWindowOrder(hPos, 2181, 2175);
    s->rotation = IdsInWindowOrder(hPos, 2175, 2186);
    s->anchor = IdsInWindowOrder(hPos, 2186, 0);
    s->lRotateFirst = StyleOf(hPos, 2171);
    s->lAfterRotate = StyleOf(hPos, 2186);
  }
  pSheet->PressButton(PSBTN_CANCEL);
}

TEST_F(ObjPropertyPages, PositionGroupsFollowWindowOrderAndListsAreOwnerDrawn) {
  CWxObjProperty sheet((LPCTSTR) "Object");
  OrderCheck check;
  check.pDraw = &sheet.m_drawPage;
  check.pPos = &sheet.m_posPage;
  sheet.AddPage(&sheet.m_drawPage);
  sheet.AddPage(&sheet.m_posPage);
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(CheckOrder, &check);
  sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);

  // The size group (enabled by the size-editing flag) holds the size edits,
  // their spins and the keep-proportions check, and no position control.
  EXPECT_EQ((std::vector<int>{2181, 2184, 2185, 2176, 2177, 2170}), check.size);
  // The rotation radio buttons stand for 0, 90, 180 and 270 degrees in this
  // order, as one group.
  EXPECT_EQ((std::vector<int>{2175, 2171, 2174, 2172, 2173}), check.rotation);
  EXPECT_NE(0, check.lRotateFirst & WS_GROUP);
  EXPECT_NE(0, check.lAfterRotate & WS_GROUP);
  // The anchor group runs to the end of the page.
  EXPECT_EQ((std::vector<int>{2186, 2187, 2188}), check.anchor);
  // The six lists of the line and fill page draw their own items and hold
  // values, not strings.
  ASSERT_EQ(6u, check.listStyles.size());
  for (LONG l : check.listStyles) {
    EXPECT_EQ(CBS_OWNERDRAWFIXED, l & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE));
    EXPECT_EQ(0, l & CBS_HASSTRINGS);
    EXPECT_EQ(CBS_DROPDOWNLIST, l & 3);
  }
}

}  // namespace

// Whether the colour page is left out follows the current label's sheet;
// without one it is left out. A main window that is no frame window (a
// plain window, as in a program that has not made its frame yet) has no
// active document and must not be treated as a frame.
TEST(ObjPropertySheet, NoFrameMainWindowMeansNoCurrentLabel) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) static CWinApp s_app("ObjPropertySheetTest");
  pApp = AfxGetApp();
  ASSERT_NE(nullptr, pApp);
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
  CWnd* pOldMain = pApp->m_pMainWnd;
  pApp->m_pMainWnd = &wnd;
  CWxObjProperty sheet((UINT)0);
  EXPECT_TRUE(sheet.SkipsColorPage());
  pApp->m_pMainWnd = pOldMain;
  wnd.DestroyWindow();
}
