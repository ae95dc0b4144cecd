#include "editor/app/EditorApp.h"

#include <dde.h>
#include <locale.h>
#include <stdio.h>

#include "editor/app/EditorDocManager.h"
#include "editor/contents/ContentsLibrary.h"
#include "editor/options/FormWizard.h"
#include "editor/options/LayoutStyleInstaller.h"
#include "editor/options/OptionPage.h"
#include "editor/database/DBDoc.h"
#include "editor/database/DBMerge.h"
#include "editor/dbviews/DBMainWnd.h"
#include "editor/dbviews/DBView.h"
#include "editor/document/DocModelSource.h"
#include "editor/document/LayoutPage.h"
#include "editor/document/LayoutSheet.h"
#include "editor/document/WeDoc.h"
#include "editor/document/WxDoc.h"
#include "editor/mainframe/MainFrm.h"
#include "editor/mainframe/MainSplitWnd.h"
#include "editor/mainframe/StartupDlg.h"
#include "editor/objects/base/WxPanel.h"
#include "editor/objects/image/IconButtons.h"
#include "editor/objects/image/MontageObj.h"
#include "editor/options/FormatOrder.h"
#include "editor/printing/PrinterList.h"
#include "editor/printing/TapeInfo.h"
#include "editor/ui/AboutDlg.h"
#include "editor/ui/DialogHelp.h"
#include "editor/ui/PathUtil.h"
#include "editor/ui/ProfileUtil.h"
#include "editor/view/CaptureWnd.h"
#include "editor/view/ChildFrame.h"
#include "editor/view/RulerWnd.h"
#include "editor/view/WeDocViewLink.h"
#include "editor/view/WeView.h"
#include "platform/wxres42/ids_dblink.h"
#include "platform/wxres42/resource.h"

// {95B1D028-12A9-4112-B3D4-4F4FDD01D548}
const CLSID CLSID_WexlyLabelDocument = {0x95B1D028, 0x12A9, 0x4112, {0xB3, 0xD4, 0x4F, 0x4F, 0xDD, 0x01, 0xD5, 0x48}};

const char* CEditorApp::s_pszResourceLibrary = "Wxres42.dll";

namespace {

// Message an Office add-in posts to the editor's thread with its data.
const UINT WM_WX_ADDINDATA = 0x4F1;
// Property the main window carries once start-up is complete.
const int kButtonImageCount = 17;
const int kCutLineMarkerWidth = 11;

BOOL IsShiftDown() { return CMainFrame::s_pfnIsShiftDown(); }

// A start that registers or unregisters the program, or one that OLE made
// for a client, has nobody to answer a message box: the message goes to the
// standard error and the box's default button is taken.
int AnswerUnattended(LPCTSTR lpszText, UINT nType, UINT nIDPrompt, void*) {
  fprintf(stderr, "[message box %u, unattended] %s\n", nIDPrompt, lpszText != NULL ? lpszText : "");
  fflush(stderr);
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},  {IDOK, IDCANCEL, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, IDNO}, {IDRETRY, IDCANCEL, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  UINT nKind = nType & MB_TYPEMASK;
  if (nKind >= sizeof(kButtons) / sizeof(kButtons[0])) return IDOK;
  UINT nDefault = (nType & MB_DEFMASK) >> 8;
  return kButtons[nKind][nDefault < 3 ? nDefault : 0];
}

}  // namespace

// ---------------------------------------------------------------------------
// Command line

CEditorCommandLineInfo::CEditorCommandLineInfo() : m_bAddin(0), m_nAddinMode(ADDIN_MODE_NONE), m_bPrinterSwitch(0) {}

void CEditorCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag) {
    if (lstrcmpiA(pszParam, "ad") == 0 || lstrcmpiA(pszParam, "ad0") == 0) {
      m_bAddin = 1;
      m_nAddinMode = ADDIN_MODE_PREVIEW;
    } else if (lstrcmpiA(pszParam, "ad1") == 0) {
      m_bAddin = 1;
      m_nAddinMode = ADDIN_MODE_PRINT;
    } else if (lstrcmpiA(pszParam, "ad2") == 0) {
      m_bAddin = 0;
      m_nAddinMode = ADDIN_MODE_EDIT;
    } else if (lstrcmpiA(pszParam, "D") == 0) {
      m_bPrinterSwitch = 1;
    } else {
      CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
      return;
    }
    ParseLast(bLast);
    return;
  }
  if (m_bPrinterSwitch && m_strStartPrinter.IsEmpty()) {
    m_strStartPrinter = pszParam;
    ParseLast(bLast);
    return;
  }
  CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

