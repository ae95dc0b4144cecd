// The library program's about box: company, user and the product version of
// the current mode from the settings, etched frames, and two link controls
// that hand the link target (string 3527) to the shell.
#pragma once

#include "platform/framework/include/framework.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* pParent = NULL);
  ~CAboutDlg() override;

  BOOL OnInitDialog() override;
  // The link colour of the process: blue until the first link was clicked,
  // then purple for the rest of the run.
  static COLORREF GetLinkColor() { return s_linkColor; }
  static void ResetLinkColor() { s_linkColor = RGB(0, 0, 255); }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  // The control under a point of the client area (0 when none).
  UINT ChildIdAt(CPoint point);
  void SetStatusText(LPCTSTR lpszText);

  CFont m_linkFont;
  static COLORREF s_linkColor;
};

// Draws ceil(count / 2) one-pixel frames, outermost first: for each colour
// pair the top and left edges in the first system colour, the bottom and
// right edges in the second. A count of 0 or less draws nothing.
void DrawEtchedFrames(CDC* pDC, CRect rect, const int* pColors, int nCount);
// The shell's "open" of a text (a web address), owned by the main window.
void OpenLinkTarget(LPCTSTR lpszText);
