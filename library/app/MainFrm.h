// The library program's main window: tool bar, status bar and three panes
// (folder tree on the left, contents list above the preview on the right).
//
// It keeps its placement and pane sizes under "Layout Settings", adapts its
// menus to the mode and the selected folder, carries the mode switch and
// receives WM_WX_LIBRARYCHANGED from the editor and WM_WX_HANDOVER from a
// second start of the program. The view, sort, zoom, mode and help commands
// are in MainFrm.cpp and MainFrmCommands.cpp, the menu adaptation in
// MainFrmMenus.cpp, the Transfer Manager commands in MainFrmTransfer.cpp.
#pragma once

#include <oaidl.h>

#include "library/app/CntToolBar.h"
#include "library/ui/EditorLink.h"
#include "library/ui/LibAccess.h"
#include "library/ui/PreviewSplitterWnd.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/framework.h"

class CContMgrDoc;
class CContMgrView;
class CFolderView;

// Sent by the editor when it has added rows to the library index.
#define WM_WX_LIBRARYCHANGED_MSG 0x48D
// A second start of the program hands its mode and values over with it.
#define WM_WX_HANDOVER 0x491
// Sent by the printer watch thread: the main thread updates the tree's
// printer items (wParam, lParam 0); the watch waits for it.
#define WM_WX_UPDATEPRINTERS (WM_APP + 0x491)

// Window property by which other programs and a second start find the
// library program's main window (value 1).
#define LIBRARY_WINDOW_PROP "DaverIzevaroWindow"
// Profile section of the frame's layout values.
#define LIBRARY_LAYOUT_SECTION "Layout Settings"

