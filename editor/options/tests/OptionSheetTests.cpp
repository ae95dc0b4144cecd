// The option sheet driven without a person through the framework's modal
// hook: which page opens, what OK writes back and what Cancel and pages
// never shown leave alone, and the rules of the pages and their dialogs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/database/DBMerge.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/options/FormatOrderDlg.h"
#include "editor/options/OptionDatabase.h"
#include "editor/options/OptionEdit.h"
#include "editor/options/OptionGeneral.h"
#include "editor/options/OptionPath.h"
#include "editor/options/OptionPrint.h"
#include "editor/printing/PrinterInfo.h"
#include "editor/ui/LengthUnit.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/WeDocViewLink.h"
#include "platform/wxres42/resource.h"

namespace {

// Runs the option sheet and its dialogs for real, with a callback doing what the user would do.
// WithScript installs the modal hook, starts the modal call and hands the opened window to the
// script, which ends by closing it through a button or a posted command. The fixture puts its own
// settings record, label and message-box hook in place and puts back the process-wide values the
// pages write, since these outlive a test. The tests then compare the settings record, the profile
// and those statics with what was done on the pages.
typedef std::function<void(CWnd*)> Script;

// The context is the address of a Script, which must stay alive until the modal call returns;
// WithScript keeps it on its stack for that long.
void RunScript(CWnd* pWnd, void* pCtx) { (*(Script*)pCtx)(pWnd); }

// Runs fn with the modal hook running script on the first modal window;
// answers whether the script ran.
bool WithScript(const Script& script, const std::function<void()>& fn) {
  bool bRan = false;
  // Notes the call before running the script, so that a script which stops early at a failed
  // assertion still counts as run.
  Script wrapped = [&](CWnd* p) {
    bRan = true;
    script(p);
  };
  AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &wrapped);
  fn();
  AfxSetModalDialogHook(pPrev, NULL);
  return bRan;
}

CPropertySheet* Sheet(CWnd* p) { return (CPropertySheet*)p; }

// A property page gets its window when it is first shown, so a script must activate a page before
// asking for its controls.
HWND Item(CPropertySheet* p, int nPage, int nId) { return ::GetDlgItem(p->GetPage(nPage)->GetSafeHwnd(), nId); }

bool Checked(HWND h) { return ::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// BM_CLICK toggles the box and also notifies the page; setting the check state directly would skip
// the page's handler.
void Click(HWND h) { ::SendMessageA(h, BM_CLICK, 0, 0); }

std::string Text(HWND h) {
  char sz[256] = "";
  ::GetWindowTextA(h, sz, sizeof(sz));
  return sz;
}

// Types into an edit box and leaves it.
void TypeAndLeave(CWnd* pPage, int nId, const char* pszText) {
  HWND hEdit = ::GetDlgItem(pPage->GetSafeHwnd(), nId);
  ::SetWindowTextA(hEdit, pszText);
  // Setting the text moves no focus, so the notification that makes a page check its entry is sent
  // by hand.
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nId, EN_KILLFOCUS), (LPARAM)hEdit);
}

void SelectRow(CWnd* pPage, int nId, int nRow) {
  HWND hCombo = ::GetDlgItem(pPage->GetSafeHwnd(), nId);
  ::SendMessageA(hCombo, CB_SETCURSEL, nRow, 0);
  // CB_SETCURSEL does not notify the parent, so the page would not learn of the new row without
  // this message.
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), (LPARAM)hCombo);
}

int g_nMessageBoxes = 0;
// Answers every message box with OK at once, so that a refused entry cannot leave the run waiting
// for a person.
int CountMessageBox(LPCTSTR, UINT, UINT, void*) {
  g_nMessageBoxes++;
  return IDOK;
}

