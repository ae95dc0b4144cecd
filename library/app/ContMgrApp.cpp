#include "library/app/ContMgrApp.h"

#include "library/app/AboutDlg.h"
#include "library/app/MainFrm.h"
#include "platform/framework/include/afxmsgfilter.h"
#include "library/data/ContMgrDoc.h"
#include "library/printer/PrinterInfo.h"
#include "library/transfer/ConverterBinding.h"
#include "library/transfer/TransferDriver.h"
#include "library/transfer/TransferMgr.h"
#include "library/ui/ContMgrView.h"
#include "library/ui/FolderView.h"
#include "library/ui/TransferProgressDlg.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/wxlibres/ids_app.h"
#include "platform/wxlibres/ids_views.h"
#include "platform/wxlibres/resource.h"

LPCTSTR CContMgrApp::s_pszResourceLibrary = "WxLibRes.dll";
DWORD CContMgrApp::s_dwWatchPeriod = 2000;
volatile LONG CContMgrApp::s_nPrinterChecks = 0;
PRINTER_WATCH_PARAMS CContMgrApp::s_watch = {};

namespace {

// Set while the watch runs; the watch waits on it instead of sleeping, so a
// stop ends the wait at once.
HANDLE g_hWatchWake = NULL;

int TransferAppMode() {
  CContMgrApp* pApp = GetContMgrApp();
  return pApp ? pApp->m_wMode : APP_MODE_TRANSFER;
}

// The transfer printer list keeps the printers that the transfer library
// takes (their driver's "TransferUI"); without the library bound none.
BOOL TakesTransfers(LPCSTR pszPrinter) { return IsTransferSupported(pszPrinter) != 0; }

}  // namespace

LPCTSTR GetHandOverBlockName(int nKind) {
  switch (nKind) {
    case HAND_OVER_PRINTER:
      return "PrtName";
    case HAND_OVER_LABEL:
      return "LblFilePath";
    case HAND_OVER_CSV:
      return "CsvFileName";
  }
  return NULL;
}

CContMgrApp* GetContMgrApp() { return dynamic_cast<CContMgrApp*>(AfxGetApp()); }

// ---------------------------------------------------------------------------
// Command line

CContMgrCommandLineInfo::CContMgrCommandLineInfo() : m_wMode(APP_MODE_TRANSFER), m_nState(0), m_bModeFlag(FALSE) {}

void CContMgrCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag) {
    const BOOL bLib = lstrcmpiA(pszParam, "lib") == 0;
    const BOOL bTrn = lstrcmpiA(pszParam, "trn") == 0;
    if (bLib || bTrn) {
      m_wMode = bLib ? APP_MODE_LIBRARY : APP_MODE_TRANSFER;
      m_strPrinter.Empty();
      m_strLabel.Empty();
      m_strCsv.Empty();
      m_nState = bLib ? 0 : 1;
      m_bModeFlag = TRUE;
    }
  } else {
    switch (m_nState) {
      case 1:
        m_strPrinter = pszParam;
        m_nState = 2;
        break;
      case 2:
        m_strLabel = pszParam;
        m_nState = 3;
        break;
      case 3:
        m_strCsv = pszParam;
        m_nState = 0;
        break;
      default:
        break;
    }
  }
  CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

// ---------------------------------------------------------------------------
// Application

