// The library program's about box: company, user and the product version of
// the current mode from the settings, etched frames, and two link controls
// that hand the link target (string 3527) to the shell.
#pragma once

#include "platform/common/LinkAboutDlg.h"
#include "platform/framework/include/framework.h"

class CAboutDlg : public CLinkAboutDlg {
 public:
  explicit CAboutDlg(CWnd* pParent = NULL);
  BOOL OnInitDialog() override;

  // The link colour of the process: blue until the first link was clicked,
  // then purple for the rest of the run.
  static COLORREF GetLinkColor() { return s_crLink; }
  static void ResetLinkColor() { s_crLink = RGB(0, 0, 255); }

 protected:
  void OpenTarget(LPCTSTR lpszTarget) override;
};

// The shell's "open" of a text (a web address), owned by the main window.
void OpenLinkTarget(LPCTSTR lpszText);
