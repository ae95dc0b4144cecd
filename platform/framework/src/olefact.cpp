// Class factories of automation servers, document-template servers, OLE
// initialisation, application locks and the running object table.
#include "platform/framework/include/afxdisp.h"
#include "platform/framework/include/afxwin.h"

namespace {

// Every factory of the process, newest first.
COleObjectFactory* g_pFirstFactory = NULL;
// Sets the lock up on first use, so factories constructed as globals can take it in any order.
// nInit goes from 0 to 1 for the one thread that initialises it and to 2 when the section is
// ready; other threads wait for the 2.
CRITICAL_SECTION* FactoryLock() {
  static CRITICAL_SECTION cs;
  static LONG nInit = 0;
  if (::InterlockedCompareExchange(&nInit, 1, 0) == 0) {
    ::InitializeCriticalSection(&cs);
    ::InterlockedExchange(&nInit, 2);
  }
  while (nInit != 2) ::Sleep(0);
  return &cs;
}

// Counts the reasons to keep the server running. LockServer changes it through AfxOleLockApp and
// AfxOleUnlockApp.
LONG g_nLockCount = 0;
BOOL g_bUserCtrl = FALSE;

// Returns an empty string on failure, which callers must check before building a key name from it.
CString GuidText(REFCLSID clsid) {
  LPOLESTR psz = NULL;
  if (FAILED(::StringFromCLSID(clsid, &psz)) || psz == NULL) return CString();
  CString str((LPCWSTR)psz);
  ::CoTaskMemFree(psz);
  return str;
}

// A NULL lpszValueName writes the key's default value. Missing keys along the path are created.
BOOL SetKeyValue(HKEY hRoot, const CString& strKey, LPCTSTR lpszValueName, const CString& strValue) {
  HKEY hKey = NULL;
  if (::RegCreateKeyExA(hRoot, strKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
    return FALSE;
  // The size of a REG_SZ value includes the terminating zero, hence the + 1.
  LONG l =
      ::RegSetValueExA(hKey, lpszValueName, 0, REG_SZ, (const BYTE*)(LPCTSTR)strValue, (DWORD)strValue.GetLength() + 1);
  ::RegCloseKey(hKey);
  return l == ERROR_SUCCESS;
}

// Removes a key with everything under it.
void DeleteKeyTree(HKEY hRoot, const CString& strKey) {
  HKEY hKey = NULL;
  // A key that does not exist counts as already removed, so unregistering twice does no harm.
  if (::RegOpenKeyExA(hRoot, strKey, 0, KEY_READ | KEY_WRITE, &hKey) != ERROR_SUCCESS) return;
  char szSub[256];
  for (;;) {
    DWORD cch = sizeof(szSub);
    if (::RegEnumKeyExA(hKey, 0, szSub, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
    // Subkeys go first, because RegDeleteKeyA refuses a key that still has any.
    DeleteKeyTree(hKey, szSub);
  }
  ::RegCloseKey(hKey);
  ::RegDeleteKeyA(hRoot, strKey);
}

// Quoted path of the running module, as a local server's command line.
CString ModuleCommand() {
  char szPath[MAX_PATH + 1];
  DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
  // The buffer has one element more than the size passed to the call, so index MAX_PATH is valid
  // even when the path was cut off.
  szPath[n < MAX_PATH ? n : MAX_PATH] = 0;
  CString str = "\"";
  str += szPath;
  str += "\"";
  return str;
}

BOOL RegisterServer(REFCLSID clsid, LPCTSTR lpszProgID, LPCTSTR lpszName, BOOL bRegister) {
  CString strClsid = GuidText(clsid);
  // With an empty text the key below would be "CLSID\" alone, and unregistering would set out to
  // delete that whole branch.
  if (strClsid.IsEmpty()) return FALSE;
  CString strClsKey = "CLSID\\" + strClsid;
  if (!bRegister) {
    DeleteKeyTree(HKEY_CLASSES_ROOT, strClsKey);
    // An empty ProgID must not reach DeleteKeyTree, since an empty subkey name opens
    // HKEY_CLASSES_ROOT itself.
    if (lpszProgID != NULL && *lpszProgID) DeleteKeyTree(HKEY_CLASSES_ROOT, lpszProgID);
    return TRUE;
  }
  // The display name falls back to the ProgID and then to the class id text.
  CString strName =
      lpszName != NULL && *lpszName ? CString(lpszName) : (lpszProgID != NULL ? CString(lpszProgID) : strClsid);
  BOOL bOk = SetKeyValue(HKEY_CLASSES_ROOT, strClsKey, NULL, strName);
  // The value looks like "C:\App\a.exe" /Automation, with the path in quotes because it may
  // contain spaces. After the first failed write the && skips the rest, and keys already written
  // stay.
  bOk = bOk && SetKeyValue(HKEY_CLASSES_ROOT, strClsKey + "\\LocalServer32", NULL, ModuleCommand() + " /Automation");
  if (lpszProgID != NULL && *lpszProgID) {
    bOk = bOk && SetKeyValue(HKEY_CLASSES_ROOT, strClsKey + "\\ProgID", NULL, lpszProgID);
    bOk = bOk && SetKeyValue(HKEY_CLASSES_ROOT, lpszProgID, NULL, strName);
    bOk = bOk && SetKeyValue(HKEY_CLASSES_ROOT, CString(lpszProgID) + "\\CLSID", NULL, strClsid);
  }
  return bOk;
}

}  // namespace

// ---------------------------------------------------------------------------
// COleObjectFactory

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_pNextFactory(NULL),
      m_clsid(clsid),
      m_pRuntimeClass(pRuntimeClass),
      m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID),
      m_dwRegister(0) {
  CRITICAL_SECTION* pcs = FactoryLock();
  ::EnterCriticalSection(pcs);
  // New factories go in at the head, so the list needs no tail pointer. The lock covers both
  // assignments, as two constructors running at once could otherwise lose an entry.
  m_pNextFactory = g_pFirstFactory;
  g_pFirstFactory = this;
  ::LeaveCriticalSection(pcs);
}

COleObjectFactory::~COleObjectFactory() {
  // COM must stop handing out this factory before it leaves the list and its memory goes.
  Revoke();
  CRITICAL_SECTION* pcs = FactoryLock();
  ::EnterCriticalSection(pcs);
  // pp points at the link that leads to the current factory, so removing the first one needs no
  // special case.
  for (COleObjectFactory** pp = &g_pFirstFactory; *pp != NULL; pp = &(*pp)->m_pNextFactory) {
    if (*pp == this) {
      *pp = m_pNextFactory;
      break;
    }
  }
  ::LeaveCriticalSection(pcs);
}

// A nonzero m_dwRegister means registered, so repeated calls register only once. Revoke uses the
// same value and sets it back to 0.
BOOL COleObjectFactory::Register() {
  if (m_dwRegister != 0) return TRUE;
  // One process per object when every object needs its own instance.
  DWORD regcls = m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
  HRESULT hr = ::CoRegisterClassObject(m_clsid, reinterpret_cast<LPUNKNOWN>(&m_xClassFactory), CLSCTX_LOCAL_SERVER,
                                       regcls, &m_dwRegister);
  if (FAILED(hr)) {
    m_dwRegister = 0;
    return FALSE;
  }
  return TRUE;
}

void COleObjectFactory::Revoke() {
  if (m_dwRegister == 0) return;
  ::CoRevokeClassObject(m_dwRegister);
  m_dwRegister = 0;
}

// One failure does not stop the loop; the remaining factories are still registered and the result
// becomes FALSE.
BOOL PASCAL COleObjectFactory::RegisterAll() {
  BOOL bResult = TRUE;
  for (COleObjectFactory* p = g_pFirstFactory; p != NULL; p = p->m_pNextFactory)
    if (!p->Register()) bResult = FALSE;
  return bResult;
}

void PASCAL COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* p = g_pFirstFactory; p != NULL; p = p->m_pNextFactory) p->Revoke();
}

BOOL PASCAL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  BOOL bResult = TRUE;
  for (COleObjectFactory* p = g_pFirstFactory; p != NULL; p = p->m_pNextFactory)
    if (!p->UpdateRegistry(bRegister)) bResult = FALSE;
  return bResult;
}

