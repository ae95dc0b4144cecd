// The program-wide services of the library program's views: the program's
// mode, the global accessors of the document and the three views, and the
// host interface through which the views reach the application object and
// the main frame (both sit in the layer above, which registers the host).
#pragma once

#include "platform/framework/include/framework.h"

class CContMgrDoc;
class CFolderView;
class CContMgrView;
class CPreView;

// The program's mode, used as a bit set: bit 0 the Library side is shown,
// bit 1 the Transfer Manager side.
enum APP_MODE : WORD {
  APP_MODE_LIBRARY = 1,
  APP_MODE_TRANSFER = 2,
  APP_MODE_BOTH = 3,
};

// Private messages of the views.
#define WM_WX_REFRESHPREVIEW 0x492  // the preview shows its current file again

// What the views need of the application object and the main frame. The
// program registers one with SetLibViewHost; without one the views run on the
// defaults below (mode 2, no hand-over, the preview shown).
class CLibViewHost {
 public:
  virtual ~CLibViewHost() {}
  virtual WORD GetAppMode() { return APP_MODE_TRANSFER; }
  // The values handed over on the command line or by a later start.
  virtual CString GetHandOverPrinter() { return CString(); }
  virtual CString GetHandOverLabel() { return CString(); }
  virtual CString GetHandOverCsv() { return CString(); }
  // The main frame's menu updates for the folder selected in the tree.
  virtual void UpdateFolderMenus() {}
  // Whether the preview pane is shown (the main frame's command 20015).
  virtual BOOL IsPreviewShown() { return TRUE; }
  // The main frame's open command for the current item of the contents list.
  virtual void OpenCurrentItem() {}
};

void SetLibViewHost(CLibViewHost* pHost);
CLibViewHost& GetLibViewHost();
// Bit 1 of the program's mode.
inline BOOL IsTransferSideShown() { return (GetLibViewHost().GetAppMode() & APP_MODE_TRANSFER) != 0; }

// The global accessors. Each starts from the current thread's main window and
// its top-level frame and returns NULL when the object does not exist or is
// of another class: the folder tree is pane (0, 0) of the frame's outer
// splitter, the contents list pane (0, 0) and the preview pane (1, 0) of the
// inner splitter (the splitter in pane (0, 1) of the outer one), the document
// the frame's active document.
CFolderView* GetFolderView();
CContMgrView* GetContMgrView();
CPreView* GetPreView();
CContMgrDoc* GetContMgrDoc();

// The outer and inner splitter of a frame as the accessors find them (NULL
// when missing).
CSplitterWnd* FindOuterSplitter(CFrameWnd* pFrame);
CSplitterWnd* FindInnerSplitter(CFrameWnd* pFrame);

// A string of the resource library (empty when missing).
CString LibString(UINT nID);

// The menu or submenu of hMenu that holds the command (NULL when none).
HMENU FindMenuOf(HMENU hMenu, UINT nID);
// Marks nID among the radio items nFirst-nLast of the main window's menu.
void CheckMainMenuRadio(UINT nFirst, UINT nLast, UINT nID);

// The program's help file path; with bPopup the pop-up text path inside the
// help file: lower case, the three characters after the last "." replaced by
// "chm::/pop.txt".
CString GetPopupHelpPath(BOOL bPopup);
CString MakePopupHelpPath(const CString& strHelpPath, BOOL bPopup);
