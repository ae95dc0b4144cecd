// The colour button: palettes per set mask with the custom colours, the
// drop-down geometry, the mouse gestures and keys with synthesised messages,
// and the data exchange of a dialog run through the modal hook.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ui/AppSettings.h"
#include "editor/ui/ColorButton.h"
#include "editor/ui/tests/DialogTestSupport.h"

namespace {

const UINT kButtonId = 1001;

// A hidden parent holding the placeholder; it records the button's
// notifications.
class CColorTestParent : public CWnd {
 public:
  BOOL CreateWithPlaceholder(DWORD dwKind) {
    if (!CreateEx(0, AfxRegisterWndClass(0), "colour parent", WS_POPUP, CRect(100, 100, 500, 300), NULL, 0))
      return FALSE;
    return ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | dwKind, 20, 20, 80, 22, m_hWnd,
                             (HMENU)(INT_PTR)kButtonId, NULL, NULL) != NULL;
  }
  std::vector<int> m_codes;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kButtonId) {
      m_codes.push_back(HIWORD(wParam));
      return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
  }
};

// Makes the record of the settings the source of the custom colours.
class CScopedSettings {
 public:
  CScopedSettings() : m_pOld(GetAppSettings()) {
    for (COLORREF& cr : m_settings.CustomColors) cr = RGB(255, 255, 255);
    SetAppSettings(&m_settings);
  }
  ~CScopedSettings() { SetAppSettings(m_pOld); }
  CAppSettings m_settings;

 private:
  CAppSettings* m_pOld;
};

class ColorButton : public ::testing::Test {
 protected:
  void Make(DWORD dwKind = 0, DWORD dwMask = COLOR_SETS_DEFAULT) {
    ASSERT_TRUE(m_parent.CreateWithPlaceholder(dwKind));
    ASSERT_TRUE(m_button.CreateFromDlgItem(&m_parent, kButtonId, dwMask));
  }
  void TearDown() override {
    m_button.DestroyWindow();
    m_parent.DestroyWindow();
  }
  // A button client point over the centre of a palette cell.
  CPoint CellPoint(int nIndex) {
    CColorPalette* pPalette = m_button.m_popup.GetPalette();
    CPoint pt(16 * (nIndex % 8) + 8, 16 * (nIndex / 8) + 8);
    pPalette->ClientToScreen(&pt);
    m_button.ScreenToClient(&pt);
    return pt;
  }
  CPoint ArrowPoint() { return m_button.GetArrowRect().CenterPoint(); }
  LRESULT Mouse(UINT nMsg, CPoint pt) {
    return m_button.SendMessage(nMsg, nMsg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  }
  // The notifications posted so far.
  std::vector<int> Codes() {
    PumpDialogMessages();
    return m_parent.m_codes;
  }
  CScopedSettings m_settings;
  CColorTestParent m_parent;
  CColorButton m_button;
};

}  // namespace

TEST_F(ColorButton, SetMasksChooseTheBuiltInColours) {
  struct Case {
    DWORD dwMask;
    int nBase;
    COLORREF crFirst, crNinth;
  } cases[] = {
      {COLOR_SETS_DEFAULT, 32, RGB(0, 0, 0), RGB(255, 0, 0)},
      {0x00000604, 15, RGB(128, 0, 128), RGB(153, 0, 0)},  // (153,102,51) is in both
      {0x00070001, 8, RGB(0, 0, 0), (COLORREF)-1},         // bytes 0 and 7 add nothing
      {0x00000105, 16, RGB(255, 204, 204), RGB(0, 0, 0)},  // set 5, then set 1
      {0, 0, RGB(255, 255, 255), (COLORREF)-1},            // only the custom colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dwMask);
    TearDown();
    Make(0, c.dwMask);
    EXPECT_EQ(c.nBase, m_button.m_popup.GetBaseCount());
    EXPECT_EQ(c.crFirst, m_button.GetColorAt(0));
    EXPECT_EQ(c.crNinth, m_button.GetColorAt(8));
    // The custom colours (all white here) follow; white is in set 1.
    bool bWhiteBuiltIn = c.dwMask == COLOR_SETS_DEFAULT || c.dwMask == 0x00070001 || c.dwMask == 0x00000105;
    EXPECT_EQ(c.nBase + (bWhiteBuiltIn ? 0 : 1), m_button.GetCount());
    EXPECT_EQ((COLORREF)-1, m_button.GetColorAt(-1));
    EXPECT_EQ((COLORREF)-1, m_button.GetColorAt(m_button.GetCount()));
  }
}

