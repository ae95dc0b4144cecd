// The object dock (control-bar id 59504, dialog template 440): the list of
// objects that can be dragged into the label. This form gives the main
// window what it creates, shows and calls; the items and tabs come with the
// dock's own work.
#pragma once

#include "editor/panels/DockBarBase.h"

// Messages to the object dock: from the document 0x470 (reload after a
// command) and 0x472 (state); from the main window 1137 (0x471, the active
// document or sheet changed).
enum { WM_WX_OBJECTDOCK_FIRST = 0x470, WM_WX_OBJECTDOCK_REFRESH = 0x471, WM_WX_OBJECTDOCK_LAST = 0x472 };

class CObjectDockBar : public CWxDockBarBase {
  DECLARE_DYNAMIC(CObjectDockBar)
 public:
  CObjectDockBar();
  virtual ~CObjectDockBar();

  static UINT GetTemplateId();
  // Window text from string 1441.
  void SetCaption();
  // Runs once start-up is complete.
  BOOL Initialize();
  // Re-reads the kind of the current sheet (after a sheet or printer
  // change).
  void RefreshSheetKind();

  int m_bInitialized;
  int m_nSheetRefreshes;

 protected:
  virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
};
