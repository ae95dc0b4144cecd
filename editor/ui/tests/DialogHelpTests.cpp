// Help ids, help requests and tool tips of the dialog bases; the property
// sheet's flags and last page; the combo-box and focus routines.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/ui/AppSettings.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

// The expected id has the top bit set, the template in the upper word and the control in the lower
// one: template 300 and control 1005 give 0x812C03ED.
DWORD HelpId(UINT nTemplate, UINT nCtrl) { return 0x80000000u + nTemplate * 65536u + nCtrl; }

// For a child window the menu argument of CreateWindowExA carries the control id. The child
// belongs to pParent and is destroyed with it.
HWND AddChild(CWnd* pParent, int nID, LPCSTR lpszClass = "BUTTON", LPCSTR lpszText = "x") {
  return ::CreateWindowExA(0, lpszClass, lpszText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 40, 12,
                           pParent->GetSafeHwnd(), (HMENU)(INT_PTR)nID, NULL, NULL);
}

// Gives each test a fresh modeless notice dialog. The profile member is built before SetUp and
// outlives TearDown, so an application object exists as long as the dialog does.
class DialogHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resource library must be in place first, because Create loads the dialog template from
    // it.
    ASSERT_TRUE(UseEditorResources());
    m_pDlg = new CDialogHelp(IDD_NOTICE);
    ASSERT_TRUE(m_pDlg->Create(IDD_NOTICE, NULL));
  }
  // GoogleTest calls this even after a fatal failure in SetUp, when the dialog may not have been
  // made; hence the test for NULL.
  void TearDown() override {
    if (m_pDlg != NULL) {
      m_pDlg->DestroyWindow();
      delete m_pDlg;
    }
  }
  CDialogTestProfile m_profile;
  CDialogHelp* m_pDlg = NULL;
};

}  // namespace

// The table is a flat list of pairs, control id then help id, closed by a pair of zeros. Five
// controls therefore give twelve values, and their order is that of the child windows.
TEST_F(DialogHelp, InitialisationBuildsTableFromTemplateIdInChildOrder) {
  std::vector<DWORD> expected;
  for (UINT id : {(UINT)IDC_NOTICE_ICON, (UINT)IDC_NOTICE_TEXT, (UINT)IDC_NOTICE_NOMSG, (UINT)IDYES, (UINT)IDNO}) {
    expected.push_back(id);
    expected.push_back(HelpId(IDD_NOTICE, id));
  }
  expected.push_back(0);
  expected.push_back(0);
  std::vector<DWORD> got(m_pDlg->m_helpIds.GetData(), m_pDlg->m_helpIds.GetData() + m_pDlg->m_helpIds.GetSize());
  EXPECT_EQ(expected, got);
  EXPECT_EQ(0, m_pDlg->m_bToolTips);
}

TEST_F(DialogHelp, SkippedIdsOwnHelpIdsAndContextHelpStyle) {
  // Ids 0, OK, Cancel and 0xFFFF get no entry; 1005 in template 300 gets
  // the computed id; a control with its own help id keeps it.
  CDialog host;
  ASSERT_TRUE(host.Create(IDD_NOTICE, NULL));
  // Asks for the top child anew each round, because a destroyed window cannot be used to step to
  // its neighbour.
  for (HWND h = ::GetTopWindow(host.m_hWnd); h != NULL; h = ::GetTopWindow(host.m_hWnd)) ::DestroyWindow(h);
  for (int id : {0, IDOK, IDCANCEL, 0xFFFF, 1005}) AddChild(&host, id);
  HWND hOwn = AddChild(&host, 1006);
  ::SetWindowContextHelpId(hOwn, 777);

  CDWordArray table;
  BuildHelpIdTable(&host, 300, table);
  std::vector<DWORD> got(table.GetData(), table.GetData() + table.GetSize());
  EXPECT_EQ((std::vector<DWORD>{1005, 0x80000000u + 300u * 65536u + 1005u, 1006, 777, 0, 0}), got);

  // With the context-help style on the window, only controls that carry their own help id are
  // listed, so 1005 and its computed id drop out. The same array is passed again and must hold no
  // leftovers.
  host.ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  BuildHelpIdTable(&host, 300, table);
  got.assign(table.GetData(), table.GetData() + table.GetSize());
  EXPECT_EQ((std::vector<DWORD>{1006, 777, 0, 0}), got);

  // A window with no children holds only the end pair.
  for (HWND h = ::GetTopWindow(host.m_hWnd); h != NULL; h = ::GetTopWindow(host.m_hWnd)) ::DestroyWindow(h);
  BuildHelpIdTable(&host, 300, table);
  // Must stop here on a wrong size, as the next line reads the first element.
  ASSERT_EQ(2, (int)table.GetSize());
  EXPECT_EQ(0u, table[0]);
  host.DestroyWindow();
}

