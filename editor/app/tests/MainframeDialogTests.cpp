// Dialogs of the main-window layer driven through the framework's modal
// hook: the start-up action dialog (the printer set-up sheet has tests of
// its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/app/tests/AppTestApplication.h"
#include "editor/mainframe/StartupDlg.h"
#include "editor/ui/tests/EdProfileFixture.h"
#include "platform/wxres42/resource.h"

namespace {

// Drives the start-up dialog without a user and checks the action it returns, the settings it
// stores and the controls it shows. A test fills the input fields of a StartupDrive and passes it
// to Run, which installs DriveStartup as the modal hook and blocks in DoModal. The hook records
// the dialog's state in the same struct, makes the requested choices and posts the closing
// command, so the results can be read once Run returns. The fixture puts the shared application
// settings back after each test, since both the tests and the dialog change them.
struct StartupDrive {
  int nRadio = 0;       // control to click, 0 none
  bool bNoAsk = false;  // tick "do not ask again"
  bool bCancel = false;
  // Read while the dialog is up.
  std::vector<int> visible;  // ids of visible controls
  int nDialogHeight = 0;
  bool bLastEnabled = true;
  bool bLastPictureEnabled = true;
  int nPicture = 0;            // picture to click, 0 none
  int nCheckedAfterClick = 0;  // the radio checked after that click
};

// The state is read before any click, so the recorded values describe the dialog as it opened. The
// closing command is posted, not sent, so it is handled only after this function has returned.
void DriveStartup(CWnd* pWnd, void* pContext) {
  StartupDrive* d = (StartupDrive*)pContext;
  HWND h = pWnd->m_hWnd;
  for (HWND c = ::GetWindow(h, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::IsWindowVisible(c)) d->visible.push_back(::GetDlgCtrlID(c));
  RECT rc;
  ::GetWindowRect(h, &rc);
  d->nDialogHeight = rc.bottom - rc.top;
  d->bLastEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_STARTUP_LAST)) != FALSE;
  d->bLastPictureEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_STARTUP_LAST_PIC)) != FALSE;
  if (d->nPicture != 0) {
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(d->nPicture, STN_CLICKED), (LPARAM)::GetDlgItem(h, d->nPicture));
    // Stays 0 if the click left no radio checked.
    for (int id : {IDC_STARTUP_NEW, IDC_STARTUP_STYLE, IDC_STARTUP_WIZARD, IDC_STARTUP_LAST, IDC_STARTUP_OPEN})
      if (::IsDlgButtonChecked(h, id) == BST_CHECKED) d->nCheckedAfterClick = id;
  }
  if (d->nRadio != 0) {
    // CheckDlgButton changes only the one button it is given, so the other four are cleared
    // explicitly.
    for (int id : {IDC_STARTUP_NEW, IDC_STARTUP_STYLE, IDC_STARTUP_WIZARD, IDC_STARTUP_LAST, IDC_STARTUP_OPEN})
      ::CheckDlgButton(h, id, id == d->nRadio ? BST_CHECKED : BST_UNCHECKED);
  }
  if (d->bNoAsk) ::CheckDlgButton(h, IDC_STARTUP_NOASK, BST_CHECKED);
  ::PostMessageA(h, WM_COMMAND, d->bCancel ? IDCANCEL : IDOK, 0);
}

class StartupDialog : public EdProfileTest {
 protected:
  void SetUp() override {
    EdProfileTest::SetUp();
    // A full copy, because tests overwrite StartAction and MaxMRU directly.
    m_saved = TestApp().GetSettings();
  }
  void TearDown() override {
    TestApp().GetSettings() = m_saved;
    EdProfileTest::TearDown();
  }
  // The drive must outlive DoModal, as the hook writes through its address. The previous hook is
  // put back before the result is returned.
  INT_PTR Run(CStartupDlg& dlg, StartupDrive& drive) {
    AFX_MODALHOOK pPrev = AfxSetModalDialogHook(DriveStartup, &drive);
    INT_PTR n = dlg.DoModal();
    AfxSetModalDialogHook(pPrev, NULL);
    return n;
  }
  CAppSettings m_saved;
};