class OptionSheet : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // A quit message left in the queue by an earlier test would end the next modal loop at once.
    DiscardQuitMessages();
    m_pOldSettings = GetAppSettings();
    // The global now points into this fixture object, so TearDown has to put the old pointer back
    // before the object is destroyed.
    SetAppSettings(&m_settings);
    m_pOldBox = AfxSetMessageBoxHook(CountMessageBox, NULL, &m_pOldBoxCtx);
    g_nMessageBoxes = 0;
    InstallWeDocViewServices();
    m_pDoc = new CWeDoc;
    ASSERT_TRUE(m_pDoc->OnNewDocument());
    // OK on the pages can change these statics. TearDown restores them, or the next test would
    // start from this one's values.
    m_oldPaper = CLayoutSheet::s_crPaper;
    m_oldInk = CLayoutSheet::s_crInk;
    m_dwOldDirect = CLayoutSheet::s_dwDirectPrint;
    m_nOldXBand = CLayoutSheet::s_nXBand;
    m_nOldYBand = CLayoutSheet::s_nYBand;
    m_nOldUnit = g_nLengthUnit;
  }
  void TearDown() override {
    // The label goes first, while the test's settings and message-box hook are still installed.
    delete m_pDoc;
    CLayoutSheet::s_crPaper = m_oldPaper;
    CLayoutSheet::s_crInk = m_oldInk;
    CLayoutSheet::s_dwDirectPrint = m_dwOldDirect;
    CLayoutSheet::s_nXBand = m_nOldXBand;
    CLayoutSheet::s_nYBand = m_nOldYBand;
    g_nLengthUnit = m_nOldUnit;
    AfxSetMessageBoxHook(m_pOldBox, m_pOldBoxCtx);
    SetAppSettings(m_pOldSettings);
    EdProfileTest::TearDown();
  }
  // Runs the sheet on the test label; answers the page shown last.
  int Run(int nStartPage, const Script& script) {
    int nShown = -1;
    // Fails when the sheet never opened; the expectations inside the script would otherwise be
    // skipped unnoticed.
    EXPECT_TRUE(WithScript(script, [&] { nShown = RunOptionSheet(NULL, m_pDoc, nStartPage); }));
    return nShown;
  }
  bool HasValue(const char* pszSection, const char* pszValue) {
    // "<missing>" stands for an absent value, so a value stored as an empty string counts as
    // present.
    return GetString(HKEY_CURRENT_USER, UserKey(pszSection), pszValue) != "<missing>";
  }
  CLayoutSheet* SheetOfDoc() { return m_pDoc->GetCurrentSheet(); }

  CAppSettings m_settings;
  CAppSettings* m_pOldSettings = NULL;
  CWeDoc* m_pDoc = NULL;
  AFX_MSGBOX_HOOK m_pOldBox = NULL;
  void* m_pOldBoxCtx = NULL;
  COLORREF m_oldPaper = 0, m_oldInk = 0;
  DWORD m_dwOldDirect = 0;
  int m_nOldXBand = 0, m_nOldYBand = 0, m_nOldUnit = 0;
};

TEST_F(OptionSheet, DocumentCommandsOpenTheViewPageOrTheLastOne) {
  struct Step {
    UINT nCommand;
    int nOpensAt;
    int nClosesOn;
  };
  // 33208 always opens View; 33207 follows the page the sheet closed on.
  const Step steps[] = {{33207, 0, 5}, {33207, 5, 7}, {33208, 2, 3}, {33207, 3, 3}, {33208, 2, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "command " << s.nCommand);
    int nOpened = -1;
    Script script = [&](CWnd* p) {
      nOpened = Sheet(p)->GetActiveIndex();
      Sheet(p)->SetActivePage(s.nClosesOn);
      Sheet(p)->PressButton(PSBTN_CANCEL);
    };
    // The command goes through the document's own routing, as a menu choice would, without a frame
    // window.
    ASSERT_TRUE(WithScript(script, [&] { m_pDoc->OnCmdMsg(s.nCommand, CN_COMMAND, NULL, NULL); }));
    EXPECT_EQ(s.nOpensAt, nOpened);
  }
}

TEST_F(OptionSheet, CancelKeepsTheRecordAndPagesNeverShownWriteNothing) {
  CAppSettings before = m_settings;
  // Every page is shown and changed, then cancelled.
  Run(0, [](CWnd* p) {
    CPropertySheet* s = Sheet(p);
    SelectRow(s->GetPage(0), IDC_OPT_STARTACTION, 3);
    Click(Item(s, 0, IDC_OPT_EXTRAPROPERTY));
    // Activating the pages creates their windows, which stay when another page comes to the front.
    // The clicks below therefore reach pages 1 to 5 although the last page is the active one.
    for (int i = 1; i < OPTION_PAGE_COUNT; i++) s->SetActivePage(i);
    Click(Item(s, 1, IDC_OPT_GRID));
    Click(Item(s, 2, IDC_OPT_DRAW_MARGINS));
    Click(Item(s, 4, IDC_OPT_MERGE_FIELDS));
    Click(Item(s, 5, IDC_OPT_LIST_AUTOWIDTH));
    s->PressButton(PSBTN_CANCEL);
  });
  // Compares the bytes from StartAction up to, but not including, OsVersion. A setting placed
  // outside that span is not covered by this check.
  EXPECT_EQ(0, memcmp(&before.StartAction, &m_settings.StartAction,
                      (const char*)&m_settings.OsVersion - (const char*)&m_settings.StartAction));
  EXPECT_FALSE(HasValue("Layout Settings", "TemplatePath"));
  EXPECT_FALSE(HasValue("Path", "URL"));

  // OK with only the View page shown: the Path, Import and General pages
  // would write profile values, but were never shown.
  Run(2, [](CWnd* p) { Sheet(p)->PressButton(PSBTN_OK); });
  EXPECT_FALSE(HasValue("Path", "URL"));
  EXPECT_FALSE(HasValue("Layout Settings", "FormatOrder"));
  EXPECT_FALSE(HasValue("Layout Settings", "TemplatePath"));

  // Shown, the Path page writes the support address.
  Run(6, [](CWnd* p) { Sheet(p)->PressButton(PSBTN_OK); });
  // The address was not edited: having been shown is enough for this page to write it on OK.
  EXPECT_TRUE(HasValue("Path", "URL"));
}

