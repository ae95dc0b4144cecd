// The application and user-interface thread: message loop, idle
// processing, command line, profile, recent files.
#include "platform/framework/include/afxwin.h"
#include "platform/framework/src/winstate.h"
#include "platform/common/ProcAddress.h"
#include <shlwapi.h>
#include <stdio.h>

// ---------------------------------------------------------------------------
// CWinThread as a user-interface thread

CWnd* CWinThread::GetMainWnd() {
  // While m_pActiveWnd is set it stands in for the main window, also for PreTranslateMessage and
  // the owner of message boxes. OnIdle uses m_pMainWnd directly.
  if (m_pActiveWnd != NULL) return m_pActiveWnd;
  return m_pMainWnd;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() {
  AfxDeleteTempObjects();
  // When Run ends, m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage.
  return (int)m_msgCur.wParam;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Mouse moves to the same place and the caret's blink timer do not
  // restart idle processing.
  static thread_local POINT ptLast = {-1, -1};
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    if (pMsg->pt.x == ptLast.x && pMsg->pt.y == ptLast.y) return FALSE;
    // pt is in screen coordinates, so one remembered point per thread serves moves over all its
    // windows.
    ptLast = pMsg->pt;
    return TRUE;
  }
  // WM_PAINT is left out as well: idle work that invalidates a window would otherwise bring a
  // paint message, which would start idle work again without end.
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

int CWinThread::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  for (;;) {
    // Idle work goes on only while the queue is empty. Normally OnIdle(0) returns TRUE and
    // OnIdle(1) returns FALSE, which clears bIdle, and the thread then sleeps in GetMessage until
    // something arrives.
    while (bIdle && !::PeekMessage(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    do {
      // PumpMessage returns FALSE on WM_QUIT, the one way out of this loop.
      if (!PumpMessage()) return ExitInstance();
      // m_msgCur is shared with nested loops that call PumpMessage, so after such a loop this
      // tests the last message fetched there.
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, NULL, 0, 0)) return FALSE;
  // A message taken by PreTranslateMessage is neither translated nor dispatched, so its window
  // procedure does not see it.
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

// On a thread without a CWinThread object the message is fetched into a local MSG and dispatched
// without any PreTranslateMessage.
BOOL AFXAPI AfxPumpMessage() {
  CWinThread* pThread = AfxGetThread();
  if (pThread != NULL) return pThread->PumpMessage();
  MSG msg;
  if (!::GetMessage(&msg, NULL, 0, 0)) return FALSE;
  ::TranslateMessage(&msg);
  ::DispatchMessage(&msg);
  return TRUE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
  // The maps are searched from the most derived class to its bases and the first match ends the
  // search, so a derived handler hides the one of a base class.
  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
       pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
      BOOL bMatch = FALSE;
      // Numbers from 0xC000 up come from RegisterWindowMessage and are known only at run time, so
      // such an entry keeps in nSig the address of the variable with the number. Below that, nSig
      // must be AfxSig_vwl, the signature by which the handler is called.
      if (pMsg->message < 0xC000)
        bMatch = e->nMessage == pMsg->message && e->nSig == AfxSig_vwl;
      else
        bMatch = e->nMessage == 0xC000 && e->nCode == 1 && *(UINT*)e->nSig == pMsg->message;
      if (bMatch) {
        (this->*reinterpret_cast<AFX_PMSG_vwl>(e->pfn))(pMsg->wParam, pMsg->lParam);
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // A message without a window was posted to the thread. DispatchMessage has no window procedure
  // for it, so the thread's own message map must handle it here.
  if (pMsg->hwnd == NULL && DispatchThreadMessageEx(pMsg)) return TRUE;
  // Tooltips see mouse messages first, before a window below can take them and end the search.
  if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) CWnd::RelayToolTipMessage(pMsg);
  // From the target window up to (not including) the main window.
  CWnd* pMainWnd = GetMainWnd();
  HWND hWndStop = pMainWnd->GetSafeHwnd();
  for (HWND hWnd = pMsg->hwnd; hWnd != NULL && hWnd != hWndStop; hWnd = ::GetParent(hWnd)) {
    // Only windows with a lasting CWnd object are asked; other windows on the way up are passed
    // over, and no temporary objects are made.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
  }
  // The main window comes last, and only for itself and its child windows. A popup that it merely
  // owns is not its child, so the popup's messages do not reach this call.
  if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL &&
      (pMsg->hwnd == pMainWnd->m_hWnd || ::IsChild(pMainWnd->m_hWnd, pMsg->hwnd))) {
    if (pMainWnd->PreTranslateMessage(pMsg)) return TRUE;
  }
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Bars and frames update their commands' state.
    CWnd* pMainWnd = m_pMainWnd;
    // A hidden main window is skipped, and so are its descendants.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible()) {
      AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
      pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
    }
    // TRUE asks for another round, in which the temporary objects are deleted.
    return TRUE;
  }
  // Temporary objects from handle lookups live until this round, so a pointer to one must not be
  // kept past the message being handled.
  if (lCount == 1) AfxDeleteTempObjects();
  return FALSE;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG) { return FALSE; }

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG*) {
  // A CUserException stands for an operation stopped by the user or already reported, so it ends
  // without a second message.
  if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) e->ReportError(MB_ICONSTOP, AFX_IDP_INTERNAL_FAILURE);
  return 0;
}