TEST_F(ColorButton, CustomAndLoadedColoursFollowTheSetsUntilTheNextDropDown) {
  m_settings.m_settings.CustomColors[0] = RGB(1, 2, 3);
  m_settings.m_settings.CustomColors[1] = RGB(0, 0, 0);  // listed once
  Make();
  ASSERT_EQ(33, m_button.GetCount());
  EXPECT_EQ(RGB(1, 2, 3), m_button.GetColorAt(32));
  // A colour that is not offered is appended; the selection stays.
  m_button.SetCurSel(5);
  EXPECT_EQ(33, m_button.AddColor(RGB(9, 9, 9)));
  EXPECT_EQ(5, m_button.AddColor(m_button.GetColorAt(5)));
  EXPECT_EQ(5, m_button.GetCurSel());
  m_button.SetCurSel(33);
  // A new custom colour comes before the current colour at the next
  // drop-down; the dropped custom colour goes.
  m_settings.m_settings.CustomColors[0] = RGB(4, 5, 6);
  m_button.m_popup.DropDown(&m_button);
  ASSERT_EQ(34, m_button.GetCount());
  EXPECT_EQ(RGB(4, 5, 6), m_button.GetColorAt(32));
  EXPECT_EQ(RGB(9, 9, 9), m_button.GetColorAt(33));
  EXPECT_EQ(33, m_button.GetCurSel());
  m_button.m_popup.Hide();
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ColorButton, DropDownGeometryAndTheOtherColoursRow) {
  const int F = ::GetSystemMetrics(SM_CXFRAME), G = ::GetSystemMetrics(SM_CYFRAME);
  for (DWORD dwKind : {0ul, (DWORD)COLORBTN_NO_OTHER}) {
    SCOPED_TRACE(dwKind);
    TearDown();
    Make(dwKind);
    CColorPopup& popup = m_button.m_popup;
    popup.DropDown(&m_button);
    ASSERT_TRUE(popup.IsShown());
    EXPECT_TRUE(popup.IsWindowVisible());
    const int S = dwKind == COLORBTN_NO_OTHER ? 0 : G + 20;
    CRect rcPopup, rcButton, rcPalette;
    popup.GetWindowRect(&rcPopup);
    m_button.GetClientRect(&rcButton);
    m_button.ClientToScreen(&rcButton);
    EXPECT_EQ(CRect(rcButton.left, rcButton.bottom, rcButton.left + 2 * F + 128, rcButton.bottom + S + 64 + 2 * G),
              rcPopup);
    popup.GetPalette()->GetWindowRect(&rcPalette);
    EXPECT_EQ(CRect(rcPopup.left + F, rcPopup.top + G, rcPopup.right - F, rcPopup.bottom - S - G), rcPalette);
    EXPECT_EQ(dwKind != COLORBTN_NO_OTHER, popup.GetOtherButton()->IsWindowVisible() != FALSE);
    // No scroll bar: all rows show.
    EXPECT_EQ(0, popup.GetPalette()->GetStyle() & WS_VSCROLL);
    popup.Hide();
    EXPECT_FALSE(popup.IsWindowVisible());
  }
}

TEST_F(ColorButton, DraggingFromTheArrowIntoThePalettePicksTheColour) {
  Make();
  m_button.SetCurSel(2);
  Mouse(WM_LBUTTONDOWN, ArrowPoint());
  ASSERT_TRUE(m_button.m_popup.IsShown());
  EXPECT_TRUE(m_button.m_bArrowDown);
  EXPECT_EQ(m_button.m_hWnd, ::GetCapture());
  Mouse(WM_MOUSEMOVE, CellPoint(12));
  EXPECT_EQ(12, m_button.GetCurSel());  // hot tracking
  EXPECT_FALSE(m_button.m_bArrowDown);
  Mouse(WM_MOUSEMOVE, CellPoint(10));
  EXPECT_EQ(10, m_button.GetCurSel());
  Mouse(WM_LBUTTONUP, CellPoint(10));
  EXPECT_FALSE(m_button.m_popup.IsShown());
  EXPECT_EQ(10, m_button.GetCurSel());
  EXPECT_EQ((HWND)NULL, ::GetCapture());
  EXPECT_EQ(std::vector<int>{1}, Codes());
}