TEST_F(OptionSheet, GeneralPageTemplateRuleAndRecentFileLimit) {
  App()->WriteProfileString("Layout Settings", "TemplatePath", "C:\\styles\\Shipping\\box.lbl");
  // With start action 2 the template controls are enabled; choosing row 4 below disables them and
  // clears the title.
  m_settings.StartAction = 2;
  Run(0, [](CWnd* p) {
    CWnd* pPage = Sheet(p)->GetPage(0);
    for (int id : {IDC_OPT_TEMPLATE_LABEL, IDC_OPT_TEMPLATE_TITLE, IDC_OPT_TEMPLATE_BROWSE})
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, id))) << id;
    // The title is the bare file name: folder and extension are dropped from
    // "C:\styles\Shipping\box.lbl".
    EXPECT_EQ("box", Text(::GetDlgItem(pPage->m_hWnd, IDC_OPT_TEMPLATE_TITLE)));
    SelectRow(pPage, IDC_OPT_STARTACTION, 4);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_OPT_TEMPLATE_BROWSE)));
    EXPECT_EQ("", Text(::GetDlgItem(pPage->m_hWnd, IDC_OPT_TEMPLATE_TITLE)));
    Sheet(p)->PressButton(PSBTN_OK);
  });
  EXPECT_EQ(4, m_settings.StartAction);
  // The value is emptied, not deleted; a deleted one would read "<missing>".
  EXPECT_EQ("", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "TemplatePath"));

  // Merely showing the page with another start action forgets the template.
  App()->WriteProfileString("Layout Settings", "TemplatePath", "C:\\styles\\Shipping\\box.lbl");
  // StartAction is still 4 from the run above, so OK without any change is enough to empty the
  // path.
  Run(0, [](CWnd* p) { Sheet(p)->PressButton(PSBTN_OK); });
  EXPECT_EQ("", GetString(HKEY_CURRENT_USER, UserKey("Layout Settings"), "TemplatePath"));

  // 17 recent files are refused: the sheet stays open with a message.
  m_settings.MaxMRU = 6;
  g_nMessageBoxes = 0;
  bool bStayed = false;
  Run(0, [&](CWnd* p) {
    ::SetWindowTextA(Item(Sheet(p), 0, IDC_OPT_MAXMRU), "17");
    Sheet(p)->PressButton(PSBTN_OK);
    // A refused OK must leave both the window and page 0 in place, because the script goes on to
    // enter 16 in the same box.
    bStayed = ::IsWindow(p->m_hWnd) && Sheet(p)->GetActiveIndex() == 0;
    ::SetWindowTextA(Item(Sheet(p), 0, IDC_OPT_MAXMRU), "16");
    Sheet(p)->PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(bStayed);
  // One box for two presses of OK: 17 is refused with a message, 16 passes without one.
  EXPECT_EQ(1, g_nMessageBoxes);
  EXPECT_EQ(16, m_settings.MaxMRU);
}

TEST_F(OptionSheet, RegistrationDefaultTicksTheFirstTwoRows) {
  CRegisterOptionsDlg dlg;
  dlg.m_nMask = 4 | 8;  // on closing, and the automation bit the dialog does not show
  std::vector<int> checks;
  ASSERT_TRUE(WithScript(
      [&](CWnd* p) {
        // FromHandlePermanent finds just the objects attached to a window for good, here the
        // dialog's own list. A temporary wrapper would be a plain CWnd, and the cast would be
        // wrong.
        CCheckListBox* pList = (CCheckListBox*)CWnd::FromHandlePermanent(::GetDlgItem(p->m_hWnd, IDC_REGOPT_LIST));
        ASSERT_NE(nullptr, pList);
        EXPECT_EQ(3, pList->GetCount());
        EXPECT_EQ(1, pList->GetCheck(2));
        p->SendMessage(WM_COMMAND, IDC_REGOPT_DEFAULT, 0);
        for (int i = 0; i < pList->GetCount(); i++) checks.push_back(pList->GetCheck(i));
        // Posted, not sent, so that the dialog closes from its message loop once the script has
        // returned.
        p->PostMessage(WM_COMMAND, IDOK);
      },
      [&] { EXPECT_EQ(IDOK, dlg.DoModal()); }));
  EXPECT_EQ((std::vector<int>{1, 1, 0}), checks);
  // Rows 0 and 1 stand for bits 1 and 2, so 12 becomes 3. The default button also drops bit 8,
  // which a plain OK keeps, as the second dialog shows.
  EXPECT_EQ(3, dlg.m_nMask);

  // OK keeps the bit no row stands for.
  CRegisterOptionsDlg again;
  again.m_nMask = 4 | 8;
  ASSERT_TRUE(WithScript([](CWnd* p) { p->PostMessage(WM_COMMAND, IDOK); }, [&] { again.DoModal(); }));
  EXPECT_EQ(4 | 8, again.m_nMask);
}

TEST_F(OptionSheet, EditPageGridWidthIsClampedWhenLeft) {
  m_settings.GridWidth = 20;
  m_settings.Grid = 1;
  int nShownAfterZero = -1;
  Run(1, [&](CWnd* p) {
    COptionEdit* pPage = (COptionEdit*)Sheet(p)->GetPage(1);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_OPT_GRIDWIDTH)));
    // The lower limit is 5. The page corrects its own value and also rewrites the box, so the text
    // is compared with the formatted 5, not with "0".
    TypeAndLeave(pPage, IDC_OPT_GRIDWIDTH, "0");
    nShownAfterZero = pPage->m_grid.nValue;
    EXPECT_EQ(std::string(pPage->m_unit.FormatLengthText(5, TRUE)),
              Text(::GetDlgItem(pPage->m_hWnd, IDC_OPT_GRIDWIDTH)));
    TypeAndLeave(pPage, IDC_OPT_GRIDWIDTH, "1000");
    // The upper limit is 360, whatever larger width is typed.
    EXPECT_EQ(360, pPage->m_grid.nValue);
    TypeAndLeave(pPage, IDC_OPT_GRIDWIDTH, "0");
    // Switching the grid off disables the width box but does not discard the width: OK stores 5
    // along with Grid 0.
    Click(::GetDlgItem(pPage->m_hWnd, IDC_OPT_GRID));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pPage->m_hWnd, IDC_OPT_GRIDWIDTH)));
    Sheet(p)->PressButton(PSBTN_OK);
  });
  EXPECT_EQ(5, nShownAfterZero);
  EXPECT_EQ(5, m_settings.GridWidth);
  EXPECT_EQ(0, m_settings.Grid);
}

