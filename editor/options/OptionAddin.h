// The Add-in page of the option sheet (template 439): the add-in
// registration switch and the label list of the database view.
#pragma once

#include "editor/options/OptionPage.h"

class COptionAddin : public COptionPage {
  DECLARE_DYNCREATE(COptionAddin)
 public:
  COptionAddin();

  void Apply() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
