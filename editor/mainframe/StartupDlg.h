// The start-up action dialog (template 375): five choices and a check box
// to stop asking. The application carries the chosen action out.
//
// Least form: the radio choices, the check box and the shortened menu form;
// the pictures and the two links of the dialog come with the options issue
// ("Options: ...").
#pragma once

#include "editor/ui/DialogHelp.h"

class CStartupDlg : public CDialogHelp {
 public:
  explicit CStartupDlg(CWnd* pParent = NULL);

  int m_bFromMenu;  // 1 when opened from the menu (shortened form)
  int m_nChoice;    // radio group value 0-4
  int m_nAction;    // the result 1-5; initially 1
  // Set by OK when the "do not ask again" box was ticked.
  BOOL m_bNoAsk;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
