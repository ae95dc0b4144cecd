// A second start of the program (the real WxLib20.exe, a second process)
// while this test program plays the running instance: it owns the mutex and
// shows the main window that carries the property.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "library/app/tests/AppFrameFixture.h"
#include "platform/wxlibres/ids_app.h"

namespace {

std::vector<std::pair<WPARAM, LPARAM>> g_handOvers;

// Sees every message sent to this thread's windows, those of other
// processes included.
LRESULT CALLBACK RecordHandOver(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HC_ACTION) {
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (p->message == WM_WX_HANDOVER) g_handOvers.push_back({p->wParam, p->lParam});
  }
  return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

}  // namespace

class LibHandOverProcess : public AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    g_handOvers.clear();
    m_hMutex = ::CreateMutexA(NULL, TRUE, LIBRARY_MUTEX_NAME);
    ASSERT_NE(nullptr, m_hMutex);
    ASSERT_NE((DWORD)ERROR_ALREADY_EXISTS, ::GetLastError()) << "another library program is running";
    m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordHandOver, NULL, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, m_hHook);
  }
  void TearDown() override {
    if (m_hHook) ::UnhookWindowsHookEx(m_hHook);
    if (m_hMutex) {
      ::ReleaseMutex(m_hMutex);
      ::CloseHandle(m_hMutex);
    }
    AppFrameTest::TearDown();
  }
  HANDLE m_hMutex = NULL;
  HHOOK m_hHook = NULL;
};

TEST_F(LibHandOverProcess, SecondStartHandsOverItsValuesAndMode) {
  OpenFrame(APP_MODE_LIBRARY);
  Frame()->ShowWindow(SW_SHOW);
  Pump(100);

  EXPECT_EQ(0, RunAndPump("/trn \"WX-100 (USB)\" \"C:\\labels\\Shop 1.lbl\" \"C:\\data\\list.csv\"", 60000));
  const std::vector<std::pair<WPARAM, LPARAM>> values = {{2, 1}, {2, 2}, {2, 3}, {2, 0}};
  EXPECT_EQ(values, g_handOvers);
  EXPECT_STREQ("WX-100 (USB)", App()->m_strPrinter);
  EXPECT_STREQ("C:\\labels\\Shop 1.lbl", App()->m_strLabel);
  EXPECT_STREQ("C:\\data\\list.csv", App()->m_strCsv);
  EXPECT_EQ(APP_MODE_TRANSFER, App()->m_wMode);
  CString strName;
  strName.LoadString(IDS_LIB_APPNAME_TRANSFER);
  EXPECT_STREQ(strName, App()->m_pszAppName);
  EXPECT_EQ("10100,10101,10102,10120,57636,20017", [&] {
    std::string s;
    CCntToolBar& bar = Frame()->GetToolBar();
    for (int i = 0; i < (int)bar.SendMessage(TB_BUTTONCOUNT); i++) {
      TBBUTTON b = {};
      bar.SendMessage(TB_GETBUTTON, i, (LPARAM)&b);
      s += (i ? "," : "") + std::to_string(b.idCommand);
    }
    return s;
  }());

  // "/lib": only the mode travels (four messages with code 1), and the
  // running window comes to the front.
  g_handOvers.clear();
  ::SetForegroundWindow(::GetDesktopWindow());
  EXPECT_EQ(0, RunAndPump("/lib", 60000));
  const std::vector<std::pair<WPARAM, LPARAM>> library = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
  EXPECT_EQ(library, g_handOvers);
  EXPECT_EQ(APP_MODE_LIBRARY, App()->m_wMode);
  EXPECT_STREQ("WX-100 (USB)", App()->m_strPrinter);
  EXPECT_EQ(Frame()->GetSafeHwnd(), ::GetForegroundWindow());

  // No command line: mode 2 and empty values.
  g_handOvers.clear();
  EXPECT_EQ(0, RunAndPump("", 60000));
  EXPECT_EQ(4u, g_handOvers.size());
  EXPECT_EQ(APP_MODE_TRANSFER, App()->m_wMode);
  EXPECT_STREQ("", App()->m_strPrinter);
  EXPECT_STREQ("", App()->m_strLabel);
}

TEST_F(LibHandOverProcess, StartedForAutomationItTakesNoPartInTheSingleInstance) {
  OpenFrame(APP_MODE_LIBRARY);
  Frame()->ShowWindow(SW_SHOW);
  // It ends by itself (no window keeps it running) and hands nothing over.
  EXPECT_EQ(0, RunAndPump("/Automation /trn \"WX-100\"", 60000));
  EXPECT_EQ(0u, g_handOvers.size());
  EXPECT_EQ(APP_MODE_LIBRARY, App()->m_wMode);
}