// ---------------------------------------------------------------------------
// CWinApp

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinThread* AFXAPI AfxGetAppThread() { return AfxGetAppWinState()->pApp; }
// The state is filled by the CWinApp constructor and cleared by its destructor, so the result is
// NULL outside that span.
CWinApp* AFXAPI AfxGetApp() { return AfxGetAppWinState()->pApp; }

CWnd* AFXAPI AfxGetMainWnd() {
  CWinThread* pThread = AfxGetThread();
  return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

LPCTSTR AFXAPI AfxGetAppName() {
  CWinApp* pApp = AfxGetApp();
  // The name may still be NULL before AfxWinInit has run; callers then get an empty string.
  return pApp != NULL && pApp->m_pszAppName != NULL ? pApp->m_pszAppName : "";
}

static HWND AfxMsgBoxOwner() {
  CWnd* pWnd = AfxGetMainWnd();
  if (pWnd == NULL || pWnd->m_hWnd == NULL) return NULL;
  // With a dialog open, the message box must belong to that dialog and not to the window beneath
  // it. Without a popup the call returns the main window itself.
  HWND hWnd = ::GetLastActivePopup(pWnd->m_hWnd);
  return hWnd != NULL ? hWnd : pWnd->m_hWnd;
}

static LPCTSTR AfxMsgBoxCaption() { return AfxGetAppName(); }

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(NULL),
      m_hInstance(NULL),
      m_lpCmdLine(NULL),
      m_nCmdShow(SW_SHOWNORMAL),
      m_pszExeName(NULL),
      m_pszHelpFilePath(NULL),
      m_pszProfileName(NULL),
      m_pszRegistryKey(NULL),
      m_pDocManager(NULL),
      m_pRecentFileList(NULL),
      m_bHelpMode(FALSE),
      m_nNumPreviewPages(0),
      m_eHelpType(afxWinHelp),
      m_nWaitCursorCount(0),
      m_hcurWaitCursorRestore(NULL),
      m_bOleInit(FALSE) {
  if (lpszAppName != NULL) {
    m_pszAppName = _strdup(lpszAppName);
  }
  // From here on AfxGetApp finds this object. AfxWinMain gives up without one, so it has to be
  // constructed before the entry point runs.
  AfxGetAppWinState()->pApp = this;
  m_nThreadID = ::GetCurrentThreadId();
  m_hInstance = ::GetModuleHandle(NULL);
  // The application object does not come from new, so the end of its thread must not delete it.
  m_bAutoDelete = FALSE;
  AfxSetMessageBoxOwnerProc(AfxMsgBoxOwner);
  AfxSetMessageBoxCaptionProc(AfxMsgBoxCaption);
}

CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = NULL;
  // These strings are released with free, so code that replaces one must allocate it with _strdup
  // or malloc, not with new.
  free((void*)m_pszAppName);
  free((void*)m_pszExeName);
  free((void*)m_pszHelpFilePath);
  free((void*)m_pszProfileName);
  free((void*)m_pszRegistryKey);
  delete m_pRecentFileList;
  m_pRecentFileList = NULL;
  if (AfxGetAppWinState()->pApp == this) AfxGetAppWinState()->pApp = NULL;
  // The thread handle belongs to the system for the main thread.
  m_hThread = NULL;
}

BOOL CWinApp::InitApplication() {
  if (CDocManager::pStaticDocManager != NULL) {
    // The waiting document manager now belongs to this object, which deletes it in its destructor.
    // One that is already set is kept.
    if (m_pDocManager == NULL) m_pDocManager = CDocManager::pStaticDocManager;
    CDocManager::pStaticDocManager = NULL;
  }
  if (m_pDocManager != NULL) m_pDocManager->AddDocTemplate(NULL);
  return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  // The recent files are saved before the base class supplies the exit code.
  if (m_pRecentFileList != NULL) m_pRecentFileList->WriteList();
  return CWinThread::ExitInstance();
}

int CWinApp::Run() {
  if (m_pMainWnd == NULL) {
    // Without a main window there is nothing to run.
    ::PostQuitMessage(0);
  }
  // After PostQuitMessage the loop still runs, meets WM_QUIT and leaves through ExitInstance, so
  // the cleanup is the same with and without a main window.
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // The base class first brings command states up to date, then the templates get their turn.
    // Its result can be dropped, as it is TRUE for this count.
    CWinThread::OnIdle(lCount);
    // Documents get their idle time too.
    if (m_pDocManager != NULL) {
      POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
      while (pos != NULL) m_pDocManager->GetNextDocTemplate(pos)->OnIdle();
    }
    return TRUE;
  }
  return CWinThread::OnIdle(lCount);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  return AfxMessageBox(lpszPrompt, nType, nIDPrompt);
}

