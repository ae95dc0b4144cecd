// The line and fill page of the object property sheet (dialog template 341):
// the values a layout object hands it and takes back. The page's lists and
// their drawing come with the shape objects; this holds the page's values.
#pragma once

#include "editor/ui/DialogHelp.h"
#include "platform/wxres42/resource.h"  // template IDD_WX_DRAWPAGE

class CDrawDlg : public CPropertyPageHelp {
  DECLARE_DYNCREATE(CDrawDlg)
 public:
  CDrawDlg();
  virtual ~CDrawDlg();

  LOGBRUSH m_logbrush;  // style, colour, pattern or texture number
  LOGPEN m_logpen;      // style, widths, colour
  int m_nPenWidth;      // pen width in page units, 1-24 (width = this x 10 / 4)
  int m_nArrowBegin;
  int m_nArrowEnd;
  int m_bTransparent;  // check box 2066
  int m_bInverted;     // check box 2067
  int m_bChanged;      // the user confirmed changes
  // Capabilities: which groups the page offers, and the object's query-33
  // answer.
  int m_bCanBrush;
  int m_bCanPen;
  int m_bCanRop;
  int m_bCanArrows;
  int m_bCanDraw;
  WORD m_wSheetFlags;  // bit 0 stamp sheet, bit 1 media flag 0x400
};
