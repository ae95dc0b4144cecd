// The about box, the splash window shown while the editor starts, and the
// routine that opens a file, folder or link with the shell.
#pragma once

#include "platform/common/LinkAboutDlg.h"
#include "platform/framework/include/framework.h"

// Asks the shell to "open" the target, owned by the main window.
void RunShellOpen(LPCTSTR lpszTarget);

class CAboutDlg : public CLinkAboutDlg {
 public:
  CAboutDlg();

  int m_bCompact;  // 1: the splash window's compact form

  // The routine used to open the link (RunShellOpen by default).
  typedef void (*PFN_OPEN)(LPCTSTR lpszTarget);
  static PFN_OPEN s_pfnOpen;

  BOOL OnInitDialog() override;

 protected:
  void OpenTarget(LPCTSTR lpszTarget) override;
};

class CSplashWnd : public CAboutDlg {
 public:
  CSplashWnd();
  ~CSplashWnd() override;
  // Creates the window modeless over the desktop and paints it at once.
  BOOL ShowSplash();
};