TEST_F(StartupDialog, ChoiceGivesActionAndNoAskStoresOne) {
  // Radio buttons in tab order give the actions 1-5.
  const int radios[] = {IDC_STARTUP_NEW, IDC_STARTUP_STYLE, IDC_STARTUP_WIZARD, IDC_STARTUP_LAST, IDC_STARTUP_OPEN};
  // The index gives the expected action: i = 2 clicks IDC_STARTUP_WIZARD and must yield 3.
  // StartAction must remain 0 because bNoAsk is left false.
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(radios[i]);
    TestApp().GetSettings().StartAction = 0;
    CStartupDlg dlg;
    StartupDrive drive;
    drive.nRadio = radios[i];
    ASSERT_EQ(IDOK, Run(dlg, drive));
    EXPECT_EQ(i + 1, dlg.m_nAction);
    EXPECT_EQ(0, TestApp().GetSettings().StartAction);
  }
  // Ticking "do not ask again" and choosing 3: 3 now, 1 from the next start.
  CStartupDlg dlg;
  StartupDrive drive;
  drive.nRadio = IDC_STARTUP_WIZARD;
  drive.bNoAsk = true;
  ASSERT_EQ(IDOK, Run(dlg, drive));
  EXPECT_EQ(3, dlg.m_nAction);
  EXPECT_EQ(1, TestApp().GetSettings().StartAction);
}

TEST_F(StartupDialog, MenuFormIsShorterAndLastFileNeedsRecentList) {
  // This also holds for the second dialog below, so m_bFromMenu alone accounts for the "last file"
  // choice being enabled there.
  TestApp().GetSettings().MaxMRU = 0;
  CStartupDlg atStart;
  StartupDrive full;
  full.bCancel = true;
  EXPECT_EQ(IDCANCEL, Run(atStart, full));
  EXPECT_FALSE(full.bLastEnabled);  // no recent files: no "open the last"
  EXPECT_FALSE(full.bLastPictureEnabled);
  EXPECT_EQ(1, atStart.m_nAction);

  CStartupDlg fromMenu;
  fromMenu.m_bFromMenu = 1;
  StartupDrive menu;
  menu.bCancel = true;
  EXPECT_EQ(IDCANCEL, Run(fromMenu, menu));
  EXPECT_TRUE(menu.bLastEnabled);
  EXPECT_TRUE(menu.bLastPictureEnabled);
  for (int id : {IDC_STARTUP_EXTRA, IDC_STARTUP_TUTORIAL, IDC_STARTUP_SUPPORT, IDC_STARTUP_TUTORIAL_PIC,
                 IDC_STARTUP_SUPPORT_PIC, IDC_STARTUP_NOASK}) {
    EXPECT_NE(full.visible.end(), std::find(full.visible.begin(), full.visible.end(), id)) << id;
    EXPECT_EQ(menu.visible.end(), std::find(menu.visible.begin(), menu.visible.end(), id)) << id;
  }
  for (int id : {IDC_STARTUP_NEW, IDC_STARTUP_OPEN, IDOK, IDCANCEL})
    EXPECT_NE(menu.visible.end(), std::find(menu.visible.begin(), menu.visible.end(), id)) << id;
  EXPECT_LT(menu.nDialogHeight, full.nDialogHeight);
}

TEST_F(StartupDialog, PictureSelectsItsChoiceAndTheSupportLinkOpens) {
  CStartupDlg dlg;
  StartupDrive drive;
  // nRadio stays 0, so the hook does not override the picture's choice before OK, and action 3
  // comes from the click itself.
  drive.nPicture = IDC_STARTUP_WIZARD_PIC;
  ASSERT_EQ(IDOK, Run(dlg, drive));
  EXPECT_EQ(IDC_STARTUP_WIZARD, drive.nCheckedAfterClick);
  EXPECT_EQ(3, dlg.m_nAction);

  // Static because a lambda converts to a plain function pointer only without captures.
  static std::string s_opened;
  CStartupDlg::PFN_OPEN pOld = CStartupDlg::s_pfnOpen;
  CStartupDlg::s_pfnOpen = [](LPCTSTR lpsz) { s_opened = lpsz; };
  CStartupDlg link;
  // Called directly, with no dialog running; the replaced s_pfnOpen records the address.
  link.OpenLink(CStartupDlg::LinkOf(IDC_STARTUP_SUPPORT_PIC));
  CStartupDlg::s_pfnOpen = pOld;
  CString strDefault;
  strDefault.LoadString(IDS_SUPPORT_URL);
  // The support site's address is turned into the current model's page.
  EXPECT_EQ(0u, s_opened.find((LPCSTR)strDefault));
  EXPECT_NE(std::string::npos, s_opened.find("model="));
  EXPECT_EQ(0, CStartupDlg::LinkOf(IDC_STARTUP_NOASK));
}

}  // namespace
