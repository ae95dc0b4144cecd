// Common ground of the main window's dockable dialog bars (property dock,
// object dock, text-field bar): each is made from its dialog template, takes
// its caption from a string and notes the panel messages it receives, so
// that the main window can talk to it before the bar's own panels exist.
#pragma once

#include "platform/framework/include/afxext.h"

// Panel messages the main window and the documents pass to the docks.
enum {
  WM_WX_SHEETCHANGE = 0x479,
  WM_WX_FORMATCHANGE = 0x47A,
  WM_WX_IDLEUPDATE = 0x47B,
  WM_WX_OBJECTCHANGE = 0x47C,
  WM_WX_COLORCHANGE = 0x47D,
  WM_WX_DATABASECHANGE = 0x47F,
  WM_WX_TEMPLATECHANGE = 0x480,
};

class CWxDockBarBase : public CDialogBar {
  DECLARE_DYNAMIC(CWxDockBarBase)
 public:
  CWxDockBarBase();
  virtual ~CWxDockBarBase();

  // The window text (the floating caption) from a string of the resource
  // library; FALSE when the string is missing.
  BOOL SetCaptionString(UINT nStringId);

  // The last message of the dock's range received (0 none) and its
  // parameters; how many were received.
  UINT m_nLastMessage;
  WPARAM m_wLastParam;
  LPARAM m_lLastParam;
  int m_nMessages;

 protected:
  // Messages first..last of the bar are noted; the bar answers 0.
  BOOL NoteMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, UINT nFirst, UINT nLast);
};
