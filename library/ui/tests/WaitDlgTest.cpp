// The wait window shown while a printer processes data: centred over the
// main window at its own size, titled with the program's name, and left open
// by Enter and Esc.
#include <gtest/gtest.h>

#include "library/data/tests/LibTestFixture.h"
#include "library/ui/WaitDlg.h"
#include "platform/wxlibres/resource.h"

namespace {

class WaitWindow : public LibTest {
 protected:
  void SetUp() override {
    LibTest::SetUp();
    m_pOldMain = AfxGetApp()->m_pMainWnd;
    ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW, 100, 80, 700, 500, NULL, NULL));
    AfxGetApp()->m_pMainWnd = &m_main;
  }
  void TearDown() override {
    AfxGetApp()->m_pMainWnd = m_pOldMain;
    if (m_main.m_hWnd != NULL) m_main.DestroyWindow();
    LibTest::TearDown();
  }
  CWnd m_main;
  CWnd* m_pOldMain = NULL;
};

}  // namespace

TEST_F(WaitWindow, StandsOverTheMainWindowUnderTheProgramsName) {
  CWaitDlg* pWait = new CWaitDlg(NULL);  // deletes itself with its window
  ASSERT_NE(nullptr, pWait->m_hWnd);
  const HWND hWait = pWait->m_hWnd;
  EXPECT_FALSE(::IsWindowVisible(hWait)) << "the caller shows it";
  EXPECT_EQ(m_main.m_hWnd, ::GetWindow(hWait, GW_OWNER));

  CRect rcMain, rcWait;
  m_main.GetWindowRect(&rcMain);
  ::GetWindowRect(hWait, &rcWait);
  EXPECT_NEAR(rcMain.CenterPoint().x, rcWait.CenterPoint().x, 1);
  EXPECT_NEAR(rcMain.CenterPoint().y, rcWait.CenterPoint().y, 1);
  // Its size is the template's: 180 x 44 dialog units of client area.
  CRect rcUnits(0, 0, 180, 44);
  ::MapDialogRect(hWait, &rcUnits);
  CRect rcClient;
  ::GetClientRect(hWait, &rcClient);
  EXPECT_EQ(rcUnits.Size(), rcClient.Size());

  char title[256] = "";
  ::GetWindowTextA(hWait, title, sizeof(title));
  EXPECT_STREQ(AfxGetApp()->m_pszAppName, title);

  // Enter and Esc leave it open; destroying the window ends it.
  ::SendMessageA(hWait, WM_COMMAND, IDOK, 0);
  ::SendMessageA(hWait, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindow(hWait));
  pWait->DestroyWindow();
  EXPECT_FALSE(::IsWindow(hWait));
}
