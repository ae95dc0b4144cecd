/*
 * Runs a transfer job on a worker thread while a modal dialog shows its progress. OnInitDialog
 * starts WorkerProc; during the job the callback works out the overall percentage, leaves the file
 * name in g_name under a lock and posts the numbers to OnProgress, which updates the controls. At
 * 100 % a wait window takes the dialog's place until the worker posts IDOK and OnOK closes both.
 * The globals serve one dialog at a time, and the window handles must be set before the thread
 * starts.
 */
#include "library/ui/TransferProgressDlg.h"

#include <string.h>

#include "library/data/LibPathUtil.h"
#include "library/ui/WaitDlg.h"
#include "platform/wxlibres/resource.h"

namespace {

// Posted by the worker: wParam the overall percentage, lParam the
// cancel-allowed flag. The name to show is in g_name.
const UINT WM_XFER_PROGRESS = WM_APP + 0x117;

// Window handles only: the worker thread never touches framework objects.
volatile HWND g_hDialog = NULL;
volatile HWND g_hWait = NULL;
// Used on the dialog's thread only. The object deletes itself with its window, so the pointer is
// cleared after each DestroyWindow.
CWaitDlg* g_pWait = NULL;
volatile LONG g_lastPercent = 0;

CRITICAL_SECTION g_nameLock;
struct CNameLockInit {
  CNameLockInit() { ::InitializeCriticalSection(&g_nameLock); }
  ~CNameLockInit() { ::DeleteCriticalSection(&g_nameLock); }
} g_nameLockInit;
char g_name[300];

class CTransferDialogUi : public ITransferUi {
 public:
  void RunProgress(UINT nAnimation) override {
    CTransferProgressDlg dlg(AfxGetMainWnd());
    dlg.m_nAnimation = nAnimation;
    dlg.DoModal();
  }
  PFN_XF_PROGRESS GetProgressCallback() override { return TransferProgressCallback; }
  void BeginWait() override {
    m_pWait = new CWaitDlg(AfxGetMainWnd());
    if (m_pWait->GetSafeHwnd()) {
      m_pWait->ShowWindow(SW_SHOW);
      m_pWait->UpdateWindow();
    } else {
      delete m_pWait;
      m_pWait = NULL;
    }
  }
  void EndWait() override {
    // DestroyWindow ends in PostNcDestroy, which deletes the object; a delete here would free it
    // twice.
    if (m_pWait) m_pWait->DestroyWindow();
    m_pWait = NULL;
  }

 private:
  CWaitDlg* m_pWait = NULL;
};

CTransferDialogUi g_ui;

}  // namespace

void InstallTransferUi() { SetTransferUi(&g_ui); }

HWND GetProgressWindow() { return g_hDialog; }
HWND GetProgressWaitWindow() { return g_hWait; }

// The finished part of the current file is added to the bytes already done: a 2000-byte file at 50
// % with 1000 of 4000 bytes done gives (1000 + 1000) * 100 / 4000 = 50. Each product has to fit in
// 32 bits, which holds up to 42,949,672 bytes. A total of 0 gives 0 instead of a division by zero.
UINT ComputeOverallPercent(UINT nLength, UINT nPercent, UINT nDone, UINT nTotal) {
  if (nTotal == 0) return 0;
  return ((nLength * nPercent) / 100 + nDone) * 100 / nTotal;
}

CString MakeProgressName(LPCTSTR lpszBaseName) {
  LPCTSTR p = lpszBaseName ? lpszBaseName : "";
  while (*p == '~') ++p;
  CString name(p);
  // Counted before the escapes are turned back: a 33-character name is cut to 32 and becomes 35
  // with the dots.
  if (name.GetLength() > 32) name = name.Left(32) + "...";
  return UnescapeFileName(name);
}

INT32 WINAPI TransferProgressCallback(UINT32 nPercent) {
  TRANSFER_STATE& s = GetTransferState();
  HWND hDialog = g_hDialog;
  // Zero tells the transfer to stop, so a call without a dialog or a total does not let the job go
  // on.
  if (!hDialog || s.nTotalBytes == 0) return 0;
  const int percent = (int)nPercent;
  if (percent < 0 || percent > 100) return 0;
  HWND hWait = g_hWait;
  // Once the wait window is up the job goes on without further posts, and a cancel request is no
  // longer looked at.
  if (hWait && ::IsWindowVisible(hWait)) return 1;
  CString name = MakeProgressName(s.currentName);
  ::EnterCriticalSection(&g_nameLock);
  // Cuts the name to 299 characters and terminates it. The message carries no name, so OnProgress
  // shows the newest one even when several posts are queued.
  lstrcpynA(g_name, name, sizeof(g_name));
  ::LeaveCriticalSection(&g_nameLock);
  UINT overall = ComputeOverallPercent((UINT)s.nCurrentLength, (UINT)percent, (UINT)s.nDoneBytes, (UINT)s.nTotalBytes);
  ::PostMessageA(hDialog, WM_XFER_PROGRESS, overall, s.bCancelAllowed);
  return s.bCancelRequest ? 0 : 1;
}

BEGIN_MESSAGE_MAP(CTransferProgressDlg, CDialog)
ON_WM_PAINT()
ON_WM_WINDOWPOSCHANGING()
ON_MESSAGE(WM_XFER_PROGRESS, OnProgress)
END_MESSAGE_MAP()

CTransferProgressDlg::CTransferProgressDlg(CWnd* pParent)
    : CDialog(IDD_LIB_TRANSFER, pParent),
      m_nAnimation(IDR_LIB_ANIM_SEND_ALT),
      m_bAnimationOpened(FALSE),
      m_hThread(NULL) {
  TRANSFER_STATE& s = GetTransferState();
  s.bCancelRequest = 0;
  g_lastPercent = 0;
  g_name[0] = 0;
  g_hDialog = NULL;
  g_hWait = NULL;
  g_pWait = NULL;
}