BEGIN_MESSAGE_MAP(CContMgrApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CContMgrApp::CContMgrApp()
    : m_hResource(NULL),
      m_bEmbedded(FALSE),
      m_wMode(APP_MODE_TRANSFER),
      m_bActive(0),
      m_nParseState(0),
      m_hMutex(NULL),
      m_pWatchThread(NULL) {}

CContMgrApp::~CContMgrApp() { SetLibViewHost(NULL); }

namespace {
const DWORD kBusyServerDelay = 30000;  // ms
}  // namespace

BOOL CContMgrApp::InitInstance() {
  // Without the resource library there are no texts to say anything with.
  m_hResource = ::LoadLibraryA(s_pszResourceLibrary);
  if (m_hResource == NULL) return FALSE;
  AfxSetResourceHandle(m_hResource);
  SetLibViewHost(this);
  SetTransferAppModeProc(&TransferAppMode);
  SetTransferSupportedHook(&TakesTransfers);

  CContMgrCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  m_wMode = cmdInfo.m_wMode;
  m_nParseState = cmdInfo.m_nState;
  m_strPrinter = cmdInfo.m_strPrinter;
  m_strLabel = cmdInfo.m_strLabel;
  m_strCsv = cmdInfo.m_strCsv;
  if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) m_bEmbedded = TRUE;

  AfxEnableControlContainer();
  SetRegistryKey(IDS_LIB_COMPANY_KEY);
  CString strProduct;
  strProduct.LoadString(IDS_LIB_PRODUCT_KEY);
  free((void*)m_pszProfileName);
  m_pszProfileName = _strdup(strProduct + "\\2.0");
  if (!AfxOleInit()) return FALSE;
  LoadStdProfileSettings(4);

  AddDocTemplate(new CSingleDocTemplate(IDR_LIB_MAINFRAME, RUNTIME_CLASS(CContMgrDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CFolderView)));
  // Started for embedding or automation: no transfer manager, no mutex, no
  // window and no watch.
  if (m_bEmbedded) return TRUE;

  InstallTransferUi();
  const BOOL bTransferSide = GetTransferMgr().Init();

  m_hMutex = ::CreateMutexA(NULL, TRUE, LIBRARY_MUTEX_NAME);
  if (m_hMutex == NULL) return FALSE;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    // A second start: the running instance's main window is the first
    // enabled top-level window, in Z order, that carries the property.
    HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD);
    for (; hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
      if (::IsWindowEnabled(hWnd) && ::GetPropA(hWnd, LIBRARY_WINDOW_PROP) != NULL) break;
    }
    if (hWnd != NULL) {
      if (::IsIconic(hWnd)) ::ShowWindow(hWnd, SW_RESTORE);
      HandOver(hWnd);
      ::SetForegroundWindow(::GetLastActivePopup(hWnd));
    }
    return FALSE;
  }

  // The transfer printers that are ready now, for the first tree and the
  // commands: the watch checks only while the program is the active one,
  // and a program started beside another one may be shown inactive.
  if (bTransferSide) GetTransferMgr().CheckPrinterChanged();

  cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
  if (!ProcessShellCommand(cmdInfo) || m_pMainWnd == NULL) {
    ::ReleaseMutex(m_hMutex);
    ::CloseHandle(m_hMutex);
    m_hMutex = NULL;
    return FALSE;
  }
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  // The editor, driven by automation, may take long (printing, a dialog of
  // its own): wait 30 s before asking whether to wait on.
  if (COleMessageFilter* pFilter = AfxOleGetMessageFilter()) pFilter->SetMessagePendingDelay(kBusyServerDelay);

  if (CFolderView* pTree = GetFolderView()) {
    CString strTitle = MakeWindowTitle(pTree->GetCurrentFolderPath(FALSE));
    m_pMainWnd->SetWindowText(strTitle);
    if (CContMgrView* pList = GetContMgrView()) pList->RefreshList(0, TRUE, TRUE);
    // The first instance processes its own command line the way a later
    // start's hand-over is processed.
    HandOver(m_pMainWnd->GetSafeHwnd());
    StartPrinterWatch();
  }
  return TRUE;
}

CString CContMgrApp::MakeWindowTitle(const CString& strFolderPath) {
  CString strRoot;
  strRoot.LoadString(IDS_LIB_ROOT_NAME);
  CString strPrefix;
  if (strFolderPath != strRoot) {
    strPrefix = strFolderPath;
    if (!strRoot.IsEmpty() && strPrefix.Left(strRoot.GetLength() + 1) == strRoot + "\\")
      strPrefix = strPrefix.Mid(strRoot.GetLength() + 1);
    if (strPrefix == "~UnclassifiedFolder")
      strPrefix.LoadString(IDS_LIB_UNCLASSIFIED_NAME);
    else if (strPrefix == "~DeletedContents")
      strPrefix.LoadString(IDS_LIB_DELETED_NAME);
    strPrefix += " - ";
  }
  SetModeAppName(m_wMode);
  return strPrefix + m_pszAppName;
}

