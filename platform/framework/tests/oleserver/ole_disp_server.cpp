// Small local automation server for the out-of-process dispatch test.
//   ole_disp_server /RegServer     registers the class in the registry
//   ole_disp_server /UnregServer   removes it again
//   ole_disp_server /Automation    (started by COM) serves clients until the
//                                  last object is released
#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxdisp.h"

class CTestServerObject : public CCmdTarget {
  DECLARE_DYNCREATE(CTestServerObject)
 public:
  CTestServerObject() {
    EnableAutomation();
    AfxOleLockApp();
  }
  ~CTestServerObject() { AfxOleUnlockApp(); }

  long Add(long a, long b) { return a + b; }
  BSTR Greet(LPCTSTR lpszName) {
    CString str = "Hello, ";
    str += lpszName;
    return str.AllocSysString();
  }
  long GetProcessId() { return (long)::GetCurrentProcessId(); }
  void Fail() { AfxThrowOleDispatchException(77, "server refused"); }

  CString m_strTitle;

  DECLARE_DISPATCH_MAP()
  DECLARE_OLECREATE(CTestServerObject)
};

IMPLEMENT_DYNCREATE(CTestServerObject, CCmdTarget)

BEGIN_DISPATCH_MAP(CTestServerObject, CCmdTarget)
DISP_FUNCTION(CTestServerObject, "Add", Add, VT_I4, VTS_I4 VTS_I4)
DISP_FUNCTION(CTestServerObject, "Greet", Greet, VT_BSTR, VTS_BSTR)
DISP_FUNCTION(CTestServerObject, "ProcessId", GetProcessId, VT_I4, VTS_NONE)
DISP_FUNCTION(CTestServerObject, "Fail", Fail, VT_EMPTY, VTS_NONE)
DISP_PROPERTY(CTestServerObject, "Title", m_strTitle, VT_BSTR)
END_DISPATCH_MAP()

// {7D2E4B21-3C55-4F1C-8E5F-8B1D22E3F601}
IMPLEMENT_OLECREATE(CTestServerObject, "WxFwTest.DispServer", 0x7d2e4b21, 0x3c55, 0x4f1c, 0x8e, 0x5f, 0x8b, 0x1d, 0x22,
                    0xe3, 0xf6, 0x01)

int main(int argc, char** argv) {
  if (!AfxOleInit()) return 2;
  for (int i = 1; i < argc; ++i) {
    if (lstrcmpiA(argv[i], "/RegServer") == 0 || lstrcmpiA(argv[i], "-RegServer") == 0)
      return COleObjectFactory::UpdateRegistryAll(TRUE) ? 0 : 1;
    if (lstrcmpiA(argv[i], "/UnregServer") == 0 || lstrcmpiA(argv[i], "-UnregServer") == 0)
      return COleObjectFactory::UpdateRegistryAll(FALSE) ? 0 : 1;
  }
  if (!COleObjectFactory::RegisterAll()) return 3;
  // Leave after a minute without clients, so that a failed test leaves no
  // server behind.
  ::SetTimer(NULL, 0, 60000, NULL);
  MSG msg;
  while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == NULL && AfxOleCanExitApp()) break;
    ::DispatchMessageA(&msg);
  }
  COleObjectFactory::RevokeAll();
  ::OleUninitialize();
  return 0;
}