// ---------------------------------------------------------------------------
// Application

BEGIN_MESSAGE_MAP(CEditorApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_STARTUP_ACTION, OnStartupAction)
ON_COMMAND(ID_STARTUP_DIALOG, OnStartupDialog)
ON_COMMAND(ID_NEW_WITH_LAYOUT_STYLE, OnNewWithLayoutStyle)
ON_COMMAND(ID_AUTOFORMAT_WIZARD, OnAutoFormatWizard)
ON_COMMAND(ID_START_LIBRARY, OnStartLibrary)
ON_UPDATE_COMMAND_UI(ID_START_LIBRARY, OnUpdateStartLibrary)
ON_COMMAND_RANGE(ID_WEB_LINK, ID_WEB_LINK_UPDATE, OnWebLink)
ON_UPDATE_COMMAND_UI(ID_WEB_LINK_UPDATE, OnUpdateWebLinkNews)
ON_COMMAND_RANGE(ID_HELP_LESSON, ID_HELP_ABOUT_PAGE, OnHelpTopic)
ON_THREAD_MESSAGE(WM_WX_ADDINDATA, OnAddinData)
END_MESSAGE_MAP()

CEditorApp::CEditorApp()
    : m_hResource(NULL),
      m_pDocTemplate(NULL),
      m_bEmbedded(0),
      m_bAddin(0),
      m_nAddinMode(ADDIN_MODE_NONE),
      m_bSettingsLoaded(FALSE) {
  SetAppSettings(&m_settings);
  // The model layer asks the application which label is current.
  SetCurrentDocProvider(GetCurrentLabelDoc);
  // The label views ask the application which database is current.
  SetCurrentDatabaseDocProvider(GetCurrentDatabaseDoc);
  // The documents' page set-up command shows the application's sheet.
  SetPageSetupRunner(&m_pageSetup);
  // The automation document reaches its label views through the views layer.
  InstallWeDocViewServices();
}

CEditorApp::~CEditorApp() {
  SetCurrentDocProvider(NULL);
  SetCurrentDatabaseDocProvider(NULL);
  SetPageSetupRunner(NULL);
  if (GetAppSettings() == &m_settings) SetAppSettings(NULL);
}