TEST_F(DialogHelp, HelpRequestsGoToQuickHelpFileOnlyForListedControls) {
  // While rec lives, the dialogs' WinHelp calls go to the recorder, so no help window opens.
  CWinHelpRecorder rec;
  struct Case {
    int nCtrl;
    int nContext;
    bool bCalled;
  } cases[] = {
      {IDC_NOTICE_NOMSG, HELPINFO_WINDOW, true},
      {IDOK, HELPINFO_WINDOW, true},  // OK and Cancel match at once
      {IDCANCEL, HELPINFO_WINDOW, true},
      {4321, HELPINFO_WINDOW, false},
      {IDC_NOTICE_NOMSG, HELPINFO_MENUITEM, false},
  };
  for (const Case& c : cases) {
    CWinHelpRecorder::Calls().clear();
    HELPINFO hi = {sizeof(hi)};
    hi.iContextType = c.nContext;
    hi.iCtrlId = c.nCtrl;
    // The item handle is the check box in every case, whatever the control id, so the window
    // passed on can be compared with one value.
    hi.hItemHandle = m_pDlg->GetDlgItem(IDC_NOTICE_NOMSG)->GetSafeHwnd();
    // The message is answered with a nonzero result even when no help is shown, so only the
    // recorder tells the cases apart.
    EXPECT_TRUE(m_pDlg->SendMessage(WM_HELP, 0, (LPARAM)&hi)) << c.nCtrl;
    ASSERT_EQ(c.bCalled ? 1u : 0u, CWinHelpRecorder::Calls().size()) << c.nCtrl;
    if (c.bCalled) {
      const WinHelpCall& call = CWinHelpRecorder::Calls()[0];
      EXPECT_EQ("C:\\Wexly\\QWXEDIT.HLP", call.file);
      EXPECT_EQ((UINT)HELP_WM_HELP, call.nCmd);
      EXPECT_EQ((HWND)hi.hItemHandle, call.hWnd);
      // Five controls and the end pair, two values each: (5 + 1) * 2 = 12.
      EXPECT_EQ(12u, call.table.size());
    }
  }

  // Right click on a control asks for its context menu help; on the dialog
  // itself nothing happens.
  CWinHelpRecorder::Calls().clear();
  HWND hCheck = m_pDlg->GetDlgItem(IDC_NOTICE_NOMSG)->GetSafeHwnd();
  m_pDlg->SendMessage(WM_CONTEXTMENU, (WPARAM)hCheck, MAKELPARAM(5, 5));
  m_pDlg->SendMessage(WM_CONTEXTMENU, (WPARAM)m_pDlg->GetSafeHwnd(), MAKELPARAM(5, 5));
  // Two messages were sent but one call is expected, the one for the check box.
  ASSERT_EQ(1u, CWinHelpRecorder::Calls().size());
  EXPECT_EQ((UINT)HELP_CONTEXTMENU, CWinHelpRecorder::Calls()[0].nCmd);
  EXPECT_EQ(hCheck, CWinHelpRecorder::Calls()[0].hWnd);
}