CTransferProgressDlg::~CTransferProgressDlg() {
  // The thread must be over before the handles it reads are cleared.
  if (m_hThread) {
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
  }
  g_hDialog = NULL;
  // A wait window that is already destroyed has deleted its object, so g_pWait may be used only
  // while the handle is still a window.
  if (g_pWait && g_hWait && ::IsWindow(g_hWait)) g_pWait->DestroyWindow();
  g_pWait = NULL;
  g_hWait = NULL;
}

void CTransferProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIB_XFER_ANIM, m_anim);
  DDX_Control(pDX, IDC_LIB_XFER_PROGRESS, m_progress);
}

BOOL CTransferProgressDlg::PreTranslateMessage(MSG* pMsg) {
  // Enter would otherwise reach OnOK and close the dialog while the worker still runs.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// Posting IDOK last lets OnOK run on the dialog's own thread after the worker function has
// returned.
DWORD WINAPI CTransferProgressDlg::WorkerProc(LPVOID pParam) {
  HWND hDialog = (HWND)pParam;
  TRANSFER_STATE& s = GetTransferState();
  if (s.pfnWorker) s.pfnWorker(s.pWorkerArg);
  ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
  return 0;
}

BOOL CTransferProgressDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_anim and m_progress for the calls below.
  CDialog::OnInitDialog();
  g_pWait = new CWaitDlg(this);
  g_hWait = g_pWait->GetSafeHwnd();
  if (!g_hWait) {
    delete g_pWait;
    g_pWait = NULL;
  }
  if (CWinApp* pApp = AfxGetApp()) SetWindowText(pApp->m_pszAppName ? pApp->m_pszAppName : "");
  TRANSFER_STATE& s = GetTransferState();
  s.bCancelRequest = 0;
  // A missing clip leaves the control empty; the job runs on.
  if (HINSTANCE hClip = AfxFindResourceHandle(MAKEINTRESOURCE(m_nAnimation), "AVI"))
    m_bAnimationOpened = (BOOL)m_anim.SendMessage(ACM_OPEN, (WPARAM)hClip, (LPARAM)MAKEINTRESOURCE(m_nAnimation));
  // Has to precede the first callback and the thread: without the handle the callback returns 0,
  // which stops a transfer.
  g_hDialog = m_hWnd;
  m_progress.SetRange(0, 100);
  m_progress.SetPos(0);
  TransferProgressCallback(0);
  UpdateData(FALSE);
  if (s.pfnWorker) m_hThread = ::CreateThread(NULL, 0, WorkerProc, m_hWnd, 0, NULL);
  // With no thread nobody would post IDOK, so the dialog posts it to itself to close.
  if (s.pfnWorker && !m_hThread) PostMessage(WM_COMMAND, IDOK, 0);
  return TRUE;
}

void CTransferProgressDlg::OnOK() {
  // The job is done: the main window takes the activation back before the
  // wait window (or the hidden dialog) goes, so that it does not pass to
  // another program's window.
  HWND hActive = ::GetActiveWindow();
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != NULL && pMain->GetSafeHwnd() != NULL && (hActive == NULL || hActive == g_hWait || !IsWindowVisible())) {
    pMain->EnableWindow(TRUE);
    pMain->SetActiveWindow();
  }
  if (g_pWait && g_hWait && ::IsWindow(g_hWait)) g_pWait->DestroyWindow();
  g_pWait = NULL;
  g_hWait = NULL;
  EndDialog(IDOK);
  g_hDialog = NULL;
}

// The dialog stays open: a later callback passes the request on by returning 0, and the worker's
// IDOK closes the dialog once the job has ended.
void CTransferProgressDlg::OnCancel() { GetTransferState().bCancelRequest = 1; }

// Creating the paint DC validates the window; without it WM_PAINT would keep coming.
void CTransferProgressDlg::OnPaint() { CPaintDC dc(this); }

// The modal loop shows the dialog when it first runs idle; once the wait
// window stands in, the dialog stays hidden.
void CTransferProgressDlg::OnWindowPosChanging(WINDOWPOS* pPos) {
  if (m_bStandIn) pPos->flags &= ~SWP_SHOWWINDOW;
  CDialog::OnWindowPosChanging(pPos);
}

LRESULT CTransferProgressDlg::OnProgress(WPARAM wParam, LPARAM lParam) {
  if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->EnableWindow(lParam != 0);
  CString format, text;
  format.LoadString(IDS_TRN_FILE_NAME);
  ::EnterCriticalSection(&g_nameLock);
  CString name(g_name);
  ::LeaveCriticalSection(&g_nameLock);
  text.Format(format.IsEmpty() ? CString("%s") : format, (LPCTSTR)name);
  SetDlgItemText(IDC_LIB_XFER_NAME, text);
  const UINT overall = (UINT)wParam;
  // A figure above 100 is not shown but still counts as finished below.
  if (overall <= 100) {
    g_lastPercent = (LONG)overall;
    m_progress.SetPos((int)overall);
    text.Format("%d %%", overall);
    SetDlgItemText(IDC_LIB_XFER_PERCENT, text);
  }
  if (overall >= 100) {
    // The wait window comes first: hiding the active dialog while the main
    // window is disabled would hand the activation to another program's
    // window, which then stays in front of the main window.
    m_bStandIn = TRUE;
    if (g_hWait) ::ShowWindow(g_hWait, SW_SHOW);
    ShowWindow(SW_HIDE);
  }
  return 0;
}
