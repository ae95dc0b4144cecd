// The about box, the splash window shown while the editor starts, and the
// routine that opens a file, folder or link with the shell.
#pragma once

#include "platform/framework/include/framework.h"

// Asks the shell to "open" the target, owned by the main window.
void RunShellOpen(LPCTSTR lpszTarget);

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

  int m_bCompact;    // 1: the splash window's compact form
  CFont m_fontLink;  // the dialog's font underlined (created on first use)

  // Colour of the link text for the whole process: blue until the link was
  // clicked once, purple after.
  static COLORREF s_crLink;

  // The routine used to open the link (RunShellOpen by default).
  typedef void (*PFN_OPEN)(LPCTSTR lpszTarget);
  static PFN_OPEN s_pfnOpen;

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  // The control at a client point among the link controls, 0 for none.
  int LinkControlAt(CPoint point) const;
  DECLARE_MESSAGE_MAP()
};

class CSplashWnd : public CAboutDlg {
 public:
  CSplashWnd();
  ~CSplashWnd() override;
  // Creates the window modeless over the desktop and paints it at once.
  BOOL ShowSplash();
};