BOOL CEditorApp::InitInstance() {
  // 1. The resource library is the source of every resource; without it the
  //    editor cannot say anything, so it stops without a message.
  m_hResource = ::LoadLibraryA(s_pszResourceLibrary);
  if (m_hResource == NULL) return FALSE;
  AfxSetResourceHandle(m_hResource);
  // The program's title comes from the resource library too (the framework
  // looked for it before the library was loaded and took the file name):
  // message boxes and the program's other windows carry it.
  CString strTitle;
  if (strTitle.LoadString(AFX_IDS_APP_TITLE) && !strTitle.IsEmpty()) {
    free((void*)m_pszAppName);
    m_pszAppName = _strdup(strTitle);
  }

  // 2. Profile: HKCU\Software\<string 110>\<string 111>.
  SetRegistryKey(IDS_REGISTRY_KEY);
  CString strProfile;
  if (!strProfile.LoadString(IDS_PROFILE_NAME) || strProfile.IsEmpty()) {
    strProfile = m_pszProfileName != NULL ? m_pszProfileName : "";
    strProfile += "\\4.2";
  }
  free((void*)m_pszProfileName);
  m_pszProfileName = _strdup(strProfile);

  // 3. OLE.
  if (!AfxOleInit()) {
    AfxMessageBox(IDP_OLE_INIT_FAILED);
    return FALSE;
  }
  AfxEnableControlContainer();

  // 4. Settings and the recent-file list.
  m_settings.LoadAppSettings();
  m_bSettingsLoaded = TRUE;
  LoadStdProfileSettings(m_settings.MaxMRU >= 0 ? (UINT)m_settings.MaxMRU : 0);

  // 5. Document manager and the one label template.
  if (m_pDocManager == NULL) m_pDocManager = new CEditorDocManager;
  // Label windows: the child frame's main splitter is ours, its pane (0, 0)
  // the layout split window with the label views.
  CChildFrame::s_pMainSplitClass = RUNTIME_CLASS(CMainSplitWnd);
  CMainSplitWnd::s_pLabelViewClass = RUNTIME_CLASS(CWeView);
  // Its row 1, while a label is linked: the database window.
  CMainSplitWnd::s_pDatabaseWndClass = RUNTIME_CLASS(CDBMainWnd);
  CChildFrame::s_pPaneSplitter = GetMainSplitPaneOps();
  RegisterDatabasePane();
  m_pDocTemplate =
      new CWxDocTemplate(IDR_WXLABELTYPE, RUNTIME_CLASS(CWeDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CWeView));
  m_pDocTemplate->SetContainerInfo(6);
  AddDocTemplate(m_pDocTemplate);
  m_server.ConnectTemplate(CLSID_WexlyLabelDocument, m_pDocTemplate, TRUE);

  // 6. Main window.
  CMainFrame* pMainFrame = new CMainFrame;
  if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    if (pMainFrame->m_hWnd != NULL)
      pMainFrame->DestroyWindow();
    else
      delete pMainFrame;
    return FALSE;
  }
  m_pMainWnd = pMainFrame;

  // 7. Command line.
  CEditorCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  m_bAddin = cmdInfo.m_bAddin;
  m_nAddinMode = cmdInfo.m_nAddinMode;
  // The main window acts on them when the add-in hands its data over.
  pMainFrame->m_nAddinMode = m_nAddinMode;
  pMainFrame->m_bAddinFlag = m_bAddin;
  BOOL bOle = cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated;
  pMainFrame->m_bEmbeddingOrAutomation = bOle ? 1 : 0;
  // A user's start stays under the user's control: closing the last label
  // or releasing the last OLE object does not end the program, its main
  // window does. A start for embedding or automation ends with its client.
  AfxOleSetUserCtrl(bOle ? FALSE : TRUE);
  // Registration and OLE starts show no message box (see AnswerUnattended);
  // an OLE start answers for itself only until its start-up is done.
  BOOL bRegistration = cmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister ||
                       cmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister;
  struct UnattendedGuard {
    BOOL bOn;
    AFX_MSGBOX_HOOK pfnPrev;
    void* pPrevCtx;
    ~UnattendedGuard() {
      if (bOn) AfxSetMessageBoxHook(pfnPrev, pPrevCtx);
    }
  } unattended{bRegistration || bOle, NULL, NULL};
  if (unattended.bOn) unattended.pfnPrev = AfxSetMessageBoxHook(AnswerUnattended, NULL, &unattended.pPrevCtx);

  // 8. Splash window for a plain start.
  CSplashWnd* pSplash = NULL;
  if (cmdInfo.m_bShowSplash && !bOle && m_nAddinMode == ADDIN_MODE_NONE) {
    pSplash = new CSplashWnd;
    pSplash->ShowSplash();
  }
  struct SplashGuard {
    CSplashWnd*& p;
    ~SplashGuard() { delete p; }
  } splashGuard{pSplash};

  // 9. Printer, fonts, menus, image lists.
  BOOL bFinished = FinishStartup(m_pDocTemplate, cmdInfo.m_strStartPrinter);

  // 10. Started by OLE: the class factories answer, the window stays hidden.
  if (bOle) {
    COleTemplateServer::RegisterAll();
    m_bEmbedded = 1;
    return bFinished;
  }

  // 11. Shell registration (not when the shell itself started us for DDE).
  EnableShellOpen();
  if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileDDE) {
    CEditorDocManager* pManager = DYNAMIC_DOWNCAST(CEditorDocManager, m_pDocManager);
    if (pManager != NULL) {
      pManager->RegisterFileTypeById(IDR_WXLABELTYPE, -1);
      pManager->RegisterFileTypeById(IDS_DOCTYPE_LIBITEM, 2);
    }
    RegisterShellFileTypes(TRUE);
  }
  if (!bFinished) return FALSE;

  // 12. Automation server registration, when the class registry is writable.
  HKEY hKey = NULL;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, 0x2001F, &hKey) == ERROR_SUCCESS) {
    ::RegCloseKey(hKey);
    m_server.UpdateRegistry(OAT_DISPATCH_OBJECT);
    COleObjectFactory::UpdateRegistryAll();
  }

  // 13. Layout-style index.
  {
    CWaitCursor wait;
    RefreshLayoutStyles();
  }

  // 14. The file or command the shell gave us.
  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  // 15. Show the main window.
  if (m_nAddinMode == ADDIN_MODE_PRINT) {
    pMainFrame->ShowWindow(SW_HIDE);
  } else {
    pMainFrame->RestoreBarState();
    pMainFrame->ShowWindow(m_nCmdShow);
  }
  pMainFrame->UpdateWindow();
  pMainFrame->DragAcceptFiles();

  // 16. A plain start carries the start-up action out once the loop runs.
  if (m_nAddinMode == ADDIN_MODE_NONE && cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew)
    pMainFrame->PostMessage(WM_COMMAND, ID_STARTUP_ACTION);
  return TRUE;
}