// The table is cut down to its end pair. OK, which otherwise matches without being listed, must
// then give no help either.
TEST_F(DialogHelp, EmptyTableGivesNoHelpEvenForOK) {
  CWinHelpRecorder rec;
  m_pDlg->m_helpIds.RemoveAll();
  m_pDlg->m_helpIds.Add(0);
  m_pDlg->m_helpIds.Add(0);
  HELPINFO hi = {sizeof(hi)};
  hi.iContextType = HELPINFO_WINDOW;
  hi.iCtrlId = IDOK;
  EXPECT_TRUE(m_pDlg->SendMessage(WM_HELP, 0, (LPARAM)&hi));
  EXPECT_TRUE(CWinHelpRecorder::Calls().empty());
}

TEST(DialogQuickHelp, QuickHelpFileGetsQBeforeFileName) {
  CDialogTestProfile profile;
  CWinApp* pApp = profile.App();
  // The field is pointed at string literals below. The saved pointer must be back before profile
  // is destroyed, because its destructor frees whatever the field holds.
  LPCTSTR pszSaved = pApp->m_pszHelpFilePath;
  struct {
    const char* help;
    const char* quick;
  } cases[] = {{"C:\\Prog\\Wexly\\WXEDIT.HLP", "C:\\Prog\\Wexly\\QWXEDIT.HLP"}, {"WXEDIT.HLP", "QWXEDIT.HLP"}};
  for (auto& c : cases) {
    pApp->m_pszHelpFilePath = c.help;
    EXPECT_STREQ(c.quick, (LPCTSTR)GetQuickHelpFilePath());
  }
  pApp->m_pszHelpFilePath = pszSaved;
}

TEST_F(DialogHelp, ToolTipTextFromControlStringBothWidths) {
  HWND hNew = AddChild(m_pDlg, ID_FILE_NEW);
  HWND hNone = AddChild(m_pDlg, 4321);
  // A plain static control plays the sender of the requests; no real tool-tip window is needed.
  HWND hTip = AddChild(m_pDlg, 4322, "STATIC");
  // The setting is global to the program, so it is put back at the end for later tests.
  BOOL bSaved = g_bShowDetailedToolTip;

  struct Case {
    BOOL bDetailed;
    HWND hCtrl;
    UINT uFlags;
    // The resource string has two parts parted by a line feed: the long text comes first and is
    // used when bDetailed is set, the short name second.
    const char* tip;  // NULL: not handled
  } cases[] = {
      {FALSE, hNew, TTF_IDISHWND, "New"},
      {TRUE, hNew, TTF_IDISHWND, "Create a new label"},
      {FALSE, hNone, TTF_IDISHWND, NULL},
      {FALSE, hNew, 0, NULL},  // tools not named by their window are not ours
  };
  for (const Case& c : cases) {
    g_bShowDetailedToolTip = c.bDetailed;
    NMTTDISPINFOA a = {};
    a.hdr.hwndFrom = hTip;  // the tool-tip control sends the request
    // With TTF_IDISHWND the id field holds the control's window handle, without it a plain id. The
    // last case passes the id of a control that does have a string, so the missing flag alone must
    // make it unhandled.
    a.hdr.idFrom = c.uFlags & TTF_IDISHWND ? (UINT_PTR)c.hCtrl : (UINT_PTR)ID_FILE_NEW;
    a.hdr.code = TTN_NEEDTEXTA;
    a.uFlags = c.uFlags;
    LRESULT r = m_pDlg->SendMessage(WM_NOTIFY, 0, (LPARAM)&a);
    NMTTDISPINFOW w = {};
    w.hdr = a.hdr;
    // The same request is repeated in its wide form, which has its own structure and code; both
    // must give the same text.
    w.hdr.code = TTN_NEEDTEXTW;
    w.uFlags = c.uFlags;
    m_pDlg->SendMessage(WM_NOTIFY, 0, (LPARAM)&w);
    if (c.tip == NULL) {
      EXPECT_EQ(0, r);
      EXPECT_STREQ("", a.szText);
      EXPECT_EQ(0, w.szText[0]);
    } else {
      EXPECT_STREQ(c.tip, a.szText);
      // Widening character by character is enough because the expected tips are plain ASCII.
      std::wstring wide(c.tip, c.tip + strlen(c.tip));
      EXPECT_EQ(wide, std::wstring(w.szText));
    }
  }
  g_bShowDetailedToolTip = bSaved;
}