// nCode is 1 to begin a wait, -1 to end it and 0 to show the hourglass again, as CWaitCursor
// passes them.
void CWinApp::DoWaitCursor(int nCode) {
  m_nWaitCursorCount += nCode;
  if (m_nWaitCursorCount > 0) {
    HCURSOR hcurPrev = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    // Only the outermost wait saves the cursor, since a nested one would save the hourglass. With
    // two nested waits the count goes 1, 2, 1, 0 and the first cursor returns at 0.
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hcurPrev;
  } else {
    // An end without a beginning must not leave a negative count, which would swallow the next
    // wait.
    m_nWaitCursorCount = 0;
    ::SetCursor(m_hcurWaitCursorRestore);
  }
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* pWnd = AfxGetMainWnd();
  if (m_pszHelpFilePath == NULL || pWnd == NULL) return;
  ::WinHelp(pWnd->m_hWnd, m_pszHelpFilePath, nCmd, dwData);
}

// The compiled-help viewer is bound at run time; without it the user is
// told that help cannot be started.
HWND AFXAPI AfxHtmlHelp(HWND hWnd, LPCTSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
  typedef HWND(WINAPI * PFN_HTMLHELP)(HWND, LPCSTR, UINT, DWORD_PTR);
  static PFN_HTMLHELP pfn = NULL;
  static bool bTried = false;
  // Loading is tried once, and a failure is remembered too, so later calls return NULL at once.
  // The library stays loaded because pfn points into it.
  if (!bTried) {
    bTried = true;
    HMODULE hMod = ::LoadLibraryA("hhctrl.ocx");
    if (hMod != NULL) pfn = GetProcAs<PFN_HTMLHELP>(hMod, "HtmlHelpA");
  }
  return pfn != NULL ? pfn(hWnd, pszFile, uCommand, dwData) : NULL;
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* pWnd = AfxGetMainWnd();
  if (m_pszHelpFilePath == NULL) return;
  // NULL normally means that no help window opened, but it is also the expected result of closing
  // them all, so that command shows no message.
  if (AfxHtmlHelp(pWnd->GetSafeHwnd(), m_pszHelpFilePath, nCmd, dwData) == NULL && nCmd != 0x0012 /* close all */)
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

BOOL CWinApp::OnDDECommand(LPTSTR lpszCommand) {
  return m_pDocManager != NULL && m_pDocManager->OnDDECommand(lpszCommand);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is made with the first template. A program without templates has none, which is
  // why the forwarding methods test for NULL.
  if (m_pDocManager == NULL) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager != NULL ? m_pDocManager->GetFirstDocTemplatePosition() : NULL;
}

// Needs a position that is not NULL. GetFirstDocTemplatePosition returns NULL when there is no
// manager, so a loop that tests the position does not get here.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList != NULL) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  if (m_pDocManager == NULL) return FALSE;
  return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager != NULL) m_pDocManager->CloseAllDocuments(bEndSession);
}

// Without a manager there is nothing to save, and TRUE lets the caller go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager == NULL || m_pDocManager->SaveAllModified(); }

int CWinApp::GetOpenDocumentCount() { return m_pDocManager != NULL ? m_pDocManager->GetOpenDocumentCount() : 0; }

void CWinApp::OnFileNew() {
  if (m_pDocManager != NULL) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager != NULL) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
  // WM_CLOSE takes the same path as the user closing the window, so the main window can still ask
  // about unsaved work or refuse.
  if (m_pMainWnd != NULL) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() { WinHelp(0, HELP_CONTENTS); }
void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnContextHelp() { m_bHelpMode = TRUE; }
void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }
void CWinApp::OnFilePrintSetup() {}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList == NULL) {
    // There is no list until LoadStdProfileSettings has been called with a size above 0.
    pCmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(pCmdUI);
}

// FALSE leaves the command unhandled, so its routing goes on.
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (m_pRecentFileList == NULL) return FALSE;
  // The menu IDs run in the order of the list: ID_FILE_MRU_FILE1 + 2 gives index 2, the third
  // name.
  int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
  if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return FALSE;
  // The name is copied because opening a document may reorder the list while the name is in use.
  CString strName = (*m_pRecentFileList)[nIndex];
  if (strName.IsEmpty()) return FALSE;
  // A file that cannot be opened is dropped from the list, yet the command counts as handled.
  if (OpenDocumentFile(strName) == NULL) m_pRecentFileList->Remove(nIndex);
  return TRUE;
}

