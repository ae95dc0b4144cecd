// A modeless wait window shown while the program talks to a printer. Made on
// the heap; it deletes itself when its window is destroyed.
#pragma once

#include "platform/framework/include/framework.h"

class CWaitDlg : public CDialog {
 public:
  // Creates the hidden window from template 178, owned by the main window.
  explicit CWaitDlg(CWnd* pParent);

 protected:
  // Centred over the main window and titled with the program's name.
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}
};
