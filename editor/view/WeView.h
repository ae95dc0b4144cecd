// The label view the document template creates for every label window; the
// label-editing commands and drag and drop come with its own work.
#pragma once

#include "editor/view/WxView.h"

class CWeView : public CWxView {
  DECLARE_DYNCREATE(CWeView)
 public:
  CWeView();
  virtual ~CWeView();

 protected:
  DECLARE_MESSAGE_MAP()
};
