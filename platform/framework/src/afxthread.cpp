/*
 * Runs a plain procedure on its own Windows thread and ties a CWinThread object to it.
 * AfxBeginThread creates the object and a suspended thread, sets the priority and resumes it;
 * ThreadEntry then records the object in the thread-local t_pThread, where AfxGetThread finds it.
 * With m_bAutoDelete set, the object is deleted when the procedure returns, or in AfxEndThread
 * when bDelete is set, so a pointer kept elsewhere lasts no longer than that.
 */
#include "platform/framework/include/afxthread.h"

#include <process.h>
#include <string.h>

namespace {

// CWinThread of the calling thread, when AfxBeginThread started it.
thread_local CWinThread* t_pThread = NULL;

unsigned __stdcall ThreadEntry(void* pParam) {
  CWinThread* pThread = (CWinThread*)pParam;
  t_pThread = pThread;
  UINT nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
  t_pThread = NULL;
  // The object may be gone after this call, so the exit code was saved in a local first.
  pThread->Delete();
  return nResult;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_hThread(NULL),
      m_nThreadID(0),
      m_bAutoDelete(TRUE),
      m_pfnThreadProc(NULL),
      m_pThreadParams(NULL),
      m_pMainWnd(NULL),
      m_pActiveWnd(NULL),
      m_msgCur() {}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_hThread(NULL),
      m_nThreadID(0),
      m_bAutoDelete(TRUE),
      m_pfnThreadProc(pfnThreadProc),
      m_pThreadParams(pParam),
      m_pMainWnd(NULL),
      m_pActiveWnd(NULL),
      m_msgCur() {}

CWinThread::~CWinThread() {
  // Closing the handle does not stop the thread; it gives up this object's reference to it.
  if (m_hThread != NULL) ::CloseHandle(m_hThread);
  m_hThread = NULL;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // A set m_hThread refuses a second start, which would otherwise overwrite and leak the first
  // handle.
  if (m_pfnThreadProc == NULL || m_hThread != NULL) return FALSE;
  // _beginthreadex keeps the C runtime's per-thread data right.
  unsigned nThreadID = 0;
  uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &ThreadEntry, this,
                               (unsigned)(dwCreateFlags & CREATE_SUSPENDED), &nThreadID);
  if (h == 0) return FALSE;
  m_hThread = (HANDLE)h;
  m_nThreadID = nThreadID;
  return TRUE;
}

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (pfnThreadProc == NULL) return NULL;
  CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
  // Started suspended so the priority is set before the procedure runs.
  if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete pThread;
    return NULL;
  }
  pThread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
  return pThread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete) {
  CWinThread* pThread = t_pThread;
  t_pThread = NULL;
  // _endthreadex does not return to ThreadEntry, so the cleanup at its end has to be done here
  // first.
  if (pThread != NULL && bDelete) pThread->Delete();
  _endthreadex(nExitCode);
}

// Threads not started by AfxBeginThread belong to the application.
CWinThread* AFXAPI AfxGetThread() { return t_pThread != NULL ? t_pThread : AfxGetAppThread(); }
