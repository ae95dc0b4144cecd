// A modeless wait window shown while the program talks to a printer. Made on
// the heap; it deletes itself when its window is destroyed.
#pragma once

#include "platform/framework/include/framework.h"

class CWaitDlg : public CDialog {
 public:
  // Creates the hidden window from template 178, owned by the main window.
  explicit CWaitDlg(CWnd* pParent);

 protected:
  void PostNcDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}
};
