// The progress dialog of the send and receive jobs, its progress callback,
// the wait window that stands in while the printer works, and the
// registration of both with the transfer jobs.
#pragma once

#include "library/transfer/TransferDriver.h"
#include "platform/framework/include/framework.h"

class CWaitDlg;

class CTransferProgressDlg : public CDialog {
 public:
  explicit CTransferProgressDlg(CWnd* pParent);
  ~CTransferProgressDlg() override;

  CAnimateCtrl m_anim;
  CProgressCtrl m_progress;
  UINT m_nAnimation;
  BOOL m_bAnimationOpened;  // the clip was found and the control took it

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnPaint();
  afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
  afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  static DWORD WINAPI WorkerProc(LPVOID pParam);
  HANDLE m_hThread;
  BOOL m_bStandIn;  // hidden at 100 %: the wait window stands in
};

// Called by the transfer library on the worker thread with the current
// file's percentage; non-zero to go on. Reaches the dialog by posted
// messages only.
INT32 WINAPI TransferProgressCallback(UINT32 nPercent);

// The overall percentage: ((length x percent) / 100 + done) x 100 / total, in
// unsigned 32-bit arithmetic.
UINT ComputeOverallPercent(UINT nLength, UINT nPercent, UINT nDone, UINT nTotal);
// The file name as the dialog shows it: leading '~' removed, at most 32
// characters and "...", file-name escapes turned back.
CString MakeProgressName(LPCTSTR lpszBaseName);

// The dialog window and wait window of the running job (NULL when none).
HWND GetProgressWindow();
HWND GetProgressWaitWindow();

// Registers the dialogs with the transfer jobs.
void InstallTransferUi();