void CWinApp::EnableShellOpen() {
  // The DDE server name is the program's file name without its extension.
  char szPath[MAX_PATH];
  ::GetModuleFileName(m_hInstance, szPath, MAX_PATH);
  char szTitle[MAX_PATH];
  // AfxGetFileTitle keeps the extension, so it is cut at the last dot: "my.tool.exe" gives
  // "my.tool".
  AfxGetFileTitle(szPath, szTitle, MAX_PATH);
  char* pDot = strrchr(szTitle, '.');
  if (pDot != NULL) *pDot = 0;
  // A name that is already set is kept.
  if (m_pszExeName == NULL) m_pszExeName = _strdup(szTitle);
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  if (m_pDocManager != NULL) m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {
  if (m_pDocManager != NULL) m_pDocManager->UnregisterShellFileTypes();
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  // A cursor is looked up by its group, the resource type that carries its name; LoadCursor then
  // picks the fitting image.
  return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

// ---------------------------------------------------------------------------
// Profile

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  // The profile becomes HKCU\Software\<key>\<application name>; a
  // program may change m_pszProfileName afterwards.
  free((void*)m_pszRegistryKey);
  // A key that is not NULL switches all profile methods from the INI file to the registry. Call
  // this before LoadStdProfileSettings, or the recent files are read from the INI file.
  m_pszRegistryKey = _strdup(lpszRegistryKey);
  free((void*)m_pszProfileName);
  m_pszProfileName = _strdup(m_pszAppName != NULL ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString strKey;
  AfxLoadString(nIDRegistryKey, strKey);
  SetRegistryKey(strKey);
}

// Opens the program's key and creates the levels below Software that are missing, even when the
// caller only wants to read. The caller must close the key; NULL means that no key is set or a
// step failed.
HKEY CWinApp::GetAppRegistryKey() {
  if (m_pszRegistryKey == NULL || m_pszProfileName == NULL) return NULL;
  HKEY hSoftKey = NULL, hCompanyKey = NULL, hAppKey = NULL;
  if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS) {
    DWORD dw;
    if (::RegCreateKeyEx(hSoftKey, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL,
                         &hCompanyKey, &dw) == ERROR_SUCCESS) {
      ::RegCreateKeyEx(hCompanyKey, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL,
                       &hAppKey, &dw);
    }
  }
  // The parent keys can be closed now, as an open key does not depend on them.
  if (hSoftKey != NULL) ::RegCloseKey(hSoftKey);
  if (hCompanyKey != NULL) ::RegCloseKey(hCompanyKey);
  return hAppKey;
}

// The caller owns the returned key and must close it. A section that does not exist yet is
// created.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
  HKEY hAppKey = GetAppRegistryKey();
  if (hAppKey == NULL) return NULL;
  HKEY hSectionKey = NULL;
  DWORD dw;
  ::RegCreateKeyEx(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL, &hSectionKey,
                   &dw);
  ::RegCloseKey(hAppKey);
  return hSectionKey;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (m_pszRegistryKey != NULL) {
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == NULL) return (UINT)nDefault;
    DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
    LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
    ::RegCloseKey(hSecKey);
    // A value of another type or size counts as missing. A negative number survives the trip: -1
    // is stored as 0xFFFFFFFF and becomes -1 again when cast to int.
    if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD)) return (UINT)dwValue;
    return (UINT)nDefault;
  }
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (m_pszRegistryKey != NULL) {
    HKEY hSecKey = GetSectionKey(lpszSection);
    CString strValue;
    DWORD dwType = 0, dwCount = 0;
    if (hSecKey == NULL) return lpszDefault;
    // This first query only asks for the type and the size.
    LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
    if (lResult == ERROR_SUCCESS && dwType == REG_SZ) {
      // dwCount includes the terminator when it was stored with one.
      std::vector<char> buf(dwCount + 1, 0);
      // The extra zero byte in buf ends a text that was stored without its terminator: "ab" kept
      // in 2 bytes is read into 3.
      lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)buf.data(), &dwCount);
      strValue = buf.data();
    }
    ::RegCloseKey(hSecKey);
    // The second query is checked as well, since the value may have changed or grown after its
    // size was asked.
    if (lResult == ERROR_SUCCESS && dwType == REG_SZ) return strValue;
    return lpszDefault;
  }
  if (lpszDefault == NULL) lpszDefault = "";
  std::vector<char> buf(4096);
  for (;;) {
    DWORD n =
        ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, buf.data(), (DWORD)buf.size(), m_pszProfileName);
    // A result of size - 1 means the text may have been cut. At 4095 characters the buffer grows
    // from 4096 to 8192 and the value is read again.
    if (n < buf.size() - 1) break;
    buf.resize(buf.size() * 2);
  }
  return CString(buf.data());
}