TEST_F(OptionSheet, EditPageCodePageChoiceAbsentOnTheWindows95Family) {
  for (BOOL bWin95 : {FALSE, TRUE}) {
    SCOPED_TRACE(bWin95);
    // A static switch that stands in for the system check; it is set back after the loop so that
    // later tests see the real system.
    COptionEdit::s_bForceWin95Family = bWin95;
    m_settings.CodePage = 1250;
    bool bVisible = false;
    Run(1, [&](CWnd* p) {
      HWND hCombo = Item(Sheet(p), 1, IDC_OPT_CODEPAGE);
      bVisible = ::IsWindowVisible(hCombo) != FALSE;
      if (bVisible) {
        // The row showing 1250 is selected; the first row (0) is chosen.
        int nRow = (int)::SendMessageA(hCombo, CB_GETCURSEL, 0, 0);
        EXPECT_EQ(1250, (int)::SendMessageA(hCombo, CB_GETITEMDATA, nRow, 0));
        ::SendMessageA(hCombo, CB_SETCURSEL, 0, 0);
      }
      // No CBN_SELCHANGE was sent for the row chosen above, so on OK the page has to read the
      // choice from the combo itself.
      Sheet(p)->PressButton(PSBTN_OK);
    });
    EXPECT_EQ(!bWin95, bVisible);
    // With the combo hidden, OK must leave the stored 1250 alone; with it visible, the first row's
    // 0 replaces it.
    EXPECT_EQ(bWin95 ? 1250 : 0, m_settings.CodePage);
  }
  COptionEdit::s_bForceWin95Family = FALSE;
}