int CContMgrApp::ExitInstance() {
  StopPrinterWatch();
  FreeTransferDriver();
  FreeConverter();
  if (m_hMutex != NULL) {
    ::ReleaseMutex(m_hMutex);
    ::CloseHandle(m_hMutex);
    m_hMutex = NULL;
  }
  SetTransferUi(NULL);
  SetLibViewHost(NULL);
  if (m_hResource != NULL) {
    if (AfxGetResourceHandle() == m_hResource) AfxSetResourceHandle(m_hInstance);
    ::FreeLibrary(m_hResource);
    m_hResource = NULL;
  }
  return CWinApp::ExitInstance();
}

void CContMgrApp::SetModeAppName(int nMode) {
  CString strName;
  strName.LoadString(nMode == APP_MODE_TRANSFER ? IDS_LIB_APPNAME_TRANSFER : IDS_LIB_APPNAME_LIBRARY);
  free((void*)m_pszAppName);
  m_pszAppName = _strdup(strName);
}

void CContMgrApp::OnAppAbout() {
  CAboutDlg dlg(m_pMainWnd);
  dlg.DoModal();
}

// ---------------------------------------------------------------------------
// Hand-over

void CContMgrApp::HandOver(HWND hWnd) {
  const int nCode = m_wMode == APP_MODE_BOTH ? 3 : (m_wMode & APP_MODE_TRANSFER) ? 2 : 1;
  SendHandOverValue(hWnd, nCode, HAND_OVER_PRINTER, m_strPrinter);
  SendHandOverValue(hWnd, nCode, HAND_OVER_LABEL, m_strLabel);
  SendHandOverValue(hWnd, nCode, HAND_OVER_CSV, m_strCsv);
  ::SendMessageA(hWnd, WM_WX_HANDOVER, (WPARAM)nCode, 0);
}

void CContMgrApp::SendHandOverValue(HWND hWnd, int nCode, int nKind, const CString& strValue) {
  if (nCode != 2) {
    ::SendMessageA(hWnd, WM_WX_HANDOVER, (WPARAM)nCode, 0);
    return;
  }
  HANDLE hMap = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, HAND_OVER_BLOCK_SIZE,
                                     GetHandOverBlockName(nKind));
  if (hMap == NULL) return;
  if (char* pView = (char*)::MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, 0)) {
    // A block of that name made by someone else may be smaller than ours:
    // write only within the view.
    MEMORY_BASIC_INFORMATION mbi = {};
    SIZE_T cb = ::VirtualQuery(pView, &mbi, sizeof(mbi)) ? mbi.RegionSize : 0;
    if (cb > HAND_OVER_BLOCK_SIZE) cb = HAND_OVER_BLOCK_SIZE;
    if (cb > 0) {
      // At most 259 characters and the terminating zero.
      lstrcpynA(pView, strValue, (int)cb);
      ::UnmapViewOfFile(pView);
      ::SendMessageA(hWnd, WM_WX_HANDOVER, 2, (LPARAM)nKind);
    } else {
      ::UnmapViewOfFile(pView);
    }
  }
  ::CloseHandle(hMap);
}

CString CContMgrApp::ReadHandOverValue(int nKind) {
  CString strValue;
  LPCTSTR pszName = GetHandOverBlockName(nKind);
  if (pszName == NULL) return strValue;
  HANDLE hMap = ::OpenFileMappingA(FILE_MAP_READ, FALSE, pszName);
  if (hMap == NULL) return strValue;
  if (const char* pView = (const char*)::MapViewOfFile(hMap, FILE_MAP_READ, 0, 0, 0)) {
    // Read only within the block, whether or not it holds a terminator.
    MEMORY_BASIC_INFORMATION mbi = {};
    SIZE_T cb = ::VirtualQuery(pView, &mbi, sizeof(mbi)) ? mbi.RegionSize : 0;
    if (cb > HAND_OVER_BLOCK_SIZE - 1) cb = HAND_OVER_BLOCK_SIZE - 1;
    const char* pEnd = (const char*)memchr(pView, 0, cb);
    strValue = CString(pView, (int)(pEnd ? pEnd - pView : cb));
    ::UnmapViewOfFile(pView);
  }
  ::CloseHandle(hMap);
  return strValue;
}