BOOL CEditorApp::FinishStartup(CDocTemplate* pTemplate, LPCTSTR lpszPrinterName) {
  CPrinterList* pPrinters = GetPrinterList();
  // 1. New labels take their size from the printer while NewSize is set.
  pPrinters->m_bKeepSettings = m_settings.NewSize != 0 ? 1 : 0;
  // 2. Printer: the "/D" name, else the saved default.
  if (!pPrinters->SelectDefaultPrinter(lpszPrinterName != NULL && *lpszPrinterName ? lpszPrinterName : NULL)) {
    AfxMessageBox(IDP_NO_PRINTER, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // 3. The sheet size stored when a label's sheet was last edited.
  LoadStoredSheetSize();
  // 4. The face-montage fonts, the ruler unit and the paste order.
  LoadMontageFonts();
  SetRulerUnit(g_nLengthUnit);
  LoadFormatOrder(NULL, FALSE);
  // 5. Dates in the user's format where the code page is single-byte.
  CPINFO cpInfo = {};
  if (::GetCPInfo(CP_ACP, &cpInfo) && cpInfo.MaxCharSize < 2) setlocale(LC_TIME, "");
  // 6. Menus.
  CMainFrame* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
  if (pMainFrame != NULL) {
    CMultiDocTemplate* pMulti = DYNAMIC_DOWNCAST(CMultiDocTemplate, pTemplate);
    if (pMulti != NULL && pMulti->m_hMenuShared != NULL)
      pMainFrame->CompleteMenu(CMenu::FromHandle(pMulti->m_hMenuShared));
    pMainFrame->CompleteMenu(pMainFrame->GetMenu());
    pMainFrame->DrawMenuBar();
  }
  // 7. Image lists.
  LoadImageLists();
  // 8. The main window is marked as the editor's.
  MarkMainWindow();
  // 9. Tape detection for the current printer.
  CString strPrinter;
  if (pPrinters->GetCurrentPrinterKey(strPrinter, FALSE)) SelectTapePrinter(strPrinter);
  // 10. The docks build their panels and items now that start-up is done.
  if (pMainFrame != NULL) {
    // A first start has no bar state yet: both docks show.
    CString strSummary;
    strSummary.Format("%s-Summary", MAINFRAME_BAR_STATE_SECTION);
    const BOOL bFirstStart = GetProfileInt(strSummary, "Bars", 0) == 0;
    CPropDockBar* pDock = pMainFrame->GetPropertyDock();
    if (pDock != NULL && pDock->Initialize() && bFirstStart) pMainFrame->ShowControlBar(pDock, TRUE, FALSE);
    CObjectDockBar* pObjects = pMainFrame->GetObjectDock();
    if (pObjects != NULL && pObjects->Initialize() && bFirstStart) pMainFrame->ShowControlBar(pObjects, TRUE, FALSE);
  }
  return TRUE;
}

BOOL CEditorApp::LoadStoredSheetSize() {
  if (m_settings.NewSize != 1 && m_settings.NewSize != 2) return FALSE;
  // A sheet of the current printer takes the stored size and hands it to
  // the printer's page, which every new label's sheet reads.
  CLayoutSheet sheet;
  return sheet.LoadSheetSize();
}

void CEditorApp::LoadImageLists() {
  LoadButtonImageList(IDB_BUTTON_IMAGES, kButtonImageCount, m_buttonImages);
  m_cutLineMarkers.DeleteImageList();
  m_cutLineMarkers.Create(IDB_CUTLINE_MARKERS, kCutLineMarkerWidth, 0, RGB(255, 0, 255));
  // The documents draw cut-line markers from it and ask the application
  // whether printing draws a sheet's background theme.
  CWxDoc::s_hCutMarkers = m_cutLineMarkers.m_hImageList;
  CWxDoc::s_pfnPrintThemeOption = IsSheetOptionOn;
  // The option sheet sets the unit through the main window.
  SetOptionUnitSetter(SetMeasureUnit);
}

int CEditorApp::ExitInstance() {
  SaveAndDeletePanels();
  // The documents lose what the start-up handed them before it goes.
  if (CWxDoc::s_hCutMarkers == m_cutLineMarkers.m_hImageList) CWxDoc::s_hCutMarkers = NULL;
  if (CWxDoc::s_pfnPrintThemeOption == IsSheetOptionOn) CWxDoc::s_pfnPrintThemeOption = NULL;
  SetOptionUnitSetter(NULL);
  // A start that stopped before the settings were read (no resource
  // library, no OLE) must not write the built-in defaults over the user's.
  if (m_bSettingsLoaded) {
    m_settings.SaveAppSettings();
    SavePrintSettings();
  }
  int nResult = CWinApp::ExitInstance();
  if (m_hResource != NULL) {
    if (AfxGetResourceHandle() == m_hResource) AfxSetResourceHandle(m_hInstance);
    ::FreeLibrary(m_hResource);
    m_hResource = NULL;
  }
  return nResult;
}

void CEditorApp::SavePrintSettings() { GetPrinterList()->SavePrinterSettings(); }

void CEditorApp::PostMainCommand(UINT nId) {
  if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL) m_pMainWnd->PostMessage(WM_COMMAND, nId);
}

BOOL CEditorApp::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    char szClass[16] = "";
    ::GetClassNameA(pMsg->hwnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "edit") == 0) {
      BOOL bMultiLine = (::GetWindowLongA(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE) != 0;
      BOOL bPassOn = pMsg->wParam == VK_TAB || pMsg->wParam == VK_ESCAPE || (pMsg->wParam == VK_RETURN && !bMultiLine);
      if (!bPassOn) {
        // The edit box's own pre-translation; the frame's accelerators do
        // not see the key.
        CWnd* pEdit = CWnd::FromHandlePermanent(pMsg->hwnd);
        return pEdit != NULL ? pEdit->PreTranslateMessage(pMsg) : FALSE;
      }
    }
  }
  if (pMsg->message == WM_KEYDOWN) {
    // Keys inside the property dock: its pages' Enter, Escape and combo keys.
    CMainFrame* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    CPropDockBar* pDock = pMainFrame != NULL ? pMainFrame->GetPropertyDock() : NULL;
    if (pDock != NULL && pDock->m_hWnd != NULL && ::IsChild(pDock->m_hWnd, pMsg->hwnd))
      return pDock->PreTranslateMessage(pMsg);
  }
  if (pMsg->message == WM_DDE_EXECUTE) {
    CMainFrame* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    if (pMainFrame != NULL) {
      pMainFrame->OnDdeExecute(pMsg->wParam, pMsg->lParam);
      return TRUE;
    }
  }
  return CWinApp::PreTranslateMessage(pMsg);
}