class CFindDlg;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Shows or hides the preview row (command 20015 and WM_SHOWWINDOW).
  void ShowPreview(BOOL bShow);
  BOOL IsPreviewShown() const { return m_bPreview; }
  // Switches the program's mode: view style per mode, tool bar, tree, list.
  void SetMode(int nMode);

  // The four menu adaptations the contents list calls after each refill.
  void AdaptFileMenu();
  void CheckModeMenu();
  void AdaptToolsMenu();
  void AdaptSortMenu();

  CSplitterWnd& GetOuterSplitter() { return m_wndSplitter; }
  CPreviewSplitterWnd& GetInnerSplitter() { return m_wndInner; }
  CCntToolBar& GetToolBar() { return m_wndToolBar; }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  int GetBarX() const { return m_nBarX; }
  int GetBarY() const { return m_nBarY; }
  BOOL IsSettingsToolAvailable() const { return m_bSettingsTool; }
  BOOL IsEditorRegistered() const { return m_bEditorRegistered; }

  // The shared editor instance (null until bound) and whether binding may
  // still be tried; the link to the editor works over them.
  IDispatch* m_pEditor;
  BOOL m_bEditorStartable;
  BOOL m_bEditorRegistered;
  CEditorLink& GetEditorLink() { return m_editorLink; }
  // Adds files to the current folder as the add-files command does (a file
  // of a printer's folder also to the library); the number added.
  int AddFilesToCurrentFolder(const CStringList& files);

  // The tree width and list height read when the client is created (no
  // stored value: a quarter of the client width, half its height); a value
  // below 1 becomes the fallback (200 for the width, 300 for the height).
  static int BarOrFallback(int nValue, int nFallback);
  // Parses "WindowPos" ("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"); FALSE unless all
  // ten numbers are there.
  static BOOL ParseWindowPos(LPCTSTR lpszText, WINDOWPLACEMENT& wp);
  static CString FormatWindowPos(const WINDOWPLACEMENT& wp);

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLibraryChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHandOver(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUpdatePrinters(WPARAM wParam, LPARAM lParam);

  // View, preview, zoom and refresh commands
  afx_msg void OnViewStyle(UINT nID);
  afx_msg void OnUpdateViewStyle(CCmdUI* pCmdUI);
  afx_msg void OnViewStyleMenu();
  afx_msg void OnTogglePreview();
  afx_msg void OnUpdateTogglePreview(CCmdUI* pCmdUI);
  afx_msg void OnZoom(UINT nID);
  afx_msg void OnUpdateZoom(CCmdUI* pCmdUI);
  afx_msg void OnRefresh();
  // Sort commands
  afx_msg void OnSort(UINT nID);
  afx_msg void OnUpdateSort(CCmdUI* pCmdUI);
  // Mode commands
  afx_msg void OnModeBoth();
  afx_msg void OnModeLibrary();
  afx_msg void OnModeTransfer();
  afx_msg void OnUpdateMode(CCmdUI* pCmdUI);
  // Folder commands forwarded to the tree, item commands to the list
  afx_msg void OnRenameFolder();
  afx_msg void OnRenameContextFolder();
  afx_msg void OnDeleteFolder();
  afx_msg void OnDeleteContextFolder();
  afx_msg void OnNewFolder();
  afx_msg void OnNewContextFolder();
  afx_msg void OnUpdateRenameFolder(CCmdUI* pCmdUI);
  afx_msg void OnUpdateDeleteFolder(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNewFolder(CCmdUI* pCmdUI);
  afx_msg void OnItemProperties();
  afx_msg void OnOpenLink();
  afx_msg void OnUpdateOpenLink(CCmdUI* pCmdUI);
  afx_msg void OnItemLinkOrHome();
  afx_msg void OnHomePage();
  // Help
  afx_msg void OnHelpContents();
  afx_msg void OnHelpModeTopic();
  // Print commands through the editor
  afx_msg void OnFilePrint();
  afx_msg void OnPrintWithDialog();
  afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
  // Commands whose handlers come with later work: kept disabled.
  afx_msg void OnOpenItem();
  afx_msg void OnUpdateOpenItem(CCmdUI* pCmdUI);
  afx_msg void OnAddFiles();
  afx_msg void OnUpdateAddFiles(CCmdUI* pCmdUI);
  afx_msg void OnPaste();
  afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
  afx_msg void OnSelectAll();
  afx_msg void OnUpdateSelectAll(CCmdUI* pCmdUI);
  afx_msg void OnUndo();
  afx_msg void OnUpdateUndo(CCmdUI* pCmdUI);
  afx_msg void OnEmptyRecycleBin();
  afx_msg void OnUpdateEmptyRecycleBin(CCmdUI* pCmdUI);
  afx_msg void OnBackup();
  afx_msg void OnUpdateBackup(CCmdUI* pCmdUI);
  afx_msg void OnRestore();
  afx_msg void OnEditFind();
  afx_msg void OnUpdateEditFind(CCmdUI* pCmdUI);
  afx_msg void OnOptions();

  // Transfer Manager commands (MainFrmTransfer.cpp)
  afx_msg void OnTransfer();
  afx_msg void OnUpdateTransfer(CCmdUI* pCmdUI);
  afx_msg void OnReceive();
  afx_msg void OnUpdateReceive(CCmdUI* pCmdUI);
  afx_msg void OnDeletePrinterFiles();
  afx_msg void OnUpdateDeletePrinterFiles(CCmdUI* pCmdUI);
  afx_msg void OnNewMessageList();
  afx_msg void OnUpdateNewMessageList(CCmdUI* pCmdUI);
  afx_msg void OnNewMessageListContext();
  afx_msg void OnUpdateNewMessageListContext(CCmdUI* pCmdUI);
  afx_msg void OnPrinterSettings();
  afx_msg void OnUpdatePrinterSettings(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()

  // Gives the document the transfer printer list (its transfer folders).
  static void HandPrintersToDocument(CContMgrDoc* pDoc);
  // Whether the document's library is open (the "library open" rule).
  BOOL IsLibraryOpen();
  // Re-reads the index's cache and refills the list, keeping the sort.
  void RefreshContents();
  // One optional group of a menu: removed and inserted by position.
  void AdaptGroup(CMenu* pMenu, CMenu* pTemplate, int nPos, int nTemplatePos, int nCount, BOOL bWanted, BOOL& bPresent);

  CSplitterWnd m_wndSplitter;
  CPreviewSplitterWnd m_wndInner;
  CStatusBar m_wndStatusBar;
  CCntToolBar m_wndToolBar;
  BOOL m_bSettingsTool;
  BOOL m_bFindDlgCreated;
  CFindDlg* m_pFindDlg;
  UINT m_nHelpCtrlId;
  int m_nBarX;
  int m_nBarY;
  BOOL m_bPreview;
  // Which optional menu groups are in the menu now (the loaded menu has all).
  BOOL m_bFileTransferGroup;
  BOOL m_bFileBackupGroup;
  BOOL m_bFilePrintGroup;
  BOOL m_bToolsGroup;
  CEditorLink m_editorLink;
};
