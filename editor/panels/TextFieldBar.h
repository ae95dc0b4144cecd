// The text-field bar (control-bar id 59505, dialog template 305) of the
// auto-format templates: an auto-format id and the text of the current text
// object. This form gives the main window what it creates, shows and calls.
#pragma once

#include "editor/panels/DockBarBase.h"

class CTextFieldBar : public CWxDockBarBase {
  DECLARE_DYNAMIC(CTextFieldBar)
 public:
  CTextFieldBar();
  virtual ~CTextFieldBar();

  static UINT GetTemplateId();
  // Right after creation: caption string 1443 and the edit box's font.
  BOOL Init();

 protected:
  virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
};