BOOL CEditorApp::OnIdle(LONG lCount) {
  BOOL bMore = CWinApp::OnIdle(lCount);
  if (lCount == 1 || lCount == 2) return TRUE;
  if (lCount == 3) {
    if (m_pDocTemplate != NULL) {
      POSITION pos = m_pDocTemplate->GetFirstDocPosition();
      while (pos != NULL) {
        CDocument* pDoc = m_pDocTemplate->GetNextDoc(pos);
        if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) static_cast<CWxDoc*>(pDoc)->OnIdleRefresh(0);
      }
    }
    CMainFrame* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    if (pMainFrame != NULL) pMainFrame->NotifyDocksIdle();
    return TRUE;
  }
  return bMore;
}

void CEditorApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_bEmbedded) return;
  CWinApp::AddToRecentFileList(lpszPathName);
}

void CEditorApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // The screen capture holds the mouse; help waits until it is over.
  if (IsScreenCaptureRunning()) return;
  if (nCmd == HELP_CONTEXT) {
    // Context help: a popup of the quick-help file.
    LPCTSTR pszOld = m_pszHelpFilePath;
    CString strQuick = GetQuickHelpFilePath();
    m_pszHelpFilePath = _strdup(strQuick);
    CWinApp::WinHelp(dwData, HELP_CONTEXTPOPUP);
    free((void*)m_pszHelpFilePath);
    m_pszHelpFilePath = pszOld;
    return;
  }
  if (nCmd == HELP_FINDER) {
    CWnd* pMain = AfxGetMainWnd();
    HWND hMain = pMain != NULL ? pMain->m_hWnd : NULL;
    if (m_pszHelpFilePath != NULL) ::WinHelpA(hMain, m_pszHelpFilePath, HELP_QUIT, 0);
    CString strHelp = m_pszHelpFilePath != NULL ? m_pszHelpFilePath : "";
    CString strFolder = GetFolderPart(strHelp);
    if (!strFolder.IsEmpty()) ::SetCurrentDirectoryA(strFolder);
    int nDot = strHelp.ReverseFind('.');
    int nSlash = strHelp.ReverseFind('\\');
    if (nDot > nSlash) strHelp = strHelp.Left(nDot);
    strHelp += ".chm";
    // An installation without the help file says so instead of failing.
    if (!FileExists(strHelp)) {
      AfxMessageBox(IDP_HELP_NOT_INSTALLED, MB_OK | MB_ICONINFORMATION);
      return;
    }
    LPCSTR pszTopic = (LPCSTR)dwData;
    CString strTarget = strHelp;
    if (pszTopic != NULL && *pszTopic) strTarget += CString("::/") + pszTopic;
    if (AfxHtmlHelp(hMain, strTarget, 0 /* display topic */, 0) != NULL)
      AfxHtmlHelp(hMain, strHelp, 1 /* table of contents */, 0);
    else
      AfxMessageBox(IDP_HELP_VIEWER_FAILED);
    return;
  }
  CWinApp::WinHelp(dwData, nCmd);
}

