// The dock set-up sheet driven without a person: the pages show the docks'
// stored settings, OK writes the changed ones to the profile and Cancel
// keeps them; the property-dock page keeps one panel; the history field
// takes 0-32 only; the document's three commands open it on the right page.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "editor/document/WeDoc.h"
#include "editor/panels/DockSetupSheet.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "editor/view/WeDocViewLink.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

namespace {

typedef std::function<void(CPropertySheet*)> SheetScript;

void RunScript(CWnd* pWnd, void* pCtx) {
  if (pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) (*(SheetScript*)pCtx)((CPropertySheet*)pWnd);
}

// A DWORD value of the test profile, -1 when missing or of another type.
long ProfileDword(const char* pszSection, const char* pszValue) {
  HKEY hKey = NULL;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, EdProfileTest::UserKey(pszSection).c_str(), 0, KEY_READ, &hKey) !=
      ERROR_SUCCESS)
    return -1;
  DWORD dwType = 0, dwValue = 0, cb = sizeof(dwValue);
  LONG lResult = ::RegQueryValueExA(hKey, pszValue, NULL, &dwType, (BYTE*)&dwValue, &cb);
  ::RegCloseKey(hKey);
  return lResult == ERROR_SUCCESS && dwType == REG_DWORD ? (long)dwValue : -1;
}

HWND Control(CPropertySheet* pSheet, int nPage, int nId) {
  return ::GetDlgItem(pSheet->GetPage(nPage)->GetSafeHwnd(), nId);
}

bool IsChecked(HWND hButton) { return ::SendMessageA(hButton, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Click(HWND hButton) { ::SendMessageA(hButton, BM_CLICK, 0, 0); }

bool RowChecked(HWND hList, int nRow) {
  return (::SendMessageA(hList, LVM_GETITEMSTATE, nRow, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
         INDEXTOSTATEIMAGEMASK(2);
}

void SetRow(HWND hList, int nRow, bool bCheck) {
  LVITEMA item = {};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(bCheck ? 2 : 1);
  ::SendMessageA(hList, LVM_SETITEMSTATE, nRow, (LPARAM)&item);
}

int AcknowledgeNotice(LPCTSTR, UINT, UINT, void*) { return IDOK; }

std::string Text(HWND h) {
  char sz[64] = "";
  ::GetWindowTextA(h, sz, sizeof(sz));
  return sz;
}

// Types into the history field and leaves it.
void TypeHistory(CPropertySheet* pSheet, const char* pszText) {
  HWND hEdit = Control(pSheet, 1, IDC_DOCKSETUP_HISTORY);
  ::SetWindowTextA(hEdit, pszText);
  ::SendMessageA(pSheet->GetPage(1)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_DOCKSETUP_HISTORY, EN_KILLFOCUS),
                 (LPARAM)hEdit);
}

class DockSetupSheet : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    m_bOldUserCtrl = AfxOleGetUserCtrl();
    AfxOleSetUserCtrl(TRUE);
    DiscardQuitMessages();
    // Stored settings unlike the defaults: no colour panel (slot 4), no
    // auto arrange; no OLE recording, a history of 5.
    CWinApp* pApp = App();
    pApp->WriteProfileInt("PropertyDock", "ShowIcon", 0x2F);
    pApp->WriteProfileInt("PropertyDock", "AutoArrange", 0);
    pApp->WriteProfileInt("ObjectDock", "OleRegst", 0);
    pApp->WriteProfileInt("ObjectDock", "AutoArrange", 1);
    pApp->WriteProfileInt("ObjectDock", "HisCount", 5);
  }
  void TearDown() override {
    AfxOleSetUserCtrl(m_bOldUserCtrl);
    EdProfileTest::TearDown();
  }
  int Run(int nStartPage, SheetScript script, bool* pbRan) {
    SheetScript wrapped = [&](CPropertySheet* p) {
      *pbRan = true;
      script(p);
    };
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &wrapped);
    int n = RunDockSetupSheet(NULL, nStartPage);
    AfxSetModalDialogHook(pPrev, NULL);
    return n;
  }
  // Changes everything on both pages, checking what they showed first.
  static void ChangeEverything(CPropertySheet* p) {
    HWND hList = Control(p, 0, IDC_DOCKSETUP_SLOTS);
    ASSERT_EQ(6, (int)::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < 6; i++) EXPECT_EQ(i != 4, RowChecked(hList, i)) << "row " << i;
    EXPECT_FALSE(IsChecked(Control(p, 0, IDC_DOCKSETUP_PANEL_ARRANGE)));
    // Unchecking every row leaves the last one unchecked checked.
    for (int i : {0, 1, 2, 3, 5}) SetRow(hList, i, false);
    EXPECT_TRUE(RowChecked(hList, 5));
    SetRow(hList, 4, true);
    Click(Control(p, 0, IDC_DOCKSETUP_PANEL_ARRANGE));

    p->SetActivePage(1);
    EXPECT_EQ("5", Text(Control(p, 1, IDC_DOCKSETUP_HISTORY)));
    EXPECT_FALSE(IsChecked(Control(p, 1, IDC_DOCKSETUP_OLE_RECORD)));
    EXPECT_TRUE(IsChecked(Control(p, 1, IDC_DOCKSETUP_OBJECT_ARRANGE)));
    // Outside 0-32 the stored limit comes back.
    TypeHistory(p, "40");
    EXPECT_EQ("5", Text(Control(p, 1, IDC_DOCKSETUP_HISTORY)));
    TypeHistory(p, "32");
    Click(Control(p, 1, IDC_DOCKSETUP_OLE_RECORD));
    Click(Control(p, 1, IDC_DOCKSETUP_OBJECT_ARRANGE));
  }
  BOOL m_bOldUserCtrl = FALSE;
};

}  // namespace

