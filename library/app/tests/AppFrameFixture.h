// Test base of the library program's app layer: the test program's own
// application object (a CContMgrApp), and the real main frame made by the
// program's document template on a contents document of the test's folders.
#pragma once

#include <string>
#include <vector>

#include "library/app/ContMgrApp.h"
#include "library/app/MainFrm.h"
#include "library/data/tests/ContMgrDocFixture.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"

class AppFrameTest : public ContMgrDocTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the main frame in a mode; the profile values the frame reads must
  // be written before.
  void OpenFrame(int nMode);
  // Closes it the way the user does (WM_CLOSE), which writes the layout.
  void CloseFrame();
  // Runs this thread's messages for a while (sent messages of other
  // processes and threads included).
  static void Pump(DWORD dwMillis);
  // Command ids of a menu's items in order, "," between them (0 for a
  // separator, -1 for a popup).
  static std::string MenuIds(CMenu* pMenu);

  CContMgrApp* App() const { return GetContMgrApp(); }
  CMainFrame* Frame() const { return m_pFrame; }
  CContMgrView* List() const { return GetContMgrView(); }
  CFolderView* Tree() const { return GetFolderView(); }

  CMainFrame* m_pFrame = NULL;
  CSingleDocTemplate* m_pTemplate = NULL;
};

// A program of the build folder run with a command line; waits for it while
// serving this thread's messages. Answers the exit code, or -1 when it did
// not end within the time.
int RunAndPump(const std::string& commandLine, DWORD dwMillis);
