// The transfer progress dialog, its callback and the small dialogs, driven
// headless through the framework's modal-dialog hook.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "library/data/tests/LibTestFixture.h"
#include "library/ui/SmallDialogs.h"
#include "library/ui/TransferProgressDlg.h"
#include "platform/wxlibres/resource.h"

namespace {

class TransferDialogTest : public LibTest {
 protected:
  // The transfer state is shared by the whole process, so the worker, the byte counts and the name
  // are cleared here; otherwise the next test would start with this one's job.
  void TearDown() override {
    AfxSetModalDialogHook(NULL, NULL);
    TRANSFER_STATE& s = GetTransferState();
    s.pfnWorker = NULL;
    s.pWorkerArg = NULL;
    s.nTotalBytes = s.nDoneBytes = s.nCurrentLength = 0;
    s.currentName.Empty();
    LibTest::TearDown();
  }
};

// Pumps the dialog's messages until done() holds (bounded).
template <class F>
bool PumpUntil(F done) {
  // Waits at least about eight seconds in steps of 2 ms, then tests the condition one last time. A
  // timeout returns false instead of hanging the test run.
  for (int i = 0; i < 4000; ++i) {
    if (done()) return true;
    MSG m;
    while (::PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageA(&m);
    }
    ::Sleep(2);
  }
  return done();
}

std::string ItemText(HWND h, int id) {
  char text[256] = "";
  ::GetDlgItemTextA(h, id, text, sizeof(text));
  return text;
}

TEST_F(TransferDialogTest, OverallPercentAndShownName) {
  // The arguments are the current file's length, its percent, the bytes done before it and the
  // job's total: (100 + 200 * 50 / 100) * 100 / 300 = 66.6, cut to 66.
  EXPECT_EQ(66u, ComputeOverallPercent(200, 50, 100, 300));
  EXPECT_EQ(100u, ComputeOverallPercent(200, 100, 100, 300));
  EXPECT_EQ(0u, ComputeOverallPercent(0, 0, 0, 300));
  const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  // Names longer than the limit keep their first 32 characters and gain three dots; leading tildes
  // are dropped.
  EXPECT_STREQ((forty.substr(0, 32) + "...").c_str(), MakeProgressName(forty.c_str()));
  EXPECT_STREQ("short", MakeProgressName("~~short"));
  // Without a dialog or a job total the transfer is stopped.
  EXPECT_EQ(0, TransferProgressCallback(10));
}

// What the hooks and workers observed, checked once DoModal has returned. Every field starts at a
// value the tests do not expect, so a step that never ran shows up as a failure.
struct DialogRun {
  std::string percent, name;
  bool cancelEnabled = true, enterSwallowed = false, openAfterEscape = false;
  bool dialogHidden = false, waitShown = false;
  INT32 answerWhileWaiting = -1, answerAfterCancel = -1;
};
DialogRun g_run;

// Runs while the dialog is open: reports 50 percent, waits for the cancel request, then reports
// again to record the answer that tells a worker to stop.
void CancelWorker(void*) {
  TransferProgressCallback(50);
  TRANSFER_STATE& s = GetTransferState();
  for (int i = 0; i < 5000 && !s.bCancelRequest; ++i) ::Sleep(2);
  g_run.answerAfterCancel = TransferProgressCallback(60);
}

void DriveCancel(CWnd* pWnd, void*) {
  HWND h = pWnd->GetSafeHwnd();
  // The text "66 %" shows that the worker's first report has reached the dialog, so the name and
  // button read next belong to a running transfer.
  PumpUntil([h] { return ItemText(h, IDC_LIB_XFER_PERCENT) == "66 %"; });
  g_run.percent = ItemText(h, IDC_LIB_XFER_PERCENT);
  g_run.name = ItemText(h, IDC_LIB_XFER_NAME);
  g_run.cancelEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDCANCEL)) != FALSE;
  // The keys are handed straight to PreTranslateMessage, so the test needs neither keyboard focus
  // nor real input.
  MSG enter = {h, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  g_run.enterSwallowed = pWnd->PreTranslateMessage(&enter) != FALSE;
  MSG escape = {::GetDlgItem(h, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  pWnd->PreTranslateMessage(&escape);
  g_run.openAfterEscape = ::IsWindow(h) != FALSE;
}

TEST_F(TransferDialogTest, ProgressShowsPercentAndEscapeCancels) {
  g_run = DialogRun();
  TRANSFER_STATE& s = GetTransferState();
  s.nTotalBytes = 300;
  s.nDoneBytes = 100;
  s.nCurrentLength = 200;
  s.currentName = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  // This disables the Cancel button, yet Escape still sets the cancel request, as the checks below
  // expect.
  s.bCancelAllowed = 0;
  s.pfnWorker = CancelWorker;
  AfxSetModalDialogHook(DriveCancel, NULL);
  CTransferProgressDlg dlg(NULL);
  dlg.m_nAnimation = IDR_LIB_ANIM_SEND;
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(dlg.m_bAnimationOpened);
  EXPECT_EQ("66 %", g_run.percent);
  EXPECT_NE(std::string::npos, g_run.name.find("abcdefghijklmnopqrstuvwxyz012345..."));
  EXPECT_FALSE(g_run.cancelEnabled);
  EXPECT_TRUE(g_run.enterSwallowed);
  // The dialog waits for the worker: it ends with the worker's OK, not with Cancel.
  EXPECT_TRUE(g_run.openAfterEscape);
  EXPECT_EQ(1, s.bCancelRequest);
  EXPECT_EQ(0, g_run.answerAfterCancel);
  EXPECT_EQ(NULL, GetProgressWindow());
}

// Set by the hook and polled by the worker. It must be false before DoModal, or the worker would
// finish before the hook has looked at the windows.
volatile bool g_released = false;

void FullWorker(void*) {
  TransferProgressCallback(100);
  for (int i = 0; i < 5000 && !(GetProgressWaitWindow() && ::IsWindowVisible(GetProgressWaitWindow())); ++i) ::Sleep(2);
  // The second report comes while the wait window stands in for the dialog; the answer 1 lets the
  // transfer go on.
  g_run.answerWhileWaiting = TransferProgressCallback(100);
  // The dialog ends when the worker does: stay until the test has looked.
  for (int i = 0; i < 5000 && !g_released; ++i) ::Sleep(2);
}

void WatchWait(CWnd* pWnd, void*) {
  HWND h = pWnd->GetSafeHwnd();
  PumpUntil(
      [h] { return !::IsWindowVisible(h) && GetProgressWaitWindow() && ::IsWindowVisible(GetProgressWaitWindow()); });
  g_run.dialogHidden = !::IsWindowVisible(h);
  g_run.waitShown = GetProgressWaitWindow() && ::IsWindowVisible(GetProgressWaitWindow());
  g_run.percent = ItemText(h, IDC_LIB_XFER_PERCENT);
  // Set last, and also after a timeout: the worker may end only when all the readings are taken,
  // but it must not be left waiting either.
  g_released = true;
}

TEST_F(TransferDialogTest, WaitWindowStandsInAtHundredPercent) {
  g_run = DialogRun();
  g_released = false;
  TRANSFER_STATE& s = GetTransferState();
  // One file makes up the whole job, so its 100 percent is also the overall 100 percent: (0 + 500)
  // * 100 / 500.
  s.nTotalBytes = 500;
  s.nDoneBytes = 0;
  s.nCurrentLength = 500;
  s.bCancelAllowed = 1;
  s.pfnWorker = FullWorker;
  AfxSetModalDialogHook(WatchWait, NULL);
  CTransferProgressDlg dlg(NULL);
  dlg.m_nAnimation = IDR_LIB_ANIM_RECEIVE;
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(dlg.m_bAnimationOpened);
  EXPECT_TRUE(g_run.dialogHidden);
  EXPECT_TRUE(g_run.waitShown);
  EXPECT_EQ("100 %", g_run.percent);
  EXPECT_EQ(1, g_run.answerWhileWaiting);
  EXPECT_EQ(NULL, GetProgressWaitWindow());
}

// LB_SETCURSEL sends no selection notification, so the dialog has to read the choice from the list
// when OK arrives.
void ChooseSecond(CWnd* pWnd, void*) {
  HWND list = ::GetDlgItem(pWnd->GetSafeHwnd(), IDC_LIB_PRINTER_LIST);
  EXPECT_EQ(0, (int)::SendMessageA(list, LB_GETCURSEL, 0, 0));
  ::SendMessageA(list, LB_SETCURSEL, 1, 0);
  pWnd->SendMessage(WM_COMMAND, IDOK, 0);
}

// The test presets mode 3, but the dialog still opens on its first button. The button at offset 2
// then comes back as mode 2, so modes count from zero.
void PickThirdMode(CWnd* pWnd, void*) {
  HWND h = pWnd->GetSafeHwnd();
  EXPECT_EQ(BST_CHECKED, (int)::IsDlgButtonChecked(h, IDC_LIB_RESTORE_FIRST));
  ::CheckRadioButton(h, IDC_LIB_RESTORE_FIRST, IDC_LIB_RESTORE_FIRST + 3, IDC_LIB_RESTORE_FIRST + 2);
  pWnd->SendMessage(WM_COMMAND, IDOK, 0);
}

TEST_F(TransferDialogTest, SmallDialogsReturnTheChoice) {
  CPrinterInfo a, b;  // records without a printer show empty names
  CPrinterChoiceDlg choice(NULL);
  choice.m_printers = {&a, &b};
  // The second record's name is empty too, so this starting text is what proves that OK wrote the
  // choice.
  lstrcpyA(choice.m_szChosen, "default");
  AfxSetModalDialogHook(ChooseSecond, NULL);
  EXPECT_EQ(IDOK, choice.DoModal());
  EXPECT_STREQ("", choice.m_szChosen);

  CRestoreModeDlg mode(NULL);
  mode.m_nMode = 3;
  AfxSetModalDialogHook(PickThirdMode, NULL);
  EXPECT_EQ(IDOK, mode.DoModal());
  EXPECT_EQ(2, mode.m_nMode);
}

}  // namespace