namespace {

class CTestPage : public CPropertyPageHelp {
 public:
  explicit CTestPage(UINT nID) : CPropertyPageHelp(nID) {}
};

// Values copied while the sheet's window exists; after DoModal the window and its extended style
// are gone. The -1 shows that the hook never ran, as 0 is a real page index.
struct SheetScript {
  DWORD dwSheetFlags = 0;
  DWORD dwExStyle = 0;
  int nActivated = -1;
};

// Runs as the modal hook. It reads the flags first, then turns to the second page, which creates
// that page, and last presses Cancel so that DoModal returns.
void SwitchPageAndClose(CWnd* pWnd, void* pCtx) {
  SheetScript* s = (SheetScript*)pCtx;
  CWxPropertySheet* pSheet = (CWxPropertySheet*)pWnd;
  s->dwSheetFlags = pSheet->m_psh.dwFlags;
  s->dwExStyle = pSheet->GetExStyle();
  pSheet->SetActivePage(1);
  s->nActivated = pSheet->m_nLastActivePage;
  pSheet->PressButton(PSBTN_CANCEL);
}

}  // namespace

TEST(DialogPropertySheet, ModalRunDropsHelpAndApplyAndRemembersLastPage) {
  ASSERT_TRUE(UseEditorResources());
  CDialogTestProfile profile;
  CTestPage page1(IDD_NOTICE), page2(IDD_NOTICE_DB);
  // The help flags are set on purpose on both pages and on the sheet, so that finding them cleared
  // shows that running the sheet removed them.
  page1.m_psp.dwFlags |= PSP_HASHELP;
  page2.m_psp.dwFlags |= PSP_HASHELP;
  CWxPropertySheet sheet("Options");
  sheet.m_psh.dwFlags |= PSH_HASHELP;
  sheet.AddPage(&page1);
  sheet.AddPage(&page2);
  // The index counts from 0. It starts at the first page and must still be 1 after the sheet has
  // closed.
  EXPECT_EQ(0, sheet.m_nLastActivePage);

  SheetScript script;
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(SwitchPageAndClose, &script);
  sheet.DoModal();
  AfxSetModalDialogHook(pPrev, NULL);

  EXPECT_EQ(0u, page1.m_psp.dwFlags & PSP_HASHELP);
  EXPECT_EQ(0u, page2.m_psp.dwFlags & PSP_HASHELP);
  EXPECT_EQ(0u, script.dwSheetFlags & PSH_HASHELP);
  EXPECT_NE(0u, script.dwSheetFlags & PSH_NOAPPLYNOW);
  EXPECT_NE(0u, script.dwExStyle & WS_EX_CONTEXTHELP);
  EXPECT_EQ(1, script.nActivated);
  EXPECT_EQ(1, sheet.m_nLastActivePage);
  // The page built its own table from its template id.
  ASSERT_GE(page2.m_helpIds.GetSize(), 4);
  EXPECT_EQ(HelpId(IDD_NOTICE_DB, (UINT)page2.m_helpIds[0]), page2.m_helpIds[1]);
}

