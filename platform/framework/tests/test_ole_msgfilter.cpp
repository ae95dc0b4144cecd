// The OLE message filter: a program in another apartment that is not busy is
// called through the registered filter without a question; the filter's
// answers for incoming calls, turned-away calls and calls that take long
// (retry within the pending delay, then the user's choice). Wine's COM does
// not ask a server's filter about incoming calls, so a busy server is
// played through the filter's answers rather than across apartments.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/framework/include/afxmsgfilter.h"
#include "platform/framework/include/afxole.h"
#include "platform/framework/include/framework.h"

namespace {

struct OleScope {
  OleScope() { ::OleInitialize(NULL); }
  ~OleScope() { ::OleUninitialize(); }
};

int g_nQuestions = 0;
int g_nAnswer = IDCANCEL;
int AnswerQuestion(LPCTSTR, UINT, UINT, void*) {
  ++g_nQuestions;
  return g_nAnswer;
}

// A program in its own apartment (a thread of its own with OLE, its own
// message filter and a message loop) that holds a data object.
struct BusyApartment {
  HANDLE hThread = NULL;
  HANDLE hReady = NULL;
  DWORD dwThreadId = 0;
  IStream* pStream = NULL;  // the marshalled data object
  HRESULT hrMarshal = E_FAIL;

  static DWORD WINAPI Run(LPVOID pv) {
    BusyApartment* p = (BusyApartment*)pv;
    ::OleInitialize(NULL);
    {
      COleMessageFilter filter;
      filter.Register();
      COleDataSource* pSource = new COleDataSource;
      pSource->CacheGlobalData(CF_TEXT, ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8));
      LPDATAOBJECT pData = pSource->GetDataObject();
      p->hrMarshal =
          pData != NULL ? ::CoMarshalInterThreadInterfaceInStream(IID_IDataObject, pData, &p->pStream) : E_NOINTERFACE;
      ::SetEvent(p->hReady);
      MSG msg;
      while (::GetMessageA(&msg, NULL, 0, 0) > 0) ::DispatchMessageA(&msg);
      pSource->InternalRelease();
    }
    ::OleUninitialize();
    return 0;
  }
  BOOL Start() {
    hReady = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    hThread = ::CreateThread(NULL, 0, Run, this, 0, &dwThreadId);
    return hThread != NULL && ::WaitForSingleObject(hReady, 10000) == WAIT_OBJECT_0 && pStream != NULL;
  }
  ~BusyApartment() {
    if (hThread != NULL) {
      ::PostThreadMessageA(dwThreadId, WM_QUIT, 0, 0);
      ::WaitForSingleObject(hThread, 10000);
      ::CloseHandle(hThread);
    }
    if (hReady != NULL) ::CloseHandle(hReady);
  }
};

class OleMessageFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nQuestions = 0;
    g_nAnswer = IDCANCEL;
    m_pOldHook = AfxSetMessageBoxHook(AnswerQuestion, NULL, &m_pOldCtx);
  }
  void TearDown() override { AfxSetMessageBoxHook(m_pOldHook, m_pOldCtx); }
  // Calls the other apartment's data object once through this thread's
  // filter (pending delay in ms); answers the call's result and its time.
  HRESULT CallOther(DWORD dwDelay, DWORD* pdwMillis) {
    OleScope ole;
    COleMessageFilter filter;
    filter.SetMessagePendingDelay(dwDelay);
    EXPECT_TRUE(filter.Register());
    BusyApartment other;
    if (!other.Start()) {
      ADD_FAILURE() << "the other apartment did not start: " << std::hex << other.hrMarshal;
      return E_FAIL;
    }
    LPDATAOBJECT pData = NULL;
    EXPECT_EQ(S_OK, ::CoGetInterfaceAndReleaseStream(other.pStream, IID_IDataObject, (void**)&pData));
    if (pData == NULL) return E_FAIL;
    FORMATETC fmt = {CF_TEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    const DWORD dwStart = ::GetTickCount();
    HRESULT hr = pData->QueryGetData(&fmt);
    *pdwMillis = ::GetTickCount() - dwStart;
    pData->Release();
    filter.Revoke();
    return hr;
  }
  AFX_MSGBOX_HOOK m_pOldHook = NULL;
  void* m_pOldCtx = NULL;
};

}  // namespace

TEST_F(OleMessageFilter, AProgramThatIsNotBusyIsCalledWithoutAQuestion) {
  DWORD dwMillis = 0;
  EXPECT_EQ(S_OK, CallOther(400, &dwMillis));
  EXPECT_EQ(0, g_nQuestions);
}

TEST_F(OleMessageFilter, AnswersOfTheFilter) {
  COleMessageFilter filter;
  filter.SetMessagePendingDelay(30000);
  EXPECT_EQ(30000u, filter.GetMessagePendingDelay());
  // Incoming calls: taken unless busy; calls that come while ours is
  // pending are taken even then.
  EXPECT_EQ((DWORD)SERVERCALL_ISHANDLED, filter.HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
  filter.BeginBusyState();
  EXPECT_EQ((DWORD)SERVERCALL_RETRYLATER, filter.HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
  EXPECT_EQ((DWORD)SERVERCALL_ISHANDLED, filter.HandleInComingCall(CALLTYPE_TOPLEVEL_CALLPENDING, NULL, 0, NULL));
  filter.EndBusyState();
  EXPECT_EQ((DWORD)SERVERCALL_ISHANDLED, filter.HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
  // A refused call is not retried; a busy one is retried within the delay.
  EXPECT_EQ((DWORD)-1, filter.RetryRejectedCall(NULL, 100, SERVERCALL_REJECTED));
  EXPECT_EQ(10u, filter.RetryRejectedCall(NULL, 29999, SERVERCALL_RETRYLATER));
  // Waiting on an answer: messages go on until the delay; then the user is
  // asked: Retry waits a full delay again, Cancel gives the call up.
  EXPECT_EQ((DWORD)PENDINGMSG_WAITDEFPROCESS, filter.MessagePending(NULL, 29999, PENDINGTYPE_TOPLEVEL));
  EXPECT_EQ(0, g_nQuestions);
  g_nAnswer = IDRETRY;
  EXPECT_EQ((DWORD)PENDINGMSG_WAITDEFPROCESS, filter.MessagePending(NULL, 30000, PENDINGTYPE_TOPLEVEL));
  EXPECT_EQ(1, g_nQuestions);
  EXPECT_EQ((DWORD)PENDINGMSG_WAITDEFPROCESS, filter.MessagePending(NULL, 59999, PENDINGTYPE_TOPLEVEL));
  EXPECT_EQ(1, g_nQuestions);
  g_nAnswer = IDCANCEL;
  EXPECT_EQ((DWORD)PENDINGMSG_CANCELCALL, filter.MessagePending(NULL, 60000, PENDINGTYPE_TOPLEVEL));
  EXPECT_EQ(2, g_nQuestions);
}