// On TRUE the caller owns *ppData and must free it with delete[]; on FALSE it is NULL and *pBytes
// is 0. An empty registry value gives TRUE with 0 bytes, an empty INI entry FALSE.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  *ppData = NULL;
  *pBytes = 0;
  if (m_pszRegistryKey != NULL) {
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == NULL) return FALSE;
    DWORD dwType = 0, dwCount = 0;
    LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
    if (lResult == ERROR_SUCCESS && dwType == REG_BINARY) {
      *pBytes = dwCount;
      *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
      lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
    }
    ::RegCloseKey(hSecKey);
    if (lResult == ERROR_SUCCESS && dwType == REG_BINARY) return TRUE;
    // This frees the buffer when the second query failed; if the first one failed, the pointer is
    // still NULL and deleting it does nothing.
    delete[] * ppData;
    *ppData = NULL;
    *pBytes = 0;
    return FALSE;
  }
  // INI files hold binary values as pairs of letters 'A'+nibble, low
  // nibble first.
  CString str = GetProfileString(lpszSection, lpszEntry, NULL);
  if (str.IsEmpty()) return FALSE;
  int nLen = str.GetLength();
  // Each byte takes two letters, so an odd length cannot be a binary value.
  if (nLen % 2 != 0) return FALSE;
  *pBytes = (UINT)nLen / 2;
  *ppData = new BYTE[*pBytes];
  for (int i = 0; i < nLen; i += 2) {
    // For "MD", lo is 12 and hi is 3, which gives the byte 0x3C.
    int lo = str[i] - 'A', hi = str[i + 1] - 'A';
    if (hi < 0 || hi > 15 || lo < 0 || lo > 15) {
      delete[] * ppData;
      *ppData = NULL;
      *pBytes = 0;
      return FALSE;
    }
    (*ppData)[i / 2] = (BYTE)((hi << 4) + lo);
  }
  return TRUE;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (m_pszRegistryKey != NULL) {
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == NULL) return FALSE;
    DWORD dw = (DWORD)nValue;
    LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_DWORD, (LPBYTE)&dw, sizeof(dw));
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
  }
  char szT[16];
  // The longest text, "-2147483648" with its terminator, takes 12 of the 16 characters.
  wsprintf(szT, "%d", nValue);
  return ::WritePrivateProfileString(lpszSection, lpszEntry, szT, m_pszProfileName);
}

// A NULL entry removes the whole section and a NULL value removes the entry.
// WritePrivateProfileString follows the same convention, so the INI branch needs no cases of its
// own.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (m_pszRegistryKey != NULL) {
    LONG lResult;
    if (lpszEntry == NULL) {
      // Removes the whole section.
      HKEY hAppKey = GetAppRegistryKey();
      if (hAppKey == NULL) return FALSE;
      lResult = ::RegDeleteTree(hAppKey, lpszSection);
      ::RegDeleteKey(hAppKey, lpszSection);
      ::RegCloseKey(hAppKey);
      // A section that was not there is as good as removed; WriteList meets this when it saves for
      // the first time.
      return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == NULL) return FALSE;
    if (lpszValue == NULL)
      lResult = ::RegDeleteValue(hSecKey, lpszEntry);
    else
      lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, lstrlen(lpszValue) + 1);
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
  }
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  if (m_pszRegistryKey != NULL) {
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == NULL) return FALSE;
    LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
  }
  CString str;
  LPTSTR p = str.GetBufferSetLength((int)nBytes * 2);
  // Low nibble first, as GetProfileBinary reads it.
  for (UINT i = 0; i < nBytes; i++) {
    // 0x3C is written as 'M' (12) and then 'D' (3).
    p[i * 2] = (char)((pData[i] & 0x0F) + 'A');
    p[i * 2 + 1] = (char)(((pData[i] >> 4) & 0x0F) + 'A');
  }
  str.ReleaseBuffer((int)nBytes * 2);
  return WriteProfileString(lpszSection, lpszEntry, str);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // The message map has commands for 16 recent files, so further entries could not be chosen.
  if (nMaxMRU > 16) nMaxMRU = 16;
  if (nMaxMRU != 0) {
    // Deleting the old list first allows this to be called again with another size.
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", (int)nMaxMRU);
    // The registry key or the profile name must be final by now, because the names are read at
    // once.
    m_pRecentFileList->ReadList();
  }
  m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList != NULL) m_pRecentFileList->WriteList();
}

// ---------------------------------------------------------------------------
// Command line

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew) {}

CCommandLineInfo::~CCommandLineInfo() {}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag)
    ParseParamFlag(pszParam);
  else
    ParseParamNotFlag(pszParam);
  // This runs after every parameter but acts only on the last, when the flags and names are
  // complete.
  ParseLast(bLast);
}