TEST_F(OptionSheet, ViewPageMarginsCheckCouplesBitsOneAndThree) {
  struct Case {
    int nBefore;
    bool bClick;
    int nAfter;
  } cases[] = {
      {0x41A, true, 0x410},   // bits 1 and 3 set: clearing clears both
      {0x410, true, 0x41A},   // ticking sets both
      {0x418, false, 0x410},  // bit 3 alone shows unticked: OK clears it too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nBefore);
    m_settings.DrawObject = c.nBefore;
    Run(2, [&](CWnd* p) {
      if (c.bClick) Click(Item(Sheet(p), 2, IDC_OPT_DRAW_MARGINS));
      Sheet(p)->PressButton(PSBTN_OK);
    });
    EXPECT_EQ(c.nAfter, m_settings.DrawObject);
  }
}

TEST_F(OptionSheet, ThemeAndAdjustmentControlsOnlyOnTapeLabels) {
  for (WORD wKind : {(WORD)0, (WORD)2}) {
    SCOPED_TRACE(wKind);
    // Kind 0 is a tape label and kind 2 is not.
    SheetOfDoc()->m_wKind = wKind;
    bool bTape = wKind == 0;
    Run(2, [&](CWnd* p) {
      for (int id : {IDC_OPT_SHOW_THEME, IDC_OPT_THEME_PREVIEW})
        EXPECT_EQ(bTape, ::IsWindowVisible(Item(Sheet(p), 2, id)) != FALSE) << id;
      // A control on a hidden page counts as invisible, so page 2 is examined before the switch
      // and page 7 after it.
      Sheet(p)->SetActivePage(7);
      for (int id : {IDC_OPT_ADJUST, IDC_OPT_ADJUST_SPIN, IDC_OPT_ADJUST_LABEL, IDC_OPT_ADJUST_GROUP})
        EXPECT_EQ(bTape, ::IsWindowVisible(Item(Sheet(p), 7, id)) != FALSE) << id;
      Sheet(p)->PressButton(PSBTN_CANCEL);
    });
  }
}

// The database grid below a label: the properties it is given.
class CPropertyGrid : public CDBGridRows {
 public:
  int GetRows() override { return 1; }
  BOOL IsRowChecked(int) override { return FALSE; }
  void SetGridProperty(DISPID dispid, const VARIANT& value) override {
    // A value that is not a 32-bit integer is recorded as -1, so a wrongly typed colour fails the
    // comparison.
    m_set.push_back({(int)dispid, value.vt == VT_I4 ? (long)value.lVal : -1L});
  }
  std::vector<std::pair<int, long>> m_set;
};
CPropertyGrid* g_pGrid = NULL;
// Hands out the test's grid whatever merge object asks, which lets the test watch the calls
// without a real grid control.
CDBGridRows* ResolveGrid(CDBMerge*) { return g_pGrid; }

// An option that changes what the labels show (here the background theme)
// reaches every open label of the program's template: the label's database
// grid takes the views' background colour.
TEST_F(OptionSheet, DisplayOptionReachesTheGridOfAnOpenLabel) {
  SheetOfDoc()->m_wKind = 0;  // tape: the theme option shows
  m_settings.BkgrColor = (INT32)RGB(12, 34, 56);
  const BOOL bOldShow = CLayoutSheet::s_bShowTheme;
  CWinApp* pApp = AfxGetApp();
  // The test program may have no document manager. One made here is also deleted here, while one
  // that was already there is left in place.
  const bool bOwnManager = pApp->m_pDocManager == NULL;
  if (bOwnManager) pApp->m_pDocManager = new CDocManager;
  CWxDocTemplate tmpl(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), NULL, NULL);
  pApp->m_pDocManager->m_templateList.AddHead(&tmpl);
  // The option reaches open labels through the program's templates, so the label has to belong to
  // one for this test.
  tmpl.AddDocument(m_pDoc);
  m_pDoc->CreateDatabaseLink();
  CPropertyGrid grid;
  g_pGrid = &grid;
  PFN_DBGRID_RESOLVER pfnOld = SetDBGridResolver(ResolveGrid);

  Run(2, [&](CWnd* p) {
    Click(Item(Sheet(p), 2, IDC_OPT_SHOW_THEME));
    Sheet(p)->PressButton(PSBTN_OK);
  });
  // The fixture does not save this static, so the test keeps the old value and restores it at the
  // end.
  EXPECT_NE(bOldShow, CLayoutSheet::s_bShowTheme);
  // Exactly one property may be set: number 24, holding the colour from BkgrColor.
  EXPECT_EQ((std::vector<std::pair<int, long>>{{24, (long)RGB(12, 34, 56)}}), grid.m_set);

  SetDBGridResolver(pfnOld);
  g_pGrid = NULL;
  // The template is a local while the label lives until TearDown. Without this the label would
  // keep a pointer to a template that is gone.
  tmpl.RemoveDocument(m_pDoc);
  CPtrList& templates = pApp->m_pDocManager->m_templateList;
  POSITION pos = templates.Find(&tmpl);
  // Must come before the manager is deleted: its destructor deletes templates still listed, and
  // this one is on the stack.
  if (pos != NULL) templates.RemoveAt(pos);
  if (bOwnManager) {
    delete pApp->m_pDocManager;
    pApp->m_pDocManager = NULL;
  }
  CLayoutSheet::s_bShowTheme = bOldShow;
}