CWxPanel* CEditorApp::FindPanel(CRuntimeClass* pClass) { return ::FindPanel(pClass); }

void CEditorApp::RefreshLayoutStyles() {
  // The user's layout styles follow the installed ones when the installed
  // catalogue is newer.
  CLayoutStyleInstaller installer;
  installer.Update();
}

// ---------------------------------------------------------------------------
// Commands

void CEditorApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

UINT CEditorApp::GetStartupCommand(int nAction, const CAppSettings& settings, BOOL bTemplateExists) {
  switch (nAction) {
    case 1:
      // "EditText"'s second bit, loaded as the flag EditTextOnNew, starts a
      // text object on the new label.
      return settings.EditTextOnNew != 0 ? ID_STARTUP_NEW_TEXT : 0;
    case 2:
      // Only a stored choice of 2 loads the default style file directly; a
      // choice made in the dialog always opens the chooser.
      return settings.StartAction == 2 && bTemplateExists ? ID_STARTUP_DEFAULT_STYLE : ID_STARTUP_LAYOUT_STYLE;
    case 3:
      return ID_STARTUP_WIZARD;
    case 4:
      return ID_STARTUP_FIRST_RECENT;
    case 5:
      return ID_STARTUP_OPEN;
    default:
      return 0;
  }
}

BOOL CEditorApp::RunStartupDialog(BOOL bFromMenu, int* pnAction) {
  CStartupDlg dlg(m_pMainWnd);
  dlg.m_bFromMenu = bFromMenu ? 1 : 0;
  dlg.m_nAction = *pnAction;
  if (dlg.DoModal() != IDOK) return FALSE;
  *pnAction = dlg.m_nAction;
  return TRUE;
}