// The leading '-' or '/' is already gone. Case does not matter, and an unknown flag changes
// nothing.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
  if (lstrcmpi(pszParam, "pt") == 0)
    m_nShellCommand = FilePrintTo;
  else if (lstrcmpi(pszParam, "p") == 0)
    m_nShellCommand = FilePrint;
  else if (lstrcmpi(pszParam, "Register") == 0 || lstrcmpi(pszParam, "Regserver") == 0)
    m_nShellCommand = AppRegister;
  else if (lstrcmpi(pszParam, "Unregister") == 0 || lstrcmpi(pszParam, "Unregserver") == 0)
    m_nShellCommand = AppUnregister;
  else if (lstrcmpi(pszParam, "dde") == 0)
    m_nShellCommand = FileDDE;
  else if (lstrcmpi(pszParam, "Embedding") == 0) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (lstrcmpi(pszParam, "Automation") == 0) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  }
}

// The first name is the file. After /pt, further names fill the printer, driver and port in that
// order; /pt must come before them, since names beyond the file are dropped while another command
// is set.
void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam) {
  if (m_strFileName.IsEmpty())
    m_strFileName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    m_strPrinterName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
    m_strDriverName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
    m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  if (bLast) {
    // FileNew is also the default, so with a file name it means opening that file: "a.txt" alone
    // becomes FileOpen, while "/p a.txt" stays FilePrint.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  int argc = 0;
  LPWSTR* argvW = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  // On failure rCmdInfo keeps the defaults of its constructor. The same happens when the program
  // has no parameters, as the loop then does not run.
  if (argvW == NULL) return;
  // Element 0 is the program itself.
  for (int i = 1; i < argc; i++) {
    int n = ::WideCharToMultiByte(CP_ACP, 0, argvW[i], -1, NULL, 0, NULL, NULL);
    // At least one zero byte is allocated, so pszParam is a valid empty string even if the
    // conversion fails.
    std::vector<char> buf(n > 0 ? n : 1, 0);
    ::WideCharToMultiByte(CP_ACP, 0, argvW[i], -1, buf.data(), n, NULL, NULL);
    const char* pszParam = buf.data();
    BOOL bFlag = FALSE;
    BOOL bLast = (i == argc - 1);
    // Only one prefix character is removed, so "--x" arrives as the flag "-x".
    if (pszParam[0] == '-' || pszParam[0] == '/') {
      bFlag = TRUE;
      ++pszParam;
    }
    rCmdInfo.ParseParam(pszParam, bFlag, bLast);
  }
  ::LocalFree(argvW);
}

// FALSE tells the caller not to enter the message loop. It stands for a failure, but also for
// printing or registering, which are finished when this returns.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  BOOL bResult = TRUE;
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The command is routed first, so a handler of the program's own for ID_FILE_NEW wins;
      // OnFileNew is called only if nobody took it.
      if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, 0, NULL, NULL)) OnFileNew();
      // OnFileNew returns no result, so the presence of a main window shows whether a document was
      // opened.
      if (m_pMainWnd == NULL) bResult = FALSE;
      break;
    case CCommandLineInfo::FileOpen:
      if (!OpenDocumentFile(rCmdInfo.m_strFileName)) bResult = FALSE;
      break;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint: {
      // This must precede the opening, so that a frame shown with m_nCmdShow stays hidden.
      m_nCmdShow = SW_HIDE;
      CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
      if (pDoc == NULL) {
        bResult = FALSE;
        break;
      }
      POSITION pos = pDoc->GetFirstViewPosition();
      // SendMessage returns only after the view has handled the command, so the document is not
      // closed under it.
      if (pos != NULL) pDoc->GetNextView(pos)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
      pDoc->OnCloseDocument();
      bResult = FALSE;  // printed: nothing more to run
      break;
    }
    case CCommandLineInfo::FileDDE:
      // The shell sends the request by DDE; wait for it hidden.
      m_nCmdShow = SW_HIDE;
      break;
    case CCommandLineInfo::AppRegister:
      RegisterShellFileTypes(TRUE);
      bResult = FALSE;
      break;
    case CCommandLineInfo::AppUnregister:
      UnregisterShellFileTypes();
      bResult = FALSE;
      break;
    case CCommandLineInfo::FileNothing:
    default:
      break;
  }
  return bResult;
}

// ---------------------------------------------------------------------------
// Recent files

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nSize(nSize > 0 ? nSize : 1),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen) {
  // m_nSize is at least 1, so m_arrNames[0] exists for Add and UpdateMenu.
  m_arrNames = new CString[m_nSize];
}

CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  char szTemp[MAX_PATH];
  if (lpszPathName == NULL || *lpszPathName == 0) return;
  // Full paths let one file be recognised when it is named in different relative ways.
  if (!AfxFullPath(szTemp, lpszPathName)) lstrcpyn(szTemp, lpszPathName, MAX_PATH);
  // Move an existing entry to the top, else push everything down.
  int iMRU;
  // The search stops at the last slot, whose name is lost if nothing matched. With A B C D, adding
  // C stops at 2 and gives C A B D; adding E stops at 3 and gives E A B C.
  for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
    if (AfxComparePath(m_arrNames[iMRU], szTemp)) break;
  }
  for (; iMRU > 0; iMRU--) m_arrNames[iMRU] = m_arrNames[iMRU - 1];
  m_arrNames[0] = szTemp;
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  m_arrNames[nIndex].Empty();
  int iMRU;
  // Closing the gap keeps the names together at the front, which UpdateMenu needs because it stops
  // at the first empty one.
  for (iMRU = nIndex; iMRU < m_nSize - 1; iMRU++) m_arrNames[iMRU] = m_arrNames[iMRU + 1];
  m_arrNames[iMRU].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
  CString strPath = m_arrNames[nIndex];
  // Files of the current folder show by name only.
  if (lpszCurDir != NULL && nCurDir > 0 && strPath.GetLength() > nCurDir &&
      _strnicmp(lpszCurDir, strPath, (size_t)nCurDir) == 0 && strchr((LPCTSTR)strPath + nCurDir, '\\') == NULL) {
    // nCurDir must count the closing backslash. With "C:\docs\" (8), "C:\docs\a.txt" shows as
    // "a.txt", while "C:\docs\sub\b.txt" has another backslash after it and goes on below.
    strName = (LPCTSTR)strPath + nCurDir;
    return TRUE;
  }
  // A limit of -1 means that paths are not shortened.
  if (m_nMaxDisplayLength == -1 || strPath.GetLength() <= m_nMaxDisplayLength) {
    strName = strPath;
    return TRUE;
  }
  // Abbreviate long paths: keep the drive and the file name.
  char szTitle[MAX_PATH];
  AfxGetFileTitle(strPath, szTitle, MAX_PATH);
  CString strTitle = szTitle;
  // If the name alone fills the limit, bAtLeastName shows it whole and leaves out the drive.
  if (bAtLeastName && strTitle.GetLength() >= m_nMaxDisplayLength) {
    strName = strTitle;
    return TRUE;
  }
  int nRoot = strPath.Find('\\');
  // "C:\work\reports\plan.txt" has 24 characters; with a limit of 20, nRoot is 2 and the result is
  // "C:\...\plan.txt".
  CString strRoot = nRoot >= 0 ? strPath.Left(nRoot + 1) : CString();
  strName = strRoot + "...\\" + strTitle;
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* pMenu = pCmdUI->m_pMenu;
  // The placeholder's text is saved before its item is deleted below, so it can be shown again
  // when the list is empty.
  if (m_strOriginal.IsEmpty() && pMenu != NULL) pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (m_arrNames[0].IsEmpty()) {
    // No recent files: the placeholder item stays, disabled.
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  // Without a menu, as for a toolbar button, there are no items to replace.
  if (pMenu == NULL) return;
  // Replace the items of this list by the current names.
  for (int iMRU = 0; iMRU < m_nSize; iMRU++) pMenu->DeleteMenu(pCmdUI->m_nID + (UINT)iMRU, MF_BYCOMMAND);
  char szCurDir[MAX_PATH];
  // The size passed is one less than the buffer's, which leaves room for the backslash added
  // below. A root such as "C:\" already ends in one.
  DWORD nCurDir = ::GetCurrentDirectory(MAX_PATH - 1, szCurDir);
  if (nCurDir > 0 && szCurDir[nCurDir - 1] != '\\') {
    szCurDir[nCurDir++] = '\\';
    szCurDir[nCurDir] = 0;
  }
  int iMRU;
  for (iMRU = 0; iMRU < m_nSize; iMRU++) {
    CString strName;
    if (!GetDisplayName(strName, iMRU, szCurDir, (int)nCurDir)) break;
    // Double ampersands so names show literally.
    strName.Replace("&", "&&");
    CString strItem;
    // Only one digit is underlined: the tenth item gets (9 + 1 + 0) % 10 = 0, and the eleventh
    // starts again at 1.
    strItem.Format("&%d %s", (iMRU + 1 + (int)m_nStart) % 10, (LPCTSTR)strName);
    // Index and ID advance together, so the items get consecutive commands, as OnOpenRecentFile
    // expects.
    pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, strItem);
  }
  // The update loop continues after the inserted items.
  pCmdUI->m_nIndex--;
  // Items were deleted and inserted, so the update loop needs the new count.
  pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
  // This marks the enabled state as settled, so that the update does not disable the item for want
  // of a handler.
  pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  CWinApp* pApp = AfxGetApp();
  for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
    CString strEntry;
    // Entries count from 1: with the format "File%d", index 0 is read from "File1".
    strEntry.Format(m_strEntryFormat, iMRU + 1);
    m_arrNames[iMRU] = pApp->GetProfileString(m_strSectionName, strEntry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == NULL) return;
  // Entries beyond the list's end are removed so an old longer list does
  // not come back.
  pApp->WriteProfileString(m_strSectionName, NULL, NULL);
  for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
    if (m_arrNames[iMRU].IsEmpty()) continue;
    CString strEntry;
    // The numbering must match ReadList, or the names would not be found again.
    strEntry.Format(m_strEntryFormat, iMRU + 1);
    pApp->WriteProfileString(m_strSectionName, strEntry, m_arrNames[iMRU]);
  }
}