TEST_F(OptionSheet, PrintPageBandsDefaultsAndDirectPrint) {
  CLayoutSheet::s_nXBand = 2000;
  CLayoutSheet::s_nYBand = 300;
  // Starting from 0 shows that both bits of the 0x10000001 expected below were set in this run.
  CLayoutSheet::s_dwDirectPrint = 0;
  Run(7, [](CWnd* p) {
    CPropertySheet* s = Sheet(p);
    EXPECT_EQ("2000", Text(Item(s, 7, IDC_OPT_XBAND)));
    Click(Item(s, 7, IDC_OPT_PRINT_DEFAULTS));
    EXPECT_EQ("1024", Text(Item(s, 7, IDC_OPT_XBAND)));
    EXPECT_EQ("512", Text(Item(s, 7, IDC_OPT_YBAND)));
    EXPECT_EQ("0 %", Text(Item(s, 7, IDC_OPT_ADJUST)));
    Click(Item(s, 7, IDC_OPT_DIRECT_PRINT));
    EXPECT_FALSE(::IsWindowEnabled(Item(s, 7, IDC_OPT_XBAND)));
    s->PressButton(PSBTN_OK);
  });
  // The band boxes were disabled when OK was pressed, yet the defaults they showed are still
  // stored.
  EXPECT_EQ(1024, CLayoutSheet::s_nXBand);
  EXPECT_EQ(512, CLayoutSheet::s_nYBand);
  // Direct printing on, and noted as changed by the user.
  EXPECT_EQ(0x10000001u, CLayoutSheet::s_dwDirectPrint);
}

// The length adjustment typed on the print page of a tape label is the
// label printer's record's on OK (clamped to 20 %, bad text keeping the
// value); Cancel leaves the record as it was.
TEST_F(OptionSheet, PrintPageLengthAdjustmentReachesThePrinterRecord) {
  // A printer record of the label's own (the tests' prefix may have none).
  CPrinterInfo printer;
  CPrinterInfo* pPrinter = &printer;
  CPrinterInfo* pOldPrinter = SheetOfDoc()->m_pPrinter;
  // The record is a local, so the old pointer must be back in the sheet before this test returns.
  SheetOfDoc()->m_pPrinter = pPrinter;
  SheetOfDoc()->m_wKind = 0;
  const LCID lcidOld = CLengthUnit::GetLocale();
  CLengthUnit::SetLocale(0x409);
  const struct {
    const char* pszTyped;
    int nButton;
    int nRecord;
  } cases[] = {{"-2.5 %", PSBTN_OK, -25}, {"30", PSBTN_OK, 200}, {"abc", PSBTN_OK, 15}, {"4", PSBTN_CANCEL, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszTyped);
    // Set again for each case, as the cases before have changed it and "abc" must find 15 to keep.
    pPrinter->m_nLengthAdjust = 15;
    std::string shown;
    Run(7, [&](CWnd* p) {
      shown = Text(Item(Sheet(p), 7, IDC_OPT_ADJUST));
      ::SetWindowTextA(Item(Sheet(p), 7, IDC_OPT_ADJUST), c.pszTyped);
      Sheet(p)->PressButton(c.nButton);
    });
    EXPECT_EQ("1.5 %", shown);
    EXPECT_EQ(c.nRecord, pPrinter->m_nLengthAdjust);
  }
  CLengthUnit::SetLocale(lcidOld);
  SheetOfDoc()->m_pPrinter = pOldPrinter;
}

