// The application's OLE message filter: how long the program waits on a
// called program (an automation server) that is busy or has not answered
// yet before it asks the user whether to wait on.
#pragma once

// The filter's questions while a called program is busy or does not answer
// (Retry waits on, Cancel gives the call up): string ids of the program's
// resources; without them a plain English text is shown.
#define AFX_IDP_SERVER_BUSY 0xF130
#define AFX_IDP_SERVER_NOT_RESPONDING 0xF131

// Resource scripts take the ids only.
#ifndef RC_INVOKED

#include "platform/framework/include/fwdefs.h"
#include "platform/framework/include/afxwin.h"

#include <ole2.h>

// Registered for the thread by Register; AfxOleGetMessageFilter gives the
// program's one filter.
class FW_API COleMessageFilter {
 public:
  COleMessageFilter();
  virtual ~COleMessageFilter();
  // Registers the filter for the calling thread (OLE initialised); FALSE
  // when the system refuses. Revoke puts the previous filter back.
  BOOL Register();
  void Revoke();
  BOOL IsRegistered() const { return m_bRegistered; }

  // Milliseconds a call may take before the user is asked (default 8000).
  void SetMessagePendingDelay(DWORD nTimeout = 8000) { m_nTimeout = nTimeout; }
  DWORD GetMessagePendingDelay() const { return m_nTimeout; }
  // Milliseconds between retries of a call the server turned away.
  void SetRetryReply(DWORD nRetryReply = 10) { m_nRetryReply = nRetryReply; }
  void EnableBusyDialog(BOOL bEnable = TRUE) { m_bEnableBusy = bEnable; }
  void EnableNotRespondingDialog(BOOL bEnable = TRUE) { m_bEnableNotResponding = bEnable; }
  // While busy the program turns incoming calls away with the busy reply.
  void BeginBusyState() { ++m_nBusyCount; }
  void EndBusyState() {
    if (m_nBusyCount > 0) --m_nBusyCount;
  }
  void SetBusyReply(DWORD nBusyReply) { m_nBusyReply = nBusyReply; }

  // The questions; IDRETRY waits on, anything else gives the call up.
  virtual int OnBusyDialog(HTASK htaskBusy);
  virtual int OnNotRespondingDialog(HTASK htaskBusy);

  // The IMessageFilter answers (also called directly by tests).
  DWORD HandleInComingCall(DWORD dwCallType, HTASK htaskCaller, DWORD dwTickCount, LPINTERFACEINFO lpInterfaceInfo);
  DWORD RetryRejectedCall(HTASK htaskCallee, DWORD dwTickCount, DWORD dwRejectType);
  DWORD MessagePending(HTASK htaskCallee, DWORD dwTickCount, DWORD dwPendingType);

 protected:
  class CFilter : public IMessageFilter {
   public:
    COleMessageFilter* m_pOwner = NULL;
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD_(DWORD, HandleInComingCall)(DWORD, HTASK, DWORD, LPINTERFACEINFO) override;
    STDMETHOD_(DWORD, RetryRejectedCall)(HTASK, DWORD, DWORD) override;
    STDMETHOD_(DWORD, MessagePending)(HTASK, DWORD, DWORD) override;
  };
  CFilter m_xFilter;
  LPMESSAGEFILTER m_pPrevious;
  BOOL m_bRegistered;
  DWORD m_nTimeout;
  DWORD m_nRetryReply;
  DWORD m_nBusyReply;
  int m_nBusyCount;
  BOOL m_bEnableBusy;
  BOOL m_bEnableNotResponding;
  // The call time from which the next question waits its full delay again
  // (after the user chose to wait on), and whether the not-responding
  // question is up.
  DWORD m_dwWaitFrom;
  BOOL m_bAsking;
};

// The program's message filter, made and registered for the main thread on
// first use (OLE must be initialised); null without OLE.
FW_API COleMessageFilter* AFXAPI AfxOleGetMessageFilter();

#endif  // RC_INVOKED
