// The application's OLE message filter: retries of calls a busy server turned
// away, the wait on a call that has not returned, and the questions to the
// user once the wait has taken longer than the pending delay.
#include "platform/framework/include/afxmsgfilter.h"

#include "platform/framework/include/afxmsgbox.h"

COleMessageFilter::COleMessageFilter()
    : m_pPrevious(NULL),
      m_bRegistered(FALSE),
      m_nTimeout(8000),
      m_nRetryReply(10),
      m_nBusyReply(SERVERCALL_RETRYLATER),
      m_nBusyCount(0),
      m_bEnableBusy(TRUE),
      m_bEnableNotResponding(TRUE),
      m_dwWaitFrom(0),
      m_bAsking(FALSE) {
  m_xFilter.m_pOwner = this;
}

COleMessageFilter::~COleMessageFilter() { Revoke(); }

BOOL COleMessageFilter::Register() {
  if (m_bRegistered) return TRUE;
  LPMESSAGEFILTER pPrevious = NULL;
  if (FAILED(::CoRegisterMessageFilter(&m_xFilter, &pPrevious))) return FALSE;
  m_pPrevious = pPrevious;
  m_bRegistered = TRUE;
  return TRUE;
}

void COleMessageFilter::Revoke() {
  if (!m_bRegistered) return;
  LPMESSAGEFILTER pOurs = NULL;
  ::CoRegisterMessageFilter(m_pPrevious, &pOurs);
  if (m_pPrevious != NULL) m_pPrevious->Release();
  m_pPrevious = NULL;
  m_bRegistered = FALSE;
}

// The questions: a text of the program's resources, else a plain one.
static int AskRetry(UINT nIDPrompt, LPCTSTR lpszFallback) {
  CString text;
  if (!text.LoadString(nIDPrompt)) text = lpszFallback;
  return AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION, nIDPrompt);
}

int COleMessageFilter::OnBusyDialog(HTASK) {
  return AskRetry(AFX_IDP_SERVER_BUSY,
                  "The program this one is waiting for is busy.\n\nChoose Retry to wait for it, or Cancel to stop.");
}

int COleMessageFilter::OnNotRespondingDialog(HTASK) {
  return AskRetry(AFX_IDP_SERVER_NOT_RESPONDING,
                  "The program this one is waiting for does not respond.\n\nChoose Retry to wait for it, or Cancel to "
                  "stop.");
}

DWORD COleMessageFilter::HandleInComingCall(DWORD dwCallType, HTASK, DWORD, LPINTERFACEINFO) {
  // Calls that arrive while one of ours is pending are always taken, so that
  // two programs calling each other do not wait for ever.
  if (m_nBusyCount == 0 || dwCallType == CALLTYPE_TOPLEVEL_CALLPENDING || dwCallType == CALLTYPE_ASYNC_CALLPENDING)
    return SERVERCALL_ISHANDLED;
  return m_nBusyReply;
}

DWORD COleMessageFilter::RetryRejectedCall(HTASK htaskCallee, DWORD dwTickCount, DWORD dwRejectType) {
  // A server that refuses the call outright is not asked again.
  if (dwRejectType != SERVERCALL_RETRYLATER) return (DWORD)-1;
  if (dwTickCount < m_dwWaitFrom) m_dwWaitFrom = 0;  // a new call
  if (dwTickCount - m_dwWaitFrom < m_nTimeout) return m_nRetryReply;
  if (!m_bEnableBusy || m_bAsking) return (DWORD)-1;
  m_bAsking = TRUE;
  const int nAnswer = OnBusyDialog(htaskCallee);
  m_bAsking = FALSE;
  if (nAnswer != IDRETRY) {
    m_dwWaitFrom = 0;
    return (DWORD)-1;
  }
  m_dwWaitFrom = dwTickCount;
  return 0;
}

DWORD COleMessageFilter::MessagePending(HTASK htaskCallee, DWORD dwTickCount, DWORD) {
  // Messages of this program go on being processed while it waits.
  if (dwTickCount < m_dwWaitFrom) m_dwWaitFrom = 0;
  if (!m_bEnableNotResponding || m_bAsking || dwTickCount - m_dwWaitFrom < m_nTimeout) return PENDINGMSG_WAITDEFPROCESS;
  m_bAsking = TRUE;
  const int nAnswer = OnNotRespondingDialog(htaskCallee);
  m_bAsking = FALSE;
  if (nAnswer != IDRETRY) {
    m_dwWaitFrom = 0;
    return PENDINGMSG_CANCELCALL;
  }
  m_dwWaitFrom = dwTickCount;
  return PENDINGMSG_WAITDEFPROCESS;
}

STDMETHODIMP COleMessageFilter::CFilter::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == NULL) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMessageFilter)) {
    *ppv = static_cast<IMessageFilter*>(this);
    return S_OK;
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

STDMETHODIMP_(DWORD)
COleMessageFilter::CFilter::HandleInComingCall(DWORD dwCallType, HTASK htaskCaller, DWORD dwTickCount,
                                               LPINTERFACEINFO lpInterfaceInfo) {
  return m_pOwner->HandleInComingCall(dwCallType, htaskCaller, dwTickCount, lpInterfaceInfo);
}

STDMETHODIMP_(DWORD)
COleMessageFilter::CFilter::RetryRejectedCall(HTASK htaskCallee, DWORD dwTickCount, DWORD dwRejectType) {
  return m_pOwner->RetryRejectedCall(htaskCallee, dwTickCount, dwRejectType);
}

STDMETHODIMP_(DWORD)
COleMessageFilter::CFilter::MessagePending(HTASK htaskCallee, DWORD dwTickCount, DWORD dwPendingType) {
  return m_pOwner->MessagePending(htaskCallee, dwTickCount, dwPendingType);
}

COleMessageFilter* AFXAPI AfxOleGetMessageFilter() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL || !pApp->AfxOleInitDone()) return NULL;
  // One filter for the program, registered on the thread that initialised
  // OLE the first time it is asked for; it lives as long as the program.
  static COleMessageFilter s_filter;
  if (!s_filter.IsRegistered()) s_filter.Register();
  return &s_filter;
}
