// The paste-order dialog (template 437): the seven kinds of clipboard data
// in the order the paste tries them, each ticked when it is tried.
#pragma once

#include "editor/objects/image/IconButtons.h"
#include "editor/options/FormatOrder.h"
#include "editor/options/OptionPage.h"

class CFormatOrderDlg : public CDialogHelp {
 public:
  explicit CFormatOrderDlg(CWnd* pParent = NULL);

  // The order edited (eight entries); rewritten in place on OK.
  void SetOrder(int* pOrder);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The name of a format number (its string up to the first line feed).
  static CString GetFormatName(int nFormat);

  CCheckListBoxEx m_list;      // 3330
  CIconButtonArray m_buttons;  // 3331 up, 3332 down
  int* m_pOrder;

 protected:
  void FillList(const int* pOrder);
  void MoveSelection(BOOL bUp);
  void RememberChecks();
  afx_msg void OnCheckChange();
  afx_msg void OnUp();
  afx_msg void OnDown();
  afx_msg void OnReset();
  DECLARE_MESSAGE_MAP()

  CDWordArray m_checksSeen;  // the ticks as they were before the last change
};