TEST_F(ColorButton, ReleasingOutsideRestoresTheColourAndPostsNothing) {
  Make();
  m_button.SetCurSel(2);
  Mouse(WM_LBUTTONDOWN, ArrowPoint());
  Mouse(WM_MOUSEMOVE, CellPoint(20));
  EXPECT_EQ(20, m_button.GetCurSel());
  CPoint ptAway(-200, -200);
  Mouse(WM_MOUSEMOVE, ptAway);
  Mouse(WM_LBUTTONUP, ptAway);
  EXPECT_EQ(2, m_button.GetCurSel());
  // The pop-up stays open and tracks until the next click, which cancels
  // outside it.
  ASSERT_TRUE(m_button.m_popup.IsShown());
  EXPECT_EQ(m_button.m_popup.m_hWnd, ::GetCapture());
  m_button.m_popup.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  m_button.m_popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5));
  EXPECT_FALSE(m_button.m_popup.IsShown());
  EXPECT_EQ(2, m_button.GetCurSel());
  EXPECT_EQ((HWND)NULL, ::GetCapture());
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ColorButton, AClickOnTheArrowLeavesThePopupToPickWithTheNextClick) {
  Make();
  m_button.SetCurSel(0);
  Mouse(WM_LBUTTONDOWN, ArrowPoint());
  Mouse(WM_LBUTTONUP, ArrowPoint());
  ASSERT_TRUE(m_button.m_popup.IsShown());
  CColorPopup& popup = m_button.m_popup;
  EXPECT_EQ(popup.m_hWnd, ::GetCapture());
  CPoint pt = CellPoint(7);
  m_button.ClientToScreen(&pt);
  popup.ScreenToClient(&pt);
  popup.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  popup.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(7, m_button.GetCurSel());
  EXPECT_EQ(std::vector<int>{1}, Codes());
}

TEST_F(ColorButton, TheSplitKindsColourPartIsAPushButton) {
  Make(COLORBTN_SPLIT_PUSH);
  EXPECT_EQ(0, m_button.GetExStyle() & WS_EX_CLIENTEDGE);
  m_button.SetCurSel(4);
  CPoint ptColour = m_button.GetColorRect().CenterPoint();
  Mouse(WM_LBUTTONDOWN, ptColour);
  EXPECT_FALSE(m_button.m_popup.IsShown());
  EXPECT_TRUE(m_button.m_bColorDown);
  // Dragged off and released: nothing; released on it: applied again.
  Mouse(WM_MOUSEMOVE, CPoint(-50, -50));
  EXPECT_FALSE(m_button.m_bColorDown);
  Mouse(WM_LBUTTONUP, CPoint(-50, -50));
  EXPECT_TRUE(Codes().empty());
  Mouse(WM_LBUTTONDOWN, ptColour);
  Mouse(WM_LBUTTONUP, ptColour);
  EXPECT_EQ(std::vector<int>{1}, Codes());
  EXPECT_EQ(4, m_button.GetCurSel());
  EXPECT_EQ((HWND)NULL, ::GetCapture());
}

TEST_F(ColorButton, KeysStepThroughThePaletteAndNotifyOnChange) {
  Make();
  struct Case {
    int nFrom;
    UINT nKey;
    int nTo;
  } cases[] = {
      {5, VK_LEFT, 4}, {5, VK_UP, 4},   {5, VK_PRIOR, 4}, {5, VK_RIGHT, 6}, {5, VK_DOWN, 6},
      {5, VK_NEXT, 6}, {5, VK_HOME, 0}, {5, VK_END, 31},  {0, VK_UP, 0},    {31, VK_DOWN, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nFrom << " key " << c.nKey);
    m_button.SetCurSel(c.nFrom);
    m_parent.m_codes.clear();
    m_button.SendMessage(WM_KEYDOWN, c.nKey, 0);
    EXPECT_EQ(c.nTo, m_button.GetCurSel());
    EXPECT_EQ(c.nTo != c.nFrom ? 1u : 0u, Codes().size());
  }
  EXPECT_NE(0u, m_button.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS);
  // An empty palette: End changes nothing.
  CColorPalette* pPalette = m_button.m_popup.GetPalette();
  pPalette->RemoveColors(0, pPalette->GetCount());
  m_parent.m_codes.clear();
  m_button.SendMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(-1, m_button.GetCurSel());
  EXPECT_TRUE(Codes().empty());
}

namespace {

class CColorExchangeDlg : public CDialog {
 public:
  CColorExchangeDlg() : CDialog(31002) {}
  COLORREF m_cr = RGB(0, 0, 0);
  CColorButton m_button;
  int m_nSelAtStart = -2, m_nCountAtStart = 0;
  COLORREF m_crAtStart = 0;
  UINT m_nKind = 0;

