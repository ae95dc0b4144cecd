// CPrinterComboBox: the printer filter box of the tool bar. It narrows the
// folder tree and the contents list to one printer model; its selection is
// kept in the transfer manager's printer filter.
#pragma once

#include "platform/framework/include/framework.h"

class CPrinterComboBox : public CComboBox {
  DECLARE_DYNAMIC(CPrinterComboBox)

 public:
  CPrinterComboBox() {}

  // Fills the box: message 10013 (data 0), then one entry per printer of
  // the distinct-model list (its driver name, data its 16-bit model code);
  // selects the first entry and clears the filter. OnCreate calls it.
  void FillPrinters();
  void SelectIndex(int nIndex);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
};
