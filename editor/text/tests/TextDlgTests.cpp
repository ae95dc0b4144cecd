// The text page and the frame options dialog run headless: the frame-kind
// list order, the automatic pitch texts, the pitch limits, turning through
// the position page and the standard options.
#include <gtest/gtest.h>

#include <functional>

#include "editor/objects/base/WxObjProperty.h"
#include "editor/text/TextDlg.h"
#include "editor/text/TextPanel.h"
#include "editor/text/tests/FontTestFixture.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// Drives the text page, the position page and the options dialog through their real modal loops
// with no user present. Each test packs its steps in a PageScript; a modal hook receives the
// dialog and the script's address, runs it on the window, then confirms with OK. Scripts capture
// the test's locals by reference, so what they saw is checked after DoModal returns, next to the
// members the dialog wrote back.
typedef std::function<void(HWND)> PageScript;

// pCtx must point to a PageScript that outlives the modal loop. The script gets the active page's
// window, not the sheet's.
void RunSheetScript(CWnd* pWnd, void* pCtx) {
  CPropertySheet* pSheet = (CPropertySheet*)pWnd;
  (*(PageScript*)pCtx)(pSheet->GetActivePage()->m_hWnd);
  pSheet->PressButton(PSBTN_OK);
  // If OK left the sheet open, Cancel ends it, so the caller sees a result other than IDOK instead
  // of waiting forever.
  if (pSheet->SendMessage(PSM_GETCURRENTPAGEHWND) != 0) pSheet->PressButton(PSBTN_CANCEL);
}

INT_PTR RunTextPage(CTextDlg& page, CPosDlg* pPos, PageScript script) {
  CWxPropertySheet sheet("Text");
  sheet.AddPage(&page);
  if (pPos != NULL) sheet.AddPage(pPos);
  page.m_pPosPage = pPos;
  // A WM_QUIT left in the thread's queue would end the modal loop early, so the queue is cleared
  // first.
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunSheetScript, &script);
  const INT_PTR n = sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);
  return n;
}

CString ItemText(HWND h, int nID) {
  char sz[64] = "";
  ::GetDlgItemTextA(h, nID, sz, sizeof(sz));
  return sz;
}

// Sends the notification straight to the parent, so the handler has run on return, even when the
// button is disabled.
void Click(HWND h, int nID) {
  ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)::GetDlgItem(h, nID));
}

class TextDlgTest : public FontTest {};

}  // namespace

TEST_F(TextDlgTest, KindsPitchesAndTurns) {
  CTextDlg page;
  page.m_nFrameKind = 3;
  page.m_nLinePitch = 40;
  page.m_nCharPitch = 10;
  page.m_nAngle = 0;
  CPosDlg pos;
  pos.m_nRotation = 0;
  CString strLine, strLineAuto;
  BOOL bTurnEnabled = FALSE;
  EXPECT_EQ(IDOK, RunTextPage(page, &pos, [&](HWND h) {
              bTurnEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TEXT_TURN_LEFT));
              ::SendDlgItemMessage(h, IDC_TEXT_FRAMEKIND, CB_SETCURSEL, 1, 0);
              ::SetDlgItemTextA(h, IDC_TEXT_LINEPITCH, "0");
              // Read right after "0" is set, so the automatic text must already have replaced it
              // while the edit control reported its change.
              strLine = ItemText(h, IDC_TEXT_LINEPITCH);
              ::SetDlgItemTextA(h, IDC_TEXT_CHARPITCH, "500");
              Click(h, IDC_TEXT_TURN_LEFT);
              Click(h, IDC_TEXT_TURN_LEFT);
            }));
  strLineAuto.LoadString(IDS_TEXT_LINEPITCH_AUTO);
  EXPECT_TRUE(bTurnEnabled);
  EXPECT_STREQ(strLineAuto, strLine);
  // List index 1 stands for kind 4, not kind 1.
  EXPECT_EQ(4, page.m_nFrameKind);
  EXPECT_EQ(0, page.m_nLinePitch);
  // The 500 entered above is limited to 300.
  EXPECT_EQ(300, page.m_nCharPitch);
  // Two left turns give rotation 2 and 180 degrees, so one step is 90 degrees. Right turns would
  // end at the same values, so direction is not checked here.
  EXPECT_EQ(2, pos.m_nRotation);
  EXPECT_EQ(180, page.m_nAngle);
  EXPECT_TRUE(page.m_bChanged);
}