TEST(OptionPrintAdjustment, ShownAndReadInTheLocalesFormat) {
  struct Case {
    LCID lcid;
    int nTenths;
    const char* pszShown;
  } cases[] = {
      {0x409, 15, "1.5 %"}, {0x409, 20, "2 %"}, {0x409, -5, "-0.5 %"},    {0x409, 200, "20 %"},
      {0x407, 15, "1,5 %"}, {0x407, 20, "2 %"}, {0x407, -125, "-12,5 %"},
  };
  LCID lcidOld = CLengthUnit::GetLocale();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszShown);
    CLengthUnit::SetLocale(c.lcid);
    EXPECT_EQ(c.pszShown, std::string(COptionPrint::FormatAdjustment(c.nTenths)));
    // Reading back what was shown must give the same number. The fallback 99 is no case's value,
    // so text that cannot be read would fail here.
    EXPECT_EQ(c.nTenths, COptionPrint::ParseAdjustment(COptionPrint::FormatAdjustment(c.nTenths), 99));
  }
  CLengthUnit::SetLocale(0x407);
  EXPECT_EQ(15, COptionPrint::ParseAdjustment("1,5", 0));
  EXPECT_EQ(200, COptionPrint::ParseAdjustment("25 %", 0));
  // With the dot dropped this reads as -1000 percent, which is then held at the lower limit of
  // -200 tenths.
  EXPECT_EQ(-200, COptionPrint::ParseAdjustment("-1.000", 0));  // thousands separator dropped
  EXPECT_EQ(7, COptionPrint::ParseAdjustment("abc", 7));
  CLengthUnit::SetLocale(lcidOld);
}

TEST_F(OptionSheet, GridFontSampleIsCappedButTheSizeKept) {
  App()->WriteProfileString("Database\\Font", "Name", "Arial");
  App()->WriteProfileInt("Database\\Font", "Size", 14);
  int nSampleHeight = 0;
  std::string sample;
  Run(4, [&](CWnd* p) {
    COptionDatabase* pPage = (COptionDatabase*)Sheet(p)->GetPage(4);
    sample = Text(::GetDlgItem(pPage->m_hWnd, IDC_OPT_GRID_FONT_SAMPLE));
    LOGFONTA lf = {};
    pPage->m_sampleFont.GetLogFont(&lf);
    nSampleHeight = lf.lfHeight;
    Sheet(p)->PressButton(PSBTN_OK);
  });
  EXPECT_EQ("Arial  14pt.", sample);
  HDC hdc = ::GetDC(NULL);
  // The sample is drawn at 12 points at most: at 96 dots per inch that is a height of -16, where
  // 14 points would give -19. A negative height means character height, without internal leading.
  EXPECT_EQ(-::MulDiv(12, ::GetDeviceCaps(hdc, LOGPIXELSY), 72), nSampleHeight);
  ::ReleaseDC(NULL, hdc);
  // OK must write back the real size, not the capped size of the sample.
  EXPECT_EQ(14, (int)App()->GetProfileInt("Database\\Font", "Size", 0));
}

// The paste-order dialog's list as (format, ticked) pairs.
std::vector<int> ListOf(CWnd* pDlg) {
  // An unticked row is given as its negative number, the same form the stored list uses. This
  // works because no format has number 0.
  CCheckListBox* pList = (CCheckListBox*)CWnd::FromHandlePermanent(::GetDlgItem(pDlg->m_hWnd, IDC_FMTORDER_LIST));
  std::vector<int> rows;
  for (int i = 0; i < pList->GetCount(); i++)
    rows.push_back(pList->GetCheck(i) == 1 ? (int)pList->GetItemData(i) : -(int)pList->GetItemData(i));
  return rows;
}