void CEditorApp::OnStartupAction() {
  int nAction = m_settings.StartAction;
  if (IsShiftDown()) nAction = 1;
  if (nAction == 0) {
    nAction = 1;
    if (!RunStartupDialog(FALSE, &nAction)) nAction = 1;
  }
  CString strTemplate = GetTemplatePath();
  UINT nCommand = GetStartupCommand(nAction, m_settings, !strTemplate.IsEmpty() && FileExists(strTemplate));
  // With the label list kept open, a new label (actions 1 and 2) shows the
  // add-in records at once, unless its link already merges records.
  if (m_settings.LabelListOpen && (nAction == 1 || nAction == 2)) {
    CWxDoc* pLabel = GetStartupLabel();
    CDBMerge* pLink = pLabel != NULL ? pLabel->GetDatabaseLink() : NULL;
    if (pLink == NULL || !pLink->HasRecords() || pLink->GetMergeState() <= 0) OpenLabelListPane();
  }
  if (nCommand != 0) PostMainCommand(nCommand);
}

CWxDoc* CEditorApp::GetStartupLabel() { return GetCurrentLabelDoc(); }

void CEditorApp::OpenLabelListPane() {
  CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, m_pMainWnd);
  CFrameWnd* pFrame = pMain != NULL && pMain->m_hWnd != NULL ? pMain->GetActiveFrame() : NULL;
  if (CChildFrame* pChild = DYNAMIC_DOWNCAST(CChildFrame, pFrame)) pChild->OpenDatabase(NULL, 1);
}

void CEditorApp::OnStartupDialog() {
  int nAction = 1;
  if (!RunStartupDialog(TRUE, &nAction)) return;
  static const UINT kMenuCommands[] = {0, ID_FILE_NEW, ID_NEW_WITH_LAYOUT_STYLE, ID_AUTOFORMAT_WIZARD};
  if (nAction >= 1 && nAction <= 3) PostMainCommand(kMenuCommands[nAction]);
}

void CEditorApp::OnNewWithLayoutStyle() {
  if (m_pDocTemplate != NULL) m_pDocTemplate->OpenDocumentFile(NULL);
  // The add-in command opens the label list's pane once the new label's
  // window is active.
  if (m_nAddinMode == ADDIN_MODE_NONE && m_settings.LabelListOpen) PostMainCommand(ID_DB_ADDIN);
  PostMainCommand(ID_STARTUP_LAYOUT_STYLE);
}

void CEditorApp::OnAutoFormatWizard() { RunAutoFormatWizard(); }

void CEditorApp::OnStartLibrary() {
  CContentsLibrary* pLibrary = GetContentsLibrary();
  if (pLibrary == NULL || !pLibrary->IsProgramInstalled()) return;
  CString strCommand = "\"" + pLibrary->GetProgramPath() + "\" /lib";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  if (::CreateProcessA(NULL, strCommand.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  strCommand.ReleaseBuffer();
}

void CEditorApp::OnUpdateStartLibrary(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLibraryAvailable()); }

void CEditorApp::OnWebLink(UINT nId) {
  CString strUrl;
  if (nId == ID_WEB_LINK) {
    strUrl = ExpandSupportUrl(GetSupportUrl(), FALSE);
  } else {
    strUrl.LoadString(IDS_WEB_PAGE_NEWS);
  }
  if (!strUrl.IsEmpty()) RunShellOpen(strUrl);
}

void CEditorApp::OnUpdateWebLinkNews(CCmdUI* pCmdUI) {
  // The news page is never offered: its item leaves the menu.
  if (pCmdUI->m_pMenu != NULL) {
    pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nID, MF_BYCOMMAND);
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax--;
    pCmdUI->m_bEnableChanged = TRUE;
  }
}

CString CEditorApp::GetLessonTopic(const CLayoutSheet* pSheet) {
  if (pSheet == NULL) return "lesson.html";
  if (pSheet->IsStamp()) return pSheet->IsStampModel5() ? "Lesson-sp.html" : "Lesson.html";
  if (pSheet->IsRollModel()) return "wxedit41/Lesson.html";
  if (pSheet->IsTapeKind()) return "lesson.html";
  return "Lesson-paper.html";
}

