// The editor's MDI main window.
//
// This is the main window's least form: loaded from resource 128 with its
// menu, accelerators, a plain main tool bar and the status bar; it finds the
// active label window's splitters, completes the menu, keeps the tool-bar
// state, hands DDE requests to the application and cycles the measurement
// unit (33011, sent by the rulers). The docks, the further tool bars, the
// zoom bar, the window placement and the add-in hand-over come with the
// main window's own issue ("Main window: ...").
#pragma once

#include "editor/contents/ContentsLibrary.h"
#include "platform/framework/include/afxext.h"
#include "platform/framework/include/framework.h"

class CMainSplitWnd;
class CLayoutSplitWnd;

// Control-bar ids of the main window.
enum {
  MAINFRAME_BAR_TOOLBAR = 59392,  // main tool bar (AFX_IDW_TOOLBAR)
  MAINFRAME_BAR_STATUS = 59393,   // status bar (AFX_IDW_STATUS_BAR)
};

// Section of the profile that keeps the tool-bar state.
#define MAINFRAME_BAR_STATE_SECTION "Toolbars2\\State"
// Window property by which other programs find a running editor (value 2).
#define MAINFRAME_PROP_NAME "Wxedit41Prop"

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  virtual ~CMainFrame();

  // The main splitter of the active label window, null when the active frame
  // holds none.
  CMainSplitWnd* GetActiveSplitWnd();
  // The layout split window inside it (pane (0, 0)), null likewise.
  CLayoutSplitWnd* GetActiveLayoutSplitWnd();

  // Fills the placeholder 33210 of a menu and removes the commands this
  // editor does not offer.
  void CompleteMenu(CMenu* pMenu);
  // Unless Shift is held, restores the tool-bar state saved under
  // "Toolbars2\State".
  void RestoreBarState();
  // A WM_DDE_EXECUTE request: the command text (refused at 520 characters or
  // more) goes to the application's DDE handling while the window is
  // enabled; the sender gets a positive acknowledgement.
  LRESULT OnDdeExecute(WPARAM wParam, LPARAM lParam);
  // Data an Office add-in hands over with message 0x4F1; kept for the
  // add-in hand-over of the main window's issue.
  void ReceiveAddinData(WPARAM wParam, LPARAM lParam);

  // Docks: none in the least form, so these do nothing.
  LRESULT SendToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam);
  BOOL PostToPropertyDock(UINT nMsg, WPARAM wParam, LPARAM lParam);
  BOOL PostToPaletteBar(UINT nMsg, WPARAM wParam, LPARAM lParam);
  void UpdateDocks() {}
  void NotifyDocksIdle() {}

  CContentsLibrary& GetContentsLibrary() { return m_contentsLibrary; }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  CToolBar& GetToolBar() { return m_wndToolBar; }
  int GetInsertMode() const { return m_nInsertMode; }
  WPARAM GetAddinDataWParam() const { return m_addinWParam; }
  LPARAM GetAddinDataLParam() const { return m_addinLParam; }

  virtual BOOL DestroyWindow();

  // Shift held (the key's state now); a test may replace it.
  static BOOL (*s_pfnIsShiftDown)();

 protected:
  int m_nInsertMode;  // 1 insert, 0 overwrite
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CContentsLibrary m_contentsLibrary;
  WPARAM m_addinWParam;
  LPARAM m_addinLParam;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnCycleMeasureUnit();
  afx_msg void OnToggleInsert();
  afx_msg void OnUpdateOverwrite(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// Stores the measurement unit (0 millimetre, 1 inch, 2 point), gives it to
// the rulers and lets every open label redraw.
void SetMeasureUnit(int nUnit);
