// The notice dialog: a yes/no message with a do-not-show-again box whose
// state is kept per message as "NoMsg%d" under "Settings".
#pragma once

#include "platform/framework/include/framework.h"

// 1 when the user asked not to see message nMsgID again (missing reads 0).
int GetNoMsgFlag(UINT nMsgID);
void SetNoMsgFlag(UINT nMsgID);

// The database record list builds it with template 380.
class CNoticeDlg : public CDialog {
 public:
  explicit CNoticeDlg(CWnd* pParentWnd = NULL, UINT nIDTemplate = 371);

  int m_bNoMsg;   // check box 3480
  HICON m_hIcon;  // shown in static 3482
  UINT m_nMsgID;  // string shown in static 3481 (0 = none)

  // -1 without showing anything when there is no message or its flag is
  // set; else the dialog's result, with the flag set when the user ticked
  // the box and answered Yes.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  afx_msg void OnYes();
  afx_msg void OnNo();
  DECLARE_MESSAGE_MAP()
};
