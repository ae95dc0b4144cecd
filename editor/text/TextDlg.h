// The text page of a text object's property sheet (template 14101): the
// layout values the object hands it and takes back. The page's controls
// come with the property pages; this holds its values.
#pragma once

#include "editor/text/TextObj.h"
#include "editor/ui/DialogHelp.h"

class CTextDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CTextDlg)
 public:
  CTextDlg();
  virtual ~CTextDlg();

  INT32 m_nHAlign;
  INT32 m_nVAlign;  // -1: no entry
  INT32 m_nFrameKind;
  INT32 m_nCharPitch;  // percent
  INT32 m_nLinePitch;  // percent
  BOOL m_bChanged;     // changed by a command of the page
  BOOL m_bVertical;
  INT32 m_nAngle;  // degrees, a multiple of 90
  TEXT_OPTIONS m_Options;
};