// The ProgID serves as the display name too.
BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  return RegisterServer(m_clsid, m_lpszProgID, m_lpszProgID, bRegister);
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
  if (m_pRuntimeClass == NULL) return NULL;
  CObject* pObject = m_pRuntimeClass->CreateObject();
  if (pObject == NULL) return NULL;
  // The cast below is valid only for classes derived from CCmdTarget, so an object of another kind
  // is deleted and NULL returned.
  if (!pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget))) {
    delete pObject;
    return NULL;
  }
  return static_cast<CCmdTarget*>(pObject);
}

HRESULT COleObjectFactory::CreateInstanceFor(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) {
  if (ppvObject == NULL) return E_POINTER;
  *ppvObject = NULL;
  if (pUnkOuter != NULL) return CLASS_E_NOAGGREGATION;
  CCmdTarget* pTarget = NULL;
  // C++ exceptions must not cross the COM boundary, so they are turned into result codes here.
  try {
    pTarget = OnCreateObject();
  } catch (CException* e) {
    HRESULT hr = COleException::Process(e);
    e->Delete();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
  // OnCreateObject gives no reason for a NULL, so every such case is reported as E_OUTOFMEMORY.
  if (pTarget == NULL) return E_OUTOFMEMORY;
  // The object starts with one reference of its own; the client's comes
  // from the query, then the own one goes (destroying it on failure).
  HRESULT hr = (HRESULT)pTarget->ExternalQueryInterface(&riid, ppvObject);
  pTarget->InternalRelease();
  if (FAILED(hr)) *ppvObject = NULL;
  return hr;
}

IMPLEMENT_INTERFACE_UNKNOWN(COleObjectFactory, ClassFactory)

STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return pThis->CreateInstanceFor(pUnkOuter, riid, ppvObject);
}

