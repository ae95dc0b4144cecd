// Out-of-process automation: a local server exe registered in the test
// prefix, reached through COleDispatchDriver by id and by name.
#include <gtest/gtest.h>

#include "platform/framework/include/framework.h"
#include "platform/framework/include/afxdisp.h"

namespace {

const CLSID CLSID_DispServer = {0x7d2e4b21, 0x3c55, 0x4f1c, {0x8e, 0x5f, 0x8b, 0x1d, 0x22, 0xe3, 0xf6, 0x01}};

CString ServerPath() {
  char szPath[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  CString str(szPath, (int)n);
  int nSlash = str.ReverseFind('\\');
  return str.Left(nSlash + 1) + "ole_disp_server.exe";
}

// Returns the server's exit code, or (DWORD)-1 if it could not be started. A server still running
// after 60 seconds yields STILL_ACTIVE (259), so the callers' comparison with 0 fails then too.
DWORD RunServer(LPCTSTR lpszSwitch) {
  // With no separate application name, CreateProcessA takes the program from the command line; the
  // quotes keep a path with spaces in one piece.
  CString strCmd = "\"" + ServerPath() + "\" " + lpszSwitch;
  STARTUPINFOA si = {sizeof(si)};
  PROCESS_INFORMATION pi;
  if (!::CreateProcessA(NULL, strCmd.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return (DWORD)-1;
  strCmd.ReleaseBuffer();
  ::WaitForSingleObject(pi.hProcess, 60000);
  DWORD dwExit = (DWORD)-1;
  ::GetExitCodeProcess(pi.hProcess, &dwExit);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return dwExit;
}

// Reads the default value of a key under HKEY_CLASSES_ROOT. A missing key gives an empty string,
// which the test relies on after unregistering.
CString RegValue(LPCTSTR lpszKey) {
  char sz[512] = "";
  LONG cb = sizeof(sz);
  if (::RegQueryValueA(HKEY_CLASSES_ROOT, lpszKey, sz, &cb) != ERROR_SUCCESS) return CString();
  return sz;
}

// The order matters: the server registers itself, is used and exits, and only then is its
// registration removed.
TEST(OleDispServer, ClientCallsLocalServerByIdAndName) {
  ASSERT_EQ(::GetFileAttributesA(ServerPath()) != INVALID_FILE_ATTRIBUTES, true) << (LPCTSTR)ServerPath();
  ASSERT_EQ(RunServer("/RegServer"), 0u);
  EXPECT_STREQ(RegValue("WxFwTest.DispServer\\CLSID"), "{7D2E4B21-3C55-4F1C-8E5F-8B1D22E3F601}");
  CString strLocal = RegValue("CLSID\\{7D2E4B21-3C55-4F1C-8E5F-8B1D22E3F601}\\LocalServer32");
  // The searched text starts inside the quoted path, so it also checks that the closing quote
  // comes before the switch.
  EXPECT_NE(strLocal.Find("ole_disp_server.exe\" /Automation"), -1) << (LPCTSTR)strLocal;

  ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
  {
    COleDispatchDriver driver;
    COleException error;
    ASSERT_TRUE(driver.CreateDispatch("WxFwTest.DispServer", &error)) << std::hex << error.m_sc;

    // By DISPID (position in the server's map).
    long nSum = 0;
    // The two VTS strings join into one with a type per argument; 40 + 2 gives 42.
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &nSum, (const BYTE*)(VTS_I4 VTS_I4), 40L, 2L);
    EXPECT_EQ(nSum, 42);
    long nPid = 0;
    driver.InvokeHelper(3, DISPATCH_METHOD, VT_I4, &nPid, (const BYTE*)VTS_NONE);
    EXPECT_NE((DWORD)nPid, ::GetCurrentProcessId());  // really another process

    // By name; the BSTR result is the client's, InvokeHelper frees it.
    DISPID idGreet = driver.GetDispID("greet");
    EXPECT_EQ(idGreet, 2);
    CString str;
    driver.InvokeHelper(idGreet, DISPATCH_METHOD, VT_BSTR, &str, (const BYTE*)VTS_BSTR, "Wine");
    EXPECT_STREQ(str, "Hello, Wine");
    EXPECT_EQ(driver.GetDispID("NoSuchMember"), DISPID_UNKNOWN);

    // A raw call: the client owns and frees the returned BSTR.
    VARIANT arg;
    arg.vt = VT_BSTR;
    // Automation strings carry a length prefix, so a plain wide literal will not do. The argument
    // stays the caller's and is freed below along with the result.
    arg.bstrVal = ::SysAllocString(L"raw");
    VARIANT result;
    ASSERT_EQ(driver.InvokeNamed(idGreet, DISPATCH_METHOD, &result, &arg, 1, NULL, 0), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(result.bstrVal), L"Hello, raw");
    ::SysFreeString(result.bstrVal);
    ::SysFreeString(arg.bstrVal);

    // Properties and errors cross the process boundary.
    DISPID idTitle = driver.GetDispID("Title");
    driver.SetProperty(idTitle, VT_BSTR, "Label");
    driver.GetProperty(idTitle, VT_BSTR, &str);
    EXPECT_STREQ(str, "Label");
    try {
      driver.InvokeHelper(driver.GetDispID("Fail"), DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_NONE);
      ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
      // The code and description set in the server must arrive intact in the exception thrown on
      // the client side.
      EXPECT_EQ(e->m_wCode, 77);
      EXPECT_STREQ(e->m_strDescription, "server refused");
      e->Delete();
    }

    // The server leaves when its last object is released.
    HANDLE hServer = ::OpenProcess(SYNCHRONIZE, FALSE, (DWORD)nPid);
    // The process handle was opened before this release, because afterwards the id may already be
    // gone or reused. If opening failed, the wait is skipped.
    driver.ReleaseDispatch();
    if (hServer != NULL) {
      EXPECT_EQ(::WaitForSingleObject(hServer, 30000), WAIT_OBJECT_0);
      ::CloseHandle(hServer);
    }
  }
  ::OleUninitialize();
  EXPECT_EQ(RunServer("/UnregServer"), 0u);
  EXPECT_STREQ(RegValue("WxFwTest.DispServer\\CLSID"), "");
}

}  // namespace