 protected:
  BOOL OnInitDialog() override {
    if (!m_button.CreateFromDlgItem(this, kButtonId)) return FALSE;
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_ColorButton(pDX, kButtonId, m_cr); }
};

// Records what the dialog shows, moves the selection one colour back and
// presses OK.
void PickPrevious(CWnd* pWnd, void*) {
  CColorExchangeDlg* pDlg = (CColorExchangeDlg*)pWnd;
  pDlg->m_nSelAtStart = pDlg->m_button.GetCurSel();
  pDlg->m_nCountAtStart = pDlg->m_button.GetCount();
  pDlg->m_crAtStart = pDlg->m_button.GetColorAt(pDlg->m_nSelAtStart);
  pDlg->m_nKind = pDlg->m_button.GetButtonKind();
  pDlg->m_button.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pWnd->GetDlgItem(IDOK)->GetSafeHwnd());
}

}  // namespace

TEST(ColorButtonExchange, ADialogExchangesColoursBothWays) {
  CDialogTestProfile profile;
  CScopedSettings settings;
  struct Case {
    COLORREF crIn;
    int nSel, nCount;
    COLORREF crOut;
  } cases[] = {
      {RGB(255, 0, 0), 8, 32, RGB(255, 255, 255)},  // offered: selected where it is
      {RGB(10, 20, 30), 32, 33, RGB(153, 0, 153)},  // not offered: appended and selected
      {RGB(0, 0, 0), 0, 32, RGB(0, 0, 0)},          // the first colour: Left keeps it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crIn);
    CColorExchangeDlg dlg;
    dlg.m_cr = c.crIn;
    DiscardQuitMessages();
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(PickPrevious, NULL);
    INT_PTR nResult = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    ASSERT_EQ(IDOK, nResult);
    EXPECT_EQ(c.nSel, dlg.m_nSelAtStart);
    EXPECT_EQ(c.nCount, dlg.m_nCountAtStart);
    EXPECT_EQ(c.crIn, dlg.m_crAtStart);
    // The placeholder's style kind 1 came over: no other-colours row.
    EXPECT_EQ(COLORBTN_NO_OTHER, dlg.m_nKind);
    EXPECT_EQ(c.crOut, dlg.m_cr);
  }
}

namespace {

// Answers the system colour dialog as soon as it is made.
int g_nColorDialogs = 0;
WPARAM g_nColorAnswer = IDOK;
LRESULT CALLBACK AnswerColorDialog(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_CREATEWND) {
    LPCBT_CREATEWNDA pCreate = (LPCBT_CREATEWNDA)lParam;
    if (pCreate->lpcs->lpszClass == MAKEINTATOM(32770) && (pCreate->lpcs->style & WS_CHILD) == 0) {
      g_nColorDialogs++;
      ::PostMessageA((HWND)wParam, WM_COMMAND, g_nColorAnswer, 0);
    }
  }
  return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

}  // namespace

TEST_F(ColorButton, TheOtherColoursButtonRunsTheColourDialog) {
  Make();
  for (WPARAM nAnswer : {(WPARAM)IDCANCEL, (WPARAM)IDOK}) {
    SCOPED_TRACE(nAnswer);
    m_parent.m_codes.clear();
    m_button.SetCurSel(3);
    m_button.m_popup.DropDown(&m_button);
    // Pressing the other-colours row takes the capture from the pop-up.
    CColorPopupButton* pOther = m_button.m_popup.GetOtherButton();
    m_button.m_popup.SetCapture();
    // The dialog opens on the colour shown when the pop-up dropped down.
    m_button.SetCurSel(9);
    g_nColorDialogs = 0;
    g_nColorAnswer = nAnswer;
    HHOOK hHook = ::SetWindowsHookExA(WH_CBT, AnswerColorDialog, NULL, ::GetCurrentThreadId());
    ASSERT_NE((HHOOK)NULL, hHook);
    CPoint pt(5, 5);
    pOther->ClientToScreen(&pt);
    m_button.m_popup.ScreenToClient(&pt);
    m_button.m_popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(3, m_button.GetCurSel());
    EXPECT_EQ(pOther->m_hWnd, ::GetCapture());
    pOther->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::UnhookWindowsHookEx(hHook);
    EXPECT_EQ(1, g_nColorDialogs);
    EXPECT_FALSE(m_button.m_popup.IsShown());
    EXPECT_NE(m_button.m_popup.m_hWnd, ::GetCapture());
    // OK: the dialog's colour (the one it opened on) is selected again.
    EXPECT_EQ(3, m_button.GetCurSel());
    EXPECT_EQ(nAnswer == IDOK ? std::vector<int>{1} : std::vector<int>{}, Codes());
  }
}
