/*
 * Lets dialog tests run against the real resource library without touching the user's settings or
 * opening help. A profile object swaps three strings of the application object and puts them back
 * when it dies. The recorder likewise replaces the dialogs' WinHelp routine and collects the calls
 * in one list shared by the whole program. The remaining routines drain the message queue, drive a
 * property sheet from inside its modal loop and look up combo-box items.
 */
#include "editor/ui/tests/DialogTestSupport.h"

#include "editor/ui/DialogHelp.h"

#include <memory>

bool UseEditorResources() {
  // Loaded once and kept; after a failure it stays NULL, so the next call tries again.
  static HINSTANCE s_hRes = NULL;
  if (s_hRes == NULL) {
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    char* pSlash = strrchr(path, '\\');
    if (pSlash == NULL) return false;
    strcpy(pSlash + 1, "Wxres42.dll");
    s_hRes = ::LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (s_hRes == NULL) return false;
  }
  // Set on every call, since another fixture may have changed the handle in between.
  AfxSetResourceHandle(s_hRes);
  return true;
}

CDialogTestProfile::CDialogTestProfile() {
  // Static, so an application made here outlives this object and later ones find it through
  // AfxGetApp.
  static std::unique_ptr<CWinApp> s_pOwnApp;
  m_pApp = AfxGetApp();
  if (m_pApp == NULL) {
    s_pOwnApp.reset(new CWinApp("WxDialogTest"));
    m_pApp = s_pOwnApp.get();
  }
  m_pszKey = m_pApp->m_pszRegistryKey;
  m_pszProfile = m_pApp->m_pszProfileName;
  m_pszHelp = m_pApp->m_pszHelpFilePath;
  // Heap copies, because the destructor frees these three fields before it restores the saved
  // pointers.
  m_pApp->m_pszRegistryKey = _strdup("Wexly Dialog Test");
  m_pApp->m_pszProfileName = _strdup("Editor\\4.2");
  m_pApp->m_pszHelpFilePath = _strdup("C:\\Wexly\\WXEDIT.HLP");
  ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Wexly Dialog Test");
}

CDialogTestProfile::~CDialogTestProfile() {
  ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Wexly Dialog Test");
  free((void*)m_pApp->m_pszRegistryKey);
  free((void*)m_pApp->m_pszProfileName);
  free((void*)m_pApp->m_pszHelpFilePath);
  m_pApp->m_pszRegistryKey = m_pszKey;
  m_pApp->m_pszProfileName = m_pszProfile;
  m_pApp->m_pszHelpFilePath = m_pszHelp;
}

namespace {

PFN_DLGWINHELP g_pPrevWinHelp = NULL;

BOOL WINAPI RecordWinHelp(HWND hWnd, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  WinHelpCall call;
  call.hWnd = hWnd;
  call.file = lpszHelp != NULL ? lpszHelp : "<null>";
  call.nCmd = uCommand;
  const DWORD* p = (const DWORD*)dwData;
  // Copies pair by pair and stops after the end pair, or after 200 values when none comes.
  for (int i = 0; p != NULL && i < 200; i += 2) {
    call.table.push_back(p[i]);
    call.table.push_back(p[i + 1]);
    if (p[i] == 0 && p[i + 1] == 0) break;
  }
  CWinHelpRecorder::Calls().push_back(call);
  return TRUE;
}

}  // namespace

std::vector<WinHelpCall>& CWinHelpRecorder::Calls() {
  static std::vector<WinHelpCall> s_calls;
  return s_calls;
}

CWinHelpRecorder::CWinHelpRecorder() {
  Calls().clear();
  g_pPrevWinHelp = SetDialogWinHelpProc(RecordWinHelp);
}

CWinHelpRecorder::~CWinHelpRecorder() { SetDialogWinHelpProc(g_pPrevWinHelp); }

void PumpDialogMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

void DiscardQuitMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void DriveSheet(CWnd* pWnd, void* pContext) {
  SheetDrive* s = (SheetDrive*)pContext;
  CPropertySheet* pSheet = DYNAMIC_DOWNCAST(CPropertySheet, pWnd);
  // Leaves other windows open and the context untouched.
  if (pSheet == NULL) return;
  if (s->fn) s->fn(pSheet);
  pSheet->PressButton(s->nButton);
}

int FindData(const CComboBox& combo, DWORD_PTR dwData) {
  // With equal data the first item wins.
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetItemData(i) == dwData) return i;
  return -1;
}
