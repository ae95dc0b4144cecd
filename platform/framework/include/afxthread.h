// CWinThread: a thread of the program, and AfxBeginThread for worker threads.
#pragma once

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxobj.h"
#include "platform/framework/include/afxmsg.h"

class CWnd;
class CException;

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

// A thread of the program. A user-interface thread (the application is one)
// runs a message pump with idle processing; its command map receives
// thread messages (ON_THREAD_MESSAGE) and the commands routed to it.
class FW_API CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  virtual ~CWinThread();

  // Starts the thread (suspended with CREATE_SUSPENDED). FALSE on failure.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

  operator HANDLE() const { return m_hThread; }
  int GetThreadPriority();
  BOOL SetThreadPriority(int nPriority);
  DWORD SuspendThread();
  DWORD ResumeThread();

  // Deletes the object when m_bAutoDelete is set (called when the thread ends).
  virtual void Delete();

  HANDLE m_hThread;  // closed by the destructor
  DWORD m_nThreadID;
  BOOL m_bAutoDelete;  // delete the object when the thread ends

  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;

  // User-interface thread
  CWnd* m_pMainWnd;    // main window (the app quits when it is destroyed)
  CWnd* m_pActiveWnd;  // active window while an in-place frame is up
  MSG m_msgCur;        // message being pumped

  virtual CWnd* GetMainWnd();
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Message loop: pumps messages and calls OnIdle(0, 1, ...) while the
  // queue is empty until OnIdle answers FALSE. Returns ExitInstance().
  virtual int Run();
  // Thread messages go to the thread's map; other messages walk the
  // PreTranslateMessage chain from the target window up to the main window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  // Count 0 updates the command user interface of the windows (tool bars,
  // status bar) and answers TRUE; count 1 frees the temporary objects and
  // answers FALSE (no more idle work).
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
  virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
  void PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
  }
  // Dispatches a thread message (hwnd NULL) through ON_THREAD_MESSAGE maps.
  BOOL DispatchThreadMessageEx(MSG* pMsg);
};

// The application's thread object: the thread of the calling thread when
// none was started by AfxBeginThread (defined with the application).
FW_API CWinThread* AFXAPI AfxGetAppThread();

// Starts pfnThreadProc(pParam) on a new thread. The returned object deletes
// itself when the thread ends unless its m_bAutoDelete is cleared first (start
// it with CREATE_SUSPENDED to do that safely). NULL on failure.
FW_API CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                         int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                         DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Ends the calling thread, deleting its CWinThread when bDelete is set and
// the object is auto-deleting. Only for threads started by AfxBeginThread.
FW_API void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The CWinThread of the calling thread, or NULL.
FW_API CWinThread* AFXAPI AfxGetThread();