// Each lock must be matched by an unlock; the last unlock may start the shutdown of the
// application.
STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  if (fLock)
    AfxOleLockApp();
  else
    AfxOleUnlockApp();
  return S_OK;
}

// ---------------------------------------------------------------------------
// COleTemplateServer

IMPLEMENT_DYNAMIC(COleTemplateServer, COleObjectFactory)

COleTemplateServer::COleTemplateServer() : COleObjectFactory(CLSID_NULL, NULL, FALSE, NULL), m_pDocTemplate(NULL) {}

// Supplies what the constructor left blank. Call it before Register, which reads the class id and
// the instance mode; an existing registration is not renewed.
void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance) {
  m_clsid = clsid;
  m_pDocTemplate = pDocTemplate;
  m_bMultiInstance = bMultiInstance;
  m_strProgID.Empty();
  if (pDocTemplate != NULL) pDocTemplate->GetDocString(m_strProgID, CDocTemplate::regFileTypeId);
  // Taken from m_strProgID, so it must be set again whenever that string changes.
  m_lpszProgID = m_strProgID.IsEmpty() ? NULL : (LPCTSTR)m_strProgID;
}

// Only bRegister is used of the arguments. UpdateRegistryAll calls the one-argument method of the
// base class, not this overload, which can use the template's type name as display name.
void COleTemplateServer::UpdateRegistry(OLE_APPTYPE, LPCTSTR const*, LPCTSTR const*, BOOL bRegister) {
  CString strName;
  if (m_pDocTemplate != NULL) m_pDocTemplate->GetDocString(strName, CDocTemplate::regFileTypeName);
  RegisterServer(m_clsid, m_lpszProgID, strName.IsEmpty() ? m_lpszProgID : (LPCTSTR)strName, bRegister);
}