TEST_F(DockSetupSheet, OkStoresBothPages) {
  bool bRan = false;
  int nShown = Run(
      0,
      [](CPropertySheet* p) {
        EXPECT_EQ(0, p->GetActiveIndex());
        ChangeEverything(p);
        p->PressButton(PSBTN_OK);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_EQ(1, nShown);
  EXPECT_EQ(0x30, ProfileDword("PropertyDock", "ShowIcon"));  // colour and database slots
  EXPECT_EQ(1, ProfileDword("PropertyDock", "AutoArrange"));
  EXPECT_EQ(1, ProfileDword("ObjectDock", "OleRegst"));
  EXPECT_EQ(0, ProfileDword("ObjectDock", "AutoArrange"));
  EXPECT_EQ(32, ProfileDword("ObjectDock", "HisCount"));
}

TEST_F(DockSetupSheet, CancelKeepsTheStoredSettings) {
  bool bRan = false;
  Run(
      0,
      [](CPropertySheet* p) {
        ChangeEverything(p);
        p->PressButton(PSBTN_CANCEL);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_EQ(0x2F, ProfileDword("PropertyDock", "ShowIcon"));
  EXPECT_EQ(0, ProfileDword("PropertyDock", "AutoArrange"));
  EXPECT_EQ(0, ProfileDword("ObjectDock", "OleRegst"));
  EXPECT_EQ(1, ProfileDword("ObjectDock", "AutoArrange"));
  EXPECT_EQ(5, ProfileDword("ObjectDock", "HisCount"));
}

TEST_F(DockSetupSheet, StoredValuesOutsideTheirRangeAreNotShown) {
  // No panel at all and a history beyond 32: all panels, history 32.
  App()->WriteProfileInt("PropertyDock", "ShowIcon", 0);
  App()->WriteProfileInt("ObjectDock", "HisCount", 99);
  bool bRan = false;
  Run(
      1,
      [](CPropertySheet* p) {
        EXPECT_EQ("32", Text(Control(p, 1, IDC_DOCKSETUP_HISTORY)));
        p->SetActivePage(0);
        HWND hList = Control(p, 0, IDC_DOCKSETUP_SLOTS);
        for (int i = 0; i < 6; i++) EXPECT_TRUE(RowChecked(hList, i)) << "row " << i;
        p->PressButton(PSBTN_OK);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_EQ(0x3F, ProfileDword("PropertyDock", "ShowIcon"));
  EXPECT_EQ(32, ProfileDword("ObjectDock", "HisCount"));
}

TEST_F(DockSetupSheet, DocumentCommandsOpenTheirPageOrTheOneShownLast) {
  // A new label may tell that its preferred printer is missing.
  void* pOldCtx = NULL;
  AFX_MSGBOX_HOOK pOldBox = AfxSetMessageBoxHook(AcknowledgeNotice, NULL, &pOldCtx);
  InstallWeDocViewServices();
  CWeDoc* pDoc = new CWeDoc;
  ASSERT_TRUE(pDoc->OnNewDocument());
  struct Step {
    UINT nCommand;
    int nOpensAt;
    int nClosesOn;
  };
  // 33209 follows the page the sheet closed on; 35103 and 35214 always
  // open page 0 and page 1.
  const Step steps[] = {{35103, 0, 0}, {33209, 0, 1}, {33209, 1, 1}, {35214, 1, 0},
                        {33209, 0, 0}, {35214, 1, 1}, {33209, 1, 0}, {33209, 0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "command " << s.nCommand);
    int nOpened = -1;
    SheetScript script = [&](CPropertySheet* p) {
      nOpened = p->GetActiveIndex();
      p->SetActivePage(s.nClosesOn);
      p->PressButton(PSBTN_CANCEL);
    };
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(RunScript, &script);
    pDoc->OnCmdMsg(s.nCommand, CN_COMMAND, NULL, NULL);
    AfxSetModalDialogHook(pPrev, NULL);
    EXPECT_EQ(s.nOpensAt, nOpened);
  }
  delete pDoc;
  AfxSetMessageBoxHook(pOldBox, pOldCtx);
}

TEST_F(DockSetupSheet, DockedBoxFloatsAndDocksTheMainWindowsDocks) {
  CFrameWnd* pFrame = new CFrameWnd;  // deletes itself when destroyed
  ASSERT_TRUE(pFrame->Create(NULL, "main"));
  pFrame->EnableDocking(CBRS_ALIGN_ANY);
  CDialogBar propDock, objectDock;
  ASSERT_TRUE(propDock.Create(pFrame, IDD_PROPERTY_DOCK, CBRS_TOP, DOCKSETUP_BAR_PROPERTY));
  ASSERT_TRUE(objectDock.Create(pFrame, IDD_OBJECT_DOCK, CBRS_LEFT, DOCKSETUP_BAR_OBJECT));
  for (CDialogBar* pBar : {&propDock, &objectDock}) {
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(pBar);
  }
  CWnd* pOldMain = App()->m_pMainWnd;
  App()->m_pMainWnd = pFrame;

  // Both shown docked; the property dock is floated, the object dock kept.
  bool bRan = false;
  Run(
      0,
      [](CPropertySheet* p) {
        EXPECT_TRUE(IsChecked(Control(p, 0, IDC_DOCKSETUP_PANEL_DOCKED)));
        Click(Control(p, 0, IDC_DOCKSETUP_PANEL_DOCKED));
        p->SetActivePage(1);
        EXPECT_TRUE(IsChecked(Control(p, 1, IDC_DOCKSETUP_OBJECT_DOCKED)));
        p->PressButton(PSBTN_OK);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_TRUE(propDock.IsFloating());
  EXPECT_FALSE(objectDock.IsFloating());

  // The floating dock is shown so and docked again.
  bRan = false;
  Run(
      0,
      [](CPropertySheet* p) {
        EXPECT_FALSE(IsChecked(Control(p, 0, IDC_DOCKSETUP_PANEL_DOCKED)));
        Click(Control(p, 0, IDC_DOCKSETUP_PANEL_DOCKED));
        p->PressButton(PSBTN_OK);
      },
      &bRan);
  ASSERT_TRUE(bRan);
  EXPECT_FALSE(propDock.IsFloating());

  App()->m_pMainWnd = pOldMain;
  propDock.DestroyWindow();
  objectDock.DestroyWindow();
  pFrame->DestroyWindow();
}