TEST_F(OptionSheet, FormatOrderDialogListsMovesAndResets) {
  struct Case {
    const char* pszStored;
    std::vector<int> shown;
  } cases[] = {
      {"3,-1,2,4,5,6,7,", {3, -1, 2, 4, 5, 6, 7}},
      {"0,1,2,3,4,5,6,", {1, 2, 3, 4, 5, 6, 7}},
      {"", {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszStored);
    App()->WriteProfileString("Layout Settings", "FormatOrder", c.pszStored);
    int order[FORMAT_ORDER_COUNT + 1];
    LoadFormatOrder(order, FALSE);
    CFormatOrderDlg dlg;
    dlg.SetOrder(order);
    std::vector<int> shown;
    WithScript(
        [&](CWnd* p) {
          shown = ListOf(p);
          p->PostMessage(WM_COMMAND, IDCANCEL);
        },
        [&] { dlg.DoModal(); });
    EXPECT_EQ(c.shown, shown);
  }
  EXPECT_EQ("Text", std::string(CFormatOrderDlg::GetFormatName(3)));

  int order[FORMAT_ORDER_COUNT + 1] = {3, -1, -2, -4, -5, -6, -7, 0};
  CFormatOrderDlg dlg;
  // The dialog keeps hold of this array and writes the new order into it on OK, as the last check
  // shows, so the array must outlive the dialog.
  dlg.SetOrder(order);
  std::vector<int> afterClear, afterUp, afterReset;
  WithScript(
      [&](CWnd* p) {
        CCheckListBox* pList = (CCheckListBox*)CWnd::FromHandlePermanent(::GetDlgItem(p->m_hWnd, IDC_FMTORDER_LIST));
        // Clearing the only ticked row ticks it again.
        pList->SetCheck(0, 0);
        // SetCheck from code sends no notification, so the dialog's rule for the last ticked row
        // is triggered by hand.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FMTORDER_LIST, CLBN_CHKCHANGE), (LPARAM)pList->m_hWnd);
        afterClear = ListOf(p);
        // The first row moved up goes last and stays selected.
        pList->SetCurSel(0);
        p->SendMessage(WM_COMMAND, IDC_FMTORDER_UP, 0);
        afterUp = ListOf(p);
        EXPECT_EQ(6, pList->GetCurSel());
        p->SendMessage(WM_COMMAND, IDC_FMTORDER_RESET, 0);
        afterReset = ListOf(p);
        // Relies on the reset having moved the selection from row 6 back to row 0; otherwise 1 and
        // 2 would not be the pair that changes places.
        p->SendMessage(WM_COMMAND, IDC_FMTORDER_DOWN, 0);  // row 0 down: 2, 1, 3 ...
        p->PostMessage(WM_COMMAND, IDOK);
      },
      [&] { EXPECT_EQ(IDOK, dlg.DoModal()); });
  EXPECT_EQ((std::vector<int>{3, -1, -2, -4, -5, -6, -7}), afterClear);
  EXPECT_EQ((std::vector<int>{-1, -2, -4, -5, -6, -7, 3}), afterUp);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7}), afterReset);
  // The eighth entry is the closing 0, which has no row in the list.
  EXPECT_EQ((std::vector<int>{2, 1, 3, 4, 5, 6, 7, 0}), std::vector<int>(order, order + 8));
}

int BrowseToFixedFolder(CWnd*, LPCSTR pszTitle, CString& strFolder) {
  // The dialog title must name the folder being edited, which shows that the right row was passed
  // on.
  EXPECT_NE(nullptr, strstr(pszTitle, "Layout"));
  strFolder = "C:\\Labels\\Mine";
  return IDOK;
}
BOOL NoLibrary() { return FALSE; }
BOOL WithLibrary() { return TRUE; }

TEST_F(OptionSheet, PathPageRowsAndOnlyEditedFoldersWritten) {
  COptionPath::PFN_BROWSE_FOLDER pOldBrowse = COptionPath::s_pfnBrowse;
  COptionPath::PFN_LIBRARY_INSTALLED pOldLibrary = COptionPath::s_pfnLibraryInstalled;
  COptionPath::s_pfnBrowse = BrowseToFixedFolder;
  for (bool bLibrary : {false, true}) {
    COptionPath::s_pfnLibraryInstalled = bLibrary ? WithLibrary : NoLibrary;
    int nRows = 0;
    Run(6, [&](CWnd* p) {
      nRows = (int)::SendMessageA(Item(Sheet(p), 6, IDC_OPT_FOLDERS), LB_GETCOUNT, 0, 0);
      Sheet(p)->PressButton(PSBTN_CANCEL);
    });
    // The installed library adds one row to the six that are listed in either case.
    EXPECT_EQ(bLibrary ? 7 : 6, nRows);
  }
  std::string row;
  Run(6, [&](CWnd* p) {
    CWnd* pPage = Sheet(p)->GetPage(6);
    ::SetWindowTextA(::GetDlgItem(pPage->m_hWnd, IDC_OPT_SUPPORT_URL), "https://support.example.org/");
    // The script selects no row, so the edit applies to the one the page selects at the start, row
    // 0.
    pPage->SendMessage(WM_COMMAND, IDC_OPT_FOLDER_EDIT, 0);
    char sz[300] = "";
    ::SendMessageA(Item(Sheet(p), 6, IDC_OPT_FOLDERS), LB_GETTEXT, 0, (LPARAM)sz);
    row = sz;
    Sheet(p)->PressButton(PSBTN_OK);
  });
  // Name and folder are separated by a tab in the row text, and the row is updated at once, before
  // OK.
  EXPECT_EQ("Layout\tC:\\Labels\\Mine", row);
  EXPECT_EQ("C:\\Labels\\Mine", GetString(HKEY_CURRENT_USER, UserKey("Path"), "Layout"));
  // The Database folder was left unedited, so OK must not write it to the profile.
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, UserKey("Path"), "Database"));
  EXPECT_EQ("https://support.example.org/", GetString(HKEY_CURRENT_USER, UserKey("Path"), "URL"));
  COptionPath::s_pfnBrowse = pOldBrowse;
  COptionPath::s_pfnLibraryInstalled = pOldLibrary;
}

}  // namespace