// ---------------------------------------------------------------------------
// The views' host

void CContMgrApp::UpdateFolderMenus() {
  CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (pFrame == NULL) return;
  pFrame->AdaptFileMenu();
  pFrame->CheckModeMenu();
  pFrame->AdaptToolsMenu();
  pFrame->AdaptSortMenu();
}

BOOL CContMgrApp::IsPreviewShown() {
  CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  return pFrame ? pFrame->IsPreviewShown() : TRUE;
}

void CContMgrApp::OpenCurrentItem() {
  if (m_pMainWnd != NULL) m_pMainWnd->SendMessage(WM_COMMAND, ID_LIB_OPEN_ITEM);
}

// ---------------------------------------------------------------------------
// Printer watch

void CContMgrApp::StartPrinterWatch() {
  if (m_pWatchThread != NULL) return;
  CFrameWnd* pFrame = m_pMainWnd ? m_pMainWnd->GetTopLevelFrame() : NULL;
  s_watch.pFrame = pFrame;
  s_watch.hFrame = pFrame ? pFrame->GetSafeHwnd() : NULL;
  s_watch.pFolderView = GetFolderView();
  s_watch.pDoc = pFrame ? dynamic_cast<CContMgrDoc*>(pFrame->GetActiveDocument()) : NULL;
  s_watch.nStop = 0;
  if (g_hWatchWake == NULL) g_hWatchWake = ::CreateEventA(NULL, TRUE, FALSE, NULL);
  ::ResetEvent(g_hWatchWake);
  // An error while starting is swallowed: the program runs without the watch.
  CWinThread* pThread =
      AfxBeginThread(&CContMgrApp::PrinterWatchProc, &s_watch, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
  if (pThread == NULL) return;
  pThread->m_bAutoDelete = FALSE;
  m_pWatchThread = pThread;
  pThread->ResumeThread();
}

BOOL CContMgrApp::ShouldCheckPrinters() {
  if (s_watch.pFolderView == NULL || !m_bActive || !(m_wMode & APP_MODE_TRANSFER)) return FALSE;
  if (s_watch.pFolderView->IsRefreshing()) return FALSE;
  ::InterlockedIncrement(&s_nPrinterChecks);
  return GetTransferMgr().CheckPrinterChanged();
}

UINT AFX_CDECL CContMgrApp::PrinterWatchProc(LPVOID pParam) {
  PRINTER_WATCH_PARAMS* pParams = (PRINTER_WATCH_PARAMS*)pParam;
  while (!pParams->nStop) {
    CContMgrApp* pApp = GetContMgrApp();
    if (pApp != NULL && pApp->ShouldCheckPrinters() && !pParams->nStop) {
      // The tree and its item table belong to the main thread: the update
      // runs there, and this thread waits for it. The stop waits pumping
      // sent messages, so this send cannot dead-lock the exit.
      DWORD_PTR dwResult = 0;
      ::SendMessageTimeoutA(pParams->hFrame, WM_WX_UPDATEPRINTERS, 0, 0, SMTO_NORMAL, INFINITE, &dwResult);
    }
    if (::WaitForSingleObject(g_hWatchWake, s_dwWatchPeriod) == WAIT_OBJECT_0) break;
  }
  return 0;
}

void CContMgrApp::StopPrinterWatch() {
  s_watch.nStop = 1;
  if (g_hWatchWake != NULL) ::SetEvent(g_hWatchWake);
  CWinThread* pThread = m_pWatchThread;
  if (pThread == NULL) return;
  m_pWatchThread = NULL;
  // Wait without a time limit, but serve the messages the watch sends to
  // this thread meanwhile (their handler sees the stop flag and does nothing).
  HANDLE hThread = pThread->m_hThread;
  for (;;) {
    DWORD dw = ::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE);
    if (dw != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  delete pThread;
}