// ---------------------------------------------------------------------------
// Wait cursor, paths, entry point

CWaitCursor::CWaitCursor() {
  // The destructor undoes this count, so the wait ends with the object's scope, also when an
  // exception leaves it.
  if (AfxGetApp() != NULL) AfxGetApp()->DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
  if (AfxGetApp() != NULL) AfxGetApp()->DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
  // Shows the hourglass again after something else, such as a message box, has changed the cursor;
  // the count stays as it is.
  if (AfxGetApp() != NULL) AfxGetApp()->DoWaitCursor(0);
}

// lpszPathOut needs room for MAX_PATH characters. On FALSE it holds the input as given, cut to
// fit.
BOOL AFXAPI AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn) {
  LPTSTR lpszFilePart;
  DWORD n = ::GetFullPathName(lpszFileIn, MAX_PATH, lpszPathOut, &lpszFilePart);
  // A result of MAX_PATH or more is the size that would be needed, and the output then holds no
  // path.
  if (n == 0 || n >= MAX_PATH) {
    lstrcpyn(lpszPathOut, lpszFileIn, MAX_PATH);
    return FALSE;
  }
  return TRUE;
}

// Compares the text only, ignoring case, so both paths should have been through AfxFullPath first.
BOOL AFXAPI AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2) { return lstrcmpi(lpszPath1, lpszPath2) == 0; }

UINT AFXAPI AfxGetFileTitle(LPCTSTR lpszPathName, LPTSTR lpszTitle, UINT nMax) {
  LPCTSTR lpszName = lpszPathName;
  // CharNext steps over double-byte characters, whose second byte can have the value of a
  // backslash.
  for (LPCTSTR p = lpszPathName; *p != 0; p = ::CharNext(p)) {
    if (*p == '\\' || *p == '/' || *p == ':') lpszName = p + 1;
  }
  // Without a buffer the result is the size needed with the terminator: "C:\a\b.txt" gives 6 for
  // "b.txt".
  if (lpszTitle == NULL) return (UINT)lstrlen(lpszName) + 1;
  lstrcpyn(lpszTitle, lpszName, (int)nMax);
  return 0;
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
  AfxSetInstanceHandle(hInstance);
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL) {
    // EnableShellOpen, called below, uses this handle to find the program's file, so it is set
    // first.
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->m_nThreadID = ::GetCurrentThreadId();
    // Here and below only names that are still NULL are filled in, so one set by the program's
    // constructor stays.
    if (pApp->m_pszAppName == NULL) {
      // The application's name: string AFX_IDS_APP_TITLE, else the
      // executable's file name without extension.
      CString strTitle;
      if (strTitle.LoadString(AFX_IDS_APP_TITLE) && !strTitle.IsEmpty()) {
        pApp->m_pszAppName = _strdup(strTitle);
      } else {
        char szPath[MAX_PATH], szTitle[MAX_PATH];
        ::GetModuleFileName(hInstance, szPath, MAX_PATH);
        AfxGetFileTitle(szPath, szTitle, MAX_PATH);
        char* pDot = strrchr(szTitle, '.');
        if (pDot != NULL) *pDot = 0;
        pApp->m_pszAppName = _strdup(szTitle);
      }
    }
    if (pApp->m_pszExeName == NULL) pApp->EnableShellOpen();
    if (pApp->m_pszHelpFilePath == NULL) {
      char szPath[MAX_PATH];
      ::GetModuleFileName(hInstance, szPath, MAX_PATH);
      char* pDot = strrchr(szPath, '.');
      // The help file is looked for beside the program: "C:\app\tool.exe" gives "C:\app\tool.HLP".
      if (pDot != NULL) lstrcpy(pDot, ".HLP");
      pApp->m_pszHelpFilePath = _strdup(szPath);
    }
    if (pApp->m_pszProfileName == NULL) {
      // This needs m_pszExeName from above. The name has no folder, so the profile functions look
      // for the file in the Windows directory.
      CString strIni = pApp->m_pszExeName != NULL ? pApp->m_pszExeName : "";
      strIni += ".INI";
      pApp->m_pszProfileName = _strdup(strIni);
    }
  }
  return TRUE;
}

void AFXAPI AfxWinTerm() { AfxDeleteTempObjects(); }

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  int nReturnCode = -1;
  CWinApp* pApp = AfxGetApp();
  // The application object must already exist at this point, usually as a global of the program.
  if (pApp == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) return -1;
  if (!pApp->InitApplication()) return -1;
  // FALSE can also mean that the work is done, as after printing from the command line. Run is
  // skipped then, so ExitInstance, which Run would have called, is called here.
  if (!pApp->InitInstance()) {
    if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
    nReturnCode = pApp->ExitInstance();
  } else {
    nReturnCode = pApp->Run();
  }
  AfxWinTerm();
  return nReturnCode;
}