TEST_F(DialogHelp, CombosFilledFromStringsAndStringIds) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 10, 100), m_pDlg, 4000));

  // IDR_WXLABELTYPE starts with an empty field: every field counts.
  FillComboFromStrings(&combo, IDR_WXLABELTYPE, '\n');
  // Seven items come from six line feeds. The empty first field is item 0, which puts "Label" at
  // item 1, and each item's data is its own index, as checked on the last.
  ASSERT_EQ(7, combo.GetCount());
  CString s;
  combo.GetLBText(1, s);
  EXPECT_STREQ("Label", (LPCTSTR)s);
  EXPECT_EQ(6u, (UINT)combo.GetItemData(6));

  // Second part of each string; missing strings and strings without a line
  // feed are skipped; a 0 entry ends the list before the count.
  const UINT ids[] = {ID_FILE_NEW, 4321, IDS_REGISTRY_KEY, ID_FILE_OPEN, 0, ID_FILE_SAVE};
  FillComboFromStringIds(&combo, ids, 6);
  // The seven items of the first filling must be gone, so the routine empties the box before it
  // adds anything.
  ASSERT_EQ(2, combo.GetCount());
  combo.GetLBText(0, s);
  EXPECT_STREQ("New", (LPCTSTR)s);
  EXPECT_EQ((UINT)ID_FILE_NEW, (UINT)combo.GetItemData(0));
  EXPECT_EQ((UINT)ID_FILE_OPEN, (UINT)combo.GetItemData(1));

  FitComboDropWidth(&combo);
  HDC hDC = ::GetDC(combo.m_hWnd);
  SIZE szNew, szOpen;
  ::GetTextExtentPoint32A(hDC, "New", 3, &szNew);
  ::GetTextExtentPoint32A(hDC, "Open", 4, &szOpen);
  ::ReleaseDC(combo.m_hWnd, hDC);
  // The list is as wide as its longest text plus 4 pixels. The test measures with the font that
  // the device context holds by default, as it selects none.
  EXPECT_EQ(std::max(szNew.cx, szOpen.cx) + 4, (int)combo.SendMessage(CB_GETDROPPEDWIDTH));
}

TEST_F(DialogHelp, DisablingFocusedControlMovesFocus) {
  m_pDlg->ShowWindow(SW_SHOW);
  m_pDlg->SetForegroundWindow();
  HWND hYes = m_pDlg->GetDlgItem(IDYES)->GetSafeHwnd();
  HWND hNo = m_pDlg->GetDlgItem(IDNO)->GetSafeHwnd();
  HWND hCheck = m_pDlg->GetDlgItem(IDC_NOTICE_NOMSG)->GetSafeHwnd();

  // Next control enabled: focus goes there.
  ::SetFocus(hCheck);
  // The check box must really have the focus first, or the move away from it would prove nothing.
  ASSERT_EQ(hCheck, ::GetFocus());
  EnableDlgItemKeepFocus(m_pDlg, IDC_NOTICE_NOMSG, FALSE, IDNO);
  EXPECT_EQ(hNo, ::GetFocus());
  EXPECT_FALSE(::IsWindowEnabled(hCheck));

  // Next control disabled: the following control in tab order.
  ::EnableWindow(hCheck, TRUE);
  ::EnableWindow(hNo, FALSE);
  ::SetFocus(hCheck);
  // The wanted control, No, is disabled here. Tab order runs check box, Yes, No, so the search
  // from the check box ends at Yes.
  EnableDlgItemKeepFocus(m_pDlg, IDC_NOTICE_NOMSG, FALSE, IDNO);
  EXPECT_EQ(hYes, ::GetFocus());

  // Enabling never moves the focus.
  EnableDlgItemKeepFocus(m_pDlg, IDC_NOTICE_NOMSG, TRUE, IDNO);
  EXPECT_TRUE(::IsWindowEnabled(hCheck));
  EXPECT_EQ(hYes, ::GetFocus());
  // Handles the messages that showing the dialog and moving the focus left queued, before TearDown
  // destroys the window.
  PumpDialogMessages();
}
