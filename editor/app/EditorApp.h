// The application object of the label editor and its command line.
#pragma once

#include "editor/mainframe/PrintSetupPages.h"
#include "editor/ui/AppSettings.h"
#include "platform/framework/include/afxcmn.h"
#include "platform/framework/include/afxdisp.h"
#include "platform/framework/include/framework.h"

class CWxDoc;
class CWxPanel;
class CLayoutSheet;
class CContentsLibrary;
class CWxDocTemplate;
class CDBDoc;

// Add-in modes of the command line.
enum {
  ADDIN_MODE_NONE = 0,
  ADDIN_MODE_PREVIEW = 1,  // "/ad", "/ad0"
  ADDIN_MODE_PRINT = 2,    // "/ad1": the main window stays hidden
  ADDIN_MODE_EDIT = 3,     // "/ad2"
};

// The framework's command line with the add-in switches and the printer
// switch "/D <printer>".
class CEditorCommandLineInfo : public CCommandLineInfo {
 public:
  CEditorCommandLineInfo();
  void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;

  int m_bAddin;
  int m_nAddinMode;
  int m_bPrinterSwitch;
  CString m_strStartPrinter;  // the plain argument after "/D"
};

// Commands the start-up action posts.
enum {
  ID_STARTUP_NEW_TEXT = 33121,
  ID_STARTUP_LAYOUT_STYLE = 33326,
  ID_STARTUP_DEFAULT_STYLE = 35002,
  ID_STARTUP_WIZARD = 32800,
  ID_STARTUP_FIRST_RECENT = 57616,
  ID_STARTUP_OPEN = 57601,
};

// Class id under which the template's documents are served to other programs.
extern const CLSID CLSID_WexlyLabelDocument;

class CEditorApp : public CWinApp {
 public:
  CEditorApp();
  ~CEditorApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // The second half of the start-up: printer, fonts, menus, image lists.
  // FALSE when no printer can be selected (message 1310 shown).
  virtual BOOL FinishStartup(CDocTemplate* pTemplate, LPCTSTR lpszPrinterName);
  // With "NewSize" 1 or 2, new labels take the sheet size stored under
  // "SheetSize" from here on; FALSE when none was loaded.
  BOOL LoadStoredSheetSize();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnIdle(LONG lCount) override;
  void AddToRecentFileList(LPCTSTR lpszPathName) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

  // First panel of that class in the application's panel list.
  CWxPanel* FindPanel(CRuntimeClass* pClass);
  // Rebuilds the navigator's layout-style index ("LayoutStyle.ini"); the
  // navigator comes with the main window's issue, so there is nothing to
  // rebuild yet.
  void RefreshLayoutStyles();

  CAppSettings& GetSettings() { return m_settings; }
  CWxDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  CImageList& GetButtonImages() { return m_buttonImages; }
  CImageList& GetCutLineMarkers() { return m_cutLineMarkers; }
  BOOL IsStartedForEmbedding() const { return m_bEmbedded; }
  int GetAddinFlag() const { return m_bAddin; }
  int GetAddinMode() const { return m_nAddinMode; }
  HINSTANCE GetResourceLibrary() const { return m_hResource; }

  // The command the start-up action posts (0 for none): action 1-5 as the
  // start-up dialog numbers them, with the settings and whether the stored
  // template path names an existing file.
  static UINT GetStartupCommand(int nAction, const CAppSettings& settings, BOOL bTemplateExists);
  // The help topic of the lesson command for a label of that sheet (NULL:
  // no label).
  static CString GetLessonTopic(const CLayoutSheet* pSheet);

  // The resource library's file name (a test may point it elsewhere).
  static const char* s_pszResourceLibrary;

 protected:
  // Loads the button pictures and the cut-line markers and hands the
  // markers and the print theme option to the documents (ExitInstance
  // takes them back).
  void LoadImageLists();
  // Runs the start-up dialog; FALSE when cancelled, else the action 1-5.
  virtual BOOL RunStartupDialog(BOOL bFromMenu, int* pnAction);
  // Writes the per-printer print settings at exit.
  virtual void SavePrintSettings();
  // Posts a command to the main window.
  virtual void PostMainCommand(UINT nId);
  // The label whose link the start-up action looks at: the current one (a
  // hook a test may replace).
  virtual CWxDoc* GetStartupLabel();

 public:
  // Opens the add-in records' database pane in the active label window
  // (the "LabelListOpen" setting asks for it on new labels).
  virtual void OpenLabelListPane();

 protected:
  afx_msg void OnAppAbout();
  afx_msg void OnStartupAction();
  afx_msg void OnStartupDialog();
  afx_msg void OnNewWithLayoutStyle();
  afx_msg void OnAutoFormatWizard();
  afx_msg void OnStartLibrary();
  afx_msg void OnUpdateStartLibrary(CCmdUI* pCmdUI);
  afx_msg void OnWebLink(UINT nId);
  afx_msg void OnUpdateWebLinkNews(CCmdUI* pCmdUI);
  afx_msg void OnHelpTopic(UINT nId);
  afx_msg void OnAddinData(WPARAM wParam, LPARAM lParam);

  HINSTANCE m_hResource;
  CWxDocTemplate* m_pDocTemplate;
  CAppSettings m_settings;
  CImageList m_buttonImages;
  CImageList m_cutLineMarkers;
  int m_bEmbedded;
  int m_bAddin;
  int m_nAddinMode;
  // The settings were loaded: only then does the exit write them back.
  BOOL m_bSettingsLoaded;
  COleTemplateServer m_server;
  // The document's page set-up sheet.
  CEditorPageSetupRunner m_pageSetup;

  DECLARE_MESSAGE_MAP()
};

// The print option for background themes: the "ShowBkgrThemePreview"
// setting is on and the sheet is a tape kind. Handed to the documents at
// start-up (the option pages show and change the same setting).
BOOL IsSheetOptionOn(const CLayoutSheet* pSheet);

// The running editor's application object (null when the application is
// not a CEditorApp).
CEditorApp* GetEditorApp();

// Global accessors of the active label window.
// The layout view of the active label window's main splitter.
CView* GetActiveSplitterView();
// The active frame's active document when it is of the class, else null.
CDocument* GetActiveDocumentOfClass(CRuntimeClass* pClass);
// The current label: the active splitter view's document, else the active
// frame's label document; null when no label is active. Registered with the
// model layer as its current-document lookup (GetCurrentDoc).
CWxDoc* GetCurrentLabelDoc();
// The database document of the current label: the document its database
// link is bound to, else the active frame's database document; null when
// none. Registered with the label views as their current database.
CDBDoc* GetCurrentDatabaseDoc();
// The database pane (row 1) of the active label window, null without one.
CWnd* GetActiveDatabasePane();
// The main window's contents-library link, null when the main window is not
// the editor's; and whether the library program is there.
CContentsLibrary* GetContentsLibrary();
BOOL IsLibraryAvailable();