TEST_F(TextDlgTest, WithoutPositionPageTheTurnsStay) {
  CTextDlg page;
  page.m_nAngle = 270;
  page.m_nCharPitch = -150;
  // Starts as TRUE so that the check below fails if the script never runs.
  BOOL bTurnEnabled = TRUE;
  CString strChar;
  EXPECT_EQ(IDOK, RunTextPage(page, NULL, [&](HWND h) {
              bTurnEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TEXT_TURN_LEFT)) ||
                             ::IsWindowEnabled(::GetDlgItem(h, IDC_TEXT_TURN_RIGHT));
              strChar = ItemText(h, IDC_TEXT_CHARPITCH);
            }));
  EXPECT_FALSE(bTurnEnabled);
  EXPECT_STREQ("-150", strChar);
  EXPECT_EQ(270, page.m_nAngle);
  EXPECT_EQ(-150, page.m_nCharPitch);  // beyond the spin's range, as typed
}

TEST_F(TextDlgTest, FrameKindListOrder) {
  const int kinds[5] = {0, 4, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kinds[i], ListIndexToFrameKind(i));
    EXPECT_EQ(i, FrameKindToListIndex(kinds[i]));
  }
}

namespace {
void RunOptionScript(CWnd* pWnd, void* pCtx) {
  (*(PageScript*)pCtx)(pWnd->m_hWnd);
  ::SendMessageA(pWnd->m_hWnd, WM_COMMAND, IDOK, 0);
}
}  // namespace

TEST_F(TextDlgTest, OptionsEnablingAndStandardOptions) {
  CTextPanel* pPanel = GetTextPanel();
  // These defaults hold a single 1, while three are expected at the end, so the final values must
  // come from the click.
  pPanel->m_DefOptions[4] = TEXT_DEFOPTION{0, 0, 0, 1};
  CTextOptionDlg dlg;
  dlg.m_nFrameKind = 4;
  memset(&dlg.m_Options, 0, sizeof(dlg.m_Options));
  BOOL bStandardFor4 = TRUE, bAvoidFor1 = FALSE, bAspectFor3 = FALSE;
  // CB_SETCURSEL does not notify the parent, so each selection is followed by a CBN_SELCHANGE sent
  // by hand; without it the dialog would not react to the new kind.
  PageScript script = [&](HWND h) {
    // Read before any selection change, so it shows the state set up from m_nFrameKind when the
    // dialog opened.
    bStandardFor4 = ::IsWindowEnabled(::GetDlgItem(h, IDC_TEXTOPT_STANDARD));
    ::SendDlgItemMessage(h, IDC_TEXT_FRAMEKIND, CB_SETCURSEL, FrameKindToListIndex(1), 0);
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_TEXT_FRAMEKIND, CBN_SELCHANGE),
                   (LPARAM)::GetDlgItem(h, IDC_TEXT_FRAMEKIND));
    bAvoidFor1 = ::IsWindowEnabled(::GetDlgItem(h, IDC_TEXTOPT_AVOIDIMAGES));
    ::SendDlgItemMessage(h, IDC_TEXT_FRAMEKIND, CB_SETCURSEL, FrameKindToListIndex(3), 0);
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_TEXT_FRAMEKIND, CBN_SELCHANGE),
                   (LPARAM)::GetDlgItem(h, IDC_TEXT_FRAMEKIND));
    bAspectFor3 = ::IsWindowEnabled(::GetDlgItem(h, IDC_TEXTOPT_ASPECT));
    ::SendDlgItemMessage(h, IDC_TEXT_FRAMEKIND, CB_SETCURSEL, FrameKindToListIndex(4), 0);
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_TEXT_FRAMEKIND, CBN_SELCHANGE),
                   (LPARAM)::GetDlgItem(h, IDC_TEXT_FRAMEKIND));
    Click(h, IDC_TEXTOPT_STANDARD);
  };
  DiscardQuitMessages();
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunOptionScript, &script);
  EXPECT_EQ(IDOK, dlg.DoModal());
  AfxSetModalDialogHook(pPrev, NULL);
  EXPECT_FALSE(bStandardFor4);
  EXPECT_TRUE(bAvoidFor1);
  EXPECT_TRUE(bAspectFor3);
  // Kind 4's standard options, also stored as its defaults.
  EXPECT_EQ(4, dlg.m_nFrameKind);
  EXPECT_EQ(1, dlg.m_Options.m_bTextShrink);
  EXPECT_EQ(1, dlg.m_Options.m_bAutoLF);
  EXPECT_EQ(1, dlg.m_Options.m_bFontAspect);
  EXPECT_EQ(0, dlg.m_Options.m_bAvoidImages);
  const TEXT_OPTIONS d = pPanel->GetDefOption(4);
  EXPECT_EQ(1, d.m_bTextShrink);
  EXPECT_EQ(1, d.m_bAutoLF);
  EXPECT_EQ(1, d.m_bFontAspect);
  EXPECT_EQ(0, d.m_bAvoidImages);
}
