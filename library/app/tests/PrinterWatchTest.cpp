// The printer watch thread: it checks the printers only while the program is
// active with its Transfer Manager side shown, and a stop ends it at once.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "library/app/tests/AppFrameFixture.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/TransferMgr.h"

class LibPrinterWatch : public AppFrameTest {
 protected:
  void TearDown() override {
    App()->StopPrinterWatch();
    CContMgrApp::s_dwWatchPeriod = 2000;
    AppFrameTest::TearDown();
  }
};

TEST_F(LibPrinterWatch, ChecksOnlyWhileActiveWithTheTransferSideShown) {
  OpenFrame(APP_MODE_TRANSFER);
  CContMgrApp::s_dwWatchPeriod = 10;
  App()->StartPrinterWatch();
  ASSERT_TRUE(App()->IsWatchRunning());
  Pump(200);  // the new window's own activation has come and gone
  struct Case {
    WORD mode;
    int active;
    bool checks;
  } cases[] = {
      {APP_MODE_LIBRARY, 1, false}, {APP_MODE_TRANSFER, 0, false}, {APP_MODE_BOTH, 0, false},
      {APP_MODE_TRANSFER, 1, true}, {APP_MODE_BOTH, 1, true},      {APP_MODE_LIBRARY, 1, false},
  };
  for (const Case& c : cases) {
    App()->m_wMode = c.mode;
    App()->m_bActive = c.active;
    Pump(60);  // a cycle under the old state ends
    const LONG before = CContMgrApp::s_nPrinterChecks;
    Pump(300);
    EXPECT_EQ(c.checks, CContMgrApp::s_nPrinterChecks > before) << "mode " << c.mode << " active " << c.active;
  }
}

TEST_F(LibPrinterWatch, StopEndsTheWatchAtOnceAndClosingTheWindowStopsIt) {
  OpenFrame(APP_MODE_TRANSFER);
  App()->m_bActive = 1;
  App()->StartPrinterWatch();
  Pump(100);  // the watch now sleeps its 2000 ms
  const DWORD dwStart = ::GetTickCount();
  App()->StopPrinterWatch();
  EXPECT_LT(::GetTickCount() - dwStart, 1000u);
  EXPECT_FALSE(App()->IsWatchRunning());

  // The main window's end stops a running watch before the views go.
  App()->StartPrinterWatch();
  ASSERT_TRUE(App()->IsWatchRunning());
  CloseFrame();
  EXPECT_FALSE(App()->IsWatchRunning());
}

// In the prefix of the library's Wine printer tests (three printers of the
// transfer driver; one of them offline): a transfer printer that comes online
// appears in the tree's printer items through the watch, and goes again.
// The suite runs there as a test of its own (CMake: library_app_wine_watch).
namespace {

const char kOffline[] = "Lib RK-230S Offline";

DWORD PrinterAttributes(const char* name, DWORD dwSet, DWORD dwClear) {
  PRINTER_DEFAULTSA defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
  HANDLE h = NULL;
  if (!::OpenPrinterA(const_cast<char*>(name), &h, &defaults)) return 0;
  DWORD cb = 0;
  ::GetPrinterA(h, 2, NULL, 0, &cb);
  std::vector<BYTE> buf(cb ? cb : 1);
  DWORD dwResult = 0;
  if (cb && ::GetPrinterA(h, 2, &buf[0], cb, &cb)) {
    PRINTER_INFO_2A* p2 = (PRINTER_INFO_2A*)&buf[0];
    p2->Attributes = (p2->Attributes | dwSet) & ~dwClear;
    p2->pSecurityDescriptor = NULL;
    if (dwSet || dwClear) ::SetPrinterA(h, 2, &buf[0], 0);
    dwResult = p2->Attributes;
  }
  ::ClosePrinter(h);
  return dwResult;
}

}  // namespace

class LibWatchWineChild : public LibPrinterWatch {};

TEST_F(LibWatchWineChild, APrinterThatComesOnlineAppearsInTheTree) {
  ASSERT_NE(0u, PrinterAttributes(kOffline, 0, 0)) << "the library's Wine printers are installed first";
  GetPrinterList().RemoveAll();
  ASSERT_TRUE(GetPrinterList().EnumerateTransferPrinters());
  OpenFrame(APP_MODE_TRANSFER);
  App()->m_bActive = 1;
  CContMgrApp::s_dwWatchPeriod = 20;
  App()->StartPrinterWatch();
  auto waitFor = [&](int n) {
    for (int i = 0; i < 100 && Tree()->GetPrinterItemCount() != n; i++) Pump(50);
    return Tree()->GetPrinterItemCount();
  };
  const int nBefore = waitFor(1);
  EXPECT_EQ(1, nBefore);
  PrinterAttributes(kOffline, 0, PRINTER_ATTRIBUTE_WORK_OFFLINE);
  EXPECT_EQ(nBefore + 1, waitFor(nBefore + 1));
  PrinterAttributes(kOffline, PRINTER_ATTRIBUTE_WORK_OFFLINE, 0);
  EXPECT_EQ(nBefore, waitFor(nBefore));
  // Closing the window while the watch runs ends it.
  const DWORD dwStart = ::GetTickCount();
  CloseFrame();
  EXPECT_FALSE(App()->IsWatchRunning());
  EXPECT_LT(::GetTickCount() - dwStart, 5000u);
}

// A program that is not the active one (started beside another program, say)
// gets no check from the watch; showing its Transfer Manager side lists the
// printers that are ready at that moment all the same, so that the printer's
// folder and the commands on it are there from the first look.
TEST_F(LibWatchWineChild, TheTransferSideShownWhileInactiveListsTheReadyPrinters) {
  ASSERT_NE(0u, PrinterAttributes(kOffline, PRINTER_ATTRIBUTE_WORK_OFFLINE, 0))
      << "the library's Wine printers are installed first";
  GetPrinterList().RemoveAll();
  ASSERT_TRUE(GetPrinterList().EnumerateTransferPrinters());
  OpenFrame(APP_MODE_LIBRARY);
  App()->m_bActive = 0;
  ASSERT_FALSE(App()->IsWatchRunning());
  Frame()->SetMode(APP_MODE_TRANSFER);
  const int nOnline = Tree()->GetPrinterItemCount();
  EXPECT_EQ(1, nOnline) << "the transfer printer that is online";
  EXPECT_TRUE(GetTransferMgr().m_bReadyPrinter);
  // Online meanwhile: the next time the side is shown it is there.
  PrinterAttributes(kOffline, 0, PRINTER_ATTRIBUTE_WORK_OFFLINE);
  Frame()->SetMode(APP_MODE_LIBRARY);
  Frame()->SetMode(APP_MODE_BOTH);
  EXPECT_EQ(nOnline + 1, Tree()->GetPrinterItemCount());
  PrinterAttributes(kOffline, PRINTER_ATTRIBUTE_WORK_OFFLINE, 0);
  CloseFrame();
}
