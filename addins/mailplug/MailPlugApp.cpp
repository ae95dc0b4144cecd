// MailPlug42: the Outlook add-in library. The COM add-in loads it into
// Outlook and calls OutLInitialize with Outlook's application; the library
// puts its buttons on Outlook's command bars and hands what is selected to
// the label editor when one is clicked.
#include "platform/framework/include/framework.h"

#include <string>

#include "addins/mailplug/Buttons.h"
#include "addins/mailplug/ContactFields.h"
#include "addins/mailplug/Dispatch.h"
#include "addins/mailplug/HandOver.h"
#include "addins/mailplug/Sinks.h"
#include "platform/wexlyoutres/OutRes.h"

namespace {

// Outlook's application interface, _Application.
const IID IID_OutlookApplication = {0x00063001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

CExplorersEventSink* g_pExplorersSink = NULL;
CInspectorsEventSink* g_pInspectorsSink = NULL;
// Owner and caption travel through globals because the framework asks for them by callback while
// AfxMessageBox runs.
HWND g_hMessageOwner = NULL;
CString g_strMessageCaption;

HWND MessageOwner() { return g_hMessageOwner; }
LPCTSTR MessageCaption() { return g_strMessageCaption; }

// The add-in's messages: caption string 2000, OK with the exclamation icon.
void ShowMessage(UINT nId, HWND hOwner) {
  // Without an owner the active window is used, so the box still appears over what the user is
  // working in.
  g_hMessageOwner = hOwner != NULL ? hOwner : ::GetActiveWindow();
  g_strMessageCaption = LoadResString(IDS_OUTRES_CAPTION).c_str();
  AfxMessageBox(nId, MB_OK | MB_ICONEXCLAMATION);
  g_hMessageOwner = NULL;
}

// Gives back the one reference each global holds, disconnecting first while the sink surely still
// exists. The pointers are set to null, so a repeated call does nothing.
void ReleaseCollectionSinks() {
  if (g_pExplorersSink) {
    g_pExplorersSink->Disconnect();
    g_pExplorersSink->Release();
    g_pExplorersSink = NULL;
  }
  if (g_pInspectorsSink) {
    g_pInspectorsSink->Disconnect();
    g_pInspectorsSink->Release();
    g_pInspectorsSink = NULL;
  }
}

}  // namespace

// Holds the resource library from load to unload; DllMain drives InitInstance and ExitInstance
// directly.
class COutlookAddinApp : public CWinApp {
 public:
  HMODULE m_hResources = NULL;

  BOOL InitInstance() override {
    // The resource library sits beside this library.
    char szPath[MAX_PATH] = "";
    DWORD n = ::GetModuleFileNameA(m_hInstance, szPath, MAX_PATH);
    // GetModuleFileNameA returns the buffer size when the path was cut, and such a path is
    // discarded rather than used.
    std::string path(szPath, n < MAX_PATH ? n : 0);
    size_t slash = path.find_last_of('\\');
    // Keeps the backslash and replaces the file name: C:\Wexly\Plug.dll becomes
    // C:\Wexly\Wexly_OutRes.dll.
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "Wexly_OutRes.dll";
    m_hResources = ::LoadLibraryA(path.c_str());
    // FALSE becomes DllMain's result and makes the loading of this library fail.
    if (m_hResources == NULL) return FALSE;
    AfxSetResourceHandle(m_hResources);
    SetAddinResources(m_hResources);
    SetAddinMessageProc(ShowMessage);
    AfxSetMessageBoxOwnerProc(MessageOwner);
    AfxSetMessageBoxCaptionProc(MessageCaption);
    return TRUE;
  }

  int ExitInstance() override {
    // The sinks go first, while application and resources are still set; the resource library is
    // freed last, after SetAddinResources has dropped its handle.
    ReleaseButtonSinks();
    ReleaseCollectionSinks();
    CloseHandOverBlock();
    SetOutlookApplication(NULL);
    SetAddinResources(NULL);
    if (m_hResources) ::FreeLibrary(m_hResources);
    m_hResources = NULL;
    return 0;
  }
};

COutlookAddinApp theApp;

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(hInstance);
    static char szEmpty[] = "";
    AfxWinInit(hInstance, NULL, szEmpty, SW_SHOW);
    return theApp.InitInstance();
  }
  if (dwReason == DLL_PROCESS_DETACH) theApp.ExitInstance();
  return TRUE;
}

// Every path returns 0, so the result does not tell the caller whether buttons were added.
// pApplication is kept without a reference of its own.
extern "C" __declspec(dllexport) int __cdecl OutLInitialize(SAFEARRAY**, IDispatch* pApplication) {
  SetButtonCaption(LoadResStringW(IDS_OUTRES_BUTTON));
  ClearAddinBusy();
  if (pApplication == NULL) return 0;
  SetOutlookApplication(pApplication);
  if (theApp.m_hResources == NULL) {
    ::MessageBoxA(NULL, " Can't load the Wexly_OutRes.dll", "error", MB_OK);
    return 0;
  }
  IDispatch* pOutlook = NULL;
  if (FAILED(pApplication->QueryInterface(IID_OutlookApplication, (void**)&pOutlook)) || pOutlook == NULL) return 0;
  BSTR version = NULL;
  // _wtoi stops at the first dot, so only the major version number is passed on.
  if (GetDispString(pOutlook, L"Version", &version) && version != NULL) SetOutlookVersion(_wtoi(version));
  ::SysFreeString(version);
  VARIANT v;
  ::VariantInit(&v);
  if (SUCCEEDED(GetDispProperty(pOutlook, L"Inspectors", &v))) {
    if (IDispatch* pInspectors = TakeDispatch(&v)) {
      // Drops both sinks of an earlier call, so it has to run before either new one is made; in
      // the Explorers branch it would release the inspectors sink just connected.
      ReleaseCollectionSinks();
      g_pInspectorsSink = new CInspectorsEventSink;
      g_pInspectorsSink->AddRef();
      g_pInspectorsSink->Connect(pInspectors);
      pInspectors->Release();
    }
  }
  if (SUCCEEDED(GetDispProperty(pOutlook, L"Explorers", &v))) {
    if (IDispatch* pExplorers = TakeDispatch(&v)) {
      g_pExplorersSink = new CExplorersEventSink;
      // The reference held by the global, given back in ReleaseCollectionSinks.
      g_pExplorersSink->AddRef();
      g_pExplorersSink->Connect(pExplorers);
      AddExplorerButtons(pExplorers);
      pExplorers->Release();
    }
  }
  pOutlook->Release();
  return 0;
}
