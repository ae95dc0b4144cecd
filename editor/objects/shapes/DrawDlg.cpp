#include "editor/objects/shapes/DrawDlg.h"

IMPLEMENT_DYNCREATE(CDrawDlg, CPropertyPageHelp)

CDrawDlg::CDrawDlg()
    : CPropertyPageHelp(IDD_WX_DRAWPAGE),
      m_nPenWidth(1),
      m_nArrowBegin(0),
      m_nArrowEnd(0),
      m_bTransparent(0),
      m_bInverted(0),
      m_bChanged(0),
      m_bCanBrush(1),
      m_bCanPen(1),
      m_bCanRop(1),
      m_bCanArrows(1),
      m_bCanDraw(1),
      m_wSheetFlags(0) {
  m_logbrush.lbStyle = BS_HOLLOW;
  m_logbrush.lbColor = 0;
  m_logbrush.lbHatch = 0;
  m_logpen.lopnStyle = 6;
  m_logpen.lopnWidth.x = m_logpen.lopnWidth.y = 5;
  m_logpen.lopnColor = 0;
}

CDrawDlg::~CDrawDlg() {}