CCmdTarget* COleTemplateServer::OnCreateObject() {
  if (m_pDocTemplate == NULL) return NULL;
  // A new, hidden document: the client shows it when it wants to.
  CDocument* pDocument = m_pDocTemplate->OpenDocumentFile(NULL, FALSE);
  if (pDocument == NULL) return NULL;
  // The document's own reference becomes the client's.
  return pDocument;
}

// ---------------------------------------------------------------------------
// Application-level OLE

BOOL AFXAPI AfxOleInit() {
  // A thread that has already initialised OLE gets S_FALSE, which also counts as success and also
  // needs its own OleUninitialize. m_bOleInit records that for AfxOleTerm.
  HRESULT hr = ::OleInitialize(NULL);
  if (FAILED(hr)) return FALSE;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) pApp->m_bOleInit = TRUE;
  return TRUE;
}

void AFXAPI AfxOleTerm(BOOL bJustRevoke) {
  // Class objects are revoked while OLE is still running. With bJustRevoke the method stops there
  // and leaves OLE initialised.
  COleObjectFactory::RevokeAll();
  if (bJustRevoke) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->m_bOleInit) {
    // Clearing the flag keeps a second call from uninitialising OLE again.
    pApp->m_bOleInit = FALSE;
    ::OleUninitialize();
  }
}

void AFXAPI AfxOleLockApp() { ::InterlockedIncrement(&g_nLockCount); }

// Surplus unlocks are ignored. After two locks, the first unlock takes the count from 2 to 1 and
// the second to 0, which triggers AfxOleOnReleaseAllObjects.
void AFXAPI AfxOleUnlockApp() {
  if (g_nLockCount <= 0) return;
  if (::InterlockedDecrement(&g_nLockCount) == 0) AfxOleOnReleaseAllObjects();
}

BOOL AFXAPI AfxOleCanExitApp() { return g_nLockCount == 0; }
LONG AFXAPI AfxOleGetLockCount() { return g_nLockCount; }
void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl) { g_bUserCtrl = bUserCtrl; }
BOOL AFXAPI AfxOleGetUserCtrl() { return g_bUserCtrl; }

void AFXAPI AfxOleOnReleaseAllObjects() {
  // A server the user did not start goes away with its last client.
  if (g_bUserCtrl) return;
  // The close is posted, not sent, so the call that released the last lock can return first.
  // Without a main window the message loop is ended instead.
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd != NULL && pMainWnd->GetSafeHwnd() != NULL)
    ::PostMessageA(pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
  else
    ::PostQuitMessage(0);
}

HRESULT AFXAPI AfxOleRegisterActiveObject(LPUNKNOWN lpUnknown, REFCLSID clsid, DWORD* pdwRegister) {
  if (lpUnknown == NULL || pdwRegister == NULL) return E_POINTER;
  // A strong registration holds a reference, so the object stays alive until
  // AfxOleRevokeActiveObject gets the value stored in pdwRegister.
  return ::RegisterActiveObject(lpUnknown, clsid, ACTIVEOBJECT_STRONG, pdwRegister);
}

void AFXAPI AfxOleRevokeActiveObject(DWORD* pdwRegister) {
  if (pdwRegister == NULL || *pdwRegister == 0) return;
  ::RevokeActiveObject(*pdwRegister, NULL);
  *pdwRegister = 0;
}

// The caller must release the returned pointer. NULL means that no such object is running or that
// it does not offer IDispatch.
LPDISPATCH AFXAPI AfxOleGetActiveObject(REFCLSID clsid) {
  LPUNKNOWN lpUnknown = NULL;
  if (FAILED(::GetActiveObject(clsid, NULL, &lpUnknown)) || lpUnknown == NULL) return NULL;
  LPDISPATCH lpDispatch = NULL;
  if (FAILED(lpUnknown->QueryInterface(IID_IDispatch, (void**)&lpDispatch))) lpDispatch = NULL;
  lpUnknown->Release();
  return lpDispatch;
}
