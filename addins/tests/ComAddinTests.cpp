// The COM add-in server driven as a host drives it: a fake host application
// answering "Name", connections in both modes, start-up completion and
// shutdown, with a stand-in MailPlug42 beside a copy of the server.
#include <gtest/gtest.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "addins/comaddin/Extensibility.h"
#include "platform/common/ProcAddress.h"

namespace {

// A host application object: "Name" as property (DISPID 7) or nothing.
class CFakeHost : public IDispatch {
 public:
  // A null name makes a host that knows no "Name" at all, which differs from one whose name is
  // empty.
  explicit CFakeHost(const wchar_t* pszName) : m_name(pszName ? pszName : L""), m_bHasName(pszName != nullptr) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1 for the test's own variable, so Refs() returning 1 means that nobody
  // else holds the host.
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRef; }
  STDMETHODIMP_(ULONG) Release() override { return --m_nRef; }  // lives on the test's stack
  STDMETHODIMP GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override {
    // Only the exact spelling "Name", asked for alone, gets the number that Invoke answers.
    if (n == 1 && m_bHasName && lstrcmpW(names[0], L"Name") == 0) {
      ids[0] = 7;
      return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* pResult, EXCEPINFO*, UINT*) override {
    if (id != 7 || !(flags & DISPATCH_PROPERTYGET) || pResult == nullptr) return DISP_E_MEMBERNOTFOUND;
    pResult->vt = VT_BSTR;
    // The string is a fresh allocation that passes to the caller, who has to free it.
    pResult->bstrVal = ::SysAllocString(m_name.c_str());
    return S_OK;
  }
  ULONG Refs() const { return m_nRef; }

 private:
  ULONG m_nRef = 1;
  std::wstring m_name;
  bool m_bHasName;
};

typedef HRESULT(WINAPI* PFN_GETCLASSOBJECT)(REFCLSID, REFIID, void**);
typedef HRESULT(WINAPI* PFN_CANUNLOAD)();

// Keeps the trailing backslash, so folder names can be appended directly.
std::string ExeFolder() {
  char sz[MAX_PATH];
  DWORD n = ::GetModuleFileNameA(NULL, sz, MAX_PATH);
  std::string s(sz, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

int StubCalls() {
  char sz[32] = "0";
  if (::GetEnvironmentVariableA("WX_STUB_OUTLINIT_CALLS", sz, sizeof(sz)) == 0) return 0;
  return atoi(sz);
}

class ComAddinTest : public ::testing::Test {
 protected:
  // A copy of the server in a folder of its own with the stand-in
  // MailPlug42 beside it, as the setup program installs them.
  static void SetUpTestSuite() {
    // Existing folders are no problem, as the results of creating them are not checked, and the
    // copies overwrite those of an earlier run. A failed step leaves s_hServer NULL, which SetUp
    // then reports for each test.
    std::string bin = ExeFolder();
    s_folder = bin + "addins_out\\com\\";
    ::CreateDirectoryA((bin + "addins_out").c_str(), NULL);
    ::CreateDirectoryA(s_folder.c_str(), NULL);
    ASSERT_TRUE(::CopyFileA((bin + "Addins\\Wexly_COM42.dll").c_str(), (s_folder + "Wexly_COM42.dll").c_str(), FALSE));
    ASSERT_TRUE(
        ::CopyFileA((bin + "addins_stub\\MailPlug42.dll").c_str(), (s_folder + "MailPlug42.dll").c_str(), FALSE));
    s_hServer = ::LoadLibraryA((s_folder + "Wexly_COM42.dll").c_str());
    ASSERT_NE(nullptr, s_hServer);
  }
  static void TearDownTestSuite() {
    if (s_hServer) ::FreeLibrary(s_hServer);
    s_hServer = NULL;
  }
  void SetUp() override {
    ASSERT_NE(nullptr, s_hServer);
    ::SetEnvironmentVariableA("WX_STUB_OUTLINIT_CALLS", NULL);
    ::SetEnvironmentVariableA("WX_STUB_OUTLINIT_APP", NULL);
  }

  // Returns the class factory with one reference that the caller has to release.
  static IClassFactory* Factory() {
    auto get = GetProcAs<PFN_GETCLASSOBJECT>(s_hServer, "DllGetClassObject");
    IClassFactory* pf = nullptr;
    EXPECT_EQ(S_OK, get(CLSID_WexlyComAddin, IID_IClassFactory, (void**)&pf));
    return pf;
  }
  // The factory is released at once, so the add-in object has to live on without it. The caller
  // owns the returned reference.
  static IDTExtensibility2* NewAddin() {
    IClassFactory* pf = Factory();
    IDTExtensibility2* p = nullptr;
    if (pf) {
      EXPECT_EQ(S_OK, pf->CreateInstance(nullptr, IID_IDTExtensibility2, (void**)&p));
      pf->Release();
    }
    return p;
  }
  // Asks by full path, so just the copy beside the server counts. GetModuleHandle takes no
  // reference, so asking does not keep the library loaded.
  static bool MailPlugLoaded() { return ::GetModuleHandleA((s_folder + "MailPlug42.dll").c_str()) != NULL; }

  static std::string s_folder;
  static HMODULE s_hServer;
};

std::string ComAddinTest::s_folder;
HMODULE ComAddinTest::s_hServer = NULL;

TEST_F(ComAddinTest, ClassObjectAndFactoryRules) {
  auto get = GetProcAs<PFN_GETCLASSOBJECT>(s_hServer, "DllGetClassObject");
  auto canUnload = GetProcAs<PFN_CANUNLOAD>(s_hServer, "DllCanUnloadNow");
  ASSERT_TRUE(get && canUnload);
  // Starts as a non-null value so that the check below proves the server cleared it on failure.
  void* pv = reinterpret_cast<void*>(1);
  // An interface identifier serves here as a class identifier the server does not know.
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, get(IID_IDispatch, IID_IClassFactory, &pv));
  EXPECT_EQ(nullptr, pv);
  EXPECT_EQ(E_POINTER, get(CLSID_WexlyComAddin, IID_IClassFactory, nullptr));
  EXPECT_EQ(E_NOINTERFACE, get(CLSID_WexlyComAddin, IID_IDispatch, &pv));

  IClassFactory* pf = Factory();
  ASSERT_NE(nullptr, pf);
  CFakeHost outer(L"x");
  // Any non-null outer object asks for aggregation, which the factory has to refuse.
  EXPECT_EQ(CLASS_E_NOAGGREGATION, pf->CreateInstance(&outer, IID_IUnknown, &pv));
  EXPECT_EQ(E_NOINTERFACE, pf->CreateInstance(nullptr, IID_IClassFactory, &pv));
  // The factory is still held at this point, so S_OK also shows that a factory alone does not keep
  // the server loaded.
  EXPECT_EQ(S_OK, canUnload());  // the failed creation left no object behind

  IDispatch* pDisp = nullptr;
  ASSERT_EQ(S_OK, pf->CreateInstance(nullptr, IID_IDispatch, (void**)&pDisp));
  // One live object is enough to hold the server; releasing it below frees the server again.
  EXPECT_EQ(S_FALSE, canUnload());
  UINT n = 0;
  EXPECT_EQ(E_FAIL, pDisp->GetTypeInfoCount(&n));
  EXPECT_EQ(S_OK, pDisp->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr));
  pDisp->Release();
  EXPECT_EQ(S_OK, canUnload());
  // A lock must hold the server without any object, and one unlock must undo one lock.
  pf->LockServer(TRUE);
  EXPECT_EQ(S_FALSE, canUnload());
  pf->LockServer(FALSE);
  EXPECT_EQ(S_OK, canUnload());
  pf->Release();
}

// Only Outlook's names load the Outlook add-in; the comparison is exact.
TEST_F(ComAddinTest, StartupCompleteLoadsTheOutlookLibraryOnlyInOutlook) {
  // The names differ in case as well as in wording: "Microsoft OUTLOOK" loads the library, while
  // "microsoft outlook" does not.
  const struct {
    const wchar_t* name;
    bool loads;
  } cases[] = {{L"Microsoft Word", false},   {L"Microsoft Outlook", true},  {L"Outlook", true},
               {L"Microsoft OUTLOOK", true}, {L"microsoft outlook", false}, {L"Microsoft Excel", false}};
  // Each name gets a fresh host, add-in and call counter, so the expected count is 0 or 1 for
  // every round.
  for (const auto& c : cases) {
    ::SetEnvironmentVariableA("WX_STUB_OUTLINIT_CALLS", NULL);
    CFakeHost host(c.name);
    IDTExtensibility2* p = NewAddin();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(S_OK, p->OnConnection(&host, ext_cm_Startup, nullptr, nullptr));
    EXPECT_EQ(2u, host.Refs());  // one reference kept while connected
    EXPECT_FALSE(MailPlugLoaded()) << "connected at start-up: nothing loads before completion";
    EXPECT_EQ(S_OK, p->OnStartupComplete(nullptr));
    EXPECT_EQ(c.loads, MailPlugLoaded());
    EXPECT_EQ(c.loads ? 1 : 0, StubCalls());
    if (c.loads) {
      char sz[64] = "";
      ::GetEnvironmentVariableA("WX_STUB_OUTLINIT_APP", sz, sizeof(sz));
      char want[64];
      std::snprintf(want, sizeof(want), "%p", (void*)&host);
      EXPECT_STREQ(want, sz);
    }
    // The library has to go at the start of the shutdown, while the host reference is given back
    // at the disconnection that follows.
    EXPECT_EQ(S_OK, p->OnBeginShutdown(nullptr));
    EXPECT_FALSE(MailPlugLoaded());
    EXPECT_EQ(S_OK, p->OnDisconnection(ext_dm_HostShutdown, nullptr));
    EXPECT_EQ(1u, host.Refs());
    p->Release();
  }
}

TEST_F(ComAddinTest, LateConnectionLoadsAtOnceAndUserRemovalFreesIt) {
  CFakeHost host(L"Microsoft Outlook");
  IDTExtensibility2* p = NewAddin();
  ASSERT_NE(nullptr, p);
  // A refused connection leaves no host behind, so completing the start-up afterwards must fail
  // too.
  EXPECT_EQ(E_POINTER, p->OnConnection(nullptr, ext_cm_AfterStartup, nullptr, nullptr));
  EXPECT_EQ(E_POINTER, p->OnStartupComplete(nullptr));
  // When the host is already running, no start-up completion will follow, so the connection itself
  // has to load the library.
  EXPECT_EQ(S_OK, p->OnConnection(&host, ext_cm_AfterStartup, nullptr, nullptr));
  EXPECT_TRUE(MailPlugLoaded());
  EXPECT_EQ(1, StubCalls());
  // Removed by the user (not a host shutdown): the library goes with it.
  EXPECT_EQ(S_OK, p->OnDisconnection(ext_dm_UserClosed, nullptr));
  EXPECT_FALSE(MailPlugLoaded());
  EXPECT_EQ(1u, host.Refs());
  p->Release();
}

TEST_F(ComAddinTest, HostWithoutANameIsLeftAlone) {
  CFakeHost host(nullptr);
  IDTExtensibility2* p = NewAddin();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(S_OK, p->OnConnection(&host, ext_cm_Startup, nullptr, nullptr));
  // Without a name the add-in cannot tell which host it is in: it answers S_FALSE, which is still
  // a success code, and loads nothing.
  EXPECT_EQ(S_FALSE, p->OnStartupComplete(nullptr));
  EXPECT_FALSE(MailPlugLoaded());
  EXPECT_EQ(S_OK, p->OnAddInsUpdate(nullptr));
  p->OnDisconnection(ext_dm_HostShutdown, nullptr);
  p->Release();
}

}  // namespace
