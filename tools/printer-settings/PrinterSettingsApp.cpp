/*
 * Runs the whole tool inside InitInstance, which returns FALSE on each path so that MFC does not
 * enter its main message loop. The resource library is loaded first because strings and dialogs
 * come from it. Then come the single-instance mutex, the printer list and the model code. The
 * settings file is loaded before the dialog opens and saved after it closes.
 */
#include "tools/printer-settings/PrinterSettingsApp.h"

#include <cstdlib>

#include "platform/wxsetres/resource.h"
#include "tools/printer-settings/SettingsDialogs.h"
#include "tools/printer-settings/SettingsFile.h"
#include "tools/printer-settings/SettingsProtocol.h"
#include "tools/printer-settings/ToolModel.h"

namespace {
const char kMutexName[] = "Dorvane_PrinterSetting";
// The settings dialog attaches a property of this name to its window; both spellings must stay
// equal.
const char kWindowProperty[] = "PrinterSettingWindow";
}  // namespace

CPrinterSettingsApp::CPrinterSettingsApp() {
  // Without the port library the dialogs report that no printer can be reached.
  LoadPortLibrary();
}

BOOL ActivateRunningInstance() {
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!::GetPropA(h, kWindowProperty)) continue;
    if (::IsIconic(h)) ::ShowWindow(h, SW_RESTORE);
    ::SetForegroundWindow(::GetLastActivePopup(h));
    return TRUE;
  }
  return FALSE;
}

BOOL CPrinterSettingsApp::InitInstance() {
  AfxEnableControlContainer();
  m_hResources = ::LoadLibraryA("WxSetRes.dll");
  if (!m_hResources) return FALSE;
  AfxSetResourceHandle(m_hResources);

  m_hMutex = ::CreateMutexA(NULL, TRUE, kMutexName);
  if (!m_hMutex) return FALSE;
  // Must directly follow CreateMutexA, since another call could overwrite the error code. The
  // handle is valid in this case too and has to be closed.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ActivateRunningInstance();
    ::CloseHandle(m_hMutex);
    m_hMutex = NULL;
    return FALSE;
  }

  CCommandLineInfo info;
  ParseCommandLine(info);
  m_strModelCode = info.m_strFileName;
  SetRegistryKey(IDS_WXSET_REGISTRY_KEY);
  char profile[64] = "";
  ::LoadStringA(m_hResources, IDS_WXSET_PROFILE_NAME, profile, sizeof(profile));
  if (profile[0]) {
    // CWinApp frees this string with free, so its replacement must come from _strdup.
    free((void*)m_pszProfileName);
    m_pszProfileName = _strdup(profile);
  }

  EnumeratePrinters();

  if (!m_strModelCode.IsEmpty()) {
    m_nModelCode = (DWORD)atoi(m_strModelCode);
  } else {
    CModelSelectDlg select;
    select.m_nMode = 0;
    if (select.DoModal() != IDOK) {
      ::ReleaseMutex(m_hMutex);
      ::CloseHandle(m_hMutex);
      return FALSE;
    }
    m_nModelCode = (DWORD)select.m_nData;
  }
  SetToolModelCode(m_nModelCode);

  if (IsSupportedModel(m_nModelCode)) {
    LoadSettingsFile(m_nModelCode);
    CPrinterSettingsDlg dlg;
    m_pSettingsDlg = &dlg;
    // Points at a local object, so it is reset before dlg goes out of scope.
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = NULL;
    m_pSettingsDlg = NULL;
    SaveSettingsFile(m_nModelCode);
    FreePortLibrary();
    AfxSetResourceHandle(m_hInstance);
    ::FreeLibrary(m_hResources);
    m_hResources = NULL;
  } else {
    ShowToolMessage(IDS_WXSET_NO_ANSWER, MB_ICONSTOP, GetModelName(m_nModelCode));
  }
  ::ReleaseMutex(m_hMutex);
  ::CloseHandle(m_hMutex);
  m_hMutex = NULL;
  return FALSE;
}
