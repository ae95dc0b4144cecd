// A tool bar whose buttons may carry drop-down arrows: the picture tool bar
// of the main window (resource 154), whose effect button (36204) opens the
// effect menu.
#pragma once

#include "platform/framework/include/afxext.h"

class CDropDownToolBar : public CToolBar {
  DECLARE_DYNAMIC(CDropDownToolBar)
 public:
  CDropDownToolBar();
  virtual ~CDropDownToolBar();

  // Loads the tool bar resource (FALSE when that fails), turns the bar's
  // drop-down arrows on and makes the effect button (36204) a whole
  // drop-down button.
  BOOL LoadToolBarWithDropDown(UINT nIDResource);

 protected:
  DECLARE_MESSAGE_MAP()
};