void CEditorApp::OnHelpTopic(UINT nId) {
  CString strTopic;
  if (nId == ID_HELP_LESSON) {
    CWxDoc* pDoc = GetCurrentDoc();
    strTopic = GetLessonTopic(pDoc != NULL ? pDoc->GetCurrentSheet() : NULL);
  } else {
    strTopic = "about.html";
  }
  WinHelp((DWORD_PTR)(LPCSTR)strTopic, HELP_FINDER);
}

void CEditorApp::OnAddinData(WPARAM wParam, LPARAM lParam) {
  CMainFrame* pMainFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
  if (pMainFrame != NULL) pMainFrame->ReceiveAddinData(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Global accessors

BOOL IsSheetOptionOn(const CLayoutSheet* pSheet) {
  return pSheet != NULL && CLayoutSheet::s_bShowThemePreview && pSheet->IsTapeKind();
}

CEditorApp* GetEditorApp() {
  CWinApp* pApp = AfxGetApp();
  return dynamic_cast<CEditorApp*>(pApp);
}

CView* GetActiveSplitterView() {
  CWinApp* pApp = AfxGetApp();
  CMainFrame* pMainFrame = pApp != NULL ? DYNAMIC_DOWNCAST(CMainFrame, pApp->m_pMainWnd) : NULL;
  if (pMainFrame == NULL) return NULL;
  CMainSplitWnd* pSplit = pMainFrame->GetActiveSplitWnd();
  return pSplit != NULL ? pSplit->GetLayoutView() : NULL;
}

CDocument* GetActiveDocumentOfClass(CRuntimeClass* pClass) {
  CWinApp* pApp = AfxGetApp();
  CFrameWnd* pMain = pApp != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pApp->m_pMainWnd) : NULL;
  if (pMain == NULL || pMain->m_hWnd == NULL) return NULL;
  CFrameWnd* pFrame = pMain->GetActiveFrame();
  CDocument* pDoc = pFrame != NULL ? pFrame->GetActiveDocument() : NULL;
  return pDoc != NULL && pDoc->IsKindOf(pClass) ? pDoc : NULL;
}

CWxDoc* GetCurrentLabelDoc() {
  CView* pView = GetActiveSplitterView();
  CDocument* pDoc = pView != NULL ? pView->GetDocument() : NULL;
  if (pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CWxDoc))) return static_cast<CWxDoc*>(pDoc);
  return static_cast<CWxDoc*>(GetActiveDocumentOfClass(RUNTIME_CLASS(CWxDoc)));
}

CDBDoc* GetCurrentDatabaseDoc() {
  CWxDoc* pLabel = GetCurrentLabelDoc();
  CDBMerge* pLink = pLabel != NULL ? pLabel->GetDatabaseLink() : NULL;
  CDBDoc* pLinked = pLink != NULL ? pLink->GetDBDoc() : NULL;
  if (pLinked != NULL && pLinked->IsKindOf(RUNTIME_CLASS(CDBDoc))) return pLinked;
  return static_cast<CDBDoc*>(GetActiveDocumentOfClass(RUNTIME_CLASS(CDBDoc)));
}

CWnd* GetActiveDatabasePane() {
  CWinApp* pApp = AfxGetApp();
  CMainFrame* pMainFrame = pApp != NULL ? DYNAMIC_DOWNCAST(CMainFrame, pApp->m_pMainWnd) : NULL;
  CMainSplitWnd* pSplit = pMainFrame != NULL ? pMainFrame->GetActiveSplitWnd() : NULL;
  if (pSplit == NULL || pSplit->GetRowCount() < 2) return NULL;
  return pSplit->GetPane(1, 0);
}

CContentsLibrary* GetContentsLibrary() {
  CWinApp* pApp = AfxGetApp();
  CMainFrame* pMainFrame = pApp != NULL ? DYNAMIC_DOWNCAST(CMainFrame, pApp->m_pMainWnd) : NULL;
  return pMainFrame != NULL ? &pMainFrame->GetContentsLibrary() : NULL;
}

BOOL IsLibraryAvailable() {
  CContentsLibrary* pLibrary = GetContentsLibrary();
  return pLibrary != NULL && pLibrary->IsProgramInstalled();
}
