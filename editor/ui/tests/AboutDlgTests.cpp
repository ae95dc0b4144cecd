// About box: profile texts, the splash window's compact form and the link.
#include <gtest/gtest.h>

#include "editor/ui/AboutDlg.h"
#include "editor/ui/tests/DialogTestSupport.h"
#include "platform/wxres42/resource.h"

#include <string>

namespace {

std::string g_opened;
// Stands in for the function that opens the link, so a click only leaves its target in g_opened.
void RecordOpen(LPCTSTR lpszTarget) { g_opened = lpszTarget; }

void SetUserSetting(const char* pszName, const char* pszValue) {
  ::RegSetKeyValueA(HKEY_CURRENT_USER, CDialogTestProfile::UserSettingsKey(), pszName, REG_SZ, pszValue,
                    (DWORD)strlen(pszValue) + 1);
}

CString ItemText(CWnd* pWnd, int nID) {
  CString s;
  pWnd->GetDlgItemText(nID, s);
  return s;
}

// The link colour and the open function are static members of CAboutDlg and outlive a test, so
// they are saved before each test and put back after it.
class AboutDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseEditorResources());
    m_crSaved = CAboutDlg::s_crLink;
    m_pfnSaved = CAboutDlg::s_pfnOpen;
    CAboutDlg::s_pfnOpen = RecordOpen;
    g_opened.clear();
  }
  void TearDown() override {
    CAboutDlg::s_crLink = m_crSaved;
    CAboutDlg::s_pfnOpen = m_pfnSaved;
  }
  CDialogTestProfile m_profile;
  COLORREF m_crSaved = 0;
  CAboutDlg::PFN_OPEN m_pfnSaved = NULL;
};

}  // namespace

// Without a ProductVersion value the box shows "Version 4.2". A stored value replaces that whole
// text, the word "Version" included, in a box created afterwards.
TEST_F(AboutDlg, ProfileTextsAndVersionKeptWhenEmpty) {
  SetUserSetting("CompanyName", "Acme Labels");
  SetUserSetting("UserName", "Pat Doe");
  {
    CAboutDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX, NULL));
    EXPECT_STREQ("Acme Labels", ItemText(&dlg, IDC_ABOUT_COMPANY));
    EXPECT_STREQ("Pat Doe", ItemText(&dlg, IDC_ABOUT_USER));
    EXPECT_STREQ("Version 4.2", ItemText(&dlg, IDC_ABOUT_VERSION));
    dlg.DestroyWindow();
  }
  SetUserSetting("ProductVersion", "4.2.7");
  CAboutDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX, NULL));
  EXPECT_STREQ("4.2.7", ItemText(&dlg, IDC_ABOUT_VERSION));
  dlg.DestroyWindow();
}

TEST_F(AboutDlg, SplashIsCutAtOKButtonAndDestroyedWithObject) {
  // Declared outside the block so that the handle can still be checked once the splash object is
  // gone.
  HWND hSplash = NULL;
  {
    CSplashWnd splash;
    EXPECT_EQ(1, splash.m_bCompact);
    ASSERT_TRUE(splash.ShowSplash());
    hSplash = splash.m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(hSplash));
    RECT rcOK, rcClient;
    ::GetWindowRect(::GetDlgItem(hSplash, IDOK), &rcOK);
    ::ScreenToClient(hSplash, (POINT*)&rcOK);
    ::GetClientRect(hSplash, &rcClient);
    // ScreenToClient converted only the rectangle's first point, which is enough for its top. The
    // client area ends exactly where the OK button begins, so the button is out of sight.
    EXPECT_EQ(rcOK.top, rcClient.bottom);
    CString title;
    title.LoadString(IDR_MAINFRAME);
    CString shown;
    splash.GetWindowText(shown);
    EXPECT_STREQ(title, shown);

    // The full about box keeps its OK button inside.
    CAboutDlg about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX, NULL));
    ::GetClientRect(about.m_hWnd, &rcClient);
    ::GetWindowRect(::GetDlgItem(about.m_hWnd, IDOK), &rcOK);
    ::MapWindowPoints(NULL, about.m_hWnd, (POINT*)&rcOK, 2);
    EXPECT_GT(rcClient.bottom, rcOK.bottom);
    about.DestroyWindow();
  }
  // No DestroyWindow was called for the splash: its destructor has to do it.
  EXPECT_FALSE(::IsWindow(hSplash));
}

TEST_F(AboutDlg, LinkClickOpensTargetAndTurnsLinkPurpleForLaterBoxes) {
  // The colour is shared by all boxes, so the test sets its own starting value.
  CAboutDlg::s_crLink = RGB(0, 0, 0xFF);
  CAboutDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX, NULL));
  HWND hLink = ::GetDlgItem(dlg.m_hWnd, IDC_ABOUT_LINK);
  RECT rc;
  ::GetWindowRect(hLink, &rc);
  ::MapWindowPoints(NULL, dlg.m_hWnd, (POINT*)&rc, 2);

  // The link is drawn blue and underlined at first.
  HDC hDC = ::CreateCompatibleDC(NULL);
  // The message is sent by hand with a memory device context. The dialog's handler sets colour,
  // background mode and font there, and they can be read back without painting.
  dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLink);
  EXPECT_EQ(RGB(0, 0, 0xFF), ::GetTextColor(hDC));
  EXPECT_EQ(TRANSPARENT, ::GetBkMode(hDC));
  LOGFONT lf = {};
  ::GetObject(::GetCurrentObject(hDC, OBJ_FONT), sizeof(lf), &lf);
  EXPECT_TRUE(lf.lfUnderline);

  // The click goes to the dialog itself, at the middle of the link in the dialog's client
  // coordinates.
  dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
  CString target;
  target.LoadString(IDS_ABOUT_LINK_TARGET);
  // SetUp cleared g_opened, so an empty target would equal it even if the click had opened
  // nothing.
  EXPECT_FALSE(target.IsEmpty());
  EXPECT_EQ(std::string((LPCTSTR)target), g_opened);
  EXPECT_EQ(RGB(0x80, 0, 0x80), CAboutDlg::s_crLink);
  dlg.DestroyWindow();

  CAboutDlg second;
  ASSERT_TRUE(second.Create(IDD_ABOUTBOX, NULL));
  ::SetTextColor(hDC, 0);
  // The text colour was set to black just before, so purple can only come from the second box's
  // handler.
  second.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)::GetDlgItem(second.m_hWnd, IDC_ABOUT_LINK));
  EXPECT_EQ(RGB(0x80, 0, 0x80), ::GetTextColor(hDC));
  // Other controls keep the default colours.
  ::SetTextColor(hDC, RGB(1, 2, 3));
  second.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)::GetDlgItem(second.m_hWnd, IDC_ABOUT_USER));
  EXPECT_NE(RGB(0x80, 0, 0x80), ::GetTextColor(hDC));
  ::SelectObject(hDC, ::GetStockObject(SYSTEM_FONT));
  second.DestroyWindow();
  ::DeleteDC(hDC);
}
