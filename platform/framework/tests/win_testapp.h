// The framework tests' application object and helpers shared by the
// windowing test files.
#pragma once

#include "platform/framework/include/afxwin.h"
#include <string>
#include <vector>

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("FwTest") {}
  BOOL OnRoute(UINT) {
    Log().push_back("app");
    return FALSE;
  }
  static std::vector<std::string>& Log();
  void OnThreadPing(WPARAM wParam, LPARAM) { m_nPings += (int)wParam; }
  BOOL OnIdle(LONG lCount) override {
    m_nIdleCalls++;
    return CWinApp::OnIdle(lCount);
  }
  int m_nPings = 0;
  int m_nIdleCalls = 0;
  DECLARE_MESSAGE_MAP()
};

// The one application object of the test program, with the test resource
// library as resource source.
CTestApp* TestApp();

// Runs pending messages without blocking.
void PumpPending();

// Records message boxes instead of showing them; answers with m_nAnswer.
struct CMsgBoxRecorder {
  explicit CMsgBoxRecorder(int nAnswer = IDOK);
  ~CMsgBoxRecorder();
  std::vector<std::string> m_texts;
  int m_nAnswer;

 private:
  AFX_MSGBOX_HOOK m_pPrev;
  void* m_pPrevCtx;
};

// Installs a modal-dialog hook for the lifetime of the object.
struct CModalScript {
  typedef void (*FN)(CWnd* pWnd, void* pCtx);
  CModalScript(FN fn, void* pCtx) { m_pPrev = AfxSetModalDialogHook(fn, pCtx); }
  ~CModalScript() { AfxSetModalDialogHook(m_pPrev, NULL); }
  AFX_MODALHOOK m_pPrev;
};
